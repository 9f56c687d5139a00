/*
 * Builds the flight analysis widget. On the left are the input fields, a "Berechnen" button, the
 * result rows and two panels for the day/night change points; on the right are airport panels for
 * departure and destination. "Berechnen" copies every input into TFlugAnalyseViewModel and runs
 * its calculation there, and ShowResult then copies the view model's result strings into the
 * labels. Leaving an airport field passes that code and the date to its panel. A date change
 * passes the date to both panels.
 */
#include "FlugAnalFrame.h"

#include "AirportFrame.h"
#include "DatumEdit.h"
#include "Flugbuchitem.h"
#include "Seams.h"
#include "ViewModelFlugAnalyse.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <exception>

namespace {

// Empty result label whose text ShowResult fills in later.
QLabel* Wert(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// A panel of one change between day and night.
QFrame* PunktPanel(QWidget* parent, const char* name, QLabel*& titel, QLabel*& lat, QLabel*& lon, QLabel*& dist,
                   QLabel*& zeit)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(f);
    g->setContentsMargins(4, 2, 4, 2);
    titel = new QLabel(f);
    QFont bold = titel->font();
    bold.setBold(true);
    titel->setFont(bold);
    g->addWidget(titel, 0, 0, 1, 2);
    lat = new QLabel(f);
    lon = new QLabel(f);
    dist = new QLabel(f);
    zeit = new QLabel(f);
    int r = 1;
    // The title spans row 0; the four captions and value labels take rows 1 to 4.
    for (auto [caption, label] : {std::pair{"Latitude", lat}, {"Longitude", lon}, {"Distanz", dist}, {"Zeit", zeit}}) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), f), r, 0);
        g->addWidget(label, r++, 1);
    }
    return f;
}

}  // namespace

TFlugAnalFrame::TFlugAnalFrame(QWidget* parent) : QWidget(parent), FViewModel(new TFlugAnalyseViewModel(this))
{
    setObjectName(QStringLiteral("FlugAnalFrame"));
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);

    auto* links = new QVBoxLayout();
    auto* eingabe = new QGridLayout();
    EditDep = new QLineEdit(this);
    EditDep->setObjectName(QStringLiteral("EditDep"));
    EditDest = new QLineEdit(this);
    EditDest->setObjectName(QStringLiteral("EditDest"));
    for (QLineEdit* e : {EditDep, EditDest}) {
        // Only four characters fit. The lambda below upper-cases typing in place.
        e->setMaxLength(4);
        // textEdited fires only on user edits, not on setText, so this does not recurse. The
        // cursor is restored because setText moves it to the end.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        });
    }
    DateTimePicker1 = new TDatumEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker2 = new TZeitEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker3 = new TZeitEdit(this);
    DateTimePicker3->setObjectName(QStringLiteral("DateTimePicker3"));
    for (QTimeEdit* t : {DateTimePicker2, DateTimePicker3})
        t->setDisplayFormat(QStringLiteral("HH:mm"));
    RollzeitEdit = new QSpinBox(this);
    RollzeitEdit->setObjectName(QStringLiteral("RollzeitEdit"));
    RollzeitEdit->setRange(0, 180);
    RollzeitEdit->setSingleStep(1);
    EditFL = new QSpinBox(this);
    EditFL->setObjectName(QStringLiteral("EditFL"));
    EditFL->setRange(0, 600);
    EditFL->setSingleStep(10);
    // The flight level starts from the view model's default and steps by 10 within 0–600.
    EditFL->setValue(FViewModel->FL);
    BtnStart = new QPushButton(QStringLiteral("Berechnen"), this);
    BtnStart->setObjectName(QStringLiteral("BtnStart"));

    int r = 0;
    auto zeile = [&](const char* caption, QWidget* w) {
        eingabe->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        eingabe->addWidget(w, r++, 1);
    };
    zeile("Abflug", EditDep);
    zeile("Ankunft", EditDest);
    zeile("Datum", DateTimePicker1);
    zeile("Start (UTC)", DateTimePicker2);
    zeile("Ende (UTC)", DateTimePicker3);
    zeile("Rollzeit/min", RollzeitEdit);
    zeile("Flugfläche", EditFL);
    eingabe->addWidget(BtnStart, r++, 0, 1, 2);
    links->addLayout(eingabe);

    auto* ergebnis = new QGridLayout();
    Labeldistnm = Wert(this, "Labeldistnm");
    labeldistkm = Wert(this, "labeldistkm");
    labelgeschwnm = Wert(this, "labelgeschwnm");
    LabelGeschwkm = Wert(this, "LabelGeschwkm");
    LabelFlugzeit = Wert(this, "LabelFlugzeit");
    LabelNighttime = Wert(this, "LabelNighttime");
    LabelStart = Wert(this, "LabelStart");
    LabelLandung = Wert(this, "LabelLandung");
    r = 0;
    // Rows with one value pass null for b and leave column 2 empty.
    auto ergebnisZeile = [&](const char* caption, QLabel* a, QLabel* b) {
        ergebnis->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        ergebnis->addWidget(a, r, 1);
        if (b)
            ergebnis->addWidget(b, r, 2);
        ++r;
    };
    ergebnisZeile("Distanz", Labeldistnm, labeldistkm);
    ergebnisZeile("Geschwindigkeit", labelgeschwnm, LabelGeschwkm);
    ergebnisZeile("Flugzeit", LabelFlugzeit, nullptr);
    ergebnisZeile("-davon Nachts", LabelNighttime, nullptr);
    ergebnisZeile("Start", LabelStart, nullptr);
    ergebnisZeile("Landung", LabelLandung, nullptr);
    links->addLayout(ergebnis);

    LabelTTNN = Wert(this, "LabelTTNN");
    QFont bold = LabelTTNN->font();
    bold.setBold(true);
    LabelTTNN->setFont(bold);
    links->addWidget(LabelTTNN);
    auto* punkte = new QHBoxLayout();
    PanelTN = PunktPanel(this, "PanelTN", LabelTN, TNLat, TNLon, TNDist, TNZeit);
    PanelNT = PunktPanel(this, "PanelNT", LabelNT, NTLat, NTLon, NTDist, NTZeit);
    punkte->addWidget(PanelTN);
    punkte->addWidget(PanelNT);
    links->addLayout(punkte);
    links->addStretch(1);
    main->addLayout(links, 1);

    auto* rechts = new QVBoxLayout();
    FPanelVon = new TAirportFrame(this);
    FPanelVon->setObjectName(QStringLiteral("PanelVon"));
    FPanelNach = new TAirportFrame(this);
    FPanelNach->setObjectName(QStringLiteral("PanelNach"));
    rechts->addWidget(FPanelVon);
    rechts->addWidget(FPanelNach);
    main->addLayout(rechts);

    connect(EditDep, &QLineEdit::editingFinished, this, [this] { EditDepExit(); });
    connect(EditDest, &QLineEdit::editingFinished, this, [this] { EditDestExit(); });
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
    // Fills the labels from the view model's initial state, hiding the change-point panels while
    // their titles are empty.
    ShowResult();
}

TDateTime TFlugAnalFrame::Flugdatum() const
{
    return FromQDate(DateTimePicker1->date());
}

void TFlugAnalFrame::SetDatum(TDateTime aDatum)
{
    DateTimePicker1->setDate(ToQDate(aDatum));
}

void TFlugAnalFrame::EditDepExit()
{
    // editingFinished fires on Enter or focus loss. The panel gets the typed code and the selected
    // date.
    FPanelVon->SetAirport(EditDep->text());
    FPanelVon->SetDat(Flugdatum());
}

void TFlugAnalFrame::EditDestExit()
{
    FPanelNach->SetAirport(EditDest->text());
    FPanelNach->SetDat(Flugdatum());
}

void TFlugAnalFrame::DateTimePicker1Change()
{
    // Both airport panels follow the date picker.
    for (TAirportFrame* p : {FPanelVon, FPanelNach}) {
        p->SetPickerDate(Flugdatum());
        p->DateTimePicker1Change();
    }
}

void TFlugAnalFrame::BtnStartClick()
{
    TFlugAnalyseViewModel& vm = *FViewModel;
    // All inputs are copied before the calculation, so it never uses values from an earlier run.
    vm.Von = EditDep->text();
    vm.Nach = EditDest->text();
    vm.Datum = Flugdatum();
    vm.StartZeit = FromQTime(DateTimePicker2->time());
    vm.EndZeit = FromQTime(DateTimePicker3->time());
    vm.Rollzeit = RollzeitEdit->value();
    vm.FL = EditFL->value();
    try {
        vm.BtnStartClick();
    } catch (const std::exception& e) {
        // Clears the results so no stale values remain beside the error message. Exceptions not
        // derived from std::exception pass on uncaught.
        vm.ClearResult();
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Fehler"), tarv::DialogIcon::Error);
    }
    // Runs after success and after failure, so the labels always match the view model.
    ShowResult();
}

void TFlugAnalFrame::SetFlug(const TFlugbuchitem& aFlug)
{
    // The view model takes route, date and times from the entry. Taxi time and flight level keep
    // their widget values, because BtnStartClick copies them back over the view model.
    FViewModel->SetFlug(aFlug);
    EditDep->setText(FViewModel->Von);
    EditDest->setText(FViewModel->Nach);
    {
        // The blocker stops dateChanged here; the panels' date update runs once, at 450, after the
        // times are set.
        const QSignalBlocker block(DateTimePicker1);
        SetDatum(FViewModel->Datum);
    }
    DateTimePicker2->setTime(ToQTime(FViewModel->StartZeit));
    DateTimePicker3->setTime(ToQTime(FViewModel->EndZeit));
    DateTimePicker1Change();
    // The panels get the codes directly, since setText does not emit editingFinished.
    FPanelVon->SetAirport(FViewModel->Von);
    FPanelNach->SetAirport(FViewModel->Nach);
    // The calculation reads the widgets just filled, so the entry is analysed at once.
    BtnStartClick();
}

void TFlugAnalFrame::ShowResult()
{
    const TFlugAnalyseViewModel& vm = *FViewModel;
    Labeldistnm->setText(vm.Labeldistnm);
    labeldistkm->setText(vm.labeldistkm);
    labelgeschwnm->setText(vm.labelgeschwnm);
    LabelGeschwkm->setText(vm.LabelGeschwkm);
    LabelFlugzeit->setText(vm.LabelFlugzeit);
    LabelNighttime->setText(vm.LabelNighttime);
    LabelStart->setText(vm.LabelStart);
    LabelLandung->setText(vm.LabelLandung);
    LabelTTNN->setText(vm.LabelTTNN);
    // An empty title hides the label instead of leaving a blank bold line.
    LabelTTNN->setVisible(!vm.LabelTTNN.isEmpty());
    LabelTN->setText(vm.LabelTN);
    LabelNT->setText(vm.LabelNT);
    // A change-point panel shows only when the view model gave it a title.
    PanelTN->setVisible(!vm.LabelTN.isEmpty());
    PanelNT->setVisible(!vm.LabelNT.isEmpty());
    TNLat->setText(vm.PunktTN.Lat);
    TNLon->setText(vm.PunktTN.Lon);
    TNDist->setText(vm.PunktTN.Distanz);
    TNZeit->setText(vm.PunktTN.Zeit);
    NTLat->setText(vm.PunktNT.Lat);
    NTLon->setText(vm.PunktNT.Lon);
    NTDist->setText(vm.PunktNT.Distanz);
    NTZeit->setText(vm.PunktNT.Zeit);
}
