// The logbook search in the started program: the menu entry and the logbook's
// "Suchen" open the one search window, and "GOTO" moves the program to the day
// of the hit, with the hit's row selected in the logbook.

#include "DMPriv.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchframe.h"
#include "Flugbuchitem.h"
#include "Flugsuchform.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "ModelAktuell.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

// Two legs are stored on one day, then the one search window is opened twice: first through the
// menu action to search and jump, then through the logbook's "Suchen" button to check that it
// comes back empty.
TEST(StartupFlugSuche, MenuAndLogbookButtonOpenTheSearchAndGotoMovesTheDay)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{EncodeDateTime(2024, 2, 1, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    // Every later step reads Mainform and DataPriv, so the test stops here if the start fails.
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));

    const TDateTime tag = EncodeDate(2023, 11, 7);
    // The hit is the day's second leg: the day alone would select its first row.
    auto hin = tarv::test::PlannedEntry(1, "LH455", "MUC", "FRA", tag + 0.25, tag + 0.3);
    ASSERT_TRUE(DataPriv->SaveFlug(hin.get()));
    // The trailing 2 gives this entry the leg number 2, so it follows hin on the same day.
    auto f = tarv::test::PlannedEntry(1, "LH456", "FRA", "SFO", tag + 0.4, tag + 0.9, 2);
    ASSERT_TRUE(DataPriv->SaveFlug(f.get()));

    QAction* action = Mainform->Action(QStringLiteral("Flugeintrag suchen"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    // The button is found by its text; if several carry "Suchen", the last one found is kept.
    QPushButton* suchen = nullptr;
    for (QPushButton* b : Mainform->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Suchen"))
            suchen = b;
    ASSERT_NE(suchen, nullptr);
    EXPECT_TRUE(suchen->isEnabled());

    TFlugsuchform* erstes = nullptr;
    // The search window is modal, so action->trigger() returns only after it closes, and this
    // lambda runs inside its event loop. The ASSERT_NE inside returns from the lambda, not from
    // the test.
    QTimer::singleShot(0, [&] {
        erstes = qobject_cast<TFlugsuchform*>(QApplication::activeModalWidget());
        ASSERT_NE(erstes, nullptr);
        // "456" is part of LH456 and not of LH455, so row 0 of Suchgrid2 is expected to hold the
        // second leg.
        erstes->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("456"));
        erstes->SuchbuttonClick();
        erstes->findChild<QTableWidget*>(QStringLiteral("Suchgrid2"))->setCurrentCell(0, 0);
        // The double-click has to close the modal window, or trigger() would never return.
        erstes->SuchgridDblClick();
    });
    action->trigger();
    // After the jump, the current day is the hit's day and the logbook page is active.
    EXPECT_EQ(GAktuell().AktDay(), tag);
    EXPECT_EQ(Mainform->ActivePage(), Mainform->Page(QStringLiteral("TabFlugbuch")));
    const QModelIndex gewaehlt = Mainform->FlugbuchFrame->FlugbuchGrid->currentIndex();
    ASSERT_TRUE(gewaehlt.isValid());
    // The grid model counts flight rows one above the view's rows, hence row + 1.
    const TFlugbuchitem* zeile = Mainform->FlugbuchFrame->GridModel()->GetFlugRow(gewaehlt.row() + 1);
    ASSERT_NE(zeile, nullptr);
    EXPECT_EQ(zeile->FlugNr(), QStringLiteral("LH456"));
    // The current cell sits in the flight-number column, not in the date column.
    EXPECT_EQ(gewaehlt.column(), 1) << "the leg is picked by its flight number, not by its date's editor";

    // The same window again, with empty criteria.
    TFlugsuchform* zweites = nullptr;
    // The value starts as "?" so that a lambda that never ran fails the empty-string check.
    QString flugnr = QStringLiteral("?");
    QTimer::singleShot(0, [&] {
        zweites = qobject_cast<TFlugsuchform*>(QApplication::activeModalWidget());
        ASSERT_NE(zweites, nullptr);
        flugnr = zweites->Kriterien().FlugNr;
        zweites->reject();
    });
    suchen->click();
    // The same pointer shows that the window is kept and reused, not built again.
    EXPECT_EQ(zweites, erstes);
    // Criteria typed before do not carry over into the reopened window.
    EXPECT_EQ(flugnr, QString());
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    EndProgram();
    // Ending the program removes the FlugSuchen hook again.
    EXPECT_FALSE(WindowServices().FlugSuchen);
}
