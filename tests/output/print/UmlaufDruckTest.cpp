// The rotation printout's layout against a recording device (one device pixel
// per page unit, a character 254 units wide, a line 508 units high): briefing
// and pick-up, layover days, the pages a long rotation needs, the crew lists
// compact and complete; and a whole run of a stored long-haul rotation into a
// PDF file, read back with pdftotext.

#include "CommonRebuild.h"
#include "CommonSettingsFile.h"
#include "DruckUmlaufViewModel.h"
#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "ModelCrewlist.h"
#include "ModelSchicht.h"
#include "ModelUmlauf.h"
#include "MyPreview.h"
#include "MyPreviewCanvas.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "RecordingDevice.h"
#include "ScopedInstall.h"
#include "ScriptedPrintUi.h"
#include "UmlaufDruck.h"
#include "UmlaufStoreSql.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace umlaufdrucktest {

namespace {

// Builds a TDateTime from the date, with an optional hour and minute; every fixed date and time in
// these tests comes from it.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// Makes a planned leg of Typ 1 with flight number, route, planned UTC start and end and its shift
// date, returned as a raw pointer that goes straight into AddFlug.
TFlugbuchitem* Leg(const char* nr, const char* von, const char* nach, TDateTime ab, TDateTime an, TDateTime schicht)
{
    auto* f = new TFlugbuchitem();
    f->Typ = 1;
    f->SetFlugNr(QString::fromLatin1(nr));
    f->SetVon(QString::fromLatin1(von));
    f->SetNach(QString::fromLatin1(nach));
    f->Plan()->SetUTCStart(ab);
    f->Plan()->SetUTCEnde(an);
    f->SetSchichtDatum(schicht);
    return f;
}

// A rotation of aTage day trips FRA-MUC-FRA from aErster on.
std::unique_ptr<TUmlObj> Tagestouren(TDateTime aErster, int aTage)
{
    // Each day gets LH100 from 06:00 to 07:00 and LH101 from 08:00 to 09:00 UTC, with that day as
    // the shift date, so each day becomes one shift.
    auto u = std::make_unique<TUmlObj>();
    u->Typ = 1;
    for (int t = 0; t < aTage; ++t) {
        const TDateTime d = aErster + t;
        EXPECT_TRUE(u->AddFlug(Leg("LH100", "FRA", "MUC", d + 6 * OneHour, d + 7 * OneHour, d)));
        EXPECT_TRUE(u->AddFlug(Leg("LH101", "MUC", "FRA", d + 8 * OneHour, d + 9 * OneHour, d)));
    }
    u->Datum()->SetUTCStart(aErster + 6 * OneHour);
    // The rotation runs from 06:00 on the first day to 09:00 on the last: for two days from 21
    // May, that is 21 May 06:00 to aErster + 1 + 9 h, which is 22 May 09:00.
    u->Datum()->SetUTCEnde(aErster + aTage - 1 + 9 * OneHour);
    return u;
}

TCrew* Member(const char* fkt, const char* pknr, const char* name, TDateTime geburtstag, TDateTime einstellung)
{
    // The first name is "Vor" followed by the surname, so each member's name pair follows from the
    // one argument.
    auto* c = new TCrew();
    c->Fkt = QString::fromLatin1(fkt);
    c->PkNr = QString::fromLatin1(pknr);
    c->Name = QString::fromLatin1(name);
    c->Vorname = QStringLiteral("Vor") + c->Name;
    c->Geburtstag = geburtstag;
    c->Einstellung = einstellung;
    return c;
}

struct UmlaufDruckFixture : ::testing::Test {
    tarv::test::TempRoot root;
    tarv::test::ProfileScope profil{"LH"};
    tarv::test::FakeAirports airports;
    tarv::test::FakeUmlaufStore store;
    tarv::test::FixedNow now{DT(2024, 5, 20, 9, 30)};
    // A frame is 8500 units wide and 5200 high, with margins of 1000 at the top and left. The
    // expected positions below follow from these numbers: the pick-up frame lies 5200 below the
    // briefing one, and a blank ends at 1000 + 8500 - 130 = 9370.
    tarv::test::ScopedValue<int> breite{Settings::Druck::Umlaufbreite, 8500};
    tarv::test::ScopedValue<int> hoehe{Settings::Druck::Umlaufhoehe, 5200};
    tarv::test::ScopedValue<int> oben{Settings::Druck::RandOben, 1000};
    tarv::test::ScopedValue<int> links{Settings::Druck::RandLinks, 1000};
    tarv::test::RecordingDevice device;
    TMyPreviewCanvas canvas;
    TUmlaufDruck druck;

    UmlaufDruckFixture()
    {
        // A4 with about 20,300 x 28,700 printable units, one pixel per unit.
        canvas.SetMaseinheit(TMasEinheit::umCentimeter);
        canvas.pixelsperinchprinter = 2540;
        canvas.pixelsperinchdevice = 2540;
        canvas.twipX = canvas.twipY = 1;
        canvas.twipMaxX = 20300;
        canvas.twipMaxY = 28700;
        canvas.SetCanvas(&device);
        // By default no crew is printed, so tests that set no Crewliste callback draw no lists.
        // TypErgaenzen gets a callback that does nothing.
        druck.Crew = TCrewDruck::Ohne;
        druck.TypErgaenzen = [](TFlugbuchitem&) {};
    }
    int Count(const QString& aText) const
    {
        // Counts exact matches only; each bool comparison adds 0 or 1.
        int n = 0;
        for (const auto& t : device.Texts)
            n += t.Text == aText;
        return n;
    }
    QStringList Starting(const QString& aText) const
    {
        // Collects every recorded text with that prefix, in the order it was drawn, so a test can
        // compare the whole list of matches.
        QStringList out;
        for (const auto& t : device.Texts)
            if (t.Text.startsWith(aText))
                out << t.Text;
        return out;
    }
};

}  // namespace

TEST(UmlaufDruckJahre, ServiceAndAgeInWholeYears)
{
    // JahreText gives "years of service/age" in whole years on the given day, with "-" for a
    // missing date.
    const TDateTime jetzt = DT(2024, 5, 20);
    struct Case {
        TDateTime einstellung, geburtstag;
        const char* text;
    } cases[] = {
        {DT(2012, 5, 21), DT(1979, 5, 20), "11/45"},  // a day short of 12 years
        {DT(2012, 5, 1), DT(1979, 6, 1), "12/44"},
        {DT(2012, 5, 1), 0, "-/-"},   // no birthday
        {0, DT(1979, 5, 1), "-/45"},  // no hire date
    };
    // First case: hired 21.5.2012, so 11 years on 20.5.2024, and born 20.5.1979, so 45 on that
    // very birthday. Second case: hired 1.5.2012 gives 12; born 1.6.1979 gives 44, since that
    // birthday is still ahead. Without a birthday both parts are "-", even when the hire date is
    // known.
    for (const Case& c : cases)
        EXPECT_EQ(TUmlaufDruck::JahreText(c.einstellung, c.geburtstag, jetzt), QString::fromLatin1(c.text));
}

TEST_F(UmlaufDruckFixture, TheFirstShiftShowsTheBriefingLaterOnesAPickupBlank)
{
    auto u = Tagestouren(DT(2024, 5, 21), 2);
    ASSERT_EQ(u->SchichtList()->Count(), 2);
    // Only the first leg gets a check-in time ("0500", UTC). The first shift shows it as the
    // briefing, while the second shift has no time and so shows an empty pick-up.
    u->FlugList()->Items().first()->SetCheckIn(QStringLiteral("0500"));
    druck.Umlauf = u.get();
    druck.DrawPage(canvas, 1);

    // The check-in 05:00 UTC is 07:00 local time in May.
    EXPECT_EQ(Starting(QStringLiteral("Briefing")), QStringList{QStringLiteral("Briefing : 07:00 LT")});
    EXPECT_EQ(Starting(QStringLiteral("Pickup")), QStringList{QStringLiteral("Pickup : ")});
    const tarv::test::RecordedText* pickup = device.Find(QStringLiteral("Pickup : "));
    const tarv::test::RecordedText* briefing = device.Find(QStringLiteral("Briefing : 07:00 LT"));
    ASSERT_TRUE(pickup && briefing);
    // Each shift in a frame of its own, column first: the pick-up one frame down.
    EXPECT_EQ(pickup->X, briefing->X);
    // Shifts fill a column first, so the second shift sits exactly one frame height (5200) below
    // the first.
    EXPECT_EQ(pickup->Y - briefing->Y, 5200);
    // The blank behind "Pickup : " (9 characters), a line below the text.
    const int x = pickup->X + 9 * 254;
    EXPECT_TRUE(device.Shapes.contains(QStringLiteral("line %1,%2-%3,%2").arg(x).arg(pickup->Y + 508).arg(x + 1000)))
        << device.Shapes.join(QLatin1Char('\n')).toStdString();
    // Legs in bold with their planned UTC times, the date of each shift.
    EXPECT_EQ(Count(QStringLiteral("LH100")), 2);
    // "06:00" is LH100's planned UTC start, once on each of the two days.
    EXPECT_EQ(Count(QStringLiteral("06:00")), 2);
    EXPECT_TRUE(device.Find(QStringLiteral("LH100"))->Bold);
    // One FDZ line for each of the two shifts.
    EXPECT_EQ(Starting(QStringLiteral("FDZ")).size(), 2);
}

TEST_F(UmlaufDruckFixture, TheMeasuringPassCountsThePagesAndOnlyThoseAreDrawn)
{
    // One shift a frame, ten frames a page: 31 shifts need four pages.
    auto u = Tagestouren(DT(2024, 5, 1), 31);
    druck.Umlauf = u.get();
    EXPECT_EQ(druck.Seiten(canvas), 4);
    EXPECT_TRUE(device.Texts.isEmpty());  // measuring draws nothing
    EXPECT_TRUE(device.Shapes.isEmpty());

    druck.DrawPage(canvas, 4);
    // Page 4 holds the 31st day alone, in the first frame.
    EXPECT_EQ(Count(QStringLiteral("LH100")), 1);
    // Between the top margin (1000) and the end of the first frame (1000 + 5200).
    EXPECT_TRUE(device.Find(QStringLiteral("LH100"))->Y > 1000);
    EXPECT_TRUE(device.Find(QStringLiteral("LH100"))->Y < 6200);
    device.Texts.clear();
    // A page number past the counted pages draws nothing.
    druck.DrawPage(canvas, 5);
    EXPECT_TRUE(device.Texts.isEmpty());

    // A shorter rotation needs one page, however many the last one needed.
    auto kurz = Tagestouren(DT(2024, 5, 1), 3);
    druck.Umlauf = kurz.get();
    // The count is worked out anew for the current rotation; the four pages counted before do not
    // carry over.
    EXPECT_EQ(druck.Seiten(canvas), 1);
}

TEST_F(UmlaufDruckFixture, CrewListsCompactOnlyWhereTheCrewChanges)
{
    auto u = Tagestouren(DT(2024, 5, 21), 2);  // four legs, one crew
    druck.Umlauf = u.get();
    int gefragt = 0;
    // Counts how often a crew list is asked for. The same two members come back for every leg, so
    // the crew never changes within this rotation.
    druck.Crewliste = [&gefragt](const TFlugbuchitem*, const TFlugbuchitem*, const TFlugbuchitem*) {
        ++gefragt;
        auto l = std::make_unique<TCrewList>();
        l->Add(Member("CPT", "111111", "KAPITAEN", DT(1970, 1, 1), DT(1995, 1, 1)));
        l->Add(Member("PU", "222222", "OHNEDATUM", 0, DT(2001, 1, 1)));
        return l;
    };
    struct Case {
        TCrewDruck crew;
        int listen;
    } cases[] = {{TCrewDruck::Kompakt, 1}, {TCrewDruck::Komplett, 4}, {TCrewDruck::Ohne, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.crew));
        device.Texts.clear();
        gefragt = 0;
        druck.Crew = c.crew;
        druck.DrawPage(canvas, 1);
        EXPECT_EQ(Count(QStringLiteral("KAPITAEN")), c.listen);
        EXPECT_EQ(Count(QStringLiteral("-/-")), c.listen);  // no birthday
        // KAPITAEN was hired 1.1.1995 and born 1.1.1970, so on 20.5.2024 he shows 29 years of
        // service and age 54.
        EXPECT_EQ(Count(QStringLiteral("29/54")), c.listen);
        // The list is fetched for each of the four legs whenever crew is printed at all, even when
        // the compact form prints it only once.
        EXPECT_EQ(gefragt, c.crew == TCrewDruck::Ohne ? 0 : 4);
        // Each member's blank line ends inside the frame: 130 units before
        // its right edge (1000 + 8500).
        int blanks = 0;
        // A shape reads "line x1,y-x2,y". Field 1 split at '-' gives y, so a match ends at x 9370
        // on the same y as its start. There are two such lines per list, one for each member.
        for (const QString& shape : device.Shapes)
            blanks += shape.startsWith(QStringLiteral("line ")) &&
                      shape.endsWith(QStringLiteral("-9370,") +
                                     shape.section(QLatin1Char(','), 1, 1).section(QLatin1Char('-'), 0, 0));
        EXPECT_EQ(blanks, 2 * c.listen);
        device.Shapes.clear();
    }
}

TEST_F(UmlaufDruckFixture, ALayoverDayShowsItsPlace)
{
    auto u = std::make_unique<TUmlObj>();
    u->Typ = 1;
    const TDateTime d = DT(2024, 5, 21);
    ASSERT_TRUE(u->AddFlug(Leg("LH400", "FRA", "JFK", d + 10 * OneHour, d + 18 * OneHour, d)));
    // The layover entry has no flight number and runs JFK to JFK, from 04:00 on day two until one
    // minute before the next midnight, with day two as its shift date. It therefore forms a shift
    // of its own between the two flights.
    TFlugbuchitem* layover = Leg("", "JFK", "JFK", d + 1 + 4 * OneHour, d + 2 - OneHour / 60, d + 1);
    layover->Layover = true;
    ASSERT_TRUE(u->AddFlug(layover));
    ASSERT_TRUE(u->AddFlug(Leg("LH401", "JFK", "FRA", d + 2 + 22 * OneHour, d + 3 + 5 * OneHour, d + 2)));
    u->Datum()->SetUTCStart(d + 10 * OneHour);
    u->Datum()->SetUTCEnde(d + 3 + 5 * OneHour);
    ASSERT_EQ(u->SchichtList()->Count(), 3);
    druck.Umlauf = u.get();
    druck.DrawPage(canvas, 1);
    EXPECT_EQ(Count(QStringLiteral("Layover ")), 1);
    EXPECT_EQ(Count(QStringLiteral("JFK")), 3);  // LH400's destination, the layover, LH401's origin
    // Of the two later shifts only one shows a pick-up line; the layover shift shows "Layover "
    // instead.
    EXPECT_EQ(Starting(QStringLiteral("Pickup")).size(), 1);
}

namespace {

class UmlaufPdfTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        // Fails before the database is opened when pdftotext cannot be found on the path, since
        // the test reads the PDF back with it.
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            << "pdftotext is missing: install poppler-utils (tools/deps.sh)";
        OpenPersonalDb(Use::GlobalWithCrew);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
    }
    void TearDown() override
    {
        // The store is uninstalled before it is destroyed, so the global never points at a freed
        // object while the database closes.
        SetUmlaufStore(nullptr);
        store.reset();
        ClosePersonalDb();
    }
    void Leg(const char* nr, const char* von, const char* nach, TDateTime ab, TDateTime an)
    {
        auto f = tarv::test::PlannedEntry(1, QString::fromLatin1(nr), QString::fromLatin1(von),
                                          QString::fromLatin1(nach), ab, an);
        // After the leg is saved, a crew row at position 0 carries the aircraft type A340, which
        // the printed LH400 line shows. Positions 1 to 3 then name one CPT and two FOs by staff
        // number.
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
        const QString leer;
        crew->InsertFlugCrew(QString::fromLatin1(nr), QString::fromLatin1(von), DateOf(ab), leer, leer, leer,
                             QStringLiteral("A340"), 0, leer);
        const char* const pknr[3] = {"100001", "100002", "100003"};
        for (int pos = 1; pos <= 3; ++pos)
            crew->InsertFlugCrew(QString::fromLatin1(nr), QString::fromLatin1(von), DateOf(ab),
                                 pos == 1 ? QStringLiteral("CPT") : QStringLiteral("FO"),
                                 QString::fromLatin1(pknr[pos - 1]), leer, leer, pos, leer);
    }
    static QString PdfText(const QString& aFile)
    {
        QProcess p;
        // "-layout" keeps the columns on one line, which lets the regexes below match a row with
        // spaces between its fields. "-" sends the text to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), aFile, QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::unique_ptr<TSqlUmlaufStore> store;
    tarv::test::ProfileScope profil{"LH"};
    tarv::test::FakeAirports airports;
    tarv::test::FakeBlz68 blz68;
    tarv::test::FakeFlugbuchLookup lookup;
    tarv::test::FixedNow now{DT(2024, 5, 20, 9, 30)};
    tarv::test::ScriptedPrintUi ui;
    tarv::test::ScopedValue<int> breite{Settings::Druck::Umlaufbreite, 8500};
    tarv::test::ScopedValue<int> hoehe{Settings::Druck::Umlaufhoehe, 5200};
    tarv::test::ScopedValue<int> oben{Settings::Druck::RandOben, 1000};
    tarv::test::ScopedValue<int> links{Settings::Druck::RandLinks, 1000};
};

}  // namespace

// A three-day long-haul rotation out of the store, chosen from the list of
// rotations around today, previewed on exactly its pages and printed whole
// into a PDF file with the crew of every leg.
TEST_F(UmlaufPdfTest, PrintsAStoredLongHaulRotationWithItsCrewIntoAPdfFile)
{
    // Only the captain and the second FO have a birthday, and no member has a hire date.
    crew->InsertCrew(QStringLiteral("100001"), QStringLiteral("Hans"), QStringLiteral("Kapitaen"),
                     QStringLiteral("CPT"), QString(), DT(1970, 3, 1), 0, 0, 0);
    crew->InsertCrew(QStringLiteral("100002"), QStringLiteral("Erika"), QStringLiteral("Copilotin"),
                     QStringLiteral("FO"), QString(), 0, 0, 0, 0);
    crew->InsertCrew(QStringLiteral("100003"), QStringLiteral("Paul"), QStringLiteral("Zweiter"), QStringLiteral("FO"),
                     QString(), DT(1990, 7, 1), 0, 0, 0);
    Leg("LH400", "FRA", "JFK", DT(2024, 5, 22, 10), DT(2024, 5, 22, 18, 45));
    Leg("LH401", "JFK", "FRA", DT(2024, 5, 24, 22), DT(2024, 5, 25, 5, 50));
    // Together with the next leg, this one lies outside the window around today, so the list holds
    // the long-haul rotation alone.
    Leg("LH910", "FRA", "LHR", DT(2024, 3, 1, 6), DT(2024, 3, 1, 7, 30));  // long before today
    Leg("LH912", "FRA", "LHR", DT(2024, 8, 1, 6), DT(2024, 8, 1, 7, 30));  // two months after
    // Builds the rotations from the stored legs; the list below depends on it.
    Rebuild(true, 0);

    TUmlaufDruck druck;
    TUmlaufList& liste = druck.ViewModel().GetUmlaufList(nullptr);
    QStringList eintraege;
    for (TUmlObj* u : liste.Items())
        eintraege << TDruckUmlaufViewModel::CreateListEintrag(*u);
    EXPECT_EQ(eintraege, QStringList{QStringLiteral("22.05.2024 10:00:00 - FRA-JFK-FRA - 25.05.2024 05:50:00")});
    ASSERT_EQ(liste.Count(), 1);

    const QString file = root.File(QStringLiteral("umlauf.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    tarv::test::SetupPdfPrinter(printer, file);
    TMyPreview preview(nullptr, &printer);
    druck.Umlauf = druck.ViewModel().GetUmlauf(0);
    druck.Crew = TCrewDruck::Komplett;
    // A preload range far from the rotation, set so the test can check that the run gives it back
    // unchanged.
    crew->PreloadCrewlisten(DT(2023, 1, 1), DT(2023, 2, 1), false);
    druck.Run(preview, false);
    // The crew module's range of before the run is back.
    TDateTime sd = 0, ed = 0;
    crew->GetPreloadRange(sd, ed);
    EXPECT_EQ(sd, DT(2023, 1, 1));
    EXPECT_EQ(ed, DT(2023, 2, 1));

    EXPECT_EQ(ui.Previews, 1);
    EXPECT_EQ(ui.PreviewPageCount, 1);
    EXPECT_EQ(ui.DialogPageCount, 1);
    const QString text = PdfText(file);
    SCOPED_TRACE(text.toStdString());
    // pdftotext separates pages with form feeds, so one part means one page.
    EXPECT_EQ(text.split(QLatin1Char('\f'), Qt::SkipEmptyParts).size(), 1);
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("LH400 +FRA +10:00 +18:45 +JFK +A340"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("LH401 +JFK +22:00 +05:50 +FRA"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Briefing : ")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pickup :")));
    EXPECT_TRUE(text.contains(QStringLiteral("Layover")));
    // Both legs with their whole crew: the crew module counts an unknown hire
    // date from today; "-/-" without birthday.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("CPT +100001 +KAPITAEN +HANS +0/54"))), 2);
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("FO +100002 +COPILOTIN +ERIKA +-/-"))), 2);
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("FO +100003 +ZWEITER +PAUL +0/33"))), 2);
}

}  // namespace umlaufdrucktest
