/*
 * Builds the settings dialog as three tabs over a TEinstellViewModel that holds the values.
 * ShowEinstellForm makes the dialog once, keeps it in a guarded pointer and, on each call, runs
 * ShowPage: the model reloads, FillControls copies its values into the controls, and exec shows
 * the dialog modal. On OK, ReadControls copies the controls back and the model's Ok stores them;
 * if Ok throws, the dialog stays open. The colour buttons and the skin combo write to the model at
 * once, not only on OK.
 */
#include "Einstellform.h"

#include "CommonUtils.h"
#include "SkinManager.h"
#include "ViewModelEinstell.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// QPointer becomes null when the dialog is deleted, for example together with its parent, so the
// next call builds a new dialog instead of using a freed one.
QPointer<TEinstellForm> EinstellForm;

// Unpacks an int with red in the low byte, then green, then blue: 0x0000FF gives red 255 and
// 0x00FF00 gives green 255. Bits above the third byte are ignored.
QColor IntToColor(int v)
{
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}
}  // namespace

TEinstellForm::TEinstellForm(QWidget* parent) : QDialog(parent), FViewModel(new TEinstellViewModel(this))
{
    setObjectName(QStringLiteral("EinstellForm"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    auto* main = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    main->addWidget(FPages);

    // Page 0: access to the crew systems.
    auto* cra = new QWidget(FPages);
    auto* craLayout = new QVBoxLayout(cra);
    auto* pkRow = new QFormLayout();
    FPKEdit = new QLineEdit(cra);
    FPKEdit->setObjectName(QStringLiteral("PKEdit"));
    FPKEdit->setReadOnly(true);  // the staff number is changed on the profile page
    pkRow->addRow(QStringLiteral("PkNr"), FPKEdit);
    craLayout->addLayout(pkRow);
    FRadioEbase2Go = new QRadioButton(QStringLiteral("eBase2Go"), cra);
    FRadioLHIntern = new QRadioButton(QStringLiteral("LH-Intern (nur Management)"), cra);
    FRadioOpenAPI = new QRadioButton(QStringLiteral("OpenAPI (neuer Zugang)"), cra);
    FRadioEbase2Go->setObjectName(QStringLiteral("RadioEbase2Go"));
    FRadioLHIntern->setObjectName(QStringLiteral("RadioLHIntern"));
    FRadioOpenAPI->setObjectName(QStringLiteral("RadioOpenAPI"));
    craLayout->addWidget(FRadioEbase2Go);
    craLayout->addWidget(FRadioLHIntern);
    craLayout->addWidget(FRadioOpenAPI);
    FCheckLangCrew = new QCheckBox(QStringLiteral("Lange Crewlisten"), cra);
    FCheckLangCrew->setObjectName(QStringLiteral("CheckLangCrew"));
    // The box is hidden but is still filled and read, so its setting keeps its value through OK.
    FCheckLangCrew->hide();
    craLayout->addWidget(FCheckLangCrew);
    craLayout->addStretch(1);
    FPages->addTab(cra, QStringLiteral("CRA"));

    // Page 1: program options.
    auto* prog = new QWidget(FPages);
    auto* progLayout = new QVBoxLayout(prog);
    // Each group box gets its own vertical layout; check() adds its boxes to that layout through
    // layout().
    auto group = [&](const QString& caption) {
        auto* g = new QGroupBox(caption, prog);
        new QVBoxLayout(g);
        progLayout->addWidget(g);
        return g;
    };
    auto check = [](QGroupBox* g, const QString& name, const QString& caption) {
        auto* c = new QCheckBox(caption, g);
        c->setObjectName(name);
        g->layout()->addWidget(c);
        return c;
    };
    QGroupBox* start = group(QStringLiteral("Programmstart"));
    FCheckHinweis = check(start, QStringLiteral("checkboxHinweis"), QStringLiteral("Hinweise einblenden"));
    FCheckStartbild = check(start, QStringLiteral("Checkboxstartbild"), QStringLiteral("Startbild anzeigen"));
    QGroupBox* hinweise = group(QStringLiteral("Hinweise"));
    FCheckTermin = check(hinweise, QStringLiteral("CheckboxTermin"), QStringLiteral("Termine überprüfen"));
    FCheckGeburtstag = check(hinweise, QStringLiteral("CheckboxGeburtstag"), QStringLiteral("Geburtstage überprüfen"));
    FCheckRequest =
        check(hinweise, QStringLiteral("CheckboxRequesttermine"), QStringLiteral("Requesttermine anzeigen"));
    QGroupBox* auto_ = group(QStringLiteral("Automatik"));
    FCheckLandung =
        check(auto_, QStringLiteral("CheckboxLandung"), QStringLiteral("Landungen aus LLEG automatisch eintragen"));
    FCheckUpdate = check(auto_, QStringLiteral("CheckboxUpdate"), QStringLiteral("Nach Updates suchen"));
    auto* serverRow = new QFormLayout();
    FUpdateServerEdit = new QLineEdit(auto_);
    FUpdateServerEdit->setObjectName(QStringLiteral("EditUpdateServer"));
    FUpdateServerEdit->setPlaceholderText(QStringLiteral("https://host[:port]"));
    serverRow->addRow(QStringLiteral("Update-Server"), FUpdateServerEdit);
    auto* serverHint = new QLabel(QStringLiteral("Leer: Es wird nicht nach Updates gesucht."), auto_);
    serverHint->setObjectName(QStringLiteral("LabelUpdateServer"));
    serverRow->addRow(QString(), serverHint);
    static_cast<QVBoxLayout*>(auto_->layout())->addLayout(serverRow);
    progLayout->addStretch(1);
    FPages->addTab(prog, QStringLiteral("Programm"));

    // Page 2: colours and skin.
    auto* farb = new QWidget(FPages);
    auto* farbLayout = new QVBoxLayout(farb);
    auto* skinRow = new QHBoxLayout();
    skinRow->addWidget(new QLabel(QStringLiteral("Layout auswählen"), farb));
    FSkinCombo = new QComboBox(farb);
    FSkinCombo->setObjectName(QStringLiteral("sComboBox1"));
    FSkinCombo->setMinimumWidth(220);
    skinRow->addWidget(FSkinCombo, 1);
    farbLayout->addLayout(skinRow);
    auto* skinRow2 = new QHBoxLayout();
    FCheckSkin = new QCheckBox(QStringLiteral("Layout speichern"), farb);
    FCheckSkin->setObjectName(QStringLiteral("checkskin"));
    FCheckSkin->setChecked(true);
    auto* reset = new QPushButton(QStringLiteral("Reset Default Layout"), farb);
    reset->setObjectName(QStringLiteral("resetbutton"));
    skinRow2->addWidget(FCheckSkin);
    skinRow2->addStretch(1);
    skinRow2->addWidget(reset);
    farbLayout->addLayout(skinRow2);
    auto* grid = new QGridLayout();
    const QStringList captions = TEinstellViewModel::FarbCaptions();
    // Object names of the colour buttons, in the order of the model's colours; the list needs at
    // least FarbCount entries, as FPicker does.
    static const char* const names[] = {"CSSim",       "CSUrlaub", "CSTeilzeit", "CSEM",    "CSDienst",
                                        "CSSBRES",     "CSOFF",    "CSMED",      "CSKrank", "CSUBUrlaub",
                                        "CSSonstiges", "CSUmlauf", "CSLayover"};
    for (int i = 0; i < TEinstellViewModel::FarbCount; ++i) {
        auto* b = new QPushButton(farb);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setFixedSize(48, 22);
        FPicker[i] = b;
        // Seven rows per pair of columns: colour i goes to row i % 7, with its label in column (i
        // / 7) * 2 and its button beside it, so colour 9 sits in row 2, columns 2 and 3.
        grid->addWidget(new QLabel(captions[i], farb), i % 7, (i / 7) * 2);
        grid->addWidget(b, i % 7, (i / 7) * 2 + 1);
        // The colour dialog opens at the model's current colour; a cancelled dialog returns an
        // invalid colour and changes nothing.
        connect(b, &QPushButton::clicked, this, [this, i] {
            const QColor c = QColorDialog::getColor(IntToColor(FViewModel->Farben[i]), this);
            if (c.isValid())
                SetPickerColor(i, TEinstellViewModel::ColorToInt(c.red(), c.green(), c.blue()));
        });
    }
    farbLayout->addLayout(grid);
    farbLayout->addStretch(1);
    FPages->addTab(farb, QStringLiteral("Farben/Layout"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOk"));
    main->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The model's callback replaces the application's palette with the skin manager's and repaints
    // every top-level window.
    FViewModel->OnSkinApplied = [] {
        QApplication::setPalette(sSkinManager1().Palette());
        for (QWidget* w : QApplication::topLevelWidgets())
            w->update();
    };
    // FFilling keeps the refill in FillControls from counting as a user choice; clear() sends
    // index -1, and that is ignored too.
    connect(FSkinCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (FFilling || index < 0)
            return;
        FViewModel->SkinIndex = index;
        FViewModel->SkinChange(FSkinCombo->itemText(index));
    });
    // Reset changes the model, so the controls are filled from it again.
    connect(reset, &QPushButton::clicked, this, [this] {
        FViewModel->Reset();
        FillControls();
    });
}

void TEinstellForm::SetPickerColor(int i, int aValue)
{
    FViewModel->Farben[i] = aValue;
    // The button shows its colour as a style-sheet background; name() gives the form #rrggbb.
    FPicker[i]->setStyleSheet(QStringLiteral("background-color: %1").arg(IntToColor(aValue).name()));
}

void TEinstellForm::FillControls()
{
    // FFilling is held for the whole fill, so the combo's signals cannot write back to the model
    // halfway through.
    FFilling = true;
    TEinstellViewModel* vm = FViewModel;
    FSkinCombo->clear();
    FSkinCombo->addItems(vm->SkinNames);
    FSkinCombo->setCurrentIndex(vm->SkinIndex);
    // This also writes the same values back into the model's Farben, because SetPickerColor sets
    // both.
    for (int i = 0; i < TEinstellViewModel::FarbCount; ++i)
        SetPickerColor(i, vm->Farben[i]);
    FPKEdit->setText(vm->PKNr);
    // The three buttons share the page as parent and so are exclusive; if Zugang is one of the
    // three values, exactly that button ends up checked.
    FRadioLHIntern->setChecked(vm->Zugang == TEinstellViewModel::LHIntern);
    FRadioOpenAPI->setChecked(vm->Zugang == TEinstellViewModel::OpenAPI);
    FRadioEbase2Go->setChecked(vm->Zugang == TEinstellViewModel::Ebase2Go);
    FCheckLangCrew->setChecked(vm->LangCrew);
    FCheckHinweis->setChecked(vm->Hinweis);
    FCheckStartbild->setChecked(vm->Startbild);
    FCheckTermin->setChecked(vm->Termine);
    FCheckGeburtstag->setChecked(vm->Geburtstag);
    FCheckRequest->setChecked(vm->Request);
    FCheckLandung->setChecked(vm->AutoLandung);
    FCheckUpdate->setChecked(vm->AutoUpdate);
    FUpdateServerEdit->setText(vm->UpdateServer);
    FFilling = false;
}

void TEinstellForm::ReadControls()
{
    TEinstellViewModel* vm = FViewModel;
    // LHIntern wins over OpenAPI, and anything else, including no button checked, becomes the last
    // value in the chain.
    vm->Zugang = FRadioLHIntern->isChecked()  ? TEinstellViewModel::LHIntern
                 : FRadioOpenAPI->isChecked() ? TEinstellViewModel::OpenAPI
                                              : TEinstellViewModel::Ebase2Go;
    vm->LangCrew = FCheckLangCrew->isChecked();
    vm->Hinweis = FCheckHinweis->isChecked();
    vm->Startbild = FCheckStartbild->isChecked();
    vm->Termine = FCheckTermin->isChecked();
    vm->Geburtstag = FCheckGeburtstag->isChecked();
    vm->Request = FCheckRequest->isChecked();
    vm->AutoLandung = FCheckLandung->isChecked();
    vm->AutoUpdate = FCheckUpdate->isChecked();
    vm->UpdateServer = FUpdateServerEdit->text();
    // The skin index is read again here, even though the combo's handler already stored it on each
    // change.
    vm->SkinIndex = FSkinCombo->currentIndex();
    vm->SkinSpeichern = FCheckSkin->isChecked();
}

void TEinstellForm::ShowPage(int aPage)
{
    FPages->setCurrentIndex(aPage);
    // Load runs before FillControls, so each showing starts from the stored settings and drops
    // colours picked in an earlier, cancelled showing.
    FViewModel->Load();
    FillControls();
}

void TEinstellForm::accept()
{
    // ReadControls must come first, because Ok only sees the model's values.
    ReadControls();
    try {
        FViewModel->Ok();
    } catch (const std::exception& e) {
        // The dialog stays open, so the entry can be corrected.
        ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Einstellungen"));
        return;
    }
    // Reached only when Ok threw nothing; the dialog closes, and exec returns Accepted.
    QDialog::accept();
}

int ShowEinstellForm(QWidget* parent, int aPage)
{
    // parent counts only on the first call; later calls reuse the dialog under its first parent.
    if (!EinstellForm)
        EinstellForm = new TEinstellForm(parent);
    EinstellForm->ShowPage(aPage);
    // Returns exec's result, QDialog::Accepted or QDialog::Rejected.
    return EinstellForm->exec();
}
