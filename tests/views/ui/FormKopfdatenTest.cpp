// The logbook header dialog: what it shows and when it lets the user go.

#include "FormKopfdaten.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

// Code and display name of each airline. The fifth entry, "Sonstige", has an empty code.
const QList<TFirmaEintrag> Firmen = {
    {"LH", "Lufthansa"}, {"CFG", "Condor"}, {"LCAG", "LH-Cargo"}, {"CIB", "Condor-Berlin"}, {"", "Sonstige"}};

}  // namespace

TEST(FormKopfdaten, ShowsTheSettingsAndReturnsTheInput)
{
    tarv::test::ScriptedDialogs dialogs;
    TFormKopfdaten form(Firmen);
    EXPECT_EQ(form.ComboFirma()->count(), 5);
    // The combo is chosen by code, so "CFG" selects "Condor".
    form.ShowValues({"CFG", "12345", "Anna", "Berg"});
    EXPECT_EQ(form.ComboFirma()->currentText(), QStringLiteral("Condor"));
    EXPECT_EQ(form.PkNrEdit()->text(), QStringLiteral("12345"));
    // An unknown airline leaves the selection as it was.
    form.ShowValues({"XYZ", "", "", ""});
    EXPECT_EQ(form.ComboFirma()->currentText(), QStringLiteral("Condor"));
    // Index 4 is "Sonstige", whose empty code comes back as a null Firma.
    form.ComboFirma()->setCurrentIndex(4);
    EXPECT_EQ(form.Values().Firma, QString());
}

TEST(FormKopfdaten, InputCheckKeepsTheDialogOpenUntilValid)
{
    tarv::test::ScriptedDialogs dialogs;
    TFormKopfdaten form(Firmen);
    // Each row gives the combo index (-1 means none chosen), the field texts and the caption of
    // the expected message. With Condor an empty staff number passes and a first name alone is
    // enough; Lufthansa and LH-Cargo require the staff number.
    const struct {
        int firma;
        QString pknr, vorname, name, caption;  // empty caption: accepted
    } cases[] = {
        {-1, "1", "Anna", "Berg", "Firma"}, {1, "", "", "", "Name"}, {0, "", "Anna", "Berg", "PkNr"},
        {2, "", "Anna", "", "PkNr"},        {1, "", "Anna", "", ""},  // Condor without staff number, first name alone
        {0, "123", "", "Berg", ""},
    };
    for (const auto& c : cases) {
        dialogs.Messages.clear();
        form.ComboFirma()->setCurrentIndex(c.firma);
        form.PkNrEdit()->setText(c.pknr);
        form.VornameEdit()->setText(c.vorname);
        form.NachnameEdit()->setText(c.name);
        // accept runs the check. A refused input leaves the dialog visible and shows one message.
        form.open();
        form.accept();
        if (c.caption.isEmpty()) {
            EXPECT_FALSE(form.isVisible());
            EXPECT_TRUE(dialogs.Messages.isEmpty());
        } else {
            EXPECT_TRUE(form.isVisible()) << c.caption.toStdString();
            ASSERT_EQ(dialogs.Messages.size(), 1);
            EXPECT_EQ(dialogs.Messages[0].caption, c.caption);
        }
        form.hide();
    }
}

TEST(FormKopfdaten, CancelEscapeAndTheCloseBoxAreCheckedTooAndChangeNothing)
{
    tarv::test::ScriptedDialogs dialogs;
    TFormKopfdaten form(Firmen);
    // No name is given, so every way out is refused at first.
    form.ShowValues({"CFG", "", "", ""});  // a new logbook: no name yet
    const auto leave = [&form](int way) {
        if (way == 0)
            form.reject();  // "Abbrechen"
        else if (way == 1)
            QTest::keyClick(form.VornameEdit(), Qt::Key_Escape);
        else
            form.close();  // the close box
    };
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        dialogs.Messages.clear();
        form.NachnameEdit()->clear();
        form.open();
        // The dialog is made active and the first-name field focused so the Escape key reaches the
        // dialog.
        QApplication::setActiveWindow(&form);
        form.VornameEdit()->setFocus();
        leave(way);
        EXPECT_TRUE(form.isVisible());
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Geben Sie bitte Ihren Namen an."));
        EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Name"));

        // With a name the same way out closes, as cancelled.
        form.NachnameEdit()->setText("Berg");
        // With a surname present, the same way out closes the dialog as rejected and asks nothing
        // more.
        leave(way);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(dialogs.Messages.size(), 1);
    }

    // EditStammdaten cancelled: the values stay as they were.
    TKopfdaten v{"CFG", "1", "Alt", "Wert"};
    // EditStammdaten runs the dialog modally. This timer fires inside that wait and rejects the
    // dialog.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            static_cast<QDialog*>(w)->reject();
    });
    EXPECT_FALSE(EditStammdaten(v, Firmen));
    EXPECT_EQ(v.Vorname, QStringLiteral("Alt"));
    EXPECT_EQ(v.Firma, QStringLiteral("CFG"));
    // The one message left is from the loop's last pass. v has the surname "Wert", so cancelling
    // here shows none.
    EXPECT_EQ(dialogs.Messages.size(), 1);
}

TEST(FormKopfdaten, StaffNumberHintSaysWhatTheCheckDemands)
{
    tarv::test::ScriptedDialogs dialogs;
    TFormKopfdaten form(Firmen);
    // Runs every airline with an empty staff number and the first name "Anna", and compares
    // CheckInput's verdict with the field's placeholder text.
    for (int firma = 0; firma < Firmen.size(); ++firma) {
        SCOPED_TRACE(firma);
        form.ComboFirma()->setCurrentIndex(firma);
        form.PkNrEdit()->clear();
        form.VornameEdit()->setText("Anna");
        dialogs.Messages.clear();
        const bool accepted = form.CheckInput();
        // An empty staff number is refused exactly where the hint does not offer "oder leer".
        EXPECT_EQ(form.PkNrEdit()->placeholderText(),
                  accepted ? QStringLiteral("PKNr oder leer") : QStringLiteral("PKNr"));
    }
}
