// The workbook export: the tables filled from fixture rotations (a layover
// shift, the check-in text, two rotations of one day kept apart) and each
// layout written and read back by a small xlsx reader.

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "ExcelExport.h"
#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "ModelCrewlist.h"
#include "ModelUmlauf.h"
#include "ProfileScope.h"
#include "TestEnvironment.h"
#include "XlsxReader.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <optional>

namespace excelexporttest {

namespace {

// Short form for a date and time, minutes and hours defaulting to 0.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// A heap entry that the caller hands on, here to AddFlug: a layover at one place for the whole
// local day aTag.
TFlugbuchitem* LayoverTag(TDateTime aTag, const char* aOrt)
{
    auto* f = new TFlugbuchitem();
    f->Typ = 1;
    f->Layover = true;
    f->SetVon(QString::fromLatin1(aOrt));
    f->SetNach(QString::fromLatin1(aOrt));
    f->SetSchichtDatum(aTag);
    f->Plan()->SetLTStart(aTag);
    // One second before the next midnight, 23:59:59 local time.
    f->Plan()->SetLTEnde(aTag + 1 - 1.0 / 86400);
    return f;
}

// The crews of the store: two members on LH400.
class TCrewStore : public tarv::test::FakeUmlaufStore {
public:
    // Only LH400 gets a crew, a CP and an FO; every other leg gets an empty list, and the other
    // two arguments are ignored.
    std::unique_ptr<TCrewList> MonthCrewlist(const TFlugbuchitem*, const TFlugbuchitem* aFlug,
                                             const TFlugbuchitem*) override
    {
        auto crew = std::make_unique<TCrewList>();
        if (aFlug->FlugNr() != QLatin1String("LH400"))
            return crew;
        auto* cp = new TCrew();
        cp->Fkt = QStringLiteral("CP");
        cp->Name = QStringLiteral("Muster");
        cp->Vorname = QStringLiteral("Max");
        cp->Position = 1;
        cp->Einstellung = EncodeDate(2004, 1, 1);
        // With a start in 2004 and a birth in June 1975, on 10 June 2024 the CP is 20 years in
        // service and 49 years old, hence "20/49". The FO has no birthday and is expected as
        // "-/-".
        cp->Geburtstag = EncodeDate(1975, 6, 1);
        crew->Add(cp);
        auto* fo = new TCrew();
        fo->Fkt = QStringLiteral("FO");
        fo->Name = QStringLiteral("Beispiel");
        fo->Position = 2;
        fo->Einstellung = EncodeDate(2020, 7, 1);
        crew->Add(fo);
        return crew;
    }
};

class ExcelExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        airports.Add("FRA", "EDDF", 50.03, -8.57, "Europe/Berlin", true);
        airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
        airports.Add("MUC", "EDDM", 48.35, -11.78, "Europe/Berlin", false);
        // Pickup on. The text path is cleared so that Save has to pick the default folder and
        // write it back.
        Settings::Export::Pickup = true;
        Settings::Path::Text.clear();
    }

    // FRA-JFK on 10 June (check-in "0615"), a layover day, JFK-FRA on 12 June
    // as a deadhead; the first leg with two crew members.
    void Langstrecke(TUmlObj& u)
    {
        u.Typ = 1;
        u.UmlNr = QStringLiteral("U1");
        auto hin = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                            DT(2024, 6, 10, 8, 0), DT(2024, 6, 10, 16, 40));
        hin->Muster = QStringLiteral("B748");
        hin->SetCheckIn(QStringLiteral("0615"));
        auto zurueck = tarv::test::PlannedEntry(1, QStringLiteral("LH401"), QStringLiteral("JFK"),
                                                QStringLiteral("FRA"), DT(2024, 6, 12, 20, 0), DT(2024, 6, 13, 3, 30));
        zurueck->DH = true;
        ASSERT_TRUE(u.AddFlug(hin.release()));
        ASSERT_TRUE(u.AddFlug(LayoverTag(EncodeDate(2024, 6, 11), "JFK")));
        ASSERT_TRUE(u.AddFlug(zurueck.release()));
        // The rotation runs from 10 June 08:00 to 13 June 03:30 UTC, four calendar days.
        u.Datum()->SetUTCStart(DT(2024, 6, 10, 8, 0));
        u.Datum()->SetUTCEnde(DT(2024, 6, 13, 3, 30));
    }

    // A short rotation of its own on the same 10 June, with a check-in that is no time.
    void Kurzstrecke(TUmlObj& u, const QString& aNr)
    {
        u.Typ = 1;
        u.UmlNr = aNr;
        auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH100"), QStringLiteral("FRA"), QStringLiteral("MUC"),
                                          DT(2024, 6, 10, 18, 0), DT(2024, 6, 10, 19, 0));
        // A check-in that is no time, so the briefing has to be worked out instead of taken from
        // it.
        f->SetCheckIn(QStringLiteral("früh"));
        ASSERT_TRUE(u.AddFlug(f.release()));
        u.Datum()->SetUTCStart(DT(2024, 6, 10, 18, 0));
        u.Datum()->SetUTCEnde(DT(2024, 6, 10, 19, 0));
    }

    // The workbook of June 2024 under the name the export dialog gives it.
    static void Juni(TExcelExport& x)
    {
        TExportParam p;
        p.von = EncodeDate(2024, 6, 1);
        p.bis = EncodeDate(2024, 6, 30);
        // The calendar name of the dialog; Save is expected to make "tarv M06.xlsx" of it.
        p.fname = QStringLiteral("tarv M06.ics");
        x.SetParameter(p);
    }

    void Export(TExcelExport& x, TUmlObj& u)
    {
        TExportItem item;
        item.typ = u.Typ;
        item.UmlObj = &u;
        x.ExportIt(item);
    }

    tarv::test::TempRoot root;
    tarv::test::FixedNow now{EncodeDateTime(2024, 6, 20, 10, 0)};
    tarv::test::ProfileScope profile{"LH"};
    tarv::test::FakeAirports airports;
    TCrewStore store;
    tarv::test::FakeFlugbuchLookup lookup;
};

}  // namespace

TEST_F(ExcelExportTest, TablesKeepShiftsLegsAndCrewsWithTheirRotation)
{
    TUmlObj lang, kurz;
    Langstrecke(lang);
    Kurzstrecke(kurz, QStringLiteral("U2"));
    TExcelExport x;
    Export(x, lang);
    Export(x, kurz);
    // Other types give no rows.
    TUmlObj off;
    off.Typ = 6;
    Export(x, off);
    const TExcelTabellen& t = x.Tabellen();

    ASSERT_EQ(t.Umlauf.size(), 2);  // two rotations of one day both stay
    EXPECT_EQ(t.Umlauf[0].Bemerkung.isEmpty(), false);
    // U1 covers 10 to 13 June (4 days) and U2 covers one day.
    EXPECT_EQ(t.Umlauf[0].Tage + t.Umlauf[1].Tage, 4 + 1);

    // The layover day gives no shift; only the first shift has a briefing.
    ASSERT_EQ(t.Schicht.size(), 3);
    struct Schicht {
        const char* id;
        TDateTime tag;
        const char* brief;
        const char* label;
        int legs;
    };
    const Schicht erwartet[] = {{"U1", EncodeDate(2024, 6, 10), "06:15", "Briefing", 1},
                                {"U1", EncodeDate(2024, 6, 12), "", "Pickup", 1},
                                {"U2", EncodeDate(2024, 6, 10), "19:00", "Briefing", 1}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(t.Schicht[i].ID, QString::fromLatin1(erwartet[i].id));
        EXPECT_EQ(t.Schicht[i].Tag, erwartet[i].tag);
        EXPECT_EQ(t.Schicht[i].BriefPickup, QString::fromLatin1(erwartet[i].label));
        EXPECT_EQ(t.Schicht[i].Legs, erwartet[i].legs);
        // Only the first two briefings are compared here; the third is checked below.
        if (i < 2) {
            EXPECT_EQ(t.Schicht[i].Briefing, QString::fromLatin1(erwartet[i].brief));
        }
    }
    // "früh" is no time: the computed briefing (before the leg, local time) instead.
    EXPECT_FALSE(t.Schicht[2].Briefing.isEmpty());
    // "fr:üh" is what cutting the check-in into two pairs of characters with a colon between them
    // would give.
    EXPECT_NE(t.Schicht[2].Briefing, QStringLiteral("fr:üh"));

    ASSERT_EQ(t.Flug.size(), 3);
    EXPECT_EQ(t.Flug[0].ID, QStringLiteral("U1"));
    // The second leg row is the return deadhead, marked DH and dated 12 June.
    EXPECT_EQ(t.Flug[1].Zusatz, QStringLiteral("DH"));
    EXPECT_EQ(t.Flug[1].Tag, EncodeDate(2024, 6, 12));
    EXPECT_EQ(t.Flug[2].ID, QStringLiteral("U2"));
    EXPECT_EQ(t.Flug2[0].Zeiten, QStringLiteral("08:00 - 16:40"));

    // The crew belongs to U1's leg of 10 June, not to U2's leg of the same day.
    ASSERT_EQ(t.Crew.size(), 2);
    EXPECT_EQ(t.Crew[0].ID, QStringLiteral("U1"));
    EXPECT_EQ(t.Crew[0].Tag, EncodeDate(2024, 6, 10));
    EXPECT_EQ(t.Crew[0].Start, QStringLiteral("FRA"));
    EXPECT_EQ(t.Crew[0].Alter, QStringLiteral("20/49"));
    EXPECT_EQ(t.Crew[1].Alter, QStringLiteral("-/-"));
}

TEST(ExcelExportTexts, BriefingTextOfTheCheckIn)
{
    struct Fall {
        const char* ein;
        const char* aus;
    };
    // Four digits as HHMM or HH:MM with an hour up to 23 and minutes up to 59 give HH:MM; "2460",
    // three digits, letters, seconds and the empty text all give an empty string.
    for (const Fall& f : {Fall{"0615", "06:15"}, Fall{"06:15", "06:15"}, Fall{"2359", "23:59"}, Fall{"2460", ""},
                          Fall{"615", ""}, Fall{"", ""}, Fall{"ab:cd", ""}, Fall{"06:15:00", ""}}) {
        EXPECT_EQ(TExcelExport::BriefingText(QString::fromUtf8(f.ein)), QString::fromUtf8(f.aus)) << f.ein;
    }
}

TEST_F(ExcelExportTest, BothLayoutsReadBack)
{
    TUmlObj lang, kurz;
    Langstrecke(lang);
    Kurzstrecke(kurz, QStringLiteral("U2"));
    TExcelExport x;
    Juni(x);
    Export(x, lang);
    Export(x, kurz);

    // With an empty folder setting the workbook goes to "export" in the data root,
    // which becomes the setting.
    Settings::Export::Excel.clear();
    // An empty layout setting gives the layout with four sheets; the folder is the "export" folder
    // of the data root.
    x.Save();
    const QString datei = root.File(QStringLiteral("export/tarv M06.xlsx"));
    EXPECT_EQ(x.ZielDatei(), datei);
    EXPECT_EQ(Settings::Path::Text, root.File(QStringLiteral("export")));
    EXPECT_EQ(tarv::test::ReadXlsxSheetNames(datei), (QStringList{QStringLiteral("Umlauf"), QStringLiteral("Schicht"),
                                                                  QStringLiteral("Flug"), QStringLiteral("Crew")}));
    const auto namen = tarv::test::ReadXlsxDefinedNames(datei);
    // Header plus two rotations over five columns (A-E); the Flug range is header plus three legs
    // over 17 columns (A-Q).
    EXPECT_EQ(namen.value(QStringLiteral("Umlauf")), QStringLiteral("Umlauf!$A$1:$E$3"));
    EXPECT_EQ(namen.value(QStringLiteral("Flug")), QStringLiteral("Flug!$A$1:$Q$4"));
    // Sheet 1 is Schicht: the header and three shifts.
    const auto schicht = tarv::test::ReadXlsxSheet(datei, 1);
    ASSERT_EQ(schicht.size(), 4);
    EXPECT_EQ(schicht[0].value(3).toString(), QStringLiteral("Briefing"));
    EXPECT_EQ(schicht[1].value(0).toString(), QStringLiteral("U1"));
    EXPECT_EQ(schicht[1].value(1).toDouble(), EncodeDate(2024, 6, 10));
    EXPECT_EQ(schicht[1].value(2).toString(), QStringLiteral("Briefing"));
    // 06:15 is stored as a fraction of a day, 6.25 hours out of 24.
    EXPECT_NEAR(schicht[1].value(3).toDouble(), 6.25 / 24, 1e-9);
    EXPECT_EQ(schicht[2].value(2).toString(), QStringLiteral("Pickup"));
    const auto flug = tarv::test::ReadXlsxSheet(datei, 2);
    ASSERT_EQ(flug.size(), 4);
    EXPECT_EQ(flug[1].value(2).toString(), QStringLiteral("LH400"));
    EXPECT_NEAR(flug[1].value(5).toDouble(), 8.0 / 24, 1e-9);
    // Column 14 holds the DH mark of the deadhead leg.
    EXPECT_EQ(flug[2].value(14).toString(), QStringLiteral("DH"));
    const auto crew = tarv::test::ReadXlsxSheet(datei, 3);
    ASSERT_EQ(crew.size(), 3);
    EXPECT_EQ(crew[1].value(6).toString(), QStringLiteral("Muster"));
    EXPECT_EQ(crew[2].value(7).toString(), QStringLiteral("-/-"));

    // The smartphone layout: each rotation with its shifts, legs and crews below it.
    Settings::Export::Excel = QStringLiteral("Smartphone");
    // The same file is written again in the smartphone layout and replaces the four sheets with
    // one.
    x.Save();
    EXPECT_EQ(tarv::test::ReadXlsxSheetNames(datei), QStringList{QStringLiteral("Einsätze")});
    QStringList zeilen;
    for (const auto& z : tarv::test::ReadXlsxSheet(datei, 0)) {
        QStringList zellen;
        for (const QVariant& v : z)
            zellen << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString());
        zeilen << zellen.join(QLatin1Char('|'));
    }
    const QString alles = zeilen.join(QLatin1Char('\n'));
    const qsizetype u1 = alles.indexOf(QStringLiteral("|U1|"));
    const qsizetype u2 = alles.indexOf(QStringLiteral("|U2|"));
    ASSERT_GE(u1, 0) << alles.toStdString();
    ASSERT_GE(u2, 0) << alles.toStdString();
    const qsizetype crewZeile = alles.indexOf(QStringLiteral("CP|Muster|Max|20/49"));
    ASSERT_GE(crewZeile, 0) << alles.toStdString();
    // The crew stands under its own rotation.
    EXPECT_TRUE(u1 < u2 ? crewZeile > u1 && crewZeile < u2 : crewZeile > u1) << alles.toStdString();
    EXPECT_TRUE(alles.contains(QStringLiteral("LH401|JFK-FRA|20:00 - 03:30"))) << alles.toStdString();
}

// Durations are numbers of hours and minutes in both layouts, so a rest of more
// than a day keeps its days; the briefing is a time of day like FDZ beside it.
TEST(ExcelExportLayouts, DurationsAndTheBriefingAreTimesInBothLayouts)
{
    tarv::test::TempRoot root;
    TExcelTabellen t;
    // One rotation row, enough for Schreiben to write all sheets without an export run.
    t.Umlauf.append({EncodeDate(2024, 6, 10), QStringLiteral("U1"), EncodeDate(2024, 6, 13), 4, QStringLiteral("FRA")});
    TExcelSchicht erste;
    erste.ID = QStringLiteral("U1");
    erste.Tag = EncodeDate(2024, 6, 10);
    erste.BriefPickup = QStringLiteral("Briefing");
    erste.Briefing = QStringLiteral("06:15");
    erste.FDZ = 13.5 / 24;
    // A rest of 50 hours, more than a day: [h]:mm keeps it as 50:00 instead of wrapping past 24
    // hours.
    erste.RZ = 50.0 / 24;
    TExcelSchicht zweite = erste;
    zweite.Tag = EncodeDate(2024, 6, 12);
    zweite.BriefPickup = QStringLiteral("Pickup");
    zweite.Briefing.clear();
    zweite.RZ = 0;
    t.Schicht = {erste, zweite};
    const QString datei = root.File(QStringLiteral("tarv.xlsx"));

    // false writes the layout with several sheets, true the smartphone layout with one sheet.
    TExcelExport::Schreiben(t, datei, false);
    const auto tabelle = tarv::test::ReadXlsxSheet(datei, 1);
    const auto tabelleFormate = tarv::test::ReadXlsxSheetFormats(datei, 1);
    ASSERT_EQ(tabelle.size(), 3);
    ASSERT_EQ(tabelleFormate.size(), 3);
    EXPECT_EQ(tabelle[1].value(3).typeId(), QMetaType::Double);
    EXPECT_NEAR(tabelle[1].value(3).toDouble(), 6.25 / 24, 1e-9);
    // The briefing is a time of day (hh:mm), while the rest in column 5 is a duration ([h]:mm).
    EXPECT_EQ(tabelleFormate[1].value(3), QStringLiteral("hh:mm"));
    EXPECT_NEAR(tabelle[1].value(5).toDouble(), 50.0 / 24, 1e-9);
    EXPECT_EQ(tabelleFormate[1].value(5), QStringLiteral("[h]:mm"));
    // An empty briefing leaves no cell, not a text cell holding an empty string.
    EXPECT_FALSE(tabelle[2].value(3).isValid());  // a shift without briefing

    TExcelExport::Schreiben(t, datei, true);
    const auto handy = tarv::test::ReadXlsxSheet(datei, 0);
    const auto handyFormate = tarv::test::ReadXlsxSheetFormats(datei, 0);
    ASSERT_GE(handy.size(), 2);
    ASSERT_GE(handyFormate.size(), 2);
    struct Zelle {
        int spalte;
        double wert;
        const char* format;
    };
    // In the smartphone layout FDZ and RZ stay numbers; their labels are part of the number
    // format, not of the value.
    for (const Zelle& z : {Zelle{2, 13.5 / 24, "\"FDZ \"[h]:mm"}, Zelle{3, 50.0 / 24, "\"RZ \"[h]:mm"}}) {
        SCOPED_TRACE(z.format);
        EXPECT_EQ(handy[1].value(z.spalte).typeId(), QMetaType::Double)
            << handy[1].value(z.spalte).toString().toStdString();
        EXPECT_NEAR(handy[1].value(z.spalte).toDouble(), z.wert, 1e-9);
        EXPECT_EQ(handyFormate[1].value(z.spalte), QString::fromLatin1(z.format));
    }
}

TEST_F(ExcelExportTest, AWorkbookThatCannotBeWrittenKeepsTheOldOne)
{
    Settings::Path::Text = root.File(QStringLiteral("export"));
    QDir().mkpath(Settings::Path::Text);
    const QString datei = root.File(QStringLiteral("export/tarv M06.xlsx"));
    QFile alt(datei);
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    // An existing workbook that a failed write must leave as it is.
    alt.write("alt");
    alt.close();
    // The temporary file's place is taken by a folder.
    QDir().mkpath(datei + QStringLiteral(".teil/x"));
    // Empty tables are enough, since the failure comes from the file and not from the data.
    TExcelTabellen t;
    EXPECT_THROW(TExcelExport::Schreiben(t, datei, false), EInOutError);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("alt"));
}

// A leg's actual time that is not known leaves its cell empty: never 00:00, and
// never the take-off standing in for the landing.
TEST_F(ExcelExportTest, MissingActualTimesLeaveTheirCellsEmpty)
{
    const TDateTime tag = EncodeDate(2024, 6, 10);
    const std::optional<TDateTime> keine;
    struct Leg {
        const char* nr;
        std::optional<TDateTime> ab, an;
    };
    // Times of day after midnight; the first leg has only a take-off, the second only a landing,
    // the third both and the fourth none.
    const Leg legs[] = {{"LH100", 6 * OneHour + 5 * OneMinute, keine},
                        {"LH101", keine, 9 * OneHour + 10 * OneMinute},
                        {"LH102", 10 * OneHour + 2 * OneMinute, 11 * OneHour + 1 * OneMinute},
                        {"LH103", keine, keine}};
    TUmlObj u;
    u.Typ = 1;
    u.UmlNr = QStringLiteral("U3");
    for (int i = 0; i < 4; ++i) {
        auto f =
            tarv::test::PlannedEntry(1, QString::fromLatin1(legs[i].nr), QStringLiteral("FRA"), QStringLiteral("MUC"),
                                     tag + (6 + 2 * i) * OneHour, tag + (7 + 2 * i) * OneHour, i + 1);
        f->SetIstZeiten(tag, legs[i].ab, legs[i].an);
        ASSERT_TRUE(u.AddFlug(f.release()));
    }
    u.Datum()->SetUTCStart(tag + 6 * OneHour);
    u.Datum()->SetUTCEnde(tag + 13 * OneHour);
    TExcelExport x;
    Juni(x);
    Export(x, u);
    Settings::Export::Excel.clear();
    x.Save();
    const auto flug = tarv::test::ReadXlsxSheet(x.ZielDatei(), 2);
    // The header row plus the four legs.
    ASSERT_EQ(flug.size(), 5);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(legs[i].nr);
        const QVector<QVariant>& z = flug[i + 1];
        EXPECT_EQ(z.value(2).toString(), QString::fromLatin1(legs[i].nr));
        // Columns 9 and 10 hold the actual take-off and landing. A cell is present exactly when
        // its time is known, and then it holds that time as a fraction of the day.
        for (const auto& [spalte, zeit] : {std::pair{9, legs[i].ab}, std::pair{10, legs[i].an}}) {
            SCOPED_TRACE(spalte);
            EXPECT_EQ(z.value(spalte).isValid(), zeit.has_value());
            if (zeit) {
                EXPECT_NEAR(z.value(spalte).toDouble(), *zeit, 1e-9);
            }
        }
    }
}

}  // namespace excelexporttest
