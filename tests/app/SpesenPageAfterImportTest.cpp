// The per-diem page shown while the logbook changes under it: a roster imported
// as the main window runs it, and a month change, leave the page showing what
// the logbook holds.

#include "DMPriv.h"
#include "DataAccess.h"
#include "MainActions.h"
#include "Mainform.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "SpesenViewModel.h"
#include "Spesenframe.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The page's entries as "date|text" (first lines) and the balance of its newest one.
struct TGezeigt {
    QStringList Eintraege;
    QString Stand;
};

TGezeigt Gezeigt(const QTableWidget& aGrid)
{
    TGezeigt g;
    for (int r = 0; r + 1 < aGrid.rowCount(); r += 2) {
        const QTableWidgetItem* datum = aGrid.item(r, SpesenSpalte::Datum);
        const QTableWidgetItem* text = aGrid.item(r, SpesenSpalte::Beschreibung);
        g.Eintraege << (datum ? datum->text() : QString()) + QLatin1Char('|') + (text ? text->text() : QString());
        if (const QTableWidgetItem* stand = aGrid.item(r, SpesenSpalte::Stand))
            g.Stand = stand->text();
    }
    return g;
}

// What the logbook holds, in the same form.
TGezeigt Gespeichert()
{
    TGezeigt g;
    const QSqlDatabase db = RequireDataPriv().Connection();
    for (const QString& row : tarv::test::SqlRows(
             db, QStringLiteral("select strftime('%d.%m.%Y', Datum), Text from kontoeuro order by Datum, Lauf")))
        g.Eintraege << row.left(6) + row.mid(8);  // dd.mm.yy|text
    const QStringList summe = tarv::test::SqlRows(db, QStringLiteral("select sum(BetragEuro) from kontoeuro"));
    g.Stand = SpesenEuroText(summe.value(0).toDouble());
    return g;
}

}  // namespace

TEST(StartupSpesen, TheOpenPageFollowsAnImportAndAMonthChange)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    {
        QFile ini(root.Path() + QStringLiteral("/Umlauf.ini"));
        ASSERT_TRUE(ini.open(QIODevice::Append));
        ini.write("[Spesen]\nStart=01.06.2024\n");
    }
    tarv::test::FixedNow now{EncodeDateTime(2024, 6, 1, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));
    ASSERT_NE(Mainform, nullptr);
    Mainform->show();
    QWidget* page = Mainform->Page(QStringLiteral("TabSpesen"));
    Mainform->Pagecontrol()->setCurrentWidget(page);  // as the user's click
    QApplication::processEvents();                    // the new frame is shown
    auto* frame = page->findChild<TSpesenFrame*>();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->Grid()->isVisible());
    EXPECT_TRUE(Gezeigt(*frame->Grid()).Eintraege.isEmpty());

    // A rotation with a night in Munich: per diems for both days.
    const QString file =
        root.Write(QStringLiteral("user/roster.ics"),
                   "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n"
                   "BEGIN:VEVENT\r\nSUMMARY:LH100: FRA-MUC\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T060000Z\r\n"
                   "DTEND:20240610T070500Z\r\nEND:VEVENT\r\n"
                   "BEGIN:VEVENT\r\nSUMMARY:LH101: MUC-FRA\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240611T150000Z\r\n"
                   "DTEND:20240611T160500Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    Mainform->Imports()->ChooseFiles = [file](int, const QString&) { return QStringList{file}; };
    QAction* command = Mainform->Action(TMainActions::Caption(TMainImport::RosterPDF));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    QApplication::processEvents();

    const TGezeigt gespeichert = Gespeichert();
    ASSERT_FALSE(gespeichert.Eintraege.isEmpty()) << "the import stored no per diem";
    TGezeigt gezeigt = Gezeigt(*frame->Grid());
    EXPECT_EQ(gezeigt.Eintraege, gespeichert.Eintraege);
    EXPECT_EQ(gezeigt.Stand, gespeichert.Stand);

    // A row the page has not written itself shows after a month change.
    tarv::db::InsertRow(RequireDataPriv().Connection(), QStringLiteral("kontoeuro"),
                        {{QStringLiteral("Datum"), QStringLiteral("2024-06-20")},
                         {QStringLiteral("Auto"), 0},
                         {QStringLiteral("Text"), QStringLiteral("Hotel")},
                         {QStringLiteral("Detail"), QString()},
                         {QStringLiteral("CoAlpha"), QStringLiteral("EUR")},
                         {QStringLiteral("Betrag"), 80.0},
                         {QStringLiteral("BetragEuro"), -80.0}});
    Mainform->IncMonth();
    QApplication::processEvents();
    gezeigt = Gezeigt(*frame->Grid());
    EXPECT_EQ(gezeigt.Eintraege, Gespeichert().Eintraege);
    EXPECT_EQ(gezeigt.Stand, Gespeichert().Stand);
    EndProgram();
}
