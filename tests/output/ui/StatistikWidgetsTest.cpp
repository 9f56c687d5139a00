// The period strip's widgets (mode buttons and the hidden from-date) and the
// start values edited in the totals grid's column "Anfang".

#include "CommonSettingsFile.h"
#include "FlugGesamtForm.h"
#include "ScriptedDialogs.h"
#include "Statframe.h"
#include "TestEnvironment.h"
#include "Zeitraumframe.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

// The end date is set before the start date. With no mode button down, bdate shows the plain day;
// each mode then changes what the two fields show and hold.
TEST(Zeitraumframe, ModeButtonsHideTheFromDateAndToggle)
{
    // Declared first, so it is destroyed after the frame that uses it.
    tarv::test::TempRoot root;
    TZeitraumframe f;
    // The frame must be shown, or isVisible() is false for every child whatever the mode.
    f.show();
    f.SetBisdate(EncodeDate(2019, 8, 15));
    f.SetVondate(EncodeDate(2019, 1, 1));
    EXPECT_EQ(f.bdate()->text(), QStringLiteral("15.08.2019"));

    f.Monatbutton()->click();
    EXPECT_TRUE(f.Monatbutton()->isChecked());
    EXPECT_FALSE(f.Vdate()->isVisible());
    EXPECT_EQ(f.bdate()->text(), QStringLiteral("August 2019"));
    // Hiding and showing the date selection again must not bring back the from-date while month
    // mode is on.
    f.hideDateSelection();
    f.ShowDateselection();
    EXPECT_FALSE(f.Vdate()->isVisible());  // month mode keeps it hidden
    EXPECT_TRUE(f.bdate()->isVisible());

    f.QuartalButton()->click();  // another mode: the month button goes up
    EXPECT_FALSE(f.Monatbutton()->isChecked());
    EXPECT_TRUE(f.Vdate()->isVisible());
    // 15.08.2019 falls in the quarter July to September, so the period starts on 1 July.
    EXPECT_EQ(f.Vondate(), EncodeDate(2019, 7, 1));
    // The quarter goes into the name with two digits, here 03.
    EXPECT_EQ(f.CreateFilename(), QStringLiteral("tarv 2019 Q03.ics"));

    // A second click lifts the quarter button; the July to September range stays and both fields
    // show it as days.
    f.QuartalButton()->click();  // released: free range, the days shown
    EXPECT_FALSE(f.QuartalButton()->isChecked());
    EXPECT_EQ(f.Vdate()->text(), QStringLiteral("01.07.2019"));
    EXPECT_EQ(f.bdate()->text(), QStringLiteral("30.09.2019"));
}

// The date fields take typed dates; one that is no date is refused with a
// message and the field shows the period again.
TEST(Zeitraumframe, DatesCanBeTypedIn)
{
    tarv::test::TempRoot root;
    // Its Messages list gathers the refusal shown for a wrong date.
    tarv::test::ScriptedDialogs dialogs;
    TZeitraumframe f;
    f.show();
    f.SetBisdate(EncodeDate(2019, 8, 15));
    f.SetVondate(EncodeDate(2019, 1, 1));
    EXPECT_FALSE(f.Vdate()->isReadOnly());
    f.Vdate()->setFocus();
    // Selecting all first makes the typed text replace the field instead of adding to it.
    f.Vdate()->selectAll();
    QTest::keyClicks(f.Vdate(), "01.03.2019");
    QTest::keyClick(f.Vdate(), Qt::Key_Return);
    EXPECT_EQ(f.Vondate(), EncodeDate(2019, 3, 1));
    EXPECT_EQ(f.Vdate()->text(), QStringLiteral("01.03.2019"));
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    f.Monatbutton()->click();
    f.bdate()->setFocus();
    f.bdate()->selectAll();
    // In month mode one typed month sets both ends: 01.05.2020 to 31.05.2020.
    QTest::keyClicks(f.bdate(), "Mai 2020");
    QTest::keyClick(f.bdate(), Qt::Key_Return);
    EXPECT_EQ(f.Vondate(), EncodeDate(2020, 5, 1));
    EXPECT_EQ(f.Bisdate(), EncodeDate(2020, 5, 31));
    EXPECT_EQ(f.bdate()->text(), QStringLiteral("Mai 2020"));

    f.bdate()->selectAll();
    // Not a date: the period stays May 2020, the field is set back, and exactly one message quotes
    // the text.
    QTest::keyClicks(f.bdate(), "irgendwann");
    QTest::keyClick(f.bdate(), Qt::Key_Return);
    EXPECT_EQ(f.Bisdate(), EncodeDate(2020, 5, 31));
    EXPECT_EQ(f.bdate()->text(), QStringLiteral("Mai 2020"));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.startsWith("\"irgendwann\" ist kein Datum."));
}

// Each edit of a start cell in column 1 goes straight into Settings::Start. "12:30" is read as
// hours and minutes, so 12 + 30/60 = 12.5.
TEST(Statframe, StartValuesAreReadAndStored)
{
    tarv::test::TempRoot root;
    TStatframe f;
    QTableWidget* g = f.Statgrid();
    g->item(1, 1)->setText(QStringLiteral("12:30"));
    EXPECT_DOUBLE_EQ(Settings::Start::Flugstd, 12.5);
    EXPECT_EQ(g->item(1, 1)->text(), QStringLiteral("12:30"));
    // A text that is no number stores 0 and empties the cell.
    g->item(4, 1)->setText(QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(Settings::Start::PIC, 0);
    EXPECT_EQ(g->item(4, 1)->text(), QString());
    g->item(6, 1)->setText(QStringLiteral("7"));
    EXPECT_EQ(Settings::Start::Landungen, 7);
    // Only the start-value cells can be edited.
    EXPECT_FALSE(g->item(5, 1)->flags() & Qt::ItemIsEditable);
    // Column 0 holds the row labels, which cannot be edited either.
    EXPECT_FALSE(g->item(1, 0)->flags() & Qt::ItemIsEditable);
}

TEST(Statframe, ResultColumnsAndTheIncompleteNote)
{
    tarv::test::TempRoot root;
    TStatframe f;
    // Entry 0 is the total, entry 1 is the A340, entry 2 has no type and entry 3 stays empty. Only
    // the first three get a column, after the labels and "Anfang".
    TFlugCalcErgebnis e;
    e.FlugSt.resize(4);
    e.FlugSt[0].Muster = QStringLiteral("Gesamt");
    e.FlugSt[0].Flug = 150;
    e.FlugSt[1].Muster = QStringLiteral("A340");
    e.FlugSt[1].LDGMuster = QStringLiteral("A340/346");
    e.FlugSt[1].Flug = 90;
    e.FlugSt[1].LDGT90 = 2;
    e.FlugSt[2].Flug = 60;  // the row without type
    e.Fehler = 1;
    e.ErsterFehler = QStringLiteral("kaputt");
    f.ShowErgebnis(e);
    QTableWidget* g = f.Statgrid();
    ASSERT_EQ(g->columnCount(), 5);
    EXPECT_EQ(g->item(0, 3)->text(), QStringLiteral("A340"));
    // The landings in LDGT90 are shown in parentheses in row 10 of the A340 column.
    EXPECT_EQ(g->item(10, 3)->text(), QStringLiteral("(2)"));
    // The column for the row without type is headed "N.N.".
    EXPECT_EQ(g->item(0, 4)->text(), QStringLiteral("N.N."));
    EXPECT_EQ(g->item(11, 4)->text(), QString());
    // Flug = 150 of the total is shown as 02:30, that is 2 × 60 + 30.
    EXPECT_EQ(g->item(1, 2)->text(), QStringLiteral("02:30"));
    // Fehler = 1 makes the note visible and marks the result as incomplete.
    EXPECT_FALSE(f.Hinweis()->isHidden());
    EXPECT_TRUE(f.Hinweis()->text().startsWith(QStringLiteral("unvollständig")));
}

}  // namespace

namespace {

// The pages without a period hide the date selection.
TEST(FlugGesamtForm, PagesWithoutPeriodHideTheDates)
{
    tarv::test::TempRoot root;
    TFlugGesamtForm form;
    form.show();
    QTabWidget* pages = form.PageControl();
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Gesamtauswertung"));
    const QStringList titles{
        QStringLiteral("Flugstunden"),   QStringLiteral("Einsätze"),         QStringLiteral("Nightstops"),
        QStringLiteral("Detailansicht"), QStringLiteral("Gesamtauswertung"), QStringLiteral("Flugstunden"),
        QStringLiteral("Flüge"),         QStringLiteral("Kennzeichen")};
    // Goes by index with titles: only the first four pages show the period.
    const bool shown[] = {true, true, true, true, false, false, false, false};
    ASSERT_EQ(pages->count(), titles.size());
    for (int i = 0; i < pages->count(); ++i) {
        // Hidden tabs are skipped, so their titles and flags are not checked.
        if (!pages->isTabVisible(i))
            continue;
        pages->setCurrentIndex(i);
        EXPECT_EQ(pages->tabText(i), titles[i]);
        // The index is printed when it fails, because two pages share the title "Flugstunden".
        EXPECT_EQ(form.Zeitraumframe()->bdate()->isVisible(), shown[i]) << i;
    }
}

}  // namespace
