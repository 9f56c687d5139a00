// Every file command of the main window as the started program installs it,
// on files that hold nothing its reader recognises: an empty file, a short
// German letter under the name the command expects, and a file of its kind cut
// in half. The user learns the file's name and what was wrong with it; no
// command ends with its success message ("Fertig", "Import beendet", ...).

#include "DMPriv.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "MiniPdf.h"
#include "ModelAktuell.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "ViewModelMain.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>

namespace {

// Builds a list of cases through alle, three per command: an empty file, the letter, and the first
// half of a whole sample. Two workbooks of another kind are added by hand. Each case runs through
// TMainActions with the file chooser scripted to return the written file. A case passes either
// with an ETarvException whose message names the file, or with dialog messages of which one names
// it; in both branches no text of kErfolg may be shown. Halves marked halbLesbar skip these
// checks, since their first records may be read.
const QByteArray kBrief =
    "Sehr geehrte Damen und Herren,\n\nanbei erhalten Sie die gewünschten Unterlagen zu meinem Dienstplan.\n\n"
    "Mit freundlichen Grüßen\nErika Mustermann\n";

// The first half of a file of its kind.
QByteArray Halb(const QByteArray& aGanz)
{
    // Integer division: a 9-byte sample keeps its first 4 bytes. An empty sample is never cut,
    // because alle adds no half case for it.
    return aGanz.left(aGanz.size() / 2);
}

QByteArray Xls(const char* aName)
{
    // Reads a workbook from the import tests' fixtures. A failed open fails the test but does not
    // stop it; the case then runs with whatever readAll returns.
    QFile f(QStringLiteral(TARV_APP_FIXTURES "/../../import/fixtures/") + QString::fromLatin1(aName));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << aName;
    return f.readAll();
}

QByteArray Pdf(const char* aText)
{
    // A one-page PDF with two text items: the caller's text and a fixed date range, so only the
    // first item differs between the PDF commands.
    return tarv::test::MiniPdf(
        {{{60, 80, QString::fromLatin1(aText)}, {60, 100, QStringLiteral("01JUN24 - 30JUN24")}}});
}

const QByteArray kKalender =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T100000Z\r\n"
    "DTEND:20240610T184000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240615\r\nDTEND;VALUE=DATE:20240616\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

const QByteArray kCrewJson =
    R"({"flightDesignator": "LH400", "flightDate": "2024-01-05", "departureAirport": "FRA",
        "arrivalAirport": "JFK", "crewMembers": [{"staffNumber": "123456", "lastName": "Muster",
        "firstName": "Hans", "function": "CP"}]})";

// The success texts of the commands.
const QStringList kErfolg{QStringLiteral("Fertig"), QStringLiteral("Fertig !"), QStringLiteral("Import beendet"),
                          QStringLiteral("Wuk-Tabelle(n) sind eingelesen")};

}  // namespace

TEST(ReaderOutcome, AFileWithNothingTheReaderKnowsIsNamedWithWhatWasExpected)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{EncodeDateTime(2024, 1, 20, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));

    struct Fall {
        TMainImport befehl;
        const char* datei;
        QByteArray inhalt;
        // A text of records line by line: its first half still holds whole
        // records, which may be read.
        bool halbLesbar = false;
    };
    std::vector<Fall> faelle;
    // Adds the empty file and the letter under aDatei. When a whole sample is given, it also adds
    // that sample's first half, under aHalbDatei if set, else under aDatei. An empty aGanz leaves
    // the half case out.
    const auto alle = [&](TMainImport aBefehl, const char* aDatei, const QByteArray& aGanz, bool aHalbLesbar,
                          const char* aHalbDatei = nullptr) {
        faelle.push_back({aBefehl, aDatei, QByteArray()});
        faelle.push_back({aBefehl, aDatei, kBrief});
        if (!aGanz.isEmpty())
            faelle.push_back({aBefehl, aHalbDatei ? aHalbDatei : aDatei, Halb(aGanz), aHalbLesbar});
    };
    alle(TMainImport::RosterPDF, "Dienstplan_2406.pdf", Pdf("Individual duty plan"), false);
    alle(TMainImport::ICAL, "roster.ics", kKalender, false);
    alle(TMainImport::OffBlock, "OFF_Juni.txt",
         "01.06.2024\tFLT\tLH100\tFRA\tMUC\t06:02\t07:01\t\tD-AIZA\tA320\t\t\t\xB6\r\n"
         "02.06.2024\tDH\tLH101\tMUC\tFRA\t08:00\t09:05\t1\tD-AIZB\tA321\t\t\t\xB6\r\n",
         true);
    alle(TMainImport::Datenblatt, "BCDM2401.html",
         "<html><body><table><tr><th>Crew Qualifications</th></tr><tr><td>MED</td><td>Medical</td><td></td>"
         "<td></td><td>10.02.2024</td></tr></table></body></html>",
         true);
    alle(TMainImport::Dutyplan, "dutyplan2406.html",
         "<html><body><table><tr><td class=\"dutyplan-day-title\">03.06. Mo</td></tr><tr><td>"
         "<div class=\"dutyplan-event off\"><span class=dutyplan-event-title>OFF</span></div></td></tr></table>"
         "</body></html>",
         true);
    alle(TMainImport::Dutyplan, "dutyplan2406.json",
         R"({"fromDate": "2024-06-01", "rosterDays": [{"day": "2024-06-04", "events": [{"eventCategory": "off",
             "eventDetails": "OFF", "wholeDay": true}]}]})",
         false);
    alle(TMainImport::BDFL, "bdfl_2406.txt",
         "BDFL : 01.06.24 - 30.06.24\nUMLNR : 4711\n    :  :  LH 100      LH 101\n"
         "03JUN:MO:FRA0600 0705MUC0800 0905FRA\n10JUN:MO:U::::FRA:::\n",
         true);
    // The half of the crew JSON is written under a .json name, while the empty file and the letter
    // use the .htm name.
    alle(TMainImport::Crew, "crew240105_LH400_FRA.htm", kCrewJson, false, "crew240105_LH400_FRA.json");
    alle(TMainImport::Buchung, "Buchung240105_LH400_FRA.txt",
         "BOP LH400/05JAN/FRAJFK\r\nBKD CLS SEG BKD WL CAP AVL\r\nC 1 020 000 030 10\r\nY 1 180 000 200 20\r\n", true);
    alle(TMainImport::Delay, "Delay240105_LH400_FRA.htm",
         "<html><body><table><tr><td>DEPT</td><td>a</td><td>b</td><td>c</td><td>d</td><td>DEL</td><td>93</td>"
         "<td>15</td><td></td></tr></table></body></html>",
         true);
    alle(TMainImport::LLEG, "LLEG240105_LH400_FRA.txt", "FLIGHT DATE 05JAN24\nOUT 0805\nIN 1631\nLANDING Y\n", true);
    // A damaged workbook is read in a process of its own, with its own test; a
    // workbook of another kind holds nothing for the command.
    alle(TMainImport::WUK, "WUK_2024.xls", QByteArray(), false);
    // A real workbook of another kind under a name the WUK command takes. halbLesbar stays false,
    // so a message or error naming the file is required.
    faelle.push_back({TMainImport::WUK, "WUK_Flotte.xls", Xls("BOEING-737.xls")});
    alle(TMainImport::BLZ68, "blz68.pdf", Pdf("BLZ 68"), false);
    alle(TMainImport::Airport, "BOEING-737.xls", QByteArray(), false);
    // The same pattern for the airport command, which gets a WUK workbook.
    faelle.push_back({TMainImport::Airport, "BOEING-747.xls", Xls("WUK_2003_2007.xls")});
    alle(TMainImport::SeniorityCOC, "sen_coc.txt",
         "12;Meier;Hans;123456;01.02.62;03.04.18;05.06.2019;;A320;CP\r\n"
         "13;Schulz;Eva;234567;01.02.70;03.04.18;05.06.2019;;A320;FO\r\n",
         true);
    alle(TMainImport::SeniorityCAB, "sen_cab.txt",
         "12;Meier;Hans;123456;01.02.62;03.04.18;05.06.2019;;A320;PU\r\n"
         "13;Schulz;Eva;234567;01.02.70;03.04.18;05.06.2019;;A320;FB\r\n",
         true);
    alle(TMainImport::StammlisteCLH, "stamm_clh.txt",
         "ID,Name,Vorname,Funktion\r\n123456,Meier,Hans,CP\r\n234567,Schulz,Eva,FO\r\n", true);
    alle(TMainImport::LOA, "loaFRA.htm", "<html><body><h1>FRANKFURT / EDDF</h1><table><tr><th>Type</th></tr>", false);

    TMainViewModel main;
    TMainActions actions(&main);
    // One root and one set of dialogs serve every case. Files of the same name (the three Dutyplan
    // HTML cases, for instance) overwrite each other under in/.
    for (const Fall& f : faelle) {
        const QString datei = root.Write(QStringLiteral("in/") + QString::fromLatin1(f.datei), f.inhalt);
        const QString name = QFileInfo(datei).fileName();
        SCOPED_TRACE(name.toStdString() + " (" + std::to_string(f.inhalt.size()) + " bytes)");
        // An ASSERT here ends the whole test, not just this case, if the started program did not
        // install the command.
        ASSERT_TRUE(actions.Available(f.befehl));
        // Replaces the file dialog: whatever the arguments, the command gets exactly this one
        // file.
        actions.ChooseFiles = [datei](int, const QString&) { return QStringList({datei}); };
        // Cleared per case, so a message from an earlier case cannot satisfy this one.
        dialogs.Messages.clear();
        QString fehler;
        try {
            actions.Run(f.befehl);
        } catch (const ETarvException& e) {
            fehler = e.Message();
        }
        QStringList gezeigt;
        for (const auto& m : dialogs.Messages)
            gezeigt << m.message;
        if (!fehler.isEmpty()) {
            // The exception is the command's report; it must name the file, and no message shown
            // before it may claim success.
            EXPECT_TRUE(fehler.contains(name)) << fehler.toStdString();
            for (const QString& e : kErfolg)
                EXPECT_FALSE(gezeigt.contains(e)) << e.toStdString();
            continue;
        }
        // Without an error: a message that names the file, or (only for a
        // half of a line-by-line text) what was read.
        bool genannt = false;
        for (const QString& g : gezeigt)
            genannt = genannt || g.contains(name);
        // The empty file, the letter and halves not marked readable must be named. A readable half
        // may end by reporting what was read, so nothing is asserted for it.
        if (!f.halbLesbar || f.inhalt.isEmpty() || f.inhalt == kBrief) {
            EXPECT_TRUE(genannt) << gezeigt.join(QStringLiteral(" | ")).toStdString();
            for (const QString& e : kErfolg)
                EXPECT_FALSE(gezeigt.contains(e)) << e.toStdString();
        }
    }
    // Ends the program started at the top of the test, after every case.
    EndProgram();
}
