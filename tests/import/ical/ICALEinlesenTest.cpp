// An airline iCalendar roster imported into a temporary logbook: check-in,
// flight, check-out and hotel events folded into one flight, a deadhead by its
// summary, a simulator duty checked with the user's own staff number, a whole
// day, and the rows that are not stored; the file-level messages.

#include "CommonSettingsFile.h"
#include "ICALEinlesen.h"
#include "ScriptedDialogs.h"
#include "merge/MergeDbFixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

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

class ICALEinlesenTest : public tarv::test::MergeDbFixture {
protected:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        Settings::User::PKNr = QStringLiteral("99999");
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
    EXPECT_EQ(items[0]->crew->CrewName[2]->Fkt, QStringLiteral("PU"));
    EXPECT_EQ(items[0]->crew->CrewName[2]->Name, QStringLiteral("Kurz"));
    EXPECT_EQ(items[0]->crew->CrewName[2]->VorName, QStringLiteral("Ida"));
    EXPECT_EQ(items[0]->crew->CrewName[2]->id, QStringLiteral("34567"));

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
    EXPECT_EQ(items[4]->crew->CrewName[0]->Fkt, QStringLiteral("CC"));
    EXPECT_EQ(items[4]->crew->CrewName[0]->id, QStringLiteral("99999"));
    EXPECT_EQ(items[4]->Bemerkung, QStringLiteral("CC Selbst Checker"));
}

TEST_F(ICALEinlesenTest, StoresDutiesCrewsAndTheListing)
{
    const QString f = Datei("roster.ics", kRoster);
    importer.Importiere(f);
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("ICAL Import: Import beendet")}));
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/ical_roster.txt"), Dump()));
    EXPECT_GT(GAktuell().LastModified(), 0);
    QFile listing(dir.filePath(QStringLiteral("roster.txt")));
    ASSERT_TRUE(listing.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(listing.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("1\tLH400\t10.06.24 10:00\tFRA\tJFK\t10.06.24 18:40\tCheckin: 08:10")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("PU\t34567\tKurz\tIda"))) << text.toStdString();
}

TEST_F(ICALEinlesenTest, AFolderWithoutRoomForTheListingDoesNotStopTheImport)
{
    const QString f = Datei("roster.ics", kRoster);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("roster.txt")));  // the listing cannot be written
    importer.Importiere(f);
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("ICAL Import: Import beendet")}));
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/ical_roster.txt"), Dump()));
}

TEST_F(ICALEinlesenTest, FilesThatHoldNoSingleCalendarOrNoDutyChangeNothing)
{
    const QString vorher = Dump();
    const QString zwei = Datei("zwei.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\nBEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    importer.Importiere(zwei);
    EXPECT_EQ(Meldungen(), QStringList({QStringLiteral("ICAL Import: Zu viele Elemente in ") + zwei,
                                        QStringLiteral("ICAL Import: Import beendet")}));
    dialogs.Messages.clear();

    const QString leer = Datei("leer.ics",
                               "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:HTL\r\nCATEGORIES:DP-HTL\r\n"
                               "DTSTART:20240610T200000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    importer.Importiere(leer);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("kein Dienst")));
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(GAktuell().LastModified(), 0);
}
