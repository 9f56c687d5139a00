// The logbook header dialog: what it shows and when it lets the user go.

#include "FormKopfdaten.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>

namespace {

const QList<TFirmaEintrag> Firmen = {
    {"LH", "Lufthansa"}, {"CFG", "Condor"}, {"LCAG", "LH-Cargo"}, {"CIB", "Condor-Berlin"}, {"", "Sonstige"}};

}  // namespace

TEST(FormKopfdaten, ShowsTheSettingsAndReturnsTheInput)
{
    tarv::test::ScriptedDialogs dialogs;
    TFormKopfdaten form(Firmen);
    EXPECT_EQ(form.ComboFirma()->count(), 5);
    form.ShowValues({"CFG", "12345", "Anna", "Berg"});
    EXPECT_EQ(form.ComboFirma()->currentText(), QStringLiteral("Condor"));
    EXPECT_EQ(form.PkNrEdit()->text(), QStringLiteral("12345"));
    // An unknown airline leaves the selection as it was.
    form.ShowValues({"XYZ", "", "", ""});
    EXPECT_EQ(form.ComboFirma()->currentText(), QStringLiteral("Condor"));
    form.ComboFirma()->setCurrentIndex(4);
    EXPECT_EQ(form.Values().Firma, QString());
}

TEST(FormKopfdaten, InputCheckKeepsTheDialogOpenUntilValid)
{
    tarv::test::ScriptedDialogs dialogs;
    TFormKopfdaten form(Firmen);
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
        form.open();
        form.reject();  // Cancel passes the same check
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
