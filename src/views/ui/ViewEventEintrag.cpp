/*
 * Dialog for entering non-flight duties by hand. A radio group picks the kind, the date, time and
 * text edits show only the fields that kind uses, and a list shows the stored items of that kind.
 * A TEventEintragViewModel, created on first use and owned by the form, holds that list and an
 * edit buffer (Event). RefreshBindings copies buffer and list into the controls, and PostControls
 * copies the controls back into the buffer. Choosing a kind first saves the previous one, and
 * closing saves again. FUpdating stops the date handlers from writing back while the form sets
 * dates itself.
 */
#include "ViewEventEintrag.h"

#include "CommonUtils.h"
#include "DatumEdit.h"
#include "DutyType.h"
#include "Seams.h"
#include "ViewModelEventEintrag.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

// The order must follow DutyType from Urlaub on, because RadioGroup1Click adds the button index to
// DutyType::Urlaub.
const QStringList TEventEintragForm::TypCaptions = {
    QStringLiteral("Urlaub"),     QStringLiteral("SIM"),          QStringLiteral("Emergency"),
    QStringLiteral("Dienstlich"), QStringLiteral("OFF"),          QStringLiteral("Teilzeit"),
    QStringLiteral("Medical"),    QStringLiteral("Sonst"),        QStringLiteral("Geburtstag"),
    QStringLiteral("Krank"),      QStringLiteral("unbezahlt"),    QStringLiteral("Stby/Res"),
    QStringLiteral("Ausbildung"), QStringLiteral("sond. Urlaub"), QStringLiteral("Ortstag")};

TEventEintragForm::TEventEintragForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("EventEintragForm"));
    setWindowTitle(QStringLiteral("Flugbuch Eintrag"));
    resize(1057, 494);

    auto* left = new QWidget(this);
    left->setFixedWidth(489);
    auto* leftLayout = new QVBoxLayout(left);

    FRadioGroup = new QGroupBox(QStringLiteral("Typ"), left);
    auto* radios = new QGridLayout(FRadioGroup);
    FButtons = new QButtonGroup(this);
    // Buttons fill five rows per column. For example, "Geburtstag" at index 8 lands in row 3,
    // column 1, and the 15 captions make three columns.
    for (int i = 0; i < TypCaptions.size(); ++i) {
        auto* b = new QRadioButton(TypCaptions.at(i), FRadioGroup);
        FButtons->addButton(b, i);
        radios->addWidget(b, i % 5, i / 5);
    }
    // setChecked does not emit idClicked, so nothing is loaded yet; showEvent or SelectTyp does
    // that.
    FButtons->button(0)->setChecked(true);
    leftLayout->addWidget(FRadioGroup);

    auto* edits = new QGridLayout();
    FVonLabel = new QLabel(QStringLiteral("&Von"), left);
    FVonDate = new TDatumEdit(left);
    FVonDate->setCalendarPopup(true);
    FVonDate->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    FVonLabel->setBuddy(FVonDate);
    FVonTime = new TZeitEdit(left);
    FVonTime->setDisplayFormat(QStringLiteral("HH:mm"));
    FBisLabel = new QLabel(QStringLiteral("Bis"), left);
    FBisDate = new TDatumEdit(left);
    FBisDate->setCalendarPopup(true);
    FBisDate->setDisplayFormat(QStringLiteral("dd MMM yyyy"));
    FBisLabel->setBuddy(FBisDate);
    FBisTime = new TZeitEdit(left);
    FBisTime->setDisplayFormat(QStringLiteral("HH:mm"));
    FBisZeitLabel = new QLabel(QStringLiteral("&bis"), left);
    FBisZeitLabel->setBuddy(FBisTime);
    FLabelJahr = new QLabel(left);
    FEditJahr = new QLineEdit(left);
    // The same edit holds a Kürzel or a Jahrgang depending on the kind; its input is limited to 6
    // characters.
    FEditJahr->setMaxLength(6);
    FLabelJahr->setBuddy(FEditJahr);
    FLabelName = new QLabel(left);
    FEditName = new QLineEdit(left);
    FLabelName->setBuddy(FEditName);
    edits->addWidget(FVonLabel, 0, 0);
    edits->addWidget(FVonDate, 0, 1);
    edits->addWidget(FVonTime, 0, 2);
    // The end time follows the start time in its row: "Von <date> <time> bis <time>".
    edits->addWidget(FBisZeitLabel, 0, 3);
    edits->addWidget(FBisTime, 0, 4);
    edits->addWidget(FBisLabel, 1, 0);
    edits->addWidget(FBisDate, 1, 1);
    edits->addWidget(FLabelJahr, 2, 0);
    edits->addWidget(FEditJahr, 2, 1);
    edits->addWidget(FLabelName, 3, 0);
    edits->addWidget(FEditName, 3, 1, 1, 4);
    leftLayout->addLayout(edits);

    auto* buttons = new QHBoxLayout();
    FButtonEinfuegen = new QPushButton(QStringLiteral("Eintragen"), left);
    FButtonLoeschen = new QPushButton(QStringLiteral("Löschen"), left);
    FButtonClose = new QPushButton(QStringLiteral("Schließen"), left);
    buttons->addWidget(FButtonEinfuegen);
    buttons->addWidget(FButtonLoeschen);
    buttons->addStretch();
    buttons->addWidget(FButtonClose);
    leftLayout->addLayout(buttons);
    leftLayout->addStretch();

    FListBox1 = new QListWidget(this);

    auto* main = new QHBoxLayout(this);
    main->addWidget(left);
    main->addWidget(FListBox1, 1);

    // Saving or loading may throw. The error is shown as a message instead of leaving the slot.
    connect(FButtons, &QButtonGroup::idClicked, this, [this](int id) {
        try {
            RadioGroup1Click(id);
        } catch (const std::exception& e) {
            ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Fehler"));
        }
    });
    connect(FVonDate, &QDateEdit::dateChanged, this, [this] { VonDateChange(); });
    connect(FBisDate, &QDateEdit::dateChanged, this, [this] { BisDateChange(); });
    connect(FButtonEinfuegen, &QPushButton::clicked, this, [this] { Eintragen(); });
    connect(FButtonLoeschen, &QPushButton::clicked, this, [this] { Loeschen(); });
    // Closing goes through done, so the current kind is saved.
    connect(FButtonClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

TEventEintragForm::~TEventEintragForm()
{
    // The form owns the view model.
    delete FViewModel;
}

TEventEintragViewModel* TEventEintragForm::ViewModel()
{
    // Created on first use, so any method may call ViewModel() without any call having to come
    // first.
    if (!FViewModel)
        FViewModel = new TEventEintragViewModel();
    return FViewModel;
}

int TEventEintragForm::TypIndex() const
{
    return FButtons->checkedId();
}

void TEventEintragForm::SelectTyp(int aIndex)
{
    // Out-of-range indexes fall back to the first kind; for example, 15 or -1 selects Urlaub.
    if (aIndex < 0 || aIndex >= TypCaptions.size())
        aIndex = 0;
    // The kind is loaded explicitly because setChecked emits no idClicked.
    FButtons->button(aIndex)->setChecked(true);
    RadioGroup1Click(aIndex);
}

void TEventEintragForm::showEvent(QShowEvent* event)
{
    // When the view model reports Typ() 0, the checked kind is loaded, so a dialog opened without
    // SelectTyp still shows fields and a list.
    if (ViewModel()->Typ() == 0)
        SelectTyp(TypIndex());
    // A fresh input starts today.
    FVonDate->setDate(ToQDate(tarv::Today()));
    FBisDate->setDate(FVonDate->date());
    QDialog::showEvent(event);
}

void TEventEintragForm::RadioGroup1Click(int aIndex)
{
    // Saves the kind shown so far before another is loaded; this also runs on the first load.
    ViewModel()->Abspeichern();
    const int aTyp = DutyType::Urlaub + aIndex;  // the buttons list the types from Urlaub on
    ShowControls(aTyp);
    ViewModel()->EinlesenTyp(aTyp);
    RefreshBindings();
}

void TEventEintragForm::ShowControls(int aTyp)
{
    // Everything optional is hidden first and each case shows only its own fields. The Von date is
    // shown for every kind.
    for (QWidget* w :
         {static_cast<QWidget*>(FBisDate), static_cast<QWidget*>(FBisLabel), static_cast<QWidget*>(FVonTime),
          static_cast<QWidget*>(FBisTime), static_cast<QWidget*>(FEditJahr), static_cast<QWidget*>(FLabelJahr),
          static_cast<QWidget*>(FEditName), static_cast<QWidget*>(FLabelName)})
        w->hide();
    FVonDate->show();
    // The fixed label width keeps the edit column aligned whatever the caption.
    FLabelJahr->setFixedWidth(100);
    FLabelName->setFixedWidth(100);
    switch (aTyp) {
        case DutyType::Urlaub:
        case DutyType::Off:
        case DutyType::Teilzeit:
        case DutyType::Krank:
        case DutyType::UnbezUrlaub:
        case DutyType::Sonderurlaub:
        case DutyType::Ortstag:
            // Kinds spanning days get a Bis date but no times.
            FBisDate->show();
            FBisLabel->show();
            break;
        case DutyType::Sim:
        case DutyType::Ausbildung:
            for (QWidget* w : {static_cast<QWidget*>(FVonTime), static_cast<QWidget*>(FBisTime),
                               static_cast<QWidget*>(FEditJahr), static_cast<QWidget*>(FLabelJahr),
                               static_cast<QWidget*>(FEditName), static_cast<QWidget*>(FLabelName)})
                w->show();
            FLabelJahr->setText(QStringLiteral("&Kürzel"));
            FLabelName->setText(QStringLiteral("&Ort"));
            break;
        // Only the Ort field is shown; the Kürzel caption is set although its edit stays hidden.
        case DutyType::Emergency:
        case DutyType::Medical:
            for (QWidget* w : {static_cast<QWidget*>(FVonTime), static_cast<QWidget*>(FBisTime),
                               static_cast<QWidget*>(FEditName), static_cast<QWidget*>(FLabelName)})
                w->show();
            FLabelJahr->setText(QStringLiteral("&Kürzel"));
            FLabelName->setText(QStringLiteral("&Ort"));
            break;
        case DutyType::Dienstlich:
        case DutyType::Sonstiges:
        case DutyType::SbRes:
            for (QWidget* w : {static_cast<QWidget*>(FVonTime), static_cast<QWidget*>(FBisTime),
                               static_cast<QWidget*>(FEditJahr), static_cast<QWidget*>(FLabelJahr),
                               static_cast<QWidget*>(FEditName), static_cast<QWidget*>(FLabelName)})
                w->show();
            FLabelJahr->setText(QStringLiteral("&Kürzel"));
            FLabelName->setText(QStringLiteral("&Notiz"));
            break;
        // Birthdays take a year and a name but no times and no Bis date.
        case DutyType::Geburtstag:
            for (QWidget* w : {static_cast<QWidget*>(FEditJahr), static_cast<QWidget*>(FLabelJahr),
                               static_cast<QWidget*>(FEditName), static_cast<QWidget*>(FLabelName)})
                w->show();
            FLabelJahr->setText(QStringLiteral("&Jahrgang"));
            FLabelName->setText(QStringLiteral("&Name"));
            break;
        // Any other kind shows only the two times next to the Von date.
        default:
            FVonTime->show();
            FBisTime->show();
            break;
    }
    // isHidden is used rather than isVisible, which is false while the dialog itself is not shown
    // yet.
    FBisZeitLabel->setVisible(!FBisTime->isHidden());
}

void TEventEintragForm::RefreshBindings()
{
    // While set, the dateChanged signals from the setDate calls below do not write back into the
    // buffer.
    FUpdating = true;
    TBaseEintrag* ev = ViewModel()->Event();
    FVonDate->setDate(ToQDate(ev->VonDate()));
    FBisDate->setDate(ToQDate(ev->BisDate()));
    FVonTime->setTime(ToQTime(ev->VonTime()));
    FBisTime->setTime(ToQTime(ev->BisTime()));
    FEditJahr->setText(ev->Jahr());
    FEditName->setText(ev->Name());
    // The selection survives the rebuild only if its row still exists. For example, row 4 in a
    // list now of 3 items leaves nothing selected.
    const int row = FListBox1->currentRow();
    FListBox1->clear();
    for (TBaseEintrag* item : ViewModel()->EventListe()->Items())
        FListBox1->addItem(item->DisplayText());
    if (row >= 0 && row < FListBox1->count())
        FListBox1->setCurrentRow(row);
    FUpdating = false;
}

void TEventEintragForm::PostControls()
{
    TBaseEintrag* ev = ViewModel()->Event();
    ev->SetVonDate(FromQDate(FVonDate->date()));
    ev->SetBisDate(FromQDate(FBisDate->date()));
    ev->SetVonTime(FromQTime(FVonTime->time()));
    ev->SetBisTime(FromQTime(FBisTime->time()));
    ev->SetJahr(FEditJahr->text());
    ev->SetName(FEditName->text());
}

void TEventEintragForm::VonDateChange()
{
    if (FUpdating)
        return;
    TBaseEintrag* ev = ViewModel()->Event();
    // After the Von date is written, the Bis date is read back from the buffer. Any change the
    // buffer makes to it then shows in the control without firing BisDateChange.
    ev->SetVonDate(FromQDate(FVonDate->date()));
    FUpdating = true;
    FBisDate->setDate(ToQDate(ev->BisDate()));
    FUpdating = false;
}

void TEventEintragForm::BisDateChange()
{
    if (FUpdating)
        return;
    TBaseEintrag* ev = ViewModel()->Event();
    // The mirror of VonDateChange: the Von date is read back from the buffer after the Bis date is
    // written.
    ev->SetBisDate(FromQDate(FBisDate->date()));
    FUpdating = true;
    FVonDate->setDate(ToQDate(ev->VonDate()));
    FUpdating = false;
}

void TEventEintragForm::Eintragen()
{
    // The controls must be posted into the buffer before Einfuegen stores it.
    PostControls();
    ViewModel()->Einfuegen();
    RefreshBindings();
}

void TEventEintragForm::Loeschen()
{
    const int row = FListBox1->currentRow();
    const auto& items = ViewModel()->EventListe()->Items();
    // Without a valid selection nothing is deleted.
    if (row < 0 || row >= items.size())
        return;
    ViewModel()->Loeschen(items.at(row));
    RefreshBindings();
}

void TEventEintragForm::done(int result)
{
    // QDialog::reject also ends here, so Escape and the title bar close save too. A failed save is
    // reported, and the dialog closes anyway.
    try {
        ViewModel()->Abspeichern();
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Fehler"));
    }
    QDialog::done(result);
}

void ShowEventEintragForm(int aIndex, QWidget* parent)
{
    // The form lives on the stack and is freed when exec returns.
    TEventEintragForm form(parent);
    if (aIndex >= 0)
        form.SelectTyp(aIndex);
    form.exec();
}
