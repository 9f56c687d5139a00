/*
 * Builds the airport panel as four framed boxes in a two-by-two grid: codes, position with
 * exchange rate, UTC offsets, and sun times with a date picker. It copies the texts and visibility
 * flags of its TAirportViewModel into the labels. Every change of airport or date goes to the view
 * model first; then the picker is aligned and Show refills all labels. The FSetting flag tells the
 * code's own picker updates from the user's, so a date set in code does not return as a second
 * SetDat.
 */
#include "AirportFrame.h"

#include "DatumEdit.h"
#include "ViewModelAirport.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Creates a named value label whose minimum width is its initial text's width plus 4 pixels. A
// label started with "00:00 UTC" keeps that width when a shorter time arrives; labels created
// without text get no minimum.
QLabel* Wert(QWidget* parent, const char* name, const QString& text = QString())
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    // Room for the longest value of its kind ("-NV-", "00:00 UTC", ...).
    if (!text.isEmpty())
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(text) + 4);
    return l;
}

QFrame* Panel(QWidget* parent, const char* name)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

// The label's own font is copied, changed and set back, so family and size stay as they were.
void Fett(QLabel* l, bool fett)
{
    QFont f = l->font();
    f.setBold(fett);
    l->setFont(f);
}

}  // namespace

// Layout: codes at row 0 column 0, position at row 0 column 1, UTC offsets at row 1 column 0, sun
// times at row 1 column 1. The view model is a child of the panel and is deleted with it.
TAirportFrame::TAirportFrame(QWidget* parent) : QWidget(parent), FViewModel(new TAirportViewModel(this))
{
    setObjectName(QStringLiteral("AirportFrame"));
    // The designed 355 x 214 pixels, wider where the fonts need it.
    setMinimumSize(440, 214);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(3);

    QFrame* codes = Panel(this, "PanelCodes");
    auto* cg = new QGridLayout(codes);
    cg->setContentsMargins(4, 2, 4, 2);
    LabelIATA = Wert(codes, "LabelIATA");
    LabelICAO = Wert(codes, "LabelICAO");
    LabelName = Wert(codes, "LabelName");
    LabelStadt = Wert(codes, "LabelStadt");
    LabelLand = Wert(codes, "LabelLand");
    LabelName->setWordWrap(true);
    int r = 0;
    // Each caption goes into column 0 and its value into column 1 of the same row, so IATA lands
    // in row 0 and Land in row 4.
    for (auto [caption, label] : {std::pair{"IATA", LabelIATA},
                                  {"ICAO", LabelICAO},
                                  {"Name", LabelName},
                                  {"Stadt", LabelStadt},
                                  {"Land", LabelLand}}) {
        cg->addWidget(new QLabel(QString::fromUtf8(caption), codes), r, 0);
        cg->addWidget(label, r++, 1);
    }
    cg->setColumnStretch(1, 1);
    grid->addWidget(codes, 0, 0);

    QFrame* pos = Panel(this, "PanelPosition");
    auto* pg = new QGridLayout(pos);
    pg->setContentsMargins(4, 2, 4, 2);
    LabelLat = Wert(pos, "LabelLat");
    LabelLon = Wert(pos, "LabelLon");
    LabelEuroIn = Wert(pos, "LabelEuroIn", QStringLiteral("1 EUR = "));
    LabelInEuro = Wert(pos, "LabelInEuro", QStringLiteral("= 1 EUR"));
    pg->addWidget(new QLabel(QStringLiteral("Latitude"), pos), 0, 0);
    pg->addWidget(LabelLat, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("Longitude"), pos), 1, 0);
    pg->addWidget(LabelLon, 1, 1);
    // The two exchange rate lines span both columns; Show hides them together when WukVisible is
    // false.
    pg->addWidget(LabelEuroIn, 2, 0, 1, 2);
    pg->addWidget(LabelInEuro, 3, 0, 1, 2);
    pg->setColumnStretch(1, 1);
    grid->addWidget(pos, 0, 1);

    PanelUTC = Panel(this, "PanelUTC");
    auto* ug = new QGridLayout(PanelUTC);
    ug->setContentsMargins(4, 2, 4, 2);
    Labelso = Wert(PanelUTC, "Labelso", QStringLiteral("Sommer"));
    LabelWi = Wert(PanelUTC, "LabelWi", QStringLiteral("Winter"));
    LabelSommer = Wert(PanelUTC, "LabelSommer", QStringLiteral("-NV-"));
    LabelWinter = Wert(PanelUTC, "LabelWinter", QStringLiteral("-NV-"));
    LabelZeitraum = Wert(PanelUTC, "LabelZeitraum", QStringLiteral("-NV-"));
    LabelZeitraum->setAlignment(Qt::AlignCenter);
    ug->addWidget(new QLabel(QStringLiteral("UTC Zeitzonen diff."), PanelUTC), 0, 0, 1, 2);
    ug->addWidget(Labelso, 1, 0);
    ug->addWidget(LabelSommer, 1, 1);
    ug->addWidget(LabelWi, 2, 0);
    ug->addWidget(LabelWinter, 2, 1);
    ug->addWidget(LabelZeitraum, 3, 0, 1, 2);
    grid->addWidget(PanelUTC, 1, 0);

    QFrame* sun = Panel(this, "PanelSonne");
    auto* sg = new QGridLayout(sun);
    sg->setContentsMargins(4, 2, 4, 2);
    LabelSunrise = Wert(sun, "LabelSunrise", QStringLiteral("00:00 UTC"));
    LAbelSunset = Wert(sun, "LAbelSunset", QStringLiteral("00:00 UTC"));
    LabelSunriseLT = Wert(sun, "LabelSunriseLT", QStringLiteral("00:00 LT"));
    LabelSunsetLT = Wert(sun, "LabelSunsetLT", QStringLiteral("00:00 LT"));
    DateTimePicker1 = new TDatumEdit(sun);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    sg->addWidget(DateTimePicker1, 0, 0, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("Sunrise"), sun), 1, 0);
    sg->addWidget(LabelSunrise, 1, 1);
    sg->addWidget(LabelSunriseLT, 1, 2);
    sg->addWidget(new QLabel(QStringLiteral("Sunset"), sun), 2, 0);
    sg->addWidget(LAbelSunset, 2, 1);
    sg->addWidget(LabelSunsetLT, 2, 2);
    grid->addWidget(sun, 1, 1);

    // FSetting is true only inside SetPickerDate, so only the user's date changes reach
    // DateTimePicker1Change.
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] {
        if (!FSetting)
            DateTimePicker1Change();
    });
}

// The picker takes whatever date the view model holds after taking the new airport, and Show then
// fills the labels for that airport and date.
void TAirportFrame::SetAirport(const QString& aCode)
{
    FViewModel->SetAirport(aCode);
    SetPickerDate(FViewModel->Dat());
    Show();
}

TDateTime TAirportFrame::Dat() const
{
    return FViewModel->Dat();
}

void TAirportFrame::SetDat(TDateTime aDat)
{
    FViewModel->SetDat(aDat);
    SetPickerDate(aDat);
    Show();
}

// Returns early when the picker already shows the date. Otherwise it sets the date with FSetting
// raised, so the dateChanged handler ignores it.
void TAirportFrame::SetPickerDate(TDateTime aDat)
{
    const QDate d = ToQDate(aDat);
    if (DateTimePicker1->date() == d)
        return;
    FSetting = true;
    DateTimePicker1->setDate(d);
    FSetting = false;
}

void TAirportFrame::DateTimePicker1Change()
{
    // The comparison stops a change that would set the same date again. SetDat then calls
    // SetPickerDate, which returns early because the picker already shows this date.
    const TDateTime d = FromQDate(DateTimePicker1->date());
    if (d == FViewModel->Dat())
        return;
    SetDat(d);
}

void TAirportFrame::Show()
{
    // Each label takes the view model's current text, and the flags decide which labels are
    // visible; for example, the LT sun times show only when LTVisible is true.
    const TAirportViewModel& vm = *FViewModel;
    LabelIATA->setText(vm.LabelIATA);
    LabelICAO->setText(vm.LabelICAO);
    LabelName->setText(vm.LabelName);
    LabelStadt->setText(vm.LabelStadt);
    LabelLand->setText(vm.LabelLand);
    LabelLat->setText(vm.LabelLat);
    LabelLon->setText(vm.LabelLon);
    LabelEuroIn->setText(vm.LabelEuroIn);
    LabelInEuro->setText(vm.LabelInEuro);
    LabelEuroIn->setVisible(vm.WukVisible);
    LabelInEuro->setVisible(vm.WukVisible);
    PanelUTC->setVisible(vm.PanelUTCVisible);
    LabelWinter->setText(vm.LabelWinter);
    LabelSommer->setText(vm.LabelSommer);
    LabelSommer->setVisible(vm.SommerVisible);
    LabelZeitraum->setText(vm.LabelZeitraum);
    // Before any airport neither offset is in force.
    const bool mitAirport = vm.Airport() != nullptr;
    // The offset in force is bold together with its caption. With an airport and WinterBold true,
    // Winter and its value are bold and Sommer is plain; when WinterBold is false it is the
    // reverse.
    Fett(LabelWinter, mitAirport && vm.WinterBold);
    Fett(LabelWi, mitAirport && vm.WinterBold);
    Fett(LabelSommer, mitAirport && !vm.WinterBold);
    Fett(Labelso, mitAirport && !vm.WinterBold);
    LabelSunrise->setText(vm.LabelSunrise);
    LAbelSunset->setText(vm.LabelSunset);
    LabelSunriseLT->setText(vm.LabelSunriseLT);
    LabelSunsetLT->setText(vm.LabelSunsetLT);
    LabelSunriseLT->setVisible(vm.LTVisible);
    LabelSunsetLT->setVisible(vm.LTVisible);
}
