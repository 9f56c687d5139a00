// The search window: "Suchen" only with a criterion, the hits listed with an
// empty row after them, "Keine Übereinstimmung" without any, and "GOTO" making
// a hit's day the current day (nothing on the empty row).

#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "Flugsuchform.h"
#include "LogbookEntries.h"
#include "ModelAktuell.h"
#include "ModelBuchung.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace flugsuchformtest {

namespace {

// The flight runs from D + 0.5 to D + 0.8 days, that is 12:00 to 19:12, which are the times in the
// hit row below.
const TDateTime D = EncodeDate(2024, 3, 12);

class FlugsuchformTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::GlobalWithCrew);
        // The remark built below holds tagged check-in and hotel parts next to the free text
        // "Catering fehlte"; the search on "CATERING" must find the free text, and the grid must
        // show only it.
        auto f = tarv::test::PlannedEntry(1, "LH400", "FRA", "JFK", D + 0.5, D + 0.8);
        f->Muster = QStringLiteral("A340");
        // Tagged parts before the free text, as an import leaves them.
        f->Bemerkung =
            SetBemerkungPart(SetBemerkungPart(QStringLiteral("Catering fehlte"), TagCheckIn, QStringLiteral("05:10")),
                             TagHotel, QStringLiteral(" Hilton"));
        // An ASSERT in SetUp ends the test if the flight cannot be saved, so no test runs against
        // an empty logbook.
        ASSERT_TRUE(priv->SaveFlug(f.get()));
        // The current day is kept and then set to 1 June 2024, so a GOTO that works is seen as a
        // change to 12 March; TearDown restores the kept day.
        savedDay = GAktuell().AktDay();
        GAktuell().SetAktDay(EncodeDate(2024, 6, 1));
        GAktuell().SetLastModified(0);
    }
    void TearDown() override
    {
        GAktuell().SetAktDay(savedDay);
        GAktuell().SetLastModified(0);
        ClosePersonalDb();
    }
    template <class T>
    T* Child(TFlugsuchform& form, const char* name)
    {
        // EXPECT_NE instead of ASSERT_NE because gtest's ASSERT macros need a void function; a
        // missing widget fails the test with its name but still returns null.
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    tarv::test::ScriptedDialogs dialogs;
    TDateTime savedDay = 0;
};

}  // namespace

TEST_F(FlugsuchformTest, SearchNeedsACriterionAndTypedTextIsUpperCase)
{
    TFlugsuchform form;
    auto* suchen = Child<QPushButton>(form, "Suchbutton");
    EXPECT_FALSE(suchen->isEnabled());
    auto* muster = Child<QLineEdit>(form, "Edit7");
    muster->setFocus();
    // insert() does not emit textEdited, so the signal is emitted by hand; the handler turns "a3"
    // into "A3" and enables Suchen.
    muster->insert(QStringLiteral("a3"));
    emit muster->textEdited(muster->text());
    EXPECT_EQ(muster->text(), QStringLiteral("A3"));
    EXPECT_TRUE(suchen->isEnabled());
    muster->clear();
    EXPECT_FALSE(suchen->isEnabled());
    // A ticked box alone counts as a criterion; Clearbutton then unticks it and disables Suchen
    // again.
    Child<QCheckBox>(form, "CheckDH")->setChecked(true);
    EXPECT_TRUE(suchen->isEnabled());
    Child<QPushButton>(form, "Clearbutton")->click();
    EXPECT_FALSE(Child<QCheckBox>(form, "CheckDH")->isChecked());
    EXPECT_FALSE(suchen->isEnabled());
}

TEST_F(FlugsuchformTest, ListsTheHitsAndGoesToTheDayOfTheChosenOne)
{
    TFlugsuchform form;
    auto* grid = Child<QTableWidget>(form, "Suchgrid2");
    // The criterion is upper case while the remark is mixed case, so the hit shows that the text
    // search ignores case.
    Child<QLineEdit>(form, "Edit4")->setText(QStringLiteral("CATERING"));
    Child<QPushButton>(form, "Suchbutton")->click();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    ASSERT_EQ(grid->rowCount(), 1);  // the hit, no empty row below it
    EXPECT_EQ(Child<QLabel>(form, "GefLabel")->text(), QStringLiteral("1"));
    QStringList zeile;
    for (int c = 0; c < grid->columnCount(); ++c)
        zeile << (grid->item(0, c) ? grid->item(0, c)->text() : QString());
    // The remark as the logbook grid shows it: its free text, no tags, no separators.
    EXPECT_EQ(zeile,
              QStringList({"12.03.24 Di", "LH400", "FRA", "12:00", "19:12", "JFK", "A340", "", "", "Catering fehlte"}));

    // Without a chosen hit "GOTO" leads nowhere.
    grid->setCurrentCell(-1, -1);
    // With no current cell GOTO leaves the current day at 1 June.
    Child<QPushButton>(form, "GotoButton")->click();
    EXPECT_EQ(GAktuell().AktDay(), EncodeDate(2024, 6, 1));

    grid->setCurrentCell(0, 0);
    Child<QPushButton>(form, "GotoButton")->click();
    EXPECT_EQ(GAktuell().AktDay(), D);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // Accepting the dialog clears the hits: Gefunden() drops to 0 and the grid to no rows.
    EXPECT_EQ(form.Gefunden(), 0);  // closing frees the hits
    EXPECT_EQ(grid->rowCount(), 0);
}

TEST_F(FlugsuchformTest, NoHitIsSaidAndAFailureShownWithItsCause)
{
    TFlugsuchform form;
    Child<QLineEdit>(form, "Edit3")->setText(QStringLiteral("MUC"));
    Child<QPushButton>(form, "Suchbutton")->click();
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Keine Übereinstimmung"));
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Suchen"));
    EXPECT_EQ(Child<QTableWidget>(form, "Suchgrid2")->rowCount(), 0);

    // Dropping the crew table makes the next search fail, and the message shown must contain the
    // table's name.
    QSqlQuery(priv->Connection()).exec(QStringLiteral("drop table crew"));
    Child<QLineEdit>(form, "Edit5")->setText(QStringLiteral("X"));
    Child<QPushButton>(form, "Suchbutton")->click();
    ASSERT_EQ(dialogs.Messages.size(), 2);
    EXPECT_TRUE(dialogs.Messages[1].message.contains(QStringLiteral("crew")))
        << dialogs.Messages[1].message.toStdString();
}

}  // namespace flugsuchformtest
