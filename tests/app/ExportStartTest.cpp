// The export in the started program: the main window's menu entry "Flugbuch als
// ICalendar exportieren..." opens the export dialog on the iCalendar target with
// the current month, which writes the month's rotations into the ICAL folder and
// lists what it wrote; the file written is the program's own export, which the
// roster import refuses to read back. The same dialog writes the month's workbook.

#include "CommonRebuild.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "DateTime.h"
#include "ExportForm.h"
#include "Importer.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "ModelAktuell.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "XlsxReader.h"
#include "Zeitraumframe.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

TEST(StartupExport, TheICalendarEntryOpensTheDialogThatWritesTheMonth)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A340");
    tarv::test::FixedNow now{EncodeDateTime(2024, 6, 20, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));

    // A rotation and a day off of June, stored and regrouped as after an import.
    ImportServices().ICALEinlesen(
        root.Write(QStringLiteral("user/roster.ics"),
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n"
                   "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T080000Z\r\n"
                   "DTEND:20240610T163000Z\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nSUMMARY:LH401: JFK-FRA\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240612T200000Z\r\n"
                   "DTEND:20240613T033000Z\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240615\r\nDTEND;VALUE=DATE:20240616\r\n"
                   "END:VEVENT\r\nEND:VCALENDAR\r\n"));
    LogbookServices().Rebuild(true, GAktuell().LastModified());
    dialogs.Messages.clear();

    QAction* entry = Mainform->Action(QStringLiteral("Flugbuch als ICalendar exportieren..."));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    Settings::Export::Typ = 0;

    QString titel;
    int schliessen = 0;
    QDate von, bis;
    QStringList log, excelLog;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TExportForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        titel = form->windowTitle();
        for (const QPushButton* b : form->findChildren<QPushButton*>())
            if (b->isVisibleTo(form) && QString(b->text()).remove(QLatin1Char('&')) == QStringLiteral("Schließen"))
                ++schliessen;
        von = ToQDate(form->Zeitraum()->Vondate());
        bis = ToQDate(form->Zeitraum()->Bisdate());
        auto* start = form->findChild<QPushButton*>(QStringLiteral("ExportButton"));
        ASSERT_NE(start, nullptr);
        start->click();
        log = form->Log()->toPlainText().split(QLatin1Char('\n'));
        // The workbook of the same month.
        form->ZielButton(3)->click();
        start->click();
        excelLog = form->Log()->toPlainText().split(QLatin1Char('\n'));
        form->reject();
    });
    entry->trigger();

    EXPECT_EQ(titel, QStringLiteral("Export nach..."));
    EXPECT_EQ(schliessen, 1);  // the dialog's own; the period strip shows none of its own
    EXPECT_EQ(von, QDate(2024, 6, 1));
    EXPECT_EQ(bis, QDate(2024, 6, 30));
    // The entry made the iCalendar export the one of the tool bar's button (the
    // dialog's Excel button then made the workbook the stored type).
    EXPECT_EQ(Mainform->Button(QStringLiteral("ExportButton"))->text(), QStringLiteral("Export\nICAL"));

    const QString datei = QDir(Settings::Path::ICAL).filePath(QStringLiteral("tarv 2024-06-01 - 2024-06-30.ics"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), QStringLiteral("Connecting..."));
    EXPECT_EQ(log.last(), QStringLiteral("Datei erzeugt: ") + datei) << log.last().toStdString();
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("SUMMARY:LH400 FRA-JFK"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("SUMMARY:LH401 JFK-FRA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DTSTART;VALUE=DATE:20240615"))) << text.toStdString();
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    // The workbook lists the rotation's legs.
    EXPECT_EQ(Settings::Export::Typ, 3);
    const QString mappe = QDir(Settings::Path::Text).filePath(QStringLiteral("tarv 2024-06-01 - 2024-06-30.xlsx"));
    ASSERT_FALSE(excelLog.isEmpty());
    EXPECT_EQ(excelLog.last(), QStringLiteral("Datei erzeugt: ") + mappe);
    QStringList fluege;
    for (const auto& zeile : tarv::test::ReadXlsxSheet(mappe, 2))
        fluege << zeile.value(2).toString();
    EXPECT_EQ(fluege, (QStringList{QStringLiteral("Flugnr"), QStringLiteral("LH400"), QStringLiteral("LH401")}));

    // Read back as a roster it is refused, and the logbook stays as it is.
    const QStringList vorher = tarv::test::SqlRows(RequireDataPriv().Connection(),
                                                   QStringLiteral("select Tag, Leg, Typ, Flugnr from flugdat"));
    try {
        ImportServices().ICALEinlesen(datei);
        ADD_FAILURE() << "the export was read as a roster";
    } catch (const EImportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("ist ein Kalender-Export dieses Programms, kein Dienstplan")))
            << e.what();
    }
    EXPECT_EQ(tarv::test::SqlRows(RequireDataPriv().Connection(),
                                  QStringLiteral("select Tag, Leg, Typ, Flugnr from flugdat")),
              vorher);

    EndProgram();
}
