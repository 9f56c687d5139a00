// The checks behind the start-page notices: due-date texts, landing recency,
// birthdays, registrations without type and the duties of the coming week.

#include "Checks.h"
#include "CommonSettingsFile.h"
#include "HinweisQueries.h"
#include "LogbookEntries.h"
#include "ModelHinweis.h"
#include "ModelUmlauf.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"

#include <gtest/gtest.h>
#include <QSqlQuery>

namespace {

// A date at midnight; the tests add fractions of a day to it for a time of day, 0.5 being noon.
TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

// One landing row in the struct's field order: the day, the type text, the registration (empty
// unless given) and how many landings the row stands for, one by default.
TLandungRow Row(const char* muster, TDateTime tag, int n = 1, const char* kz = "")
{
    return {tag, QString::fromLatin1(muster), QString::fromLatin1(kz), n};
}

// The findings' titles in their order, so one comparison checks both which findings came and how
// they are sorted.
QStringList Titles(const std::vector<TCheckFinding>& f)
{
    QStringList t;
    for (const auto& x : f)
        t << x.Titel;
    return t;
}

}  // namespace

TEST(Checks, TerminTextAroundMonthEnds)
{
    // From the cases: a due day before today reads as expired; a due day that, moved back one
    // month, falls before today reads as ending next month; a zero or later date gives no text.
    // Today 15 March, due 14 April: 14 March is before 15 March, so next month; due 15 April: 15
    // March is not, so empty.
    struct Case {
        TDateTime heute;
        TDateTime faellig;
        const char* text;
    } cases[] = {
        {D(2026, 3, 15), D(2026, 3, 15), " läuft nächsten Monat ab"},
        {D(2026, 3, 15), D(2026, 3, 14), " ist abgelaufen"},
        {D(2026, 3, 15), D(2026, 4, 15), ""},
        {D(2026, 3, 15), D(2026, 4, 14), " läuft nächsten Monat ab"},
        {D(2026, 3, 15), 0, ""},
        {D(2026, 3, 31), D(2026, 4, 30), " läuft nächsten Monat ab"},
        {D(2026, 3, 31), D(2026, 5, 1), ""},
        // 31 March moved back a month is 28 February: not before 28 February.
        {D(2026, 2, 28), D(2026, 3, 31), ""},
        {D(2026, 3, 1), D(2026, 3, 31), " läuft nächsten Monat ab"},
        {D(2026, 1, 1), D(2025, 12, 31), " ist abgelaufen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(DateToStr(c.heute).toStdString() + " " + DateToStr(c.faellig).toStdString());
        // Due at 18:00 (0.75) against today at 07:12 (0.3) on the same day still reads as next
        // month, not expired, so only the calendar day decides.
        EXPECT_EQ(TChecks::TerminText(c.faellig + 0.75, c.heute + 0.3), QString::fromUtf8(c.text));
    }
}

TEST(Checks, TermineInTheirOrderWithoutLprAndEm2)
{
    using namespace Settings::Termine;
    const TDateTime heute = D(2026, 3, 15);
    Medical = heute;
    LIC = heute - 1;
    LPR = heute - 1;
    EM2 = heute - 1;
    LC2 = heute + 3;
    // The licence is a day past, Medical due today, the line check three days ahead; LPR and EM2
    // are a day past as well, yet no finding names them, and the licence comes first.
    const auto f = TChecks::Terminfindings(heute);
    // The dates are shared settings, so they go back to zero, which reads as no date, before any
    // expectation runs.
    Medical = LIC = LPR = EM2 = LC2 = 0;
    EXPECT_EQ(Titles(f), (QStringList{"Lizenz", "Medical", "Linecheck"}));
    EXPECT_EQ(f[0].Detail, QStringLiteral(" ist abgelaufen"));
}

TEST(Checks, LandingRecency)
{
    const TDateTime m1 = D(2026, 3, 1), m10 = D(2026, 3, 10), m20 = D(2026, 3, 20);
    // Details are compared for as many findings as given. With three landings the date is the
    // oldest one plus the period (1 March + 90 days). A330 and A346 findings show the latest
    // landing plus 90.
    struct Case {
        const char* name;
        const char* firma;
        std::vector<TLandungRow> rows;
        QStringList titles;
        QStringList details;
    } cases[] = {
        {"three landings", "LH", {Row("A320", m1), Row("A320", m10), Row("A320", m20)}, {"A320"}, {DateToStr(m1 + 90)}},
        {"two landings", "LH", {Row("A320", m1), Row("A320", m20)}, {}, {}},
        {"two landings on one row count twice",
         "LH",
         {Row("A320", m1), Row("A321", m10, 2)},
         {"A320"},
         {DateToStr(m1 + 90)}},
        {"CLH 45 days", "CLH", {Row("A320", m1), Row("A320", m10), Row("A320", m20)}, {"A320"}, {DateToStr(m1 + 45)}},
        {"E190 45 days", "LH", {Row("E190", m1), Row("E190", m10), Row("E190", m20)}, {"E190"}, {DateToStr(m1 + 45)}},
        {"LH A330 single list and Gesamt",
         "LH",
         {Row("A320", m1), Row("A332", m10), Row("A320", m20)},
         {"A330", "Gesamt"},
         {DateToStr(m10 + 90), DateToStr(m1 + 90)}},
        {"A346 list",
         "LH",
         {Row("A346", m1), Row("A346", m20)},
         {"A340/346", "A346"},
         {DateToStr(m20 + 90), DateToStr(m20 + 90)}},
        {"type from the registration joins its group once",
         "CFG",
         {Row("", m1, 1, "D-AIPA"), Row("A320", m10), Row("A321", m20)},
         {"A320"},
         {DateToStr(m1 + 90)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The company picks the period: under CLH the same three A320 landings run out after 45
        // days instead of 90.
        tarv::test::ProfileScope scope(c.firma);
        // Only the registration D-AIPA yields a type, A319. This lets the last case's row without
        // a type count with the A320 and A321 rows.
        const auto f = TChecks::Landungsfindings(c.rows, [](TDateTime, const QString& kz) {
            return kz == QLatin1String("D-AIPA") ? QStringLiteral("A319") : QString();
        });
        EXPECT_EQ(Titles(f), c.titles);
        // Bounded by both sizes, so a missing finding shows as a title mismatch rather than an
        // index out of range.
        for (int i = 0; i < c.details.size() && i < static_cast<int>(f.size()); ++i)
            EXPECT_EQ(f[static_cast<size_t>(i)].Detail, c.details[i]);
    }
}

TEST(Checks, LandingHintListsTheThreeDaysOldestFirst)
{
    tarv::test::ProfileScope scope("LH");
    const auto f = TChecks::Landungsfindings(
        {Row("A320", D(2026, 3, 1)), Row("A320", D(2026, 3, 10)), Row("A320", D(2026, 3, 20))}, {});
    ASSERT_EQ(f.size(), 1u);
    // The three counted days, oldest first, joined by slashes.
    EXPECT_EQ(f[0].Hint, QStringLiteral("01.03.2026/10.03.2026/20.03.2026"));
}

class ChecksDbTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override { OpenPersonalDb(Use::GlobalWithCrew); }
    // The notice list is global; it is emptied before the database closes so no notice reaches the
    // next test.
    void TearDown() override
    {
        HinweisListe.Clear();
        ClosePersonalDb();
    }
    // The rotation number is its start date's text, so rotations can be told apart by date after
    // the query.
    void Rotation(TDateTime start, TDateTime ende, int typ = 1)
    {
        TUmlaufRow r;
        r.Startdatum = start;
        r.Startzeit = (8 + FCount++) * OneHour;  // rows are keyed by their start
        r.EndDatum = ende;
        r.EndZeit = 16 * OneHour;
        r.Typ = typ;
        r.UmlNr = DateToStr(start);
        ASSERT_TRUE(TSqlUmlaufStore(priv.get(), crew.get()).InsertUmlauf(r));
    }
    // Rotations stored so far; each one's start hour is one later (08:00, 09:00, ...).
    int FCount = 0;
};

TEST_F(ChecksDbTest, ComingWeekFindsEveryOverlappingRotation)
{
    const TDateTime heute = D(2026, 3, 15);
    Rotation(heute - 3, heute + 8);  // began before today, ends after the week
    Rotation(heute - 3, heute);      // ends today
    Rotation(heute + 6, heute + 9);  // begins on the week's last day
    Rotation(heute - 5, heute - 1);  // over before today
    Rotation(heute + 7, heute + 8);  // after the week
    // Today to today plus six is a week, both ends inclusive: a rotation ending on the 15th or
    // beginning on the 21st is found, one ending on the 14th or beginning on the 22nd is not.
    auto list = THinweisQueries::EinsaetzeUeberlappend(heute, heute + 6);
    QStringList found;
    for (TUmlObj* u : list->Items())
        found << u->UmlNr;
    EXPECT_EQ(found, (QStringList{DateToStr(heute - 3), DateToStr(heute - 3), DateToStr(heute + 6)}));
}

TEST_F(ChecksDbTest, RepeatedChecksReplaceTheirNotices)
{
    tarv::test::FixedNow now(D(2026, 3, 15) + 0.5);
    Settings::Einstell::Geburtstag = true;
    QSqlQuery q(priv->Connection());
    ASSERT_TRUE(
        q.exec(QStringLiteral("INSERT INTO geburtstag (Tag, Jahr, Name) VALUES ('0315', 1980, 'Anna <Berg>')")));
    TChecks::CheckGeburtstag();
    // A second run leaves one birthday notice, not two.
    TChecks::CheckGeburtstag();
    int n = 0;
    for (int i = 0; i < HinweisListe.Count(); ++i)
        n += HinweisListe.Objects(i)->Categorie() == cat_Geburtstag;
    EXPECT_EQ(n, 1);
    EXPECT_EQ(HinweisListe.Objects(0)->Titel(), QStringLiteral("Heute"));
    // The name is escaped for the notice's markup; the age is 2026 − 1980 = 46.
    EXPECT_EQ(HinweisListe.Objects(0)->Detail(), QStringLiteral("Anna &lt;Berg&gt; (46)"));

    Settings::Einstell::Geburtstag = false;
    // With the setting off, the check also removes the notice it added before.
    TChecks::CheckGeburtstag();
    EXPECT_TRUE(HinweisListe.IsEmpty());
}

TEST_F(ChecksDbTest, CrewLookupByStaffNumber)
{
    crew->InsertCrew(QStringLiteral("0ab1234"), QStringLiteral("Anna"), QStringLiteral("Berg"), QStringLiteral("FO"),
                     QString(), 0, 0, 0, 0);
    TCrewMaster c;
    ASSERT_TRUE(THinweisQueries::FindCrewByPkNr(QStringLiteral("0ab1234"), c));
    EXPECT_EQ(c.Name, QStringLiteral("BERG"));
    EXPECT_FALSE(THinweisQueries::FindCrewByPkNr(QStringLiteral("0000001"), c));
    // A failed lookup empties the record passed in, so no name from the earlier hit is left there.
    EXPECT_TRUE(c.Name.isEmpty());
}

TEST(Checks, RequestDeadlinesFromTheStoredValue)
{
    // Keys and values alternate between tabs. The unknown pair X, Y is passed over; a value that
    // is not a date leaves its deadline at zero.
    const auto t = THinweisQueries::ParseRequesttermine(
        D(2026, 4, 1), QStringLiteral("STREICHSCHLUSS\t05.03.2026 12:00 Uhr\tFIXPUNKT\t10.03.2026\tX\tY\t"
                                      "REQUESTSCHLUSS\tkein Datum\t"));
    EXPECT_EQ(t.Streichschluss, D(2026, 3, 5));
    EXPECT_EQ(t.Streichschlusstext, QStringLiteral("05.03.2026 12:00 Uhr"));
    EXPECT_EQ(t.Fixpunkt, D(2026, 3, 10));
    EXPECT_EQ(t.Requestschluss, 0);
}

TEST(Checks, DutyNoticeOfAFlightShift)
{
    tarv::test::ProfileScope scope("LH");
    const TDateTime heute = D(2026, 3, 16);
    TUmlObj u;
    u.Typ = 1;
    ASSERT_TRUE(u.AddFlug(tarv::test::PlannedEntry(1, QStringLiteral("LH<9>"), QStringLiteral("FRA"),
                                                   QStringLiteral("MUC"), heute + 5 * OneHour, heute + 6 * OneHour)
                              .release()));
    ASSERT_TRUE(u.AddFlug(tarv::test::PlannedEntry(1, QStringLiteral("LH10"), QStringLiteral("MUC"),
                                                   QStringLiteral("FRA"), heute + 7 * OneHour, heute + 8 * OneHour)
                              .release()));
    TCheckFinding f;
    ASSERT_TRUE(TChecks::EinsatzFinding(&u, u.FirstSchicht(), heute + 0.2, f));
    EXPECT_EQ(f.Titel, QStringLiteral("Heute"));
    // Markup: ind tags place each field's column; the briefing line comes first, then each flight
    // on a line of its own, its angle brackets escaped.
    EXPECT_TRUE(f.Detail.startsWith(QStringLiteral("<ind x=\"80\">Briefing: "))) << f.Detail.toStdString();
    EXPECT_TRUE(
        f.Detail.contains(QStringLiteral("<ind x=\"80\">LH&lt;9&gt;<ind x=\"125\">FRA<ind x=\"150\">05:00 "
                                         "06:00<ind x=\"230\">MUC<br>")))
        << f.Detail.toStdString();

    // From the day before, the title reads Morgen; three days before, it reads the weekday and the
    // short date.
    ASSERT_TRUE(TChecks::EinsatzFinding(&u, u.FirstSchicht(), heute - 1, f));
    EXPECT_EQ(f.Titel, QStringLiteral("Morgen"));
    ASSERT_TRUE(TChecks::EinsatzFinding(&u, u.FirstSchicht(), heute - 3, f));
    EXPECT_EQ(f.Titel, FormatDateTime(QStringLiteral("ddd"), heute) + QStringLiteral("<ind x=\"20\">16.03.26"));
}
