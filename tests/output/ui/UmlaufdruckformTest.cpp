// The rotation printout dialog: the crew choice and frame sizes read from and
// written to the print settings, the list of rotations with an older one
// appended and chosen, and "Drucken" with "Vorschau" ticked showing only the
// preview of the chosen rotation.

#include "CommonIniFile.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DruckUmlaufViewModel.h"
#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "ModelUmlauf.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "ScopedInstall.h"
#include "UmlaufStoreSql.h"
#include "Umlaufdruckform.h"
#include "print/ScriptedPrintUi.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace {

// The SQL rotation store runs on the personal database opened with crew. The members fix the time,
// the profile, the airports, the print UI and the print settings the dialog starts from.
class UmlaufdruckformTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::GlobalWithCrew);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        // The store is made the rotation store the dialog reads from.
        SetUmlaufStore(store.get());
    }
    void TearDown() override
    {
        // The global pointer is cleared before the store is destroyed, and the store before its
        // database is closed.
        SetUmlaufStore(nullptr);
        store.reset();
        ClosePersonalDb();
    }
    std::unique_ptr<TSqlUmlaufStore> store;
    // Today is 17.05.2024 at 12:00; the rotation from AlterUmlauf lies 40 days earlier, on
    // 07.04.2024.
    tarv::test::FixedNow now{EncodeDateTime(2024, 5, 17, 12, 0)};
    tarv::test::ProfileScope profil{"LH"};
    tarv::test::FakeAirports airports;
    tarv::test::ScriptedPrintUi ui;
    tarv::test::ScopedValue<bool> mitCrew{Settings::Druck::MitCrew, true};
    tarv::test::ScopedValue<bool> kompakt{Settings::Druck::CrewCompact, false};
    tarv::test::ScopedValue<bool> details{Settings::Druck::Details, true};
    // Sizes are kept in thousandths of a centimetre, so 8500 is shown as 8.5 in the spin box.
    tarv::test::ScopedValue<int> breite{Settings::Druck::Umlaufbreite, 8500};
    tarv::test::ScopedValue<int> hoehe{Settings::Druck::Umlaufhoehe, 5200};
    tarv::test::ScopedValue<int> oben{Settings::Druck::RandOben, 1000};
    tarv::test::ScopedValue<int> links{Settings::Druck::RandLinks, 1000};
};

// A day trip FRA-MUC 40 days before the fixed today, not in the store.
std::unique_ptr<TUmlObj> AlterUmlauf()
{
    const TDateTime d = EncodeDate(2024, 4, 7);
    auto u = std::make_unique<TUmlObj>();
    auto* f = new TFlugbuchitem();
    f->Typ = 1;
    f->SetFlugNr(QStringLiteral("LH100"));
    f->SetVon(QStringLiteral("FRA"));
    f->SetNach(QStringLiteral("MUC"));
    f->Plan()->SetUTCStart(d + 6 * OneHour);
    f->Plan()->SetUTCEnde(d + 7 * OneHour);
    f->SetSchichtDatum(d);
    // A rotation holding the one flight from 06:00 to 07:00; its own times span the same hour.
    EXPECT_TRUE(u->AddFlug(f));
    u->Typ = 1;
    u->Datum()->SetUTCStart(d + 6 * OneHour);
    u->Datum()->SetUTCEnde(d + 7 * OneHour);
    return u;
}

}  // namespace

TEST_F(UmlaufdruckformTest, TheControlsActOnThePrintSettings)
{
    TUmlaufdruckform form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Umlauf drucken"));
    // MitCrew on with CrewCompact off selects button 2; button 1 turns on compact, button 0 turns
    // off crew.
    EXPECT_TRUE(form.RadioCrew(2)->isChecked());  // crew lists on, not compact
    EXPECT_DOUBLE_EQ(form.EditBreite()->value(), 8.5);
    EXPECT_DOUBLE_EQ(form.EditOben()->value(), 1.0);
    EXPECT_FALSE(form.Previewcheckbox()->isChecked());
    EXPECT_TRUE(form.Checkdetails()->isChecked());

    form.RadioCrew(1)->click();
    EXPECT_TRUE(Settings::Druck::MitCrew);
    EXPECT_TRUE(Settings::Druck::CrewCompact);
    form.RadioCrew(0)->click();
    EXPECT_FALSE(Settings::Druck::MitCrew);

    // Each spin box value in centimetres must be stored as thousandths: 9.5 becomes 9500, 0.7
    // becomes 700.
    struct Case {
        QDoubleSpinBox* edit;
        double cm;
        int* setting;
        int units;
    } cases[] = {{form.EditBreite(), 9.5, &Settings::Druck::Umlaufbreite, 9500},
                 {form.EditHoehe(), 8.3, &Settings::Druck::Umlaufhoehe, 8300},
                 {form.EditOben(), 0.7, &Settings::Druck::RandOben, 700},
                 {form.EditLinks(), 1.2, &Settings::Druck::RandLinks, 1200}};
    for (const Case& c : cases) {
        c.edit->setValue(c.cm);
        // setValue does not emit editingFinished, so the test emits it to store the value.
        emit c.edit->editingFinished();  // leaving the field
        EXPECT_EQ(*c.setting, c.units) << c.cm;
    }
}

TEST_F(UmlaufdruckformTest, AnOlderRotationIsListedChosenAndPreviewed)
{
    TUmlaufdruckform form;
    std::unique_ptr<TUmlObj> alt = AlterUmlauf();
    // The given rotation is appended to the store's rotations near today, of which there are none,
    // so the list holds one.
    form.Fillcombo(alt.get());
    ASSERT_EQ(form.UmlaufCombo()->count(), 1);  // the store holds none around today
    EXPECT_EQ(form.UmlaufCombo()->currentIndex(), 0);
    EXPECT_EQ(form.UmlaufCombo()->currentText(), TDruckUmlaufViewModel::CreateListEintrag(*alt));
    // The entry begins with the start date and time and the route.
    EXPECT_TRUE(form.UmlaufCombo()->currentText().startsWith(QStringLiteral("07.04.2024 06:00:00 - FRA-MUC")));

    form.Previewcheckbox()->setChecked(true);
    // With "Vorschau" ticked only the preview of the chosen rotation appears, with one page and no
    // print dialog.
    form.DruckbuttonClick();
    EXPECT_EQ(ui.Previews, 1);
    EXPECT_EQ(ui.PreviewPageCount, 1);
    EXPECT_EQ(ui.Dialogs, 0);  // only the preview
    EXPECT_FALSE(ui.PreviewImage.isNull());

    // Without a rotation chosen "Drucken" does nothing.
    form.Fillcombo(nullptr);
    // With nullptr nothing is appended, so the list is empty and the count of previews must not
    // grow.
    EXPECT_EQ(form.UmlaufCombo()->count(), 0);
    form.DruckbuttonClick();
    EXPECT_EQ(ui.Previews, 1);
}

// The crew choice and the sizes are in the settings file as soon as the
// dialog closes, by "Schliessen" or otherwise; a size typed and not yet left
// counts as shown.
TEST_F(UmlaufdruckformTest, ClosingTheDialogWritesTheCrewChoiceAndSizesAtOnce)
{
    // Makes the place of the settings file, which is removed and read back below.
    ASSERT_TRUE(InitDirectories());
    struct Fall {
        const char* Wie;
        std::function<void(TUmlaufdruckform&)> Schliesse;
    };
    const Fall faelle[] = {
        {"Schliessen",
         [](TUmlaufdruckform& f) {
             // The button is found by its text, as the dialog gives no other way to reach it.
             for (QPushButton* b : f.findChildren<QPushButton*>())
                 if (b->text() == QStringLiteral("Schliessen"))
                     b->click();
         }},
        {"window closed", [](TUmlaufdruckform& f) { f.reject(); }},
    };
    // Each way of closing starts from no settings file and the same settings, so what is read back
    // comes from this dialog only.
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.Wie);
        QFile::remove(SettingsFileName());
        Settings::Druck::MitCrew = true;
        Settings::Druck::CrewCompact = false;
        Settings::Druck::Umlaufbreite = 8500;
        TUmlaufdruckform form;
        form.show();
        form.RadioCrew(1)->click();
        // No editingFinished is emitted here, yet 9.5 must reach the file as 9500.
        form.EditBreite()->setValue(9.5);
        fall.Schliesse(form);
        EXPECT_FALSE(form.isVisible());
        // Read back from the file rather than from Settings, to show the values were written.
        const TIniFile ini(SettingsFileName());
        EXPECT_TRUE(ini.ReadBool(QStringLiteral("Druck"), QStringLiteral("MitCrew"), false));
        EXPECT_TRUE(ini.ReadBool(QStringLiteral("Druck"), QStringLiteral("CrewCompact"), false));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Druck"), QStringLiteral("Umlaufbreite"), 0), 9500);
    }
}
