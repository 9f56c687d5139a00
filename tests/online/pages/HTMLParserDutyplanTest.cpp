// The duty-plan page: its events become import records by the classes of the
// page's elements, and a saved page is merged into a temporary logbook.

#include "CommonUtils.h"
#include "HTMLParserDutyplan.h"
#include "ImportAction.h"
#include "MergeDbFixture.h"
#include "ScriptedDialogs.h"
#include "Spesensatz.h"

#include <gtest/gtest.h>
#include <QDir>

namespace htmlparserdutyplantest {

namespace {

// Builds the path of a saved page in the online fixtures directory: the macro gives the directory,
// and the name is read as Latin-1.
QString Fixture(const char* aName)
{
    return QStringLiteral(TARV_ONLINE_FIXTURES "/") + QString::fromLatin1(aName);
}

// Each test runs against a temporary logbook. The tests compare Dump or Rows before and after a
// step to show what was stored or left alone.
class DutyplanPageTest : public tarv::test::MergeDbFixture {
public:
    // The records a page gives, without storing them. The default name holds
    // no month, so the page's days take the year nearest to today.
    TImportResult Lesen(const QString& aHtml, const QString& aName = QStringLiteral("dutyplan.html"))
    {
        TImportResult result;
        // Writes the page into the temporary root and reads the returned path. The name matters,
        // because a name such as dutyplan2405.html supplies the page's month when no heading does.
        THTMLParserDutyplan().Einlesen(root.Write(aName, aHtml.toUtf8()), result);
        return result;
    }

    // Collects the messages the import shows, so tests can check the summary dialog. Tests expect
    // it to stay empty when nothing was skipped.
    tarv::test::ScriptedDialogs dialogs;
};

QString Day(const char* aTitle, const QString& aEvents)
{
    // One day is a table: its first row holds the day title cell, and its second row holds the
    // events. The title goes in as given, so it can carry a weekday such as "20.05. Mo" or none at
    // all.
    return QStringLiteral("<table><tr><td class=\"dutyplan-day-title\">") + QString::fromUtf8(aTitle) +
           QStringLiteral("</td></tr><tr><td>") + aEvents + QStringLiteral("</td></tr></table>");
}

QString Event(const char* aClass, const char* aInner)
{
    // Only the class attribute is quoted. The inner markup is pasted as given, which lets tests
    // use unquoted values like class=time.
    return QStringLiteral("<div class=\"") + QString::fromUtf8(aClass) + QStringLiteral("\">") +
           QString::fromUtf8(aInner) + QStringLiteral("</div>");
}

TEST_F(DutyplanPageTest, EventFieldsComeFromTheElementClasses)
{
    // Of the four places, the first code FRA becomes the departure and the last code BOS the
    // arrival. The non-code Frankfurt lands in sMuster, and JFK in between fills neither. Of the
    // three times, the first and last become start and end; 17:00 is not kept.
    const TImportResult r =
        Lesen(Day("20.05. Mo", Event("dutyplan-event flight",
                                     "<span class=dutyplan-event-title>LH400</span><span class=location>FRA</span>"
                                     "<span class=location>Frankfurt</span><span class=location>JFK</span>"
                                     "<span class=location>BOS</span><span class=time>10:00 UTC</span>"
                                     "<span class=time>17:00 UTC</span><span class=time>18:30 UTC</span>")));
    ASSERT_EQ(r.Flights.size(), 1u);
    const TImpFlug& f = *r.Flights.front();
    EXPECT_EQ(f.SDuty, "flight");
    EXPECT_EQ(f.Typ, 1);
    EXPECT_EQ(f.SInfo, "LH400");
    EXPECT_EQ(f.sdep, "FRA");
    EXPECT_EQ(f.sarr, "BOS");  // the last location code
    EXPECT_EQ(f.sMuster, "Frankfurt");
    EXPECT_EQ(f.sab, "10:00");
    EXPECT_EQ(f.san, "18:30");  // the last time, without its zone label
    EXPECT_EQ(f.SDate, "20.05");
    // The year 2024 comes from the fixture's clock, since the name holds no month. 20.05.2024 is a
    // Monday, matching "Mo" in the title.
    EXPECT_EQ(f.SchichtDatum(), EncodeDate(2024, 5, 20));
    // Start and end are read as UTC on the title's day, once the " UTC" label is cut from the
    // times.
    EXPECT_EQ(f.Plan()->UTCStart(), EncodeDateTime(2024, 5, 20, 10, 0));
    EXPECT_EQ(f.Plan()->UTCEnde(), EncodeDateTime(2024, 5, 20, 18, 30));
    EXPECT_EQ(f.FlugNr(), "LH400");
}

TEST_F(DutyplanPageTest, OnlyTheEventClassWithItsBlankOpensAnEvent)
{
    // The first three class values differ from the working "dutyplan-event flight" only in the
    // blank or in case. The last shows that extra and trailing blanks are trimmed from the code.
    const TImportResult r =
        Lesen(Day("20.05. Mo", Event("dutyplan-event", "<span class=dutyplan-event-title>LH999</span>") +
                                   Event("dutyplan-eventflight", "<span class=dutyplan-event-title>LH998</span>") +
                                   Event("Dutyplan-event flight", "<span class=dutyplan-event-title>LH997</span>") +
                                   Event("dutyplan-event  FLT ", "<span class=dutyplan-event-title>X</span>")));
    // The last opens an event with the code FLT whose flight number X drops
    // it; the others open nothing.
    EXPECT_TRUE(r.Flights.empty());

    // A fresh parser and result for the FLT event, now with a title and a time, so that it passes
    // the checks that dropped it above.
    THTMLParserDutyplan parser;
    TImportResult result;
    root.Write(QStringLiteral("p.html"), Day("20.05. Mo", Event("dutyplan-event  FLT ",
                                                                "<span class=dutyplan-event-title>Sonder</span>"
                                                                "<span class=time>08:00</span>"))
                                             .toUtf8());
    // root.File only gives the path; the file was written just before.
    parser.Einlesen(root.File(QStringLiteral("p.html")), result);
    ASSERT_EQ(result.Flights.size(), 1u);
    EXPECT_EQ(result.Flights.front()->SDuty, "FLT");
    EXPECT_EQ(result.Flights.front()->Typ, 9);  // a code no rule knows
}

TEST_F(DutyplanPageTest, HotelAndBriefingNeverReachTheLogbookAndARefusedStandbyAbsorbsTheNext)
{
    // Briefing and hotel on 20.05. yield nothing. The two standby events on following days come
    // out as one record. It keeps the first day's date, departure and start, and takes the
    // second's title, place as arrival and time as end.
    const TImportResult r =
        Lesen(Day("20.05. Mo", Event("dutyplan-event briefing", "<span class=time>08:45</span>") +
                                   Event("dutyplan-event hotel", "<span class=location>JFK</span>")) +
              Day("25.05. Sa", Event("dutyplan-event sb",
                                     "<span class=dutyplan-event-title>Reserve</span><span class=location>FRA</span>"
                                     "<span class=time>06:00</span>")) +
              Day("26.05. So", Event("dutyplan-event sb",
                                     "<span class=dutyplan-event-title>sb</span><span class=location>MUC</span>"
                                     "<span class=time>14:00</span>")));
    ASSERT_EQ(r.Flights.size(), 1u);
    const TImpFlug& f = *r.Flights.front();
    EXPECT_EQ(f.SDate, "25.05");
    EXPECT_EQ(f.SInfo, "sb");
    EXPECT_EQ(f.Typ, 13);
    EXPECT_EQ(f.sdep, "FRA");
    EXPECT_EQ(f.sarr, "MUC");
    EXPECT_EQ(f.sab, "06:00");
    EXPECT_EQ(f.san, "14:00");
}

TEST_F(DutyplanPageTest, DaysWithoutAYearTakeTheYearNearestToday)
{
    // Each case holds today's date, the day text and the expected day; 0 means the text gives no
    // date.
    struct Case {
        TDateTime today;
        const char* text;
        TDateTime expected;
    };
    // From 20.12.2024, 05.01.2025 is 16 days ahead while 05.01.2024 is about a year back, so 2025
    // wins. From 02.07.2024, both 01.01.2024 and 01.01.2025 lie 183 days away, and the test
    // expects today's year. From 01.03.2025, 29.02 exists only in leap years, and 2024 is the
    // nearest that holds it. 31.02 never exists.
    const Case cases[] = {
        {EncodeDate(2024, 12, 20), "05.01", EncodeDate(2025, 1, 5)},
        {EncodeDate(2024, 12, 20), "05JAN", EncodeDate(2025, 1, 5)},
        {EncodeDate(2024, 12, 20), "5.1. ", EncodeDate(2025, 1, 5)},
        {EncodeDate(2024, 12, 20), "20.12", EncodeDate(2024, 12, 20)},
        {EncodeDate(2025, 1, 3), "28.12", EncodeDate(2024, 12, 28)},
        {EncodeDate(2024, 7, 2), "01.01", EncodeDate(2024, 1, 1)},
        {EncodeDate(2025, 3, 1), "29.02", EncodeDate(2024, 2, 29)},
        {EncodeDate(2024, 5, 15), "31.02", 0},
        {EncodeDate(2024, 5, 15), "", 0},
        {EncodeDate(2024, 5, 15), "Mo 05", 0},
    };
    // The day text is streamed with each failure, so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(DayMonthNearest(QString::fromLatin1(c.text), c.today), c.expected) << c.text;

    // A January day fetched in December belongs to the next year.
    now.Set(EncodeDateTime(2024, 12, 28, 9, 0));
    // From 28.12.2024, 02.01 is five days ahead in 2025. 02.01.2025 is a Thursday, matching "Do"
    // in the title.
    const TImportResult r =
        Lesen(Day("02.01. Do", Event("dutyplan-event off", "<span class=dutyplan-event-title>OFF</span>")));
    ASSERT_EQ(r.Flights.size(), 1u);
    EXPECT_EQ(r.Flights.front()->SchichtDatum(), EncodeDate(2025, 1, 2));

    // Events without a day title have no date; the check refuses them.
    EXPECT_TRUE(Lesen(Event("dutyplan-event off", "")).Flights.empty());
}

TEST_F(DutyplanPageTest, EventsWithoutTimesOrTitleAreSkippedAndCounted)
{
    // The name dutyplan2406.html gives June 2024. 03.06, 04.06 and 06.06.2024 are a Monday,
    // Tuesday and Thursday, as their titles say.
    const QString page =
        root.Write(QStringLiteral("dutyplan2406.html"),
                   (Day("03.06. Mo", Event("dutyplan-event flight",
                                           "<span class=dutyplan-event-title>LH400</span>"
                                           "<span class=location>FRA</span><span class=location>JFK</span>"
                                           "<span class=time>10:00</span><span class=time>18:30</span>")) +
                    // A duty without times, a flight without its title, and a day off.
                    Day("04.06. Di", Event("dutyplan-event FLT", "<span class=dutyplan-event-title>Meeting</span>") +
                                         Event("dutyplan-event flight",
                                               "<span class=location>JFK</span>"
                                               "<span class=location>FRA</span>"
                                               "<span class=time>20:00</span><span class=time>04:00</span>")) +
                    Day("06.06. Do", Event("dutyplan-event off", "<span class=dutyplan-event-title>OFF</span>")))
                       .toUtf8());

    TImportResult r;
    // Einlesen fills the result without storing. The LH400 flight and the day off come back, and
    // the two dropped events are listed by reason in page order.
    TDutyplanPageImporter().Einlesen(page, r);
    EXPECT_EQ(r.Flights.size(), 2u);
    EXPECT_EQ(r.Uebersprungen, QStringList({QStringLiteral("ohne Zeiten"), QStringLiteral("ohne Flugnummer")}));

    // The main window's import stores neither and says so.
    ImportAction(std::make_shared<TDutyplanPageImporter>())(page);
    // Rows joins each row's columns with "|". Only the two kept records reach flugdat, ordered by
    // day and leg.
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Typ, Flugnr from flugdat order by Tag, Leg")),
              QStringList({QStringLiteral("2024-06-03|1|LH400"), QStringLiteral("2024-06-06|6|OFF")}));
    // One dialog sums up all skipped entries, one line per reason with its count; a count of one
    // takes the singular "Eintrag".
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Import"));
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Nicht eingelesen aus ") + page +
                                               QStringLiteral(":\n1 Eintrag ohne Zeiten\n1 Eintrag ohne Flugnummer"));
}

// A damaged page: a place that is no code (one letter; a control character,
// which the page's text gives as no letter) or a flight without any place is
// not stored; a code no airport list knows is.
TEST_F(DutyplanPageTest, EventsWithAPlaceThatIsNoCodeAreSkippedAndCounted)
{
    // Every flight gets a title span and the times 10:00 to 12:00, so only the place spans vary
    // between the days.
    const auto flug = [](const char* aNr, const char* aOrte) {
        return Event("dutyplan-event flight", (QByteArray("<span class=dutyplan-event-title>") + aNr + "</span>" +
                                               aOrte + "<span class=time>10:00</span><span class=time>12:00</span>")
                                                  .constData());
    };
    // LH400 with a one-letter place, LH402 with a control character and LH404 without places are
    // skipped. LH406, with codes no airport list knows, is stored, as is the day off.
    const QString page = root.Write(
        QStringLiteral("dutyplan2406.html"),
        (Day("03.06. Mo", flug("LH400", "<span class=location>F</span><span class=location>JFK</span>")) +
         Day("04.06. Di", flug("LH402", "<span class=location>FRA</span><span class=location>J\x01K</span>")) +
         Day("05.06. Mi", flug("LH404", "")) +
         Day("06.06. Do", flug("LH406", "<span class=location>XQZ</span><span class=location>QQZ</span>")) +
         Day("07.06. Fr", Event("dutyplan-event off", "<span class=dutyplan-event-title>OFF</span>")))
            .toUtf8());
    ImportAction(std::make_shared<TDutyplanPageImporter>())(page);
    // The day off has empty Von and Nach, which shows as nothing between the separators.
    EXPECT_EQ(Rows(QStringLiteral("select Tag, Typ, Flugnr, Von, Nach from flugdat order by Tag, Leg")),
              QStringList({QStringLiteral("2024-06-06|1|LH406|XQZ|QQZ"), QStringLiteral("2024-06-07|6|OFF||")}));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    // The strings are compared as std::string, which gtest prints in full on a mismatch. The three
    // skips share one reason, so they share one line with the plural "Einträge".
    EXPECT_EQ(dialogs.Messages[0].message.toStdString(),
              (QStringLiteral("Nicht eingelesen aus ") + page + QStringLiteral(":\n3 Einträge ohne lesbaren Ort"))
                  .toStdString());
}

TEST_F(DutyplanPageTest, ASavedPageIsMergedIntoTheLogbook)
{
    THTMLParserDutyplan parser;
    // Parse reads and stores the fixture: five records written, none refused, and the logbook must
    // then match the golden dump.
    EXPECT_TRUE(parser.Parse(Fixture("dutyplan2405.html")));
    EXPECT_EQ(parser.Ergebnis().Geschrieben, 5);
    EXPECT_EQ(parser.Ergebnis().Abgelehnt, 0);
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/dutyplan_page.txt"), Dump()));
    // Storing reloads the logbook exactly once. An import with nothing skipped shows no dialog.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // The same page through the main window's import hook stores the same
    // (the rotations get new numbers).
    const QString legs =
        QStringLiteral("select Tag, Leg, Flugnr, Von, Nach, Ab, An, DH, Typ from flugdat order by Tag");
    const QStringList vorher = Rows(legs);
    // The upper-case copy name checks that Erkennt ignores case in the file name.
    const QString kopie = root.File(QStringLiteral("DUTYPLAN2405.HTML"));
    ASSERT_TRUE(QFile::copy(Fixture("dutyplan2405.html"), kopie));
    TDutyplanPageImporter importer;
    EXPECT_TRUE(importer.Erkennt(kopie));
    // Erkennt goes by the file's own name and extension: it turns down a .json file and a
    // plan.html inside a dutyplan directory.
    EXPECT_FALSE(importer.Erkennt(QStringLiteral("/x/dutyplan2405.json")));
    EXPECT_FALSE(importer.Erkennt(QStringLiteral("/dutyplan/plan.html")));
    ImportAction(std::make_shared<TDutyplanPageImporter>())(kopie);
    // Importing the same page again leaves the legs as they were, so the second import does not
    // add rows. The rotation number is left out of the query because it changes.
    EXPECT_EQ(Rows(legs), vorher);
    // Without this count, an empty result on both sides would let the comparison above pass.
    EXPECT_EQ(vorher.size(), 6);
}

TEST_F(DutyplanPageTest, APageWithoutEventsChangesNothingAndAMissingFileRaises)
{
    // Fills the logbook from the fixture first, so there is something an empty page could disturb.
    // reloads is then reset to count only what follows.
    THTMLParserDutyplan(nullptr).Parse(Fixture("dutyplan2405.html"));
    const QString vorher = Dump();
    reloads = 0;
    THTMLParserDutyplan parser;
    // A page without events still parses successfully and writes nothing.
    EXPECT_TRUE(parser.Parse(Fixture("dutyplan_leer.html")));
    EXPECT_EQ(parser.Ergebnis().Geschrieben, 0);
    // A missing file raises before anything is stored. The dump and the reload count afterwards
    // show that neither call touched the logbook.
    EXPECT_THROW(parser.Parse(root.File(QStringLiteral("fehlt.html"))), EInOutError);
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(reloads, 0);
}

QStringList Tage(const TImportResult& aResult)
{
    // Collects each record's shift day as an ISO date in result order, so a test can compare all
    // days of a page at once.
    QStringList tage;
    for (const auto& f : aResult.Flights)
        tage << DateToIso(f->SchichtDatum());
    return tage;
}

TEST_F(DutyplanPageTest, ThePagesMonthGivesTheYearOfItsDays)
{
    // Read long after the month it shows: the heading, else the file name,
    // names the year; only a page with neither takes the year nearest today.
    now.Set(EncodeDateTime(2026, 12, 14, 12, 0));
    // The saved fixture names May 2024 in its heading.
    QFile fixture(Fixture("dutyplan2405.html"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QString seite = QString::fromUtf8(fixture.readAll());
    // The replacement must match the fixture's heading exactly. If it differs, nothing is removed,
    // and the file-name case would be decided by the heading.
    const QString ohneKopf = QString(seite).replace(QStringLiteral("<h2>Dienstplan Mai 2024</h2>"), QString());
    const QStringList mai2024 = {"2024-05-20", "2024-05-22", "2024-05-24", "2024-05-25", "2024-05-28"};
    // The cases are: the heading alone; the heading against a name for December 2026, where the
    // heading wins; the name alone; and a December 2025 name whose 02.01 moves into January 2026.
    // From 14.12.2026, the nearest-year rule would have put 30.12 into 2026. 30.12.2025 is a
    // Tuesday and 02.01.2026 a Friday, as titled.
    const struct {
        const char* was;
        QString html;
        const char* name;
        QStringList tage;
    } faelle[] = {
        {"heading", seite, "dutyplan.html", mai2024},
        {"heading before the name", seite, "dutyplan2612.html", mai2024},
        {"file name", ohneKopf, "dutyplan2405.html", mai2024},
        {"the page's month reaches into the next year",
         Day("30.12. Di", Event("dutyplan-event off", "<span class=dutyplan-event-title>OFF</span>")) +
             Day("02.01. Fr", Event("dutyplan-event off", "<span class=dutyplan-event-title>OFF</span>")),
         "dutyplan2512.html",
         {"2025-12-30", "2026-01-02"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // Lesen writes each case under its own name, so the name takes part in choosing the year.
        EXPECT_EQ(Tage(Lesen(f.html, QString::fromLatin1(f.name))), f.tage);
    }
}

// A page that names its month stores the days of its week rows only: a day
// title without weekday that lands months away is skipped and counted, by the
// main window's import and by storing the page alike.
TEST_F(DutyplanPageTest, APageStoresNoDayOutsideItsMonthsWeekRows)
{
    // The clock is in early May 2024, so the nearest year and the heading agree on 2024 for the
    // May day.
    now.Set(EncodeDateTime(2024, 5, 2, 12, 0));
    const auto off = [](const char* aTag) {
        return Day(aTag, Event("dutyplan-event off", "<span class=dutyplan-event-title>OFF</span>"));
    };
    // Only 20.05. carries a weekday. The test pins the page's period to 24.04.–07.06.2024, so
    // 03.11. and 08.06. fall outside it and are the two counted.
    const QString html = QStringLiteral("<h2>Dienstplan Mai 2024</h2>") + off("24.04.") + off("20.05. Mo") +
                         off("03.11.") + off("07.06.") + off("08.06.");
    const QString page = root.Write(QStringLiteral("dutyplan_seite.html"), html.toUtf8());

    const TImportResult r = Lesen(html);
    EXPECT_EQ(r.Zeitraum.Von, EncodeDate(2024, 4, 24));
    EXPECT_EQ(r.Zeitraum.Bis, EncodeDate(2024, 6, 7));
    // Erklaert is false for a page without a month heading, so such a page has no period to check
    // against.
    EXPECT_FALSE(Lesen(off("20.05. Mo")).Zeitraum.Erklaert());  // a page without month declares nothing

    const QString tage = QStringLiteral("select Tag from flugdat order by Tag");
    const QStringList gespeichert = {"2024-04-24", "2024-05-20", "2024-06-07"};
    // The import stores the three days inside the period. It reports the two outside in one line,
    // with the period as day.month.year.
    ImportAction(std::make_shared<TDutyplanPageImporter>())(page);
    EXPECT_EQ(Rows(tage), gespeichert);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message,
              QStringLiteral("Nicht eingelesen aus ") + page +
                  QStringLiteral(":\n2 Einträge außerhalb des Zeitraums 24.04.2024 - 07.06.2024"));

    // Parse on the same file counts the same two as AusserhalbZeitraum. Storing the page again
    // leaves the same three days, not six.
    THTMLParserDutyplan parser;
    EXPECT_TRUE(parser.Parse(page));
    EXPECT_EQ(parser.Ergebnis().AusserhalbZeitraum, 2);
    EXPECT_EQ(Rows(tage), gespeichert);
}

TEST_F(DutyplanPageTest, APageWhoseWeekdaysDoNotFitItsDatesIsRefused)
{
    // From 14.12.2026, 20.05.2027 lies 157 days ahead against 208 days back to 20.05.2026, so the
    // nearest year is 2027.
    now.Set(EncodeDateTime(2026, 12, 14, 12, 0));
    const QString tag = Day("20.05. Mo", Event("dutyplan-event off", "<span class=dutyplan-event-title>OFF</span>"));
    // Each case gives its year source and the message the refusal must carry. 20.05 is a Tuesday
    // in 2025 and a Saturday in 2023, never the Monday the title claims.
    const struct {
        const char* was;
        QString html;
        const char* name;
        const char* meldung;
    } faelle[] = {
        // Without heading or name the nearest year (2027) is taken: a Thursday.
        {"nearest year", tag, "dutyplan.html",
         "Die Datei \"dutyplan.html\": \"20.05. Mo\" passt nicht zum 20.05.2027, einem Donnerstag; es wurde nichts "
         "eingelesen."},
        {"heading", QStringLiteral("<h1>Dienstplan Mai 2025</h1>") + tag, "dutyplan.html",
         "Die Datei \"dutyplan.html\": \"20.05. Mo\" passt nicht zum 20.05.2025, einem Dienstag; es wurde nichts "
         "eingelesen."},
        {"file name", tag, "dutyplan2305.html",
         "Die Datei \"dutyplan2305.html\": \"20.05. Mo\" passt nicht zum 20.05.2023, einem Samstag; es wurde "
         "nichts eingelesen."},
        {"a year no logbook holds", QStringLiteral("<h1>Dienstplan Mai 1900</h1>") + tag, "dutyplan.html",
         "Die Datei \"dutyplan.html\": Dienstplan 1900 liegt nicht zwischen 1950 und 2027; es wurde nichts "
         "eingelesen."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // The dump taken before each case shows below that a refused page leaves the logbook
        // untouched.
        const QString vorher = Dump();
        try {
            // Lesen must throw EImportError; reaching the next line means the page was accepted.
            Lesen(f.html, QString::fromLatin1(f.name));
            ADD_FAILURE() << "no error";
        } catch (const EImportError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
        // Storing refuses it alike, before anything is touched.
        const QString datei = root.Write(QString::fromLatin1(f.name), f.html.toUtf8());
        // Parse raises the same error type, and the dump compared next shows that nothing was
        // stored first.
        EXPECT_THROW(THTMLParserDutyplan().Parse(datei), EImportError);
        EXPECT_EQ(Dump(), vorher);
    }
}

}  // namespace

}  // namespace htmlparserdutyplantest
