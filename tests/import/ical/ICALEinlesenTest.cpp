// An airline iCalendar roster imported into a temporary logbook: check-in,
// flight, check-out and hotel events folded into one flight, a deadhead by its
// summary, a simulator duty checked with the user's own staff number, a whole
// day, and the rows that are not stored; the file-level messages; entries
// without a day, files cut short and files out of date order.

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DMPriv.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ICALEinlesen.h"
#include "LogbookEntries.h"
#include "ScriptedDialogs.h"
#include "VObjStorage.h"
#include "merge/MergeDbFixture.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <algorithm>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace icaleinlesentest {

namespace {

const char* const kRoster =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:C/I\r\nCATEGORIES:DP-C/I\r\nDTSTART:20240610T081000Z\r\n"
    "DTEND:20240610T081000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T100000Z\r\n"
    "DTEND:20240610T184000Z\r\nDESCRIPTION:Cockpit:\\nCP: Muster\\, Max (12345)\\nFO: Beispiel\\, Eva (23456)"
    "\\nCabin:\\nPU: Kurz\\, Ida (34567)\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:C/O\r\nCATEGORIES:DP-C/O\r\nDTSTART:20240610T191000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:HTL\r\nCATEGORIES:DP-HTL\r\nDTSTART:20240610T200000Z\r\n"
    "DESCRIPTION:Hotel: Hilton Midtown\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:* DH LH401: JFK-FRA\r\nDTSTART:20240612T200000Z\r\nDTEND:20240613T033000Z\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240615\r\nDTEND;VALUE=DATE:20240616\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:-\r\nDTSTART;VALUE=DATE:20240616\r\nDTEND;VALUE=DATE:20240617\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:FX\r\nDTSTART:20240617T080000Z\r\nDTEND:20240617T090000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:SIM1\r\nLOCATION:FRA\r\nCATEGORIES:DP-SIM\r\nDTSTART:20240618T060000Z\r\n"
    "DTEND:20240618T100000Z\r\nDESCRIPTION:CP: Selbst\\, Ich (C99999)\\nChecker\\nFO: Anders\\, Paul (C88888)\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";

// A list as one text, so a failing comparison shows its lines.
std::string Zeilen(const QStringList& aListe)
{
    return aListe.join(QLatin1Char('\n')).toStdString();
}

class ICALEinlesenTest : public tarv::test::MergeDbFixture {
protected:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        Settings::User::PKNr = QStringLiteral("99999");
        TempDir = root.File(QStringLiteral("Temp"));
    }
    void TearDown() override
    {
        TempDir.clear();
        MergeDbFixture::TearDown();
    }

    // A stored entry of the logbook, planned only (so an import may replace it).
    void Stored(int typ, const char* nr, TDateTime ab, TDateTime an, int leg = 1)
    {
        auto f = tarv::test::PlannedEntry(typ, QString::fromLatin1(nr), QString(), QString(), ab, an, leg);
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    }
    QStringList Eintraege() const
    {
        return Rows(QStringLiteral("select Tag, Leg, FlugNr, Typ from flugdat order by Tag, Leg"));
    }

    QString Datei(const char* aName, const QByteArray& aInhalt)
    {
        const QString f = dir.filePath(QString::fromLatin1(aName));
        QFile file(f);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aInhalt);
        return f;
    }

    QStringList Meldungen() const
    {
        QStringList l;
        for (const auto& m : dialogs.Messages)
            l << m.caption + QStringLiteral(": ") + m.message;
        return l;
    }

    tarv::test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    TICALEinlesen importer;
};

}  // namespace

TEST_F(ICALEinlesenTest, ClassifiesTheEventsOfARoster)
{
    const QString f = Datei("roster.ics", kRoster);
    const auto items = importer.Lesen(f);
    QStringList got;
    for (const auto& i : items)
        got << QStringLiteral("%1 %2 %3-%4 %5 %6")
                   .arg(i->Typ)
                   .arg(i->FlugNr(), i->Von(), i->Nach(), i->DH ? QStringLiteral("DH") : QStringLiteral("-"),
                        i->Bemerkung);
    ASSERT_EQ(items.size(), 5u) << got.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(items[0]->FlugNr(), QStringLiteral("LH400"));
    EXPECT_EQ(items[0]->CheckIn(), QStringLiteral("08:10"));
    EXPECT_EQ(items[0]->CheckOut(), QStringLiteral("19:10"));
    EXPECT_TRUE(items[0]->Hotel().contains(QStringLiteral("Hilton Midtown")));
    ASSERT_TRUE(items[0]->crew);
    ASSERT_EQ(items[0]->crew->CrewName.size(), 3u);
    EXPECT_EQ(items[0]->crew->CrewName[2].Fkt(), QStringLiteral("PU"));
    EXPECT_EQ(items[0]->crew->CrewName[2].Name(), QStringLiteral("Kurz"));
    EXPECT_EQ(items[0]->crew->CrewName[2].VorName(), QStringLiteral("Ida"));
    EXPECT_EQ(items[0]->crew->CrewName[2].id(), QStringLiteral("34567"));

    EXPECT_EQ(items[1]->Typ, 1);  // deadhead by its summary, no category
    EXPECT_TRUE(items[1]->DH);
    EXPECT_EQ(items[1]->FlugNr(), QStringLiteral("LH401"));
    EXPECT_EQ(items[1]->Von(), QStringLiteral("JFK"));

    EXPECT_EQ(items[2]->FlugNr(), QStringLiteral("OFF"));  // whole local day
    EXPECT_EQ(items[2]->Leg(), 0);
    EXPECT_EQ(UTCToLT(items[2]->Plan()->UTCStart()), EncodeDate(2024, 6, 15));
    EXPECT_NEAR(UTCToLT(items[2]->Plan()->UTCEnde()), EncodeDateTime(2024, 6, 15, 23, 59), 1e-9);

    EXPECT_EQ(items[3]->FlugNr(), QStringLiteral("FX"));  // kept, but never stored

    EXPECT_EQ(items[4]->Typ, 14);  // own staff number (CLH: "C" dropped) with "Checker"
    EXPECT_EQ(items[4]->Von(), QStringLiteral("FRA"));
    EXPECT_EQ(items[4]->Nach(), QStringLiteral("FRA"));
    ASSERT_TRUE(items[4]->crew);
    EXPECT_EQ(items[4]->crew->CrewName[0].Fkt(), QStringLiteral("CC"));
    EXPECT_EQ(items[4]->crew->CrewName[0].id(), QStringLiteral("99999"));
    EXPECT_EQ(items[4]->Bemerkung, QStringLiteral("CC Selbst Checker"));
}

// A roster of decades names the same airports, flights and people thousands of
// times: the read keeps each such text once and gives up the descriptions once
// their crew and comment are read, with every value as before.
TEST_F(ICALEinlesenTest, ARostersRepeatedTextsAreHeldOnce)
{
    QByteArray roster = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n";
    for (const char* tag : {"10", "11", "12"})
        roster += QByteArray("BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:202406") + tag +
                  "T100000Z\r\nDTEND:202406" + tag +
                  "T184000Z\r\nDESCRIPTION:Cockpit:\\nCP: Muster\\, Max (12345)\\nFO: Beispiel\\, Eva\\nBriefing"
                  "\r\nEND:VEVENT\r\n";
    roster += "END:VCALENDAR\r\n";
    const auto items = importer.Lesen(Datei("repeated.ics", roster));
    ASSERT_EQ(items.size(), 3u);
    for (const auto& i : items) {
        SCOPED_TRACE(DateTimeToStr(i->Plan()->UTCStart()).toStdString());
        EXPECT_EQ(i->FlugNr(), QStringLiteral("LH400"));
        EXPECT_EQ(i->Von(), QStringLiteral("FRA"));
        EXPECT_EQ(i->Nach(), QStringLiteral("JFK"));
        EXPECT_TRUE(i->Von().isSharedWith(items[0]->Von()));
        EXPECT_TRUE(i->Nach().isSharedWith(items[0]->Nach()));
        EXPECT_TRUE(i->FlugNr().isSharedWith(items[0]->FlugNr()));
        EXPECT_TRUE(i->sreq.isSharedWith(items[0]->sreq));
        EXPECT_TRUE(i->SInfo.isEmpty());
        EXPECT_EQ(i->Bemerkung, QStringLiteral("FO Beispiel Briefing"));
        ASSERT_TRUE(i->crew);
        ASSERT_EQ(i->crew->CrewName.size(), 2u);
        const TIcalCrewName& cp = i->crew->CrewName[0];
        EXPECT_EQ(QStringList({cp.Fkt(), cp.id(), cp.Name(), cp.VorName()}),
                  QStringList({"CP", "12345", "Muster", "Max"}));
        // No staff number given: none, as before (not an empty one).
        const TIcalCrewName& fo = i->crew->CrewName[1];
        EXPECT_TRUE(fo.id().isNull());
        EXPECT_EQ(QStringList({fo.Fkt(), fo.Name(), fo.VorName()}), QStringList({"FO", "Beispiel", "Eva"}));
    }
}

namespace {

// The bytes the whole program holds on the heap now.
std::size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

}  // namespace

// A roster of decades is held whole while it is classified and stored: an
// event's record is its entry, its time spans, its crew and comment, and not
// much more.
TEST_F(ICALEinlesenTest, ARostersRecordsTakeLittleRoom)
{
    constexpr int kTage = 1000;
    QByteArray roster = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n";
    for (int n = 0; n < kTage; ++n) {
        const QByteArray tag = QDate(2020, 1, 1).addDays(n).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        roster += "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:" + tag +
                  "T100000Z\r\nDTEND:" + tag +
                  "T184000Z\r\nDESCRIPTION:Cockpit:\\nCP: Muster\\, Max (12345)\\nFO: Beispiel\\, Eva "
                  "(23456)\\nCabin:\\nPU: Kurz\\, Ida (34567)\r\nEND:VEVENT\r\n";
    }
    roster += "END:VCALENDAR\r\n";
    // Once before: what the first read sets up for good is not the records'.
    (void)importer.LesenDaten(roster, QStringLiteral("roster.ics"));
    const std::size_t vorher = HeapInUse();
    const auto items = importer.LesenDaten(roster, QStringLiteral("roster.ics"));
    const std::size_t proEvent = (HeapInUse() - vorher) / kTage;
    ASSERT_EQ(items.size(), std::size_t(kTage));
    ASSERT_TRUE(items.back()->crew);
    EXPECT_EQ(items.back()->crew->CrewName.size(), 3u);
    // About 800 bytes now; a record that carries the column readers' empty
    // texts along again takes some 1,100.
    EXPECT_LE(proEvent, 1000u);
}

// The records handed on through the importers' common contract carry what the
// read gave, entry and texts alike.
TEST_F(ICALEinlesenTest, TheCommonContractHandsOnTheSameRecords)
{
    const QString f = Datei("roster.ics", kRoster);
    const auto Zeile = [](const auto& i) {
        return QStringList({QString::number(i.Typ), i.DH ? QStringLiteral("DH") : QStringLiteral("-"), i.FlugNr(),
                            i.Von(), i.Nach(), QString::number(i.Leg()), DateTimeToStr(i.SchichtDatum()),
                            DateTimeToStr(i.Plan()->UTCStart()), DateTimeToStr(i.Plan()->UTCEnde()), i.Bemerkung,
                            i.SDuty, i.sreq, i.sdep, i.SInfo})
            .join(QLatin1Char('|'));
    };
    QStringList gelesen;
    for (const auto& i : importer.Lesen(f))
        gelesen << Zeile(*i);
    TImportResult r;
    importer.Einlesen(f, r);
    QStringList weiter;
    for (const auto& i : r.Flights)
        weiter << Zeile(*i);
    ASSERT_EQ(gelesen.size(), 5);
    EXPECT_EQ(Zeilen(weiter), Zeilen(gelesen));
}

TEST_F(ICALEinlesenTest, StoresDutiesCrewsAndTheListing)
{
    const QString f = Datei("roster.ics", kRoster);
    // The user's own file beside the roster is none of the import's business.
    const QString notizen = Datei("roster.txt", "meine Notizen");
    importer.Importiere(f);
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("ICAL Import: Import beendet")}));
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/ical_roster.txt"), Dump()));
    EXPECT_GT(GAktuell().LastModified(), 0);
    QFile eigene(notizen);
    ASSERT_TRUE(eigene.open(QIODevice::ReadOnly));
    EXPECT_EQ(eigene.readAll(), QByteArray("meine Notizen"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"roster.ics", "roster.txt"}));

    QFile listing(QDir(TempDir).filePath(QStringLiteral("roster.txt")));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(listing.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("1\tLH400\t10.06.24 10:00\tFRA\tJFK\t10.06.24 18:40\tCheckin: 08:10")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PU\t34567\tKurz\tIda"))) << text.toStdString();
}

TEST_F(ICALEinlesenTest, AFolderWithoutRoomForTheListingDoesNotStopTheImport)
{
    const QString f = Datei("roster.ics", kRoster);
    ASSERT_TRUE(QDir().mkpath(QDir(TempDir).filePath(QStringLiteral("roster.txt"))));  // the listing cannot be written
    importer.Importiere(f);
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("ICAL Import: Import beendet")}));
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/ical_roster.txt"), Dump()));
}

TEST_F(ICALEinlesenTest, FilesThatHoldNoSingleCalendarOrNoDutyChangeNothing)
{
    const QString vorher = Dump();
    // Two calendars, none, or a text that is no calendar at all: refused with
    // the file's name and what it holds instead, never "Import beendet".
    const struct {
        const char* name;
        const char* text;
        const char* meldung;
    } faelle[] = {
        {"zwei.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
         "Die Datei \"zwei.ics\" enthält 2 Elemente statt eines Kalenders; es wurde nichts eingelesen."},
        {"nichts.ics", "",
         "Die Datei \"nichts.ics\" enthält keinen iCalendar-Dienstplan (BEGIN:VCALENDAR); es wurde nichts eingelesen."},
        {"brief.ics", "Sehr geehrte Damen und Herren,\r\nanbei mein Dienstplan.\r\nMit freundlichen Grüßen\r\n",
         "Die Datei \"brief.ics\" enthält keinen iCalendar-Dienstplan (BEGIN:VCALENDAR); es wurde nichts "
         "eingelesen."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        try {
            importer.Importiere(Datei(f.name, f.text));
            ADD_FAILURE() << "no error";
        } catch (const EImportError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
        EXPECT_TRUE(dialogs.Messages.isEmpty());
        EXPECT_EQ(Dump(), vorher);
    }

    const QString leer = Datei("leer.ics",
                               "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:HTL\r\nCATEGORIES:DP-HTL\r\n"
                               "DTSTART:20240610T200000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    importer.Importiere(leer);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("kein Dienst")));
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(GAktuell().LastModified(), 0);
}

namespace {

// A small roster around the one entry under test: a flight on 10 June and a day
// off on 15 June, with the entry (one or more VEVENT/VTODO blocks) put first or
// between them.
QByteArray RosterMit(const char* aEintrag, bool aZuerst)
{
    const QByteArray flug =
        "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T100000Z\r\n"
        "DTEND:20240610T184000Z\r\nEND:VEVENT\r\n";
    const QByteArray frei =
        "BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240615\r\nDTEND;VALUE=DATE:20240616\r\nEND:VEVENT\r\n";
    const QByteArray eintrag(aEintrag);
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n" +
           (aZuerst ? eintrag + flug + frei : flug + eintrag + frei) + "END:VCALENDAR\r\n";
}

}  // namespace

TEST_F(ICALEinlesenTest, EntriesWithoutAReadableStartAreSkippedAndCounted)
{
    // Years of history and a planned flight before the roster's first day.
    Stored(DutyType::Off, "OFF", EncodeDate(2020, 3, 1), EncodeDateTime(2020, 3, 1, 23, 59), 0);
    Stored(DutyType::Urlaub, "URL", EncodeDate(2023, 8, 1), EncodeDateTime(2023, 8, 1, 23, 59), 0);
    Stored(DutyType::Flug, "LH100", EncodeDateTime(2024, 6, 5, 8, 0), EncodeDateTime(2024, 6, 5, 9, 0));
    const QStringList danach{"2020-03-01|0|OFF|6", "2023-08-01|0|URL|2", "2024-06-05|1|LH100|1", "2024-06-10|1|LH400|1",
                             "2024-06-15|0|OFF|6"};
    const QString einer = QStringLiteral(
        "ICAL Import: Import beendet\n1 Eintrag ohne lesbaren Beginn (DTSTART) "
        "wurde übersprungen.");

    struct Fall {
        const char* name;
        const char* eintrag;
        bool zuerst;
        const char* meldung = nullptr;  // nullptr: the message for one entry
    };
    const Fall faelle[] = {
        {"a to-do with a due day only", "BEGIN:VTODO\r\nSUMMARY:KRANK\r\nDUE:20240612\r\nEND:VTODO\r\n", true},
        {"an event without DTSTART", "BEGIN:VEVENT\r\nSUMMARY:KRANK\r\nDTEND:20240612T100000Z\r\nEND:VEVENT\r\n", true},
        {"a start in another form", "BEGIN:VEVENT\r\nSUMMARY:SBY\r\nDTSTART:2024-06-09T10:00:00Z\r\nEND:VEVENT\r\n",
         true},
        {"a flight on an impossible day, between two duties",
         "BEGIN:VEVENT\r\nSUMMARY:LH999: FRA-MUC\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240631T100000Z\r\n"
         "DTEND:20240631T110000Z\r\nEND:VEVENT\r\n",
         false},
        {"two of them",
         "BEGIN:VTODO\r\nSUMMARY:KRANK\r\nEND:VTODO\r\nBEGIN:VEVENT\r\nSUMMARY:LH999: FRA-MUC\r\n"
         "CATEGORIES:DP-FLT\r\nDTSTART:20241310T100000Z\r\nEND:VEVENT\r\n",
         true, "ICAL Import: Import beendet\n2 Einträge ohne lesbaren Beginn (DTSTART) wurden übersprungen."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        dialogs.Messages.clear();
        importer.Importiere(Datei("roster.ics", RosterMit(f.eintrag, f.zuerst)));
        EXPECT_EQ(Zeilen(Meldungen()), Zeilen({f.meldung ? QString::fromUtf8(f.meldung) : einer}));
        EXPECT_EQ(Zeilen(Eintraege()), Zeilen(danach));
    }
}

TEST_F(ICALEinlesenTest, AFileCutShortIsRefusedWithItsName)
{
    // A stored day off inside the roster's days must survive every cut.
    Stored(DutyType::Off, "OFF", EncodeDate(2024, 6, 14), EncodeDateTime(2024, 6, 14, 23, 59), 0);
    const QString vorher = Dump();
    const TDateTime geaendert = GAktuell().LastModified();
    const QByteArray ganz(kRoster);
    // From the calendar's first line to its last line missing its last letter.
    const qsizetype erster = ganz.indexOf("\r\n");
    const qsizetype letzter = ganz.size() - 3;
    int abgelehnt = 0;
    for (qsizetype n = erster; n <= letzter; ++n) {
        const QString f = Datei("kurz.ics", ganz.left(n));
        try {
            importer.Importiere(f);
            ADD_FAILURE() << "accepted when cut after " << n << " bytes";
        } catch (const EImportError& e) {
            ++abgelehnt;
            if (!e.Message().startsWith(QStringLiteral("Die Datei \"kurz.ics\" endet vorzeitig (\"END:VCALENDAR\" "
                                                       "fehlt); es wurde nichts eingelesen.")))
                ADD_FAILURE() << e.Message().toStdString();
        }
    }
    EXPECT_EQ(abgelehnt, letzter - erster + 1);
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(GAktuell().LastModified(), geaendert);

    // A calendar whose last event lacks its end line is as incomplete.
    QByteArray ohneEnde = ganz;
    ohneEnde.replace("END:VEVENT\r\nEND:VCALENDAR", "END:VCALENDAR");
    try {
        importer.Importiere(Datei("kurz.ics", ohneEnde));
        ADD_FAILURE() << "an event without END:VEVENT was accepted";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Datei \"kurz.ics\" endet vorzeitig (\"END:VEVENT\" fehlt); es "
                                              "wurde nichts eingelesen."));
    }
    EXPECT_EQ(Dump(), vorher);
}

TEST_F(ICALEinlesenTest, TheFilesOrderDoesNotMatter)
{
    // The roster's events last to first: the same logbook, and a day off stored
    // inside its days goes as with the ordered file.
    Stored(DutyType::Off, "OFF", EncodeDate(2024, 6, 14), EncodeDateTime(2024, 6, 14, 23, 59), 0);
    const QByteArray ganz(kRoster);
    const qsizetype anfang = ganz.indexOf("BEGIN:VEVENT");
    const qsizetype ende = ganz.lastIndexOf("END:VEVENT\r\n") + 12;
    QList<QByteArray> events;
    for (qsizetype i = anfang; i < ende;) {
        const qsizetype e = ganz.indexOf("END:VEVENT\r\n", i) + 12;
        events.prepend(ganz.mid(i, e - i));
        i = e;
    }
    ASSERT_EQ(events.size(), 9);
    importer.Importiere(Datei("rueckwaerts.ics", ganz.left(anfang) + events.join() + ganz.mid(ende)));
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("ICAL Import: Import beendet")}));
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/ical_roster.txt"), Dump()));

    // Two legs of one day, the later listed first: both stay on their day, in
    // the order they are flown.
    importer.Importiere(
        Datei("tag.ics",
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
              "BEGIN:VEVENT\r\nSUMMARY:LH101: MUC-FRA\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240620T140000Z\r\n"
              "DTEND:20240620T150000Z\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nSUMMARY:LH100: FRA-MUC\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240620T080000Z\r\n"
              "DTEND:20240620T090000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
    EXPECT_EQ(Zeilen(Rows(QStringLiteral("select Tag, Leg, FlugNr, Ab, An from flugdat where Tag >= '2024-06-19' "
                                         "order by Tag, Leg"))),
              Zeilen({"2024-06-20|1|LH100|08:00:00|09:00:00", "2024-06-20|2|LH101|14:00:00|15:00:00"}));
}

// An event dated before 1900 (found by the fuzz target): its day has no place in
// the logbook's day numbers, where its time of day would read back hours off. It
// counts as an event without a readable start, and the text model writes what it
// reads back unchanged.
TEST_F(ICALEinlesenTest, AnEventBefore1900HasNoReadableStart)
{
    QFile f(QStringLiteral(TARV_FUZZ_FIXTURES "/ical-date-before-1900"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();

    const auto items = importer.LesenDaten(bytes, QStringLiteral("roster.ics"));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->FlugNr(), QStringLiteral("LH401"));
    EXPECT_EQ(items[0]->Plan()->UTCStart(), EncodeDateTime(2024, 6, 12, 20, 0));
    EXPECT_EQ(importer.OhneBeginn(), 1);

    TVObjStorage einmal;
    einmal.LoadFromBytes(bytes);
    const QStringList text = einmal.Raw();
    EXPECT_FALSE(text.join(QLatin1Char('\n')).contains(QLatin1String("1012")));
    TVObjStorage wieder;
    wieder.SetRaw(text);
    EXPECT_EQ(wieder.Raw(), text);
}

// A hotel text with a control character (found by the fuzz target): the hotel is
// skipped and counted, the flight before it is stored without it.
TEST_F(ICALEinlesenTest, AHotelTextWithAControlCharacterIsSkippedAndCounted)
{
    QFile f(QStringLiteral(TARV_FUZZ_FIXTURES "/ical-hotel-control-character"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString datei = Datei("roster.ics", f.readAll());

    TImportResult r;
    importer.Einlesen(datei, r);
    EXPECT_EQ(r.Uebersprungen, QStringList({"mit Steuerzeichen"}));
    ASSERT_EQ(r.Flights.size(), 1u);
    EXPECT_EQ(r.Flights[0]->FlugNr(), QStringLiteral("LH400"));
    EXPECT_EQ(ImpFlugMangel(*r.Flights[0]), QString());

    importer.Importiere(datei);
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("ICAL Import: Import beendet\n1 Eintrag mit Steuerzeichen "
                                                       "wurde übersprungen.")}));
    EXPECT_EQ(Zeilen(Rows(QStringLiteral("select FlugNr, Bemerkung from flugdat"))), "LH400|");
}

// Damaged date lines: what the text model writes reads back the same, so a second
// round neither turns a parameter into another one nor loses the line.
TEST_F(ICALEinlesenTest, DamagedDateLinesReadBackAsWritten)
{
    const struct {
        const char* fixture;
        const char* line;  // the end line as written
    } cases[] = {
        // A double quote left open in a parameter.
        {"ical-quote-in-parameter", "DTEND;\"VALU\"\"E=DATE\":20240616T000000"},
        // A day alone given with a time and zone: a day has no zone.
        {"ical-date-value-with-zone", "DTEND;VALUE=DATE:20240613"},
    };
    for (const auto& c : cases) {
        QFile f(QStringLiteral(TARV_FUZZ_FIXTURES "/") + QLatin1String(c.fixture));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.fixture;
        TVObjStorage einmal;
        einmal.LoadFromBytes(f.readAll());
        const QStringList text = einmal.Raw();
        EXPECT_EQ(text.filter(QStringLiteral("DTEND")).value(0), QLatin1String(c.line)) << c.fixture;
        TVObjStorage wieder;
        wieder.SetRaw(text);
        EXPECT_EQ(wieder.Raw(), text) << c.fixture;
    }
}

// A damaged roster: a flight whose number, place or texts cannot be read is
// skipped and counted in the closing message, with its check-out and hotel;
// an unknown code of the right form is stored, a day off needs no place.
TEST_F(ICALEinlesenTest, DamagedEntriesAreSkippedAndCounted)
{
    const QStringList ohneEintrag{"2024-06-10|1|LH400|1", "2024-06-15|0|OFF|6"};
    const auto eine = [](const char* aUrsache) {
        return QStringLiteral("ICAL Import: Import beendet\n1 Eintrag %1 wurde übersprungen.")
            .arg(QString::fromUtf8(aUrsache));
    };
    const char* const checkOutUndHotel =
        "BEGIN:VEVENT\r\nSUMMARY:C/O\r\nCATEGORIES:DP-C/O\r\nDTSTART:20240612T120000Z\r\nEND:VEVENT\r\n"
        "BEGIN:VEVENT\r\nSUMMARY:HTL\r\nCATEGORIES:DP-HTL\r\nDTSTART:20240612T130000Z\r\n"
        "DESCRIPTION:Hotel: Irgendwo\r\nEND:VEVENT\r\n";
    struct Fall {
        const char* name;
        QByteArray eintrag;
        QString meldung;
        QStringList danach;
    };
    const auto flug = [](const char* aSummary, const char* aMehr = "") {
        return QByteArray("BEGIN:VEVENT\r\nSUMMARY:") + aSummary +
               "\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240612T080000Z\r\nDTEND:20240612T090000Z\r\n" + aMehr +
               "END:VEVENT\r\n";
    };
    const Fall faelle[] = {
        {"a flight without number", flug(": FRA-MUC") + checkOutUndHotel, eine("ohne Flugnummer"), ohneEintrag},
        {"a deadhead without number",
         QByteArray("BEGIN:VEVENT\r\nSUMMARY:DH : FRA-MUC\r\nDTSTART:20240612T080000Z\r\n"
                    "END:VEVENT\r\n"),
         eine("ohne Flugnummer"), ohneEintrag},
        {"a place of one letter", flug("LH999: F-MUC"), eine("ohne lesbaren Ort"), ohneEintrag},
        {"a place of five letters", flug("LH999: FRA-MUNIC"), eine("ohne lesbaren Ort"), ohneEintrag},
        {"a flight without places", flug("LH999"), eine("ohne lesbaren Ort"), ohneEintrag},
        {"a control character in the number",
         flug("LH\x01"
              "999: FRA-MUC"),
         eine("mit Steuerzeichen"), ohneEintrag},
        {"a control character in a crew name", flug("LH999: FRA-MUC", "DESCRIPTION:CP: Mu\x02ster\\, Max (12345)\r\n"),
         eine("mit Steuerzeichen"), ohneEintrag},
        // A ground duty at a place that is no code keeps its day at the home base.
        {"a ground duty at a place of one letter",
         QByteArray("BEGIN:VEVENT\r\nSUMMARY:GC\r\nLOCATION:F\r\nDTSTART:20240612T080000Z\r\n"
                    "DTEND:20240612T160000Z\r\nEND:VEVENT\r\n"),
         QStringLiteral("ICAL Import: Import beendet\n1 Ort nicht lesbar, Heimatbasis eingesetzt."),
         {"2024-06-10|1|LH400|1", "2024-06-12|1|GC|5", "2024-06-15|0|OFF|6"}},
        {"two flights of two causes", flug(": FRA-MUC") + flug("LH999: F-MUC").replace("20240612T08", "20240613T08"),
         QStringLiteral("ICAL Import: Import beendet\n1 Eintrag ohne Flugnummer wurde übersprungen.\n1 Eintrag ohne "
                        "lesbaren Ort wurde übersprungen."),
         ohneEintrag},
        // Kept: codes no airport list knows, of three letters or of four letters
        // and digits beginning with a letter,
        // and a ground duty without any place.
        {"an unknown code",
         flug("LH999: XQZ-ZZZZ"),
         QStringLiteral("ICAL Import: Import beendet"),
         {"2024-06-10|1|LH400|1", "2024-06-12|1|LH999|1", "2024-06-15|0|OFF|6"}},
        {"a ground duty without place",
         QByteArray("BEGIN:VEVENT\r\nSUMMARY:GC\r\nDTSTART:20240612T080000Z\r\nDTEND:20240612T160000Z\r\n"
                    "END:VEVENT\r\n"),
         QStringLiteral("ICAL Import: Import beendet"),
         {"2024-06-10|1|LH400|1", "2024-06-12|1|GC|5", "2024-06-15|0|OFF|6"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        dialogs.Messages.clear();
        importer.Importiere(Datei("roster.ics", RosterMit(f.eintrag.constData(), false)));
        EXPECT_EQ(Zeilen(Meldungen()), Zeilen({f.meldung}));
        EXPECT_EQ(Zeilen(Eintraege()), Zeilen(f.danach));
        // The check-out and hotel of a skipped flight are not the flight's before.
        EXPECT_EQ(Zeilen(Rows(QStringLiteral("select Bemerkung from flugdat where FlugNr = 'LH400'"))), "");
    }

    // The importers' common contract hands the causes on.
    TImportResult r;
    importer.Einlesen(Datei("roster.ics", RosterMit(flug(": FRA-MUC").constData(), false)), r);
    EXPECT_EQ(r.Uebersprungen, QStringList({"ohne Flugnummer"}));
    EXPECT_EQ(r.Flights.size(), 2u);
}

// The one place rule: a ground duty whose LOCATION is no airport code keeps its
// day with the home base as its place and is counted; a flight whose place is
// no code is skipped; well-formed codes nobody knows stay as they are.
TEST_F(ICALEinlesenTest, AGroundDutyAtAPlaceThatIsNoCodeKeepsItsDayAtTheHomeBase)
{
    const auto ereignis = [](const char* aSummary, const char* aOrt) {
        return QByteArray("BEGIN:VEVENT\r\nSUMMARY:") + aSummary + "\r\nLOCATION:" + aOrt +
               "\r\nDTSTART:20240612T080000Z\r\nDTEND:20240612T160000Z\r\nEND:VEVENT\r\n";
    };
    struct Fall {
        const char* name;
        QByteArray eintrag;
        const char* meldung;
        const char* gespeichert;  // Tag|Typ|FlugNr|Von|Nach of 12 June; empty: nothing
    };
    const Fall faelle[] = {
        {"a standby in Frankfurt", ereignis("SBY", "Frankfurt"), "1 Ort nicht lesbar, Heimatbasis eingesetzt.",
         "2024-06-12|13|SBY|FRA|FRA"},
        {"a standby at a number", ereignis("SBY", "1234"), "1 Ort nicht lesbar, Heimatbasis eingesetzt.",
         "2024-06-12|13|SBY|FRA|FRA"},
        {"a ground duty at a time", ereignis("GC", "06:10"), "1 Ort nicht lesbar, Heimatbasis eingesetzt.",
         "2024-06-12|5|GC|FRA|FRA"},
        {"a reserve at three letters and a digit", ereignis("RES", "MU1"),
         "1 Ort nicht lesbar, Heimatbasis eingesetzt.", "2024-06-12|13|RES|FRA|FRA"},
        {"a standby at an unknown code", ereignis("SBY", "QQX"), nullptr, "2024-06-12|13|SBY|QQX|QQX"},
        {"a standby at an ICAO code", ereignis("SBY", "EDDM"), nullptr, "2024-06-12|13|SBY|EDDM|EDDM"},
    };
    TICALEinlesen importer;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        dialogs.Messages.clear();
        importer.Importiere(Datei("roster.ics", RosterMit(f.eintrag.constData(), false)));
        const QString zusatz = f.meldung ? QStringLiteral("\n") + QString::fromUtf8(f.meldung) : QString();
        EXPECT_EQ(Zeilen(Meldungen()), Zeilen({QStringLiteral("ICAL Import: Import beendet") + zusatz}));
        EXPECT_EQ(Rows(QStringLiteral("select Tag, Typ, FlugNr, Von, Nach from flugdat where Tag = '2024-06-12'")),
                  QStringList({QString::fromUtf8(f.gespeichert)}));
        EXPECT_EQ(importer.OrteErsetzt(), f.meldung ? 1 : 0);
    }
}

// Leave or days off over several days are stored on every day from the start to
// the day before the (exclusive) end; an event of one day, or one that ends at a
// time of day, keeps its one day.
TEST_F(ICALEinlesenTest, AWholeDayEventOverSeveralDaysIsStoredOnEachOfThem)
{
    struct Fall {
        const char* name;
        const char* eintrag;
        QStringList tage;  // the entry's rows besides the roster's own
    };
    const Fall faelle[] = {
        {"three days of leave",
         "BEGIN:VEVENT\r\nSUMMARY:U\r\nDTSTART;VALUE=DATE:20240620\r\nDTEND;VALUE=DATE:20240623\r\nEND:VEVENT\r\n",
         {"2024-06-20|0|U|2", "2024-06-21|0|U|2", "2024-06-22|0|U|2"}},
        {"one day off",
         "BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240620\r\nDTEND;VALUE=DATE:20240621\r\nEND:VEVENT\r\n",
         {"2024-06-20|0|OFF|6"}},
        {"leave that ends at a time of day",
         "BEGIN:VEVENT\r\nSUMMARY:U\r\nDTSTART:20240620T000000\r\nDTEND:20240622T120000\r\nEND:VEVENT\r\n",
         {"2024-06-20|0|U|2"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(priv->Connection().exec(QStringLiteral("delete from flugdat")).isActive());
        importer.Importiere(Datei("roster.ics", RosterMit(f.eintrag, false)));
        QStringList erwartet{"2024-06-10|1|LH400|1", "2024-06-15|0|OFF|6"};
        erwartet << f.tage;
        EXPECT_EQ(Zeilen(Eintraege()), Zeilen(erwartet));
    }
}

// An event's end as RFC 5545 gives it: DTEND, else DTSTART plus DURATION; a day
// without either lasts that day, a time of day without either has no length. A
// flight or duty without a length is skipped and told, and clears nothing: the
// day after it, which the file never names, keeps its entry.
TEST_F(ICALEinlesenTest, AnEventWithoutItsEndEndsAsTheStandardSays)
{
    const auto flug = [](const char* aEnde) {
        return QByteArray(
                   "BEGIN:VEVENT\r\nSUMMARY:LH1586: AMS-FRA\r\nCATEGORIES:DP-FLT\r\n"
                   "DTSTART:20240615T161700Z\r\n") +
               aEnde + "END:VEVENT\r\n";
    };
    const QString ohneDauer = QStringLiteral("\n1 Eintrag ohne Dauer wurde übersprungen.");
    struct Fall {
        const char* name;
        QByteArray eintrag;
        QString meldung;
        QStringList eintraege;  // Tag|FlugNr|Ab|An besides LH400 and the OFF day
    };
    const QString morgen = QStringLiteral("2024-06-16|SB|08:00:00|10:00:00");
    const Fall faelle[] = {
        {"a flight without DTEND", flug(""), ohneDauer, {morgen}},
        {"a flight with an unreadable DTEND", flug("DTEND:2024061XT1830Z\r\n"), ohneDauer, {morgen}},
        {"a flight that ends at its start", flug("DTEND:20240615T161700Z\r\n"), ohneDauer, {morgen}},
        {"a flight with a negative DURATION", flug("DURATION:-PT1H\r\n"), ohneDauer, {morgen}},
        {"a flight of a DURATION",
         flug("DURATION:PT1H15M\r\n"),
         QString(),
         {"2024-06-15|LH1586|16:17:00|17:32:00", morgen}},
        {"a flight at midnight without DTEND",
         QByteArray("BEGIN:VEVENT\r\nSUMMARY:LH1586: AMS-FRA\r\nCATEGORIES:DP-FLT\r\n"
                    "DTSTART:20240612T000000\r\nEND:VEVENT\r\n"),
         ohneDauer,
         {morgen}},
        {"a day without DTEND",
         QByteArray("BEGIN:VEVENT\r\nSUMMARY:U\r\nDTSTART;VALUE=DATE:20240612\r\nEND:VEVENT\r\n"),
         QString(),
         {"2024-06-12|U|22:00:00|21:59:00", morgen}},
        {"days of a DURATION",
         QByteArray("BEGIN:VEVENT\r\nSUMMARY:U\r\nDTSTART;VALUE=DATE:20240612\r\nDURATION:P2D\r\n"
                    "END:VEVENT\r\n"),
         QString(),
         {"2024-06-12|U|22:00:00|21:59:00", "2024-06-13|U|22:00:00|21:59:00", morgen}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(priv->Connection().exec(QStringLiteral("delete from flugdat")).isActive());
        dialogs.Messages.clear();
        // The day after the roster's last one.
        Stored(13, "SB", EncodeDateTime(2024, 6, 16, 8, 0), EncodeDateTime(2024, 6, 16, 10, 0));
        importer.Importiere(Datei("roster.ics", RosterMit(f.eintrag.constData(), false)));
        EXPECT_EQ(Zeilen(Meldungen()), Zeilen({QStringLiteral("ICAL Import: Import beendet") + f.meldung}));
        EXPECT_EQ(Zeilen(Rows(QStringLiteral("select Tag, FlugNr, Ab, An from flugdat where FlugNr not in "
                                             "('LH400', 'OFF') order by Tag, Leg"))),
                  Zeilen(f.eintraege));
    }
}

// An event the file holds twice is one duty: stored once, the repetition told;
// another flight of the same day becomes its next leg.
TEST_F(ICALEinlesenTest, AnEventRepeatedInTheFileIsStoredOnce)
{
    const QByteArray flug =
        "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T100000Z\r\n"
        "DTEND:20240610T184000Z\r\nEND:VEVENT\r\n";
    const QByteArray weiter =
        "BEGIN:VEVENT\r\nSUMMARY:LH402: JFK-BOS\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T200000Z\r\n"
        "DTEND:20240610T210000Z\r\nEND:VEVENT\r\n";
    importer.Importiere(Datei("roster.ics", RosterMit((flug + weiter + flug).constData(), false)));
    EXPECT_EQ(Zeilen(Meldungen()),
              Zeilen({QStringLiteral("ICAL Import: Import beendet\n2 Einträge doppelt in der Datei wurden "
                                     "übersprungen.")}));
    EXPECT_EQ(Zeilen(Eintraege()), Zeilen({"2024-06-10|1|LH400|1", "2024-06-10|2|LH402|1", "2024-06-15|0|OFF|6"}));
}

// An event on a day outside the years a logbook holds is skipped and told; the
// rest of the calendar is stored.
TEST_F(ICALEinlesenTest, AnEventOutsideTheLogbooksYearsIsSkippedAndTold)
{
    // The fixture's today lies in 2024.
    for (const char* tag : {"19490612", "20260612"}) {
        SCOPED_TRACE(tag);
        dialogs.Messages.clear();
        const QByteArray eintrag = QByteArray(
                                       "BEGIN:VEVENT\r\nSUMMARY:LH402: FRA-MUC\r\nCATEGORIES:DP-FLT\r\n"
                                       "DTSTART:") +
                                   tag + "T080000Z\r\nDTEND:" + tag + "T090000Z\r\nEND:VEVENT\r\n";
        importer.Importiere(Datei("roster.ics", RosterMit(eintrag.constData(), false)));
        EXPECT_EQ(Zeilen(Meldungen()), Zeilen({QStringLiteral("ICAL Import: Import beendet\n1 Eintrag mit Datum "
                                                              "außerhalb 1950–2025 wurde übersprungen.")}));
        EXPECT_EQ(Zeilen(Eintraege()), Zeilen({"2024-06-10|1|LH400|1", "2024-06-15|0|OFF|6"}));
    }
}

// A whole-day event runs over a year at most: each of its days is stored; one
// whose end lies further off (a year typed wrong) is skipped and told, and
// clears no day of its own.
TEST_F(ICALEinlesenTest, AWholeDayEventOverMoreThanAYearIsSkippedAndTold)
{
    struct Fall {
        const char* name;
        const char* ende;  // DTEND;VALUE=DATE of leave from 1 July 2024
        int tage;          // leave days stored
        const char* meldung;
    };
    const Fall faelle[] = {
        {"a month of leave", "20240801", 31, nullptr},
        {"six weeks of leave", "20240812", 42, nullptr},
        {"a year and a day typed wrong", "20250703", 0, "1 Eintrag über mehr als 366 Tage wurde übersprungen."},
        {"a year typed wrong", "20260702", 0, "1 Eintrag über mehr als 366 Tage wurde übersprungen."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(priv->Connection().exec(QStringLiteral("delete from flugdat")).isActive());
        dialogs.Messages.clear();
        // A day off planned in July before; the leave's own days are not the roster's to clear.
        Stored(6, "OFF", EncodeDateTime(2024, 7, 20, 0, 0), EncodeDateTime(2024, 7, 20, 21, 59), 0);
        const QByteArray eintrag = QByteArray("BEGIN:VEVENT\r\nSUMMARY:U\r\nDTSTART;VALUE=DATE:20240701\r\n") +
                                   "DTEND;VALUE=DATE:" + f.ende + "\r\nEND:VEVENT\r\n";
        importer.Importiere(Datei("roster.ics", RosterMit(eintrag.constData(), false)));
        const QString zusatz = f.meldung ? QStringLiteral("\n") + QString::fromUtf8(f.meldung) : QString();
        EXPECT_EQ(Zeilen(Meldungen()), Zeilen({QStringLiteral("ICAL Import: Import beendet") + zusatz}));
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat where FlugNr = 'U'")),
                  QStringList({QString::number(f.tage)}));
        EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat where FlugNr = 'OFF' and Tag = '2024-07-20'")),
                  QStringList({f.tage > 0 ? "0" : "1"}));
    }
}

// A value that cannot be decoded names the file and the line its entry ends on.
TEST_F(ICALEinlesenTest, AnEntryThatCannotBeReadIsNamedWithItsFile)
{
    TICALEinlesen importer;
    const QByteArray eintraege =
        QByteArray("BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART:20240601T100000Z\r\nEND:VEVENT\r\n") +
        "BEGIN:VEVENT\r\nSUMMARY;ENCODING=QUOTED-PRINTABLE:=ZZ\r\nDTSTART:20240602T100000Z\r\n"
        "END:VEVENT\r\n";
    // The entry's last line: after the calendar's 3 lines, the flight's 6 and
    // the day off's 4, the entry's 4.
    const int zeile = 17;
    try {
        importer.Importiere(Datei("kaputt.ics", RosterMit(eintraege.constData(), false)));
        ADD_FAILURE() << "accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Die Datei \"kaputt.ics\", Eintrag bis Zeile %1: \"ZZ\" ist kein gültiger "
                                 "Hexadezimalwert; es wurde nichts eingelesen.")
                      .arg(zeile));
    }
}

}  // namespace icaleinlesentest
