// The profile page as typed into: the expiry dates and the staff number keep
// what is stored unless the user enters a valid value.

#include "CommonSettingsFile.h"
#include "DateTyping.h"
#include "Profilframe.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

namespace {

void Fokus(QLineEdit* aEdit, QEvent::Type aTyp)
{
    QFocusEvent e(aTyp, Qt::TabFocusReason);
    QApplication::sendEvent(aEdit, &e);
}

void Verlassen(QLineEdit* aEdit)
{
    Fokus(aEdit, QEvent::FocusOut);
}

// Typed over the field's text from its first position, as a user does in the date mask.
void Tippen(QLineEdit* aEdit, const QString& aText)
{
    Fokus(aEdit, QEvent::FocusIn);
    if (aText.size() < 8)
        aEdit->clear();
    aEdit->setCursorPosition(0);
    QTest::keyClicks(aEdit, aText);
}

}  // namespace

TEST(Profilframe, ExpiryDatesKeepTheStoredDateUntilAValidOneIsTyped)
{
    tarv::test::TempRoot root;
    tarv::test::FixedNow now(EncodeDateTime(2025, 1, 10, 12, 0));
    tarv::test::ScriptedDialogs dialogs;
    Settings::Termine::Medical = EncodeDate(2025, 3, 1);
    TProfilframe page;
    page.SetDaten();
    QLineEdit* medical = nullptr;
    for (const TProfilframe::TDateField& f : page.DateFields())
        if (f.Setting == &Settings::Termine::Medical)
            medical = f.Edit;
    ASSERT_TRUE(medical);
    EXPECT_EQ(medical->text(), "01.03.2025");

    // Typing passes through other dates (31.03.2025 on the way to 31.02.2025):
    // what counts is the field's text when the user leaves it.
    struct Case {
        const char* getippt;
        TDateTime gespeichert;
        bool gemeldet;
        const char* danach;  // the field's text after leaving it
    };
    const QList<Case> cases = {
        {"31022025", EncodeDate(2025, 3, 1), true, "01.03.2025"},  // no such day
        {"1508", EncodeDate(2025, 3, 1), true, "01.03.2025"},      // typed half
        {"15082026", EncodeDate(2026, 8, 15), false, "15.08.2026"},
        {"30022026", EncodeDate(2026, 8, 15), true, "15.08.2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.getippt);
        dialogs.Messages.clear();
        Tippen(medical, QString::fromLatin1(c.getippt));
        Verlassen(medical);
        EXPECT_EQ(Settings::Termine::Medical, c.gespeichert);
        EXPECT_EQ(medical->text(), QString::fromLatin1(c.danach));
        ASSERT_EQ(dialogs.Messages.size(), c.gemeldet ? 1 : 0);
        if (c.gemeldet) {
            EXPECT_TRUE(dialogs.Messages[0].message.contains("kein gültiges Datum"));
            EXPECT_TRUE(dialogs.Messages[0].message.contains("Medical bis bleibt " + QString::fromLatin1(c.danach)));
        }
    }
    // An emptied field is no date: nothing is due.
    dialogs.Messages.clear();
    Fokus(medical, QEvent::FocusIn);
    medical->clear();
    Verlassen(medical);
    EXPECT_EQ(Settings::Termine::Medical, 0);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    Settings::Termine::Medical = 0;
}

// The career dates are typed whole, key by key.
TEST(Profilframe, CareerDatesAreTakenAsTyped)
{
    tarv::test::TempRoot root;
    tarv::test::FixedNow now(EncodeDateTime(2026, 5, 12, 12, 0));
    tarv::test::ScriptedDialogs dialogs;
    TProfilframe page;
    page.SetDaten();
    for (QDateEdit* d : {page.DateFirma, page.DatePosition, page.DateMuster})
        tarv::test::ExpectDatesTypedWhole(d, dialogs);
}

TEST(Profilframe, AnEmptiedStaffNumberStaysEmpty)
{
    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    Settings::User::PKNr = QStringLiteral("0004711");
    TProfilframe page;
    page.SetDaten();
    page.EditPkNr->selectAll();
    QTest::keyClick(page.EditPkNr, Qt::Key_Delete);
    EXPECT_EQ(Settings::User::PKNr, "");
    Verlassen(page.EditPkNr);
    EXPECT_EQ(Settings::User::PKNr, "");
    EXPECT_EQ(page.EditPkNr->text(), "");
    // A number typed is still padded.
    QTest::keyClicks(page.EditPkNr, "ab12");
    Verlassen(page.EditPkNr);
    EXPECT_EQ(Settings::User::PKNr, "000AB12");
    Settings::User::PKNr.clear();
}
