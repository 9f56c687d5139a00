/*
 * Builds and drives the three-page tax wizard: the year, the commuting distances and training
 * symbols, and the travel times. A single instance lives in a function-local QPointer.
 * ShowSteuerform makes it on first use and otherwise calls Aktivieren, which rebuilds the year
 * list and returns to page 1 but leaves every other input as last entered. Fertig copies all
 * inputs into the owned TSteuernViewModel, runs Auswerten and closes the dialog only if that
 * throws nothing.
 */
#include "Steuerform.h"

#include "DatumEdit.h"
#include "Seams.h"
#include "SteuernViewModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <set>

namespace {

// A function-local static, so the pointer exists before first use; QPointer turns null when the
// dialog is deleted, and the next ShowSteuerform then makes a new one.
QPointer<TSteuerform>& Form()
{
    static QPointer<TSteuerform> form;
    return form;
}

// A centred bold heading, two points larger than the default font.
QLabel* Titel(const QString& aText, QWidget* parent)
{
    auto* l = new QLabel(aText, parent);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QTimeEdit* Zeit(const char* aName, QWidget* parent)
{
    // A time field showing hours and minutes only, made as TZeitEdit but handed out as QTimeEdit.
    auto* t = new TZeitEdit(parent);
    t->setObjectName(QLatin1String(aName));
    t->setDisplayFormat(QStringLiteral("HH:mm"));
    return t;
}

// Turns a clock time into a TDateTime span counted in OneMinute steps; seconds are dropped, so
// 01:30:45 becomes 90 minutes.
TDateTime AlsZeit(const QTime& t)
{
    return (t.hour() * 60 + t.minute()) * OneMinute;
}

QTime AusZeit(TDateTime v)
{
    // Rounds to the nearest whole minute and wraps at 24 hours, because QTime holds no days: 25
    // hours 10 minutes shows as 01:10.
    const int min = static_cast<int>(v / OneMinute + 0.5);
    return QTime((min / 60) % 24, min % 60);
}

// The calendar year before today's, which is the wizard's default year.
int Vorjahr()
{
    return ToQDate(tarv::Today()).year() - 1;
}

}  // namespace

TSteuerform::TSteuerform(QWidget* parent) : QDialog(parent), FViewModel(std::make_unique<TSteuernViewModel>())
{
    setObjectName(QStringLiteral("Steuerform"));
    setWindowTitle(QStringLiteral("Steuerberechnung"));
    auto* layout = new QVBoxLayout(this);
    FSeiten = new QStackedWidget(this);
    layout->addWidget(FSeiten, 1);

    // Page 1: the year.
    auto* p1 = new QWidget(FSeiten);
    auto* l1 = new QVBoxLayout(p1);
    for (const QString& t :
         {QStringLiteral("Steuerliche Auswertung"), QStringLiteral("von"), QStringLiteral("Fahrten zur Arbeitsstätte"),
          QStringLiteral("und"), QStringLiteral("Neuberechnung der Verpflegungspauschale")})
        l1->addWidget(Titel(t, p1));
    auto* jahrRow = new QHBoxLayout();
    jahrRow->addStretch(1);
    jahrRow->addWidget(new QLabel(QStringLiteral("Jahr"), p1));
    FComboJahr = new QComboBox(p1);
    FComboJahr->setObjectName(QStringLiteral("ComboJahr"));
    jahrRow->addWidget(FComboJahr);
    jahrRow->addStretch(1);
    l1->addLayout(jahrRow);
    l1->addStretch(1);
    FSeiten->addWidget(p1);

    // Page 2: the trips.
    auto* p2 = new QWidget(FSeiten);
    auto* l2 = new QVBoxLayout(p2);
    l2->addWidget(Titel(QStringLiteral("Steuerberechnung für"), p2));
    l2->addWidget(Titel(QStringLiteral("Fahrten zwischen Wohnung und Arbeitsplatz."), p2));
    auto* f2 = new QFormLayout();
    const auto km = [p2](const char* name) {
        auto* s = new QSpinBox(p2);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, 999);
        s->setSuffix(QStringLiteral(" KM"));
        return s;
    };
    FKM1Edit = km("KM1Edit");
    FKM2Edit = km("KM2Edit");
    FzOrt = new QLineEdit(p2);
    FzOrt->setObjectName(QStringLiteral("zOrt"));
    FzOrt->setMaxLength(4);
    // textEdited fires only when the user types, so the setText here does not trigger itself.
    // setText moves the cursor to the end; restoring the cursor lets a user type in the middle of
    // the up to four upper-case letters.
    connect(FzOrt, &QLineEdit::textEdited, FzOrt, [this](const QString& t) {
        const int pos = FzOrt->cursorPosition();
        FzOrt->setText(t.toUpper());
        FzOrt->setCursorPosition(pos);
    });
    auto* ortRow = new QHBoxLayout();
    ortRow->addWidget(FzOrt);
    ortRow->addWidget(FKM2Edit);
    f2->addRow(QStringLiteral("Strecke Homebase"), FKM1Edit);
    f2->addRow(QStringLiteral("Strecke zusätzlicher Ort"), ortRow);
    l2->addLayout(f2);
    auto* gruppe = new QGroupBox(QStringLiteral("folgende Fahrten als Weiterbildung..."), p2);
    auto* g = new QVBoxLayout(gruppe);
    FCheckFahrtSim = new QCheckBox(QStringLiteral("Simulator"), gruppe);
    FCheckFahrtSim->setObjectName(QStringLiteral("CheckFahrtSim"));
    FCheckFahrtEM = new QCheckBox(QStringLiteral("Emergency"), gruppe);
    FCheckFahrtEM->setObjectName(QStringLiteral("CheckFahrtEM"));
    g->addWidget(FCheckFahrtSim);
    g->addWidget(FCheckFahrtEM);
    g->addWidget(new QLabel(QStringLiteral("Weitere dienstliche Symbole"), gruppe));
    g->addWidget(new QLabel(QStringLiteral("durch ; getrennt"), gruppe));
    FEditWeiter = new QLineEdit(gruppe);
    FEditWeiter->setObjectName(QStringLiteral("EditWeiter"));
    g->addWidget(FEditWeiter);
    l2->addWidget(gruppe);
    l2->addStretch(1);
    FSeiten->addWidget(p2);

    // Page 3: the travel times.
    auto* p3 = new QWidget(FSeiten);
    auto* l3 = new QVBoxLayout(p3);
    l3->addWidget(Titel(QStringLiteral("Steuerberechnung für Verpflegungspauschale"), p3));
    auto* g3 = new QGridLayout();
    g3->addWidget(new QLabel(QStringLiteral("Hin"), p3), 0, 1);
    g3->addWidget(new QLabel(QStringLiteral("Rück"), p3), 0, 2);
    FTime1Hin = Zeit("Time1Hin", p3);
    FTime1Rueck = Zeit("Time1Rueck", p3);
    FTime2Hin = Zeit("Time2Hin", p3);
    FTime2Rueck = Zeit("Time2Rueck", p3);
    g3->addWidget(new QLabel(QStringLiteral("Anfahrtzeit Homebase"), p3), 1, 0);
    g3->addWidget(FTime1Hin, 1, 1);
    g3->addWidget(FTime1Rueck, 1, 2);
    g3->addWidget(new QLabel(QStringLiteral("Anfahrtzeit zusätzlicher Ort"), p3), 2, 0);
    g3->addWidget(FTime2Hin, 2, 1);
    g3->addWidget(FTime2Rueck, 2, 2);
    l3->addLayout(g3);
    l3->addWidget(new QLabel(QStringLiteral("Geben Sie hier Ihre Anfahrt- inkl. Briefingzeit,\n"
                                            "sowie die Nachbearbeitungs- plus Abfahrtzeit ein."),
                             p3));
    FCheckBox1 = new QCheckBox(QStringLiteral("Dienstliche Termine nicht berücksichtigen"), p3);
    FCheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    l3->addWidget(FCheckBox1);
    l3->addStretch(1);
    FSeiten->addWidget(p3);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(new QLabel(QStringLiteral("Alles ohne Gewähr."), this));
    buttons->addStretch(1);
    FZurueck = new QPushButton(QStringLiteral("Zurück"), this);
    FZurueck->setObjectName(QStringLiteral("Zurueck"));
    FWeiter = new QPushButton(QStringLiteral("Weiter"), this);
    FWeiter->setObjectName(QStringLiteral("Weiter"));
    FFertig = new QPushButton(QStringLiteral("Fertig"), this);
    FFertig->setObjectName(QStringLiteral("Fertig"));
    auto* abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    abbrechen->setObjectName(QStringLiteral("Abbrechen"));
    for (QPushButton* b : {FZurueck, FWeiter, FFertig, abbrechen})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    // These buttons only step between pages; Abbrechen rejects the dialog and keeps the entered
    // values for the next use.
    connect(FZurueck, &QPushButton::clicked, this, [this] { Blaettern(-1); });
    connect(FWeiter, &QPushButton::clicked, this, [this] { Blaettern(1); });
    connect(FFertig, &QPushButton::clicked, this, [this] { Fertig(); });
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // The inputs start from the view model's defaults.
    FKM1Edit->setValue(static_cast<int>(FViewModel->KMHome));
    FKM2Edit->setValue(static_cast<int>(FViewModel->KMOrt));
    FCheckBox1->setChecked(FViewModel->DienstInPauschale);
    FTime1Hin->setTime(AusZeit(FViewModel->TimeHomeHin));
    FTime1Rueck->setTime(AusZeit(FViewModel->TimeHomeBack));
    FTime2Hin->setTime(AusZeit(FViewModel->TimeOrtHin));
    FTime2Rueck->setTime(AusZeit(FViewModel->TimeOrtBack));
    // Aktivieren fills the year list, shows page 1 and sets the buttons; ShowSteuerform calls it
    // again each time the wizard is reused.
    Aktivieren();
}

TSteuerform::~TSteuerform() = default;

int TSteuerform::Seite() const
{
    return FSeiten->currentIndex();
}

void TSteuerform::FillJahre()
{
    const int jahr = ToQDate(tarv::Today()).year();
    // Six years in ascending order, from five before the current one up to it: with current year Y
    // the list runs from Y-5 to Y, and Y-1 is chosen.
    std::set<int> jahre;
    for (int j = jahr - 5; j <= jahr; ++j)
        jahre.insert(j);
    FComboJahr->clear();
    for (int j : jahre)
        FComboJahr->addItem(QString::number(j));
    FComboJahr->setCurrentText(QString::number(Vorjahr()));
}

void TSteuerform::Aktivieren()
{
    FillJahre();
    FSeiten->setCurrentIndex(0);
    UpdateButtons();
}

void TSteuerform::UpdateButtons()
{
    // On the last page Fertig replaces Weiter, and whichever of the two is visible becomes the
    // default button, so Enter steps forward or finishes; Zurück is disabled on page 1.
    const bool letzte = FSeiten->currentIndex() == FSeiten->count() - 1;
    FZurueck->setEnabled(FSeiten->currentIndex() > 0);
    FWeiter->setVisible(!letzte);
    FFertig->setVisible(letzte);
    (letzte ? FFertig : FWeiter)->setDefault(true);
}

void TSteuerform::Blaettern(int aSchritt)
{
    // Clamped to the pages present, so Zurück on page 1 or Weiter on the last page leaves the page
    // unchanged: index 0 with step -1 stays 0.
    FSeiten->setCurrentIndex(std::clamp(FSeiten->currentIndex() + aSchritt, 0, FSeiten->count() - 1));
    UpdateButtons();
}

void TSteuerform::Fertig()
{
    TSteuernViewModel& vm = *FViewModel;
    bool ok = false;
    // If the combo text is not a number, for example when no item is chosen, the previous year is
    // used instead.
    const int jahr = FComboJahr->currentText().toInt(&ok);
    vm.Jahr = ok ? jahr : Vorjahr();
    vm.KMHome = FKM1Edit->value();
    vm.KMOrt = FKM2Edit->value();
    vm.Ort = FzOrt->text();
    vm.WBSymbols = FEditWeiter->text();
    vm.SimIsWeiterbildung = FCheckFahrtSim->isChecked();
    vm.EMIsWeiterbildung = FCheckFahrtEM->isChecked();
    vm.TimeHomeHin = AlsZeit(FTime1Hin->time());
    vm.TimeHomeBack = AlsZeit(FTime1Rueck->time());
    vm.TimeOrtHin = AlsZeit(FTime2Hin->time());
    vm.TimeOrtBack = AlsZeit(FTime2Rueck->time());
    vm.DienstInPauschale = FCheckBox1->isChecked();
    // If the evaluation throws, the error is shown and the wizard stays open with all its inputs,
    // so the user can correct them and press Fertig again; the dialog is accepted only on success.
    try {
        vm.Auswerten();
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Steuerliche Auswertung"),
                                   tarv::DialogIcon::Error);
        return;
    }
    accept();
}

void ShowSteuerform(QWidget* aOwner)
{
    // The owner is used only when the dialog is made; later calls keep the first parent.
    if (!Form())
        Form() = new TSteuerform(aOwner);
    else
        Form()->Aktivieren();
    Form()->exec();
    // The window it was opened from takes the keyboard again.
    if (aOwner) {
        aOwner->raise();
        aOwner->activateWindow();
    }
}

void FreeSteuerform()
{
    // QPointer gives null once the dialog is gone, and deleting null does nothing, so this may be
    // called whether or not the wizard was ever made.
    delete Form().data();
}
