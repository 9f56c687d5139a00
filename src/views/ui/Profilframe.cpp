/*
 * Builds the profile page in two group boxes. The left box holds the staff numbers, names, career
 * pickers with their dates and "Übernehmen" buttons, and a read-only career table; the right box
 * holds twelve masked date fields, each bound to a Settings::Termine value. Plain text edits write
 * straight into Settings, while the combos write the Akt* variables except while SetKarriere
 * refills them under FFilling. SetDaten loads everything, recolours the dates and refills the
 * career, and adopting or deleting goes through TProfilViewModel and then reloads. An event filter
 * remembers each date at focus-in and puts it back at focus-out when the text is no date.
 */
#include "Profilframe.h"

#include "CommonMyDateUtils.h"
#include "CommonSettingsFile.h"
#include "DatumEdit.h"
#include "Mainform.h"
#include "ModelProfil.h"
#include "Seams.h"
#include "ViewModelMain.h"
#include "ViewModelProfil.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace {

// The date handed to every TDatumEdit this page creates.
const QDate kStartAb(2001, 7, 27);

// Shows the wait cursor for one scope; the destructor also runs when the view-model call throws,
// so the cursor is restored before the error dialog appears.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Shows day.month.year with a calendar popup; the career rows use it for their "Ab" dates.
QDateEdit* NewDateEdit(QWidget* parent)
{
    auto* d = new TDatumEdit(kStartAb, parent);
    d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    d->setCalendarPopup(true);
    return d;
}

}  // namespace

TProfilframe::TProfilframe(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Profilframe"));
    auto* outer = new QHBoxLayout(this);

    // ---- person and career ----
    auto* person = new QGroupBox(QStringLiteral("Profil"), this);
    auto* form = new QGridLayout(person);
    // Labels are parented to the group box, which owns them together with the edits.
    auto label = [person](const QString& t) { return new QLabel(t, person); };
    EditPkNr = new QLineEdit(person);
    EditCrewPkNr = new QLineEdit(person);
    EditVorname = new QLineEdit(person);
    EditName = new QLineEdit(person);
    form->addWidget(label(QStringLiteral("PkNr (Online)")), 0, 0);
    form->addWidget(EditPkNr, 0, 1);
    form->addWidget(label(QStringLiteral("PkNr (Crewliste)")), 1, 0);
    form->addWidget(EditCrewPkNr, 1, 1);
    form->addWidget(label(QStringLiteral("Vorname")), 2, 0);
    form->addWidget(EditVorname, 2, 1);
    form->addWidget(label(QStringLiteral("Nachname")), 3, 0);
    form->addWidget(EditName, 3, 1);

    ComboFirma = new QComboBox(person);
    DateFirma = NewDateEdit(person);
    btnFirma = new QPushButton(QStringLiteral("Übernehmen"), person);
    form->addWidget(label(QStringLiteral("Firma")), 4, 0);
    form->addWidget(ComboFirma, 4, 1);
    form->addWidget(label(QStringLiteral("Ab")), 4, 2);
    form->addWidget(DateFirma, 4, 3);
    // Spans rows 4 and 5, beside both company and homebase; the homebase has no date of its own
    // and shares DateFirma (see SetKarriere).
    form->addWidget(btnFirma, 4, 4, 2, 1);
    ComboHomebase = new QComboBox(person);
    ComboHomebase->setEditable(true);
    // The trailing empty entry lets an empty homebase be picked; the combo is editable, so codes
    // outside the list can be typed.
    for (const char* hb :
         {"FRA", "BKK", "BRE", "BRU", "BWN", "CGN", "DEL", "DUS", "FCO", "GYR", "HAJ", "HAM", "LGW", "MAN", "MUC",
          "MXP", "NCL", "NUE", "STN", "STR", "SXF", "SZG", "TXL", "TYO", "TIP", "VIE", "WDH", "ZRH", ""})
        ComboHomebase->addItem(QString::fromLatin1(hb));
    form->addWidget(label(QStringLiteral("Homebase")), 5, 0);
    form->addWidget(ComboHomebase, 5, 1);

    ComboPosition = new QComboBox(person);
    ComboPosition->addItems({QStringLiteral("CPT"), QStringLiteral("SFO"), QStringLiteral("FO"), QStringLiteral("FE"),
                             QStringLiteral("PU"), QStringLiteral("FB")});
    DatePosition = NewDateEdit(person);
    btnPosition = new QPushButton(QStringLiteral("Übernehmen"), person);
    form->addWidget(label(QStringLiteral("Position")), 6, 0);
    form->addWidget(ComboPosition, 6, 1);
    form->addWidget(label(QStringLiteral("Ab")), 6, 2);
    form->addWidget(DatePosition, 6, 3);
    form->addWidget(btnPosition, 6, 4);

    ComboMuster = new QComboBox(person);
    DateMuster = NewDateEdit(person);
    btnMuster = new QPushButton(QStringLiteral("Übernehmen"), person);
    form->addWidget(label(QStringLiteral("Muster")), 7, 0);
    form->addWidget(ComboMuster, 7, 1);
    form->addWidget(label(QStringLiteral("Ab")), 7, 2);
    form->addWidget(DateMuster, 7, 3);
    form->addWidget(btnMuster, 7, 4);

    form->addWidget(label(QStringLiteral("Karriere")), 8, 0);
    SpeedButton1 = new QToolButton(person);
    SpeedButton1->setText(QStringLiteral("✕"));
    SpeedButton1->setToolTip(QStringLiteral("Löschen"));
    form->addWidget(SpeedButton1, 8, 4);
    KarriereGrid = new QTableWidget(0, 5, person);
    KarriereGrid->setHorizontalHeaderLabels({QStringLiteral("Datum ab"), QStringLiteral("Pos"),
                                             QStringLiteral("Muster"), QStringLiteral("Homebase"),
                                             QStringLiteral("Firma")});
    KarriereGrid->verticalHeader()->setVisible(false);
    KarriereGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    KarriereGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    KarriereGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column widths follow the screen's logical DPI; at 144 dpi the scale is 1.5, so the date
    // column gets 120 * 1.5 * 1.3 = 234 pixels.
    const qreal scale = logicalDpiX() / 96.0;
    const int widths[] = {120, 35, 50, 60, 70};
    for (int c = 0; c < 5; ++c)
        KarriereGrid->setColumnWidth(c, qRound(widths[c] * scale * 1.3));
    form->addWidget(KarriereGrid, 9, 0, 1, 5);
    form->setRowStretch(9, 1);
    outer->addWidget(person, 3);

    // ---- licence and expiry dates ----
    auto* termine = new QGroupBox(QStringLiteral("Termine"), this);
    auto* tf = new QFormLayout(termine);
    EditLICNr = new QLineEdit(termine);
    tf->addRow(QStringLiteral("LizenzNr"), EditLICNr);
    using namespace Settings::Termine;
    // Each caption is paired with the address of its setting; DateChanged and DateLeft write
    // through that pointer.
    const std::pair<const char*, TDateTime*> fields[] = {
        {"IR-Verfall", &LIC},    {"Refresher bis", &REF},  {"Simulator bis", &SIM},      {"Medical bis", &Medical},
        {"Emergency bis", &EM1}, {"ZUP bis", &ZUP},        {"Erste Hilfe bis", &EHilfe}, {"CRM bis", &CRM},
        {"Linecheck bis", &LC1}, {"Linecheck2 bis", &LC2}, {"EMCRM bis", &EMCRM},        {"Lang PR bis", &LPR},
    };
    for (const auto& [caption, setting] : fields) {
        auto* e = new QLineEdit(termine);
        // Digits only, with a blank as placeholder, so an empty field still holds the dots and
        // spaces of the mask.
        e->setInputMask(QStringLiteral("99.99.9999; "));
        tf->addRow(QString::fromUtf8(caption), e);
        // FDateFields keeps the form's order; the caption is looked up again for DateLeft's
        // message.
        FDateFields.push_back({e, setting});
        FDateCaptions.insert(e, QString::fromUtf8(caption));
    }
    outer->addWidget(termine, 2);
    outer->addStretch(1);

    // ---- handlers ----
    connect(EditPkNr, &QLineEdit::textEdited, this, [](const QString& t) { Settings::User::PKNr = t; });
    connect(EditCrewPkNr, &QLineEdit::textEdited, this, [](const QString& t) { Settings::User::CrewPKNr = t; });
    connect(EditVorname, &QLineEdit::textEdited, this, [](const QString& t) { Settings::User::Vorname = t; });
    connect(EditName, &QLineEdit::textEdited, this, [](const QString& t) { Settings::User::Name = t; });
    connect(EditLICNr, &QLineEdit::textEdited, this, [](const QString& t) { Settings::Pilot::LICNr = t; });
    // Focus-out on either staff-number field runs PkNrLeft through eventFilter.
    EditPkNr->installEventFilter(this);
    EditCrewPkNr->installEventFilter(this);
    // Refilling or reselecting the combos in SetKarriere emits these signals; FFilling keeps that
    // refill from overwriting the Akt* values with the first or a cleared entry.
    connect(ComboPosition, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!FFilling)
            AktPosition = t;
    });
    connect(ComboHomebase, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!FFilling)
            AktHomebase = t;
    });
    // The bounds 26 and 15 match the table sizes SetKarriere loops over; index -1, sent after
    // clear(), is ignored.
    connect(ComboMuster, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!FFilling && i >= 0 && i < 26)
            AktMuster = MusterTabelle[i].Code;
    });
    connect(ComboFirma, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!FFilling && i >= 0 && i < 15)
            AktFirma = FirmenTabelle[i].Code;
    });
    for (const TDateField& f : FDateFields) {
        // The field is captured by value (edit and setting pointers), so the handler does not
        // depend on where the vector keeps its elements.
        connect(f.Edit, &QLineEdit::textChanged, this, [this, f] { DateChanged(f); });
        f.Edit->installEventFilter(this);
    }
    // One handler serves all three buttons; the button itself tells Uebernehmen which career part
    // to adopt.
    for (QPushButton* b : {btnFirma, btnPosition, btnMuster})
        connect(b, &QPushButton::clicked, this, [this, b] { Uebernehmen(b); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { LoescheKarriere(); });

    // Registers what the view model calls for a rebuild: reset the main window's logbook, or
    // nothing while there is no main window.
    TProfilViewModel::SetRebuild([] {
        if (Mainform)
            Mainform->ViewModel()->Flugbuchreset();
    });
}

// The plain edits are set without signals firing (see textEdited above). Each date field is filled
// with its signals blocked, so DateChanged does not run half-way through the fill. Every field is
// then recoloured in a second pass, and FDateOnEntry starts from the stored values.
void TProfilframe::SetDaten()
{
    EditPkNr->setText(Settings::User::PKNr);
    EditCrewPkNr->setText(Settings::User::CrewPKNr);
    EditVorname->setText(Settings::User::Vorname);
    EditName->setText(Settings::User::Name);
    EditLICNr->setText(Settings::Pilot::LICNr);
    for (const TDateField& f : FDateFields) {
        const QSignalBlocker block(f.Edit);
        // A stored value below 1 counts as no date and leaves the field empty.
        f.Edit->setText(*f.Setting >= 1 ? DateToStr(*f.Setting) : QString());
        FDateOnEntry.insert(f.Edit, *f.Setting);
    }
    for (const TDateField& f : FDateFields)
        DateChanged(f);
    SetKarriere();
    if (Mainform)
        Mainform->ConfigProgramforProfil();
}

// Rebuilds the company and type combos from their tables and the career table from ProfilListe. It
// sets the three "Ab" dates from the current career entries and selects the current position,
// homebase, type and company, all with FFilling raised so the combo handlers stay quiet.
void TProfilframe::SetKarriere()
{
    FFilling = true;
    ComboFirma->clear();
    for (const TCodeName& c : FirmenTabelle)
        ComboFirma->addItem(c.Name);
    ComboMuster->clear();
    for (const TCodeName& c : MusterTabelle)
        ComboMuster->addItem(c.Name);
    KarriereGrid->setRowCount(ProfilListe.Count());
    for (int i = 0; i < ProfilListe.Count(); ++i) {
        const TProfil* p = ProfilListe.Items(i);
        const QStringList cells = {DateToStr(p->Datum), p->Position, p->Muster, p->Homebase, p->Firma};
        for (int c = 0; c < 5; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // Every cell carries the entry's key from ProfilListe; LoescheKarriere reads it from
            // column 0 instead of relying on the row number.
            item->setData(Qt::UserRole, ProfilListe.Keys(i));
            KarriereGrid->setItem(i, c, item);
        }
    }
    if (ProfilListe.Count() > 0) {
        // The company date is the later of the company's and the homebase's start: a company since
        // 2010 and a homebase since 2015 show 2015. When neither exists, the value stays 0.
        TDateTime firma = FirmaSeit() ? FirmaSeit()->Datum : 0;
        if (HomebaseSeit() && HomebaseSeit()->Datum > firma)
            firma = HomebaseSeit()->Datum;
        DateFirma->setDate(ToQDate(firma));
        if (PositionSeit())
            DatePosition->setDate(ToQDate(PositionSeit()->Datum));
        if (MusterSeit())
            DateMuster->setDate(ToQDate(MusterSeit()->Datum));
    }
    if (const int i = ComboPosition->findText(AktPosition); i >= 0)
        ComboPosition->setCurrentIndex(i);
    if (const int i = ComboHomebase->findText(AktHomebase); i >= 0)
        ComboHomebase->setCurrentIndex(i);
    else
        ComboHomebase->setEditText(AktHomebase);
    // A code not found in the table leaves the selection the refill left.
    for (int i = 0; i < 26; ++i)
        if (MusterTabelle[i].Code == AktMuster) {
            ComboMuster->setCurrentIndex(i);
            break;
        }
    for (int i = 0; i < 15; ++i)
        if (FirmenTabelle[i].Code == AktFirma) {
            ComboFirma->setCurrentIndex(i);
            break;
        }
    FFilling = false;
}

// Parses the text, picks a style from TerminFarbe for that date against today, and stores the date
// only when the text was readable.
void TProfilframe::DateChanged(const TDateField& aField)
{
    // A text that is no date (yet) leaves the setting as it was; it is shown
    // like an empty field until it is a date.
    TDateTime d = 0;
    const bool lesbar = TProfilViewModel::TerminLesen(aField.Edit->text(), d);
    QString style;
    switch (TProfilViewModel::TerminFarbe(d, tarv::Today())) {
        case TTerminFarbe::Leer:
            style = QStringLiteral("text-decoration: line-through; background: palette(window);");
            break;
        case TTerminFarbe::Abgelaufen:
            style = QStringLiteral("background: rgb(255, 0, 0);");
            break;
        case TTerminFarbe::Bald:
            style = QStringLiteral("background: rgb(255, 255, 0);");
            break;
        case TTerminFarbe::Normal:
            // An empty style string removes an earlier red or yellow.
            break;
    }
    aField.Edit->setStyleSheet(style);
    if (lesbar)
        *aField.Setting = d;
}

// A readable text becomes the new entry date, so a later failed leave returns to it.
void TProfilframe::DateLeft(const TDateField& aField)
{
    TDateTime d = 0;
    if (TProfilViewModel::TerminLesen(aField.Edit->text(), d)) {
        FDateOnEntry.insert(aField.Edit, d);
        return;
    }
    // Typing over a date passes through other dates: the one the field had
    // when the user entered it comes back.
    const QString text = aField.Edit->text();
    *aField.Setting = FDateOnEntry.value(aField.Edit, *aField.Setting);
    const QString alt = *aField.Setting >= 1 ? DateToStr(*aField.Setting) : QString();
    // setText fires textChanged, so DateChanged recolours the field and stores the restored date
    // once more.
    aField.Edit->setText(alt);
    tarv::UserDialogs().Inform(
        QStringLiteral("„%1“ ist kein gültiges Datum.\n%2 bleibt %3.")
            .arg(text, FDateCaptions.value(aField.Edit), alt.isEmpty() ? QStringLiteral("leer") : alt),
        QStringLiteral("Profil"), tarv::DialogIcon::Warning);
}

// Hands the staff number to the view model, then shows the staff number and names that Settings
// holds afterwards.
void TProfilframe::PkNrLeft()
{
    TProfilViewModel::PkNrVerlassen();
    EditPkNr->setText(Settings::User::PKNr);
    EditVorname->setText(Settings::User::Vorname);
    EditName->setText(Settings::User::Name);
}

// Reacts only to focus changes and consumes nothing itself; the base class's filter gives the
// answer.
bool TProfilframe::eventFilter(QObject* watched, QEvent* event)
{
    for (const TDateField& f : FDateFields) {
        if (watched != f.Edit)
            continue;
        // The setting at focus-in is what DateLeft falls back to.
        if (event->type() == QEvent::FocusIn)
            FDateOnEntry.insert(f.Edit, *f.Setting);
        else if (event->type() == QEvent::FocusOut)
            DateLeft(f);
    }
    if (event->type() == QEvent::FocusOut && (watched == EditPkNr || watched == EditCrewPkNr)) {
        // A failure from the view model is shown as an error dialog instead of leaving the event
        // handler.
        try {
            PkNrLeft();
        } catch (const std::exception& e) {
            tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Profil"), tarv::DialogIcon::Error);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The inner scope ends the wait cursor before SetDaten reloads the page or the dialog reports an
// error. Any button other than company or position counts as the type button.
void TProfilframe::Uebernehmen(QObject* aButton)
{
    try {
        {
            TWaitCursor wait;
            if (aButton == btnFirma)
                TProfilViewModel::Uebernehmen(TKarriereTeil::Firma, FromQDate(DateFirma->date()));
            else if (aButton == btnPosition)
                TProfilViewModel::Uebernehmen(TKarriereTeil::Position, FromQDate(DatePosition->date()));
            else
                TProfilViewModel::Uebernehmen(TKarriereTeil::Muster, FromQDate(DateMuster->date()));
        }
        SetDaten();
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Profil"), tarv::DialogIcon::Error);
    }
}

void TProfilframe::LoescheKarriere()
{
    const int row = KarriereGrid->currentRow();
    // Without a selected row there is nothing to delete.
    QTableWidgetItem* item = row >= 0 ? KarriereGrid->item(row, 0) : nullptr;
    if (!item)
        return;
    try {
        {
            TWaitCursor wait;
            TProfilViewModel::LoescheKarriere(item->data(Qt::UserRole).toString());
        }
        SetKarriere();
        SetDaten();
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(QString::fromUtf8(e.what()), QStringLiteral("Profil"), tarv::DialogIcon::Error);
    }
}
