/*
 * Runs the print dialog for a rotation. It offers a list of rotations, a crew-list choice, size
 * and margin fields, and detail and preview switches. The form is kept in GUmlaufForm and reused;
 * each ShowUmlaufdruckform call loads the Settings::Druck values into the controls, refills the
 * combo and shows the form modally. Size fields write to the settings in thousandths of a
 * centimetre when left and again in done. The crew choice is stored on click and the detail switch
 * on printing; printing and closing save the settings.
 */
#include "Umlaufdruckform.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "ModelUmlauf.h"
#include "MyPreview.h"
#include "Seams.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

namespace {

// Null until the form is first made and again after it is deleted, which makes ShowUmlaufdruckform
// build a new one.
QPointer<TUmlaufdruckform> GUmlaufForm;

}  // namespace

const QString TUmlaufdruckform::LeerText =
    QStringLiteral("Kein Umlauf im Zeitraum – bitte im Flugbuch oder im Dienstplan einen Umlauf wählen.");

TUmlaufdruckform::TUmlaufdruckform(QWidget* parent) : QDialog(parent), FPreview(new TMyPreview(this))
{
    setObjectName(QStringLiteral("Umlaufdruckform"));
    setWindowTitle(QStringLiteral("Umlauf drucken"));
    FPreview->SetMaseinheit(TMasEinheit::umCentimeter);
    FPreview->SetDrawMargins(false);

    FCombo = new QComboBox(this);
    FCombo->setObjectName(QStringLiteral("UmlaufCombo"));
    FCombo->setMinimumContentsLength(50);
    FLeer = new QLabel(LeerText, this);
    FLeer->setObjectName(QStringLiteral("LeerLabel"));
    FLeer->setWordWrap(true);
    FLeer->hide();

    auto* crew = new QGroupBox(QStringLiteral("Crewlisten"), this);
    auto* c = new QVBoxLayout(crew);
    const char* const crewText[3] = {"ohne Crewlisten", "Crewliste Kompakt", "Crewliste Komplett"};
    // The three radio buttons share the group box as parent, so Qt makes them mutually exclusive;
    // index 0 means no crew list, 1 compact and 2 complete, the order that FormActivate and
    // RadioCrewClick rely on.
    for (int i = 0; i < 3; ++i) {
        FRadio[i] = new QRadioButton(QString::fromUtf8(crewText[i]), crew);
        connect(FRadio[i], &QRadioButton::clicked, this, &TUmlaufdruckform::RadioCrewClick);
        c->addWidget(FRadio[i]);
    }

    auto* begrenzung = new QGroupBox(QStringLiteral("Begrenzung"), this);
    auto* b = new QFormLayout(begrenzung);
    FBreite = Edit(QStringLiteral("EditBreite"), Settings::Druck::Umlaufbreite);
    FHoehe = Edit(QStringLiteral("EditHoehe"), Settings::Druck::Umlaufhoehe);
    b->addRow(QStringLiteral("Breite (cm)"), FBreite);
    b->addRow(QStringLiteral("Höhe (cm)"), FHoehe);
    auto* rand = new QGroupBox(QStringLiteral("Seitenrand"), this);
    auto* r = new QFormLayout(rand);
    FOben = Edit(QStringLiteral("EditOben"), Settings::Druck::RandOben);
    FLinks = Edit(QStringLiteral("EditLinks"), Settings::Druck::RandLinks);
    r->addRow(QStringLiteral("Oben (cm)"), FOben);
    r->addRow(QStringLiteral("Links (cm)"), FLinks);

    auto* gruppen = new QHBoxLayout;
    gruppen->addWidget(crew);
    gruppen->addWidget(begrenzung);
    gruppen->addWidget(rand);

    FDetails = new QCheckBox(QStringLiteral("mit Details"), this);
    FVorschau = new QCheckBox(QStringLiteral("Vorschau"), this);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(FDetails);
    knoepfe->addWidget(FVorschau);
    knoepfe->addStretch(1);
    auto* setup = new QPushButton(QStringLiteral("Setup"), this);
    connect(setup, &QPushButton::clicked, this, &TUmlaufdruckform::BitBtn1Click);
    knoepfe->addWidget(setup);
    FDruckbutton = new QPushButton(QStringLiteral("Drucken"), this);
    FDruckbutton->setDefault(true);
    connect(FDruckbutton, &QPushButton::clicked, this, &TUmlaufdruckform::DruckbuttonClick);
    knoepfe->addWidget(FDruckbutton);
    auto* schliessen = new QPushButton(QStringLiteral("Schliessen"), this);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::accept);
    knoepfe->addWidget(schliessen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FCombo);
    layout->addWidget(FLeer);
    layout->addLayout(gruppen);
    layout->addLayout(knoepfe);
    FormActivate();
}

TUmlaufdruckform::~TUmlaufdruckform() = default;

// Makes a centimetre field with one decimal from 0 to 99 and ties it to an int setting; the
// setting must outlive the form, because the lambda and FGroessen keep its address.
QDoubleSpinBox* TUmlaufdruckform::Edit(const QString& aName, int& aSetting)
{
    auto* e = new QDoubleSpinBox(this);
    e->setObjectName(aName);
    e->setDecimals(1);
    e->setSingleStep(0.1);
    e->setRange(0, 99);
    // Leaving the field stores the centimetres in page units.
    connect(e, &QDoubleSpinBox::editingFinished, this, [e, &aSetting] { aSetting = Einheiten(*e); });
    FGroessen.emplace_back(e, &aSetting);
    return e;
}

int TUmlaufdruckform::Einheiten(const QDoubleSpinBox& aEdit)
{
    // Rounded, so that 8.3 cm is 8300 and not 8299.
    return static_cast<int>(std::lround(aEdit.value() * 1000));
}

// Writes every size field to its setting once more, whichever way the dialog closes, and then
// saves.
void TUmlaufdruckform::done(int aErgebnis)
{
    for (const auto& [edit, setting] : FGroessen)
        *setting = Einheiten(*edit);
    SaveSettingsNow();  // the choices survive a program that ends abnormally
    QDialog::done(aErgebnis);
}

void TUmlaufdruckform::FormActivate()
{
    // The settings hold thousandths of a centimetre, so 8300 shows as 8.3; setValue does not fire
    // editingFinished, so loading writes nothing back.
    FBreite->setValue(Settings::Druck::Umlaufbreite / 1000.0);
    FHoehe->setValue(Settings::Druck::Umlaufhoehe / 1000.0);
    FOben->setValue(Settings::Druck::RandOben / 1000.0);
    FLinks->setValue(Settings::Druck::RandLinks / 1000.0);
    const int crew = !Settings::Druck::MitCrew ? 0 : Settings::Druck::CrewCompact ? 1 : 2;
    FRadio[crew]->setChecked(true);
    FDetails->setChecked(Settings::Druck::Details);
}

void TUmlaufdruckform::RadioCrewClick()
{
    // Reverses FormActivate's mapping: index 0 clears MitCrew, 1 sets both flags, and 2 sets
    // MitCrew and clears CrewCompact.
    const int index = FRadio[2]->isChecked() ? 2 : FRadio[1]->isChecked() ? 1 : 0;
    Settings::Druck::MitCrew = index > 0;
    Settings::Druck::CrewCompact = index == 1;
}

void TUmlaufdruckform::Fillcombo(TUmlObj* aUml)
{
    FCombo->clear();
    // The rotation of the last run belongs to the list replaced here.
    FDruck.Umlauf = nullptr;
    InitFormatSettings();
    try {
        TDruckUmlaufViewModel& vm = FDruck.ViewModel();
        for (TUmlObj* u : vm.GetUmlaufList(aUml).Items())
            FCombo->addItem(TDruckUmlaufViewModel::CreateListEintrag(*u));
        // Without a rotation given (or found) the first one is chosen, so that
        // "Drucken" always has one while the list holds any.
        const int index = vm.GetItemIndex(aUml);
        FCombo->setCurrentIndex(index >= 0 ? index : 0);
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Umlauf drucken"),
                                   tarv::DialogIcon::Error);
    }
    // An empty list, which can also follow an error during the fill, shows the hint text and
    // disables Drucken.
    const bool leer = FCombo->count() == 0;
    FLeer->setVisible(leer);
    FDruckbutton->setEnabled(!leer);
}

void TUmlaufdruckform::DruckbuttonClick()
{
    Settings::Druck::Details = FDetails->isChecked();
    SaveSettingsNow();  // the choices of the printout confirmed
    // The rotation is looked up by the combo's current index; when that yields none, nothing is
    // printed, although the settings were already saved.
    TUmlObj* uml = FDruck.ViewModel().GetUmlauf(FCombo->currentIndex());
    if (!uml)
        return;
    FDruck.Umlauf = uml;
    FDruck.Details = Settings::Druck::Details;
    // The crew mode comes from the settings set by the radio buttons, not from the buttons
    // themselves.
    FDruck.Crew = !Settings::Druck::MitCrew      ? TCrewDruck::Ohne
                  : Settings::Druck::CrewCompact ? TCrewDruck::Kompakt
                                                 : TCrewDruck::Komplett;
    try {
        // The state of the Vorschau box is passed to Run together with the preview; errors of the
        // run are shown and the dialog stays open.
        FDruck.Run(*FPreview, FVorschau->isChecked());
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Fehler"), tarv::DialogIcon::Error);
    }
}

void TUmlaufdruckform::BitBtn1Click()
{
    // The page setup changes the preview's printer directly, so its choices hold for the form's
    // later prints.
    QPageSetupDialog dlg(&FPreview->Printer(), this);
    dlg.exec();
}

int ShowUmlaufdruckform(QWidget* aParent, TUmlObj* aUml)
{
    if (!GUmlaufForm)
        GUmlaufForm = new TUmlaufdruckform(aParent);
    // Reloads the controls from the settings on each showing; the parent given on the first call
    // remains the form's parent.
    GUmlaufForm->FormActivate();
    GUmlaufForm->Fillcombo(aUml);
    return GUmlaufForm->exec();
}

TUmlaufdruckform* Umlaufdruckform()
{
    return GUmlaufForm;
}

void FreeUmlaufdruckform()
{
    delete GUmlaufForm.data();
}
