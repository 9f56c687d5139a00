/*
 * A print dialog whose check boxes are all registered by caption in FBoxes, so Optionen reads each
 * option by looking up its box by caption. DruckbuttonClick copies the options and the period into
 * FDruck and runs it against the preview. The preview's paint callback draws each page through the
 * same FDruck, so those fields must be set before Run. The dialog is kept in a guarded pointer and
 * reused.
 */
#include "Flugbuchdruckform.h"

#include "MyPreview.h"
#include "Seams.h"
#include "Zeitraumframe.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// A QPointer becomes null when the dialog is destroyed, e.g. along with its parent, and
// ShowFlugbuchdruckform then makes a new one.
QPointer<TFlugbuchdruckform> GForm;

}  // namespace

// The preview is a child of the dialog and exists before the body runs, so the paint callback can
// be set at once.
TFlugbuchdruckform::TFlugbuchdruckform(QWidget* parent) : QDialog(parent), FPreview(new TMyPreview(this))
{
    setWindowTitle(QStringLiteral("Flugbuch drucken"));
    FPreview->SetMaseinheit(TMasEinheit::umCentimeter);
    FPreview->SetDrawMargins(false);
    // The callback reads FDruck as it stands when a page is painted, with the options and period
    // of the last Drucken.
    FPreview->SetOnPaint([this](TMyPreviewCanvas& c, int page) { FDruck.DrawPage(c, page); });

    // The period strip at the top, its own "&Schliessen" closing the dialog;
    // from 1 January of this year to today.
    FZeitraum = new TZeitraumframe(this);
    // The period is read only when Drucken is pressed, so the strip's own Start button has no use
    // here.
    FZeitraum->Startbutton()->hide();
    const TDateTime heute = tarv::Today();
    SetBisdate(heute);
    SetVondate(EncodeDate(YearOf(heute), 1, 1));

    auto* eintraege = new QGroupBox(QStringLiteral("Einträge"), this);
    auto* e = new QVBoxLayout(eintraege);
    e->addWidget(AddBox(QStringLiteral("Flugeinsätze"), true));
    e->addWidget(AddBox(QStringLiteral("DH"), true));
    e->addWidget(AddBox(QStringLiteral("Simulator"), true));
    e->addWidget(AddBox(QStringLiteral("Rest"), false));

    auto* spalten = new QGroupBox(QStringLiteral("Spalten"), this);
    auto* s = new QGridLayout(spalten);
    s->addWidget(AddBox(QStringLiteral("Plan An/Ab"), false), 0, 0);
    s->addWidget(AddBox(QStringLiteral("Ist An/Ab"), true), 1, 0);
    s->addWidget(AddBox(QStringLiteral("BZW"), true), 2, 0);
    s->addWidget(AddBox(QStringLiteral("Landungen"), true), 0, 1);
    s->addWidget(AddBox(QStringLiteral("LVO"), true), 1, 1);
    s->addWidget(AddBox(QStringLiteral("PIC"), true), 2, 1);
    s->addWidget(AddBox(QStringLiteral("Bemerkung"), false), 3, 0);

    auto* crew = new QGroupBox(QStringLiteral("Crewnamen"), this);
    auto* c = new QVBoxLayout(crew);
    c->addWidget(AddBox(QStringLiteral("CPT"), false));
    c->addWidget(AddBox(QStringLiteral("SFO"), false));
    c->addWidget(AddBox(QStringLiteral("FO"), false));
    c->addWidget(AddBox(QStringLiteral("PU"), false));

    auto* gruppen = new QHBoxLayout;
    gruppen->addWidget(eintraege);
    gruppen->addWidget(spalten);
    gruppen->addWidget(crew);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(AddBox(QStringLiteral("Vorschau"), true));
    knoepfe->addStretch(1);
    FSetup = new QPushButton(QStringLiteral("Setup"), this);
    connect(FSetup, &QPushButton::clicked, this, &TFlugbuchdruckform::BitBtn2Click);
    knoepfe->addWidget(FSetup);
    FDruckbutton = new QPushButton(QStringLiteral("Drucken"), this);
    FDruckbutton->setDefault(true);
    connect(FDruckbutton, &QPushButton::clicked, this, &TFlugbuchdruckform::DruckbuttonClick);
    knoepfe->addWidget(FDruckbutton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FZeitraum);
    layout->addLayout(gruppen);
    layout->addLayout(knoepfe);
}

TFlugbuchdruckform::~TFlugbuchdruckform() = default;

QCheckBox* TFlugbuchdruckform::AddBox(const QString& aCaption, bool aChecked)
{
    auto* box = new QCheckBox(aCaption, this);
    box->setChecked(aChecked);
    // Registering the box here is what lets Box find it and Optionen read it.
    FBoxes.append(box);
    return box;
}

QCheckBox* TFlugbuchdruckform::Box(const QString& aCaption) const
{
    // Returns the first box with exactly this caption, or nullptr. The captions added in the
    // constructor are all distinct.
    for (QCheckBox* b : FBoxes)
        if (b->text() == aCaption)
            return b;
    return nullptr;
}

TDateTime TFlugbuchdruckform::Vondate() const
{
    return FZeitraum->Vondate();
}

TDateTime TFlugbuchdruckform::Bisdate() const
{
    return FZeitraum->Bisdate();
}

void TFlugbuchdruckform::SetVondate(TDateTime aValue)
{
    FZeitraum->SetVondate(aValue);
}

void TFlugbuchdruckform::SetBisdate(TDateTime aValue)
{
    FZeitraum->SetBisdate(aValue);
}

TFlugbuchDruckOptionen TFlugbuchdruckform::Optionen() const
{
    // Each caption must match one given to AddBox exactly, umlaut included, because Box returns
    // nullptr for an unknown caption. The UTF-8 literals convert to the same text as the
    // QStringLiteral captions.
    auto on = [this](const char* caption) { return Box(QString::fromUtf8(caption))->isChecked(); };
    TFlugbuchDruckOptionen o;
    o.Flug = on("Flugeinsätze");
    o.DH = on("DH");
    o.Sim = on("Simulator");
    o.Rest = on("Rest");
    o.Plan = on("Plan An/Ab");
    o.Ist = on("Ist An/Ab");
    o.BZW = on("BZW");
    o.Landungen = on("Landungen");
    o.LVO = on("LVO");
    o.PIC = on("PIC");
    o.Bemerkung = on("Bemerkung");
    o.CPT = on("CPT");
    o.SFO = on("SFO");
    o.FO = on("FO");
    o.PU = on("PU");
    o.Vorschau = on("Vorschau");
    return o;
}

void TFlugbuchdruckform::DruckbuttonClick()
{
    // Options and period are taken fresh on each click, before Run, because drawing the pages
    // reads them from FDruck.
    FDruck.Optionen = Optionen();
    FDruck.Vondate = Vondate();
    FDruck.Bisdate = Bisdate();
    try {
        FDruck.Run(*FPreview);
    } catch (const std::exception& e) {
        // A failure is shown with its cause, and the dialog stays open for another try.
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Fehler"), tarv::DialogIcon::Error);
    }
}

void TFlugbuchdruckform::BitBtn2Click()
{
    // The dialog edits the preview's own printer object.
    QPageSetupDialog dlg(&FPreview->Printer(), this);
    dlg.exec();
}

int ShowFlugbuchdruckform(QWidget* aParent)
{
    if (!GForm)
        GForm = new TFlugbuchdruckform(aParent);
    // Returns the exec result, the dialog's accept or reject code.
    return GForm->exec();
}

TFlugbuchdruckform* Flugbuchdruckform()
{
    return GForm;
}
