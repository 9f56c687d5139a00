/*
 * A dialog for one expense entry: date, text, country, foreign amount and euro amount, with every
 * conversion left to the view model. The constructor builds the widgets, fills them from the view
 * model's entry and its suggestion, and only then connects the change signals. Choosing a country
 * hands it to the view model and refreshes the currency and rate labels. Typing an amount writes
 * the euro value computed by SetBetrag, while Enter in the euro field sets the euro value and,
 * when Wuk holds, writes back the foreign amount. GetData passes the fields to Uebernehmen.
 */
#include "Ausgabeform.h"

#include "AusgabenViewModel.h"
#include "DatumEdit.h"
#include "SpesenViewModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TAusgabeForm::TAusgabeForm(QWidget* parent, TAusgabenViewModel* aViewModel, const QStringList& aTexte)
    : QDialog(parent), FViewModel(aViewModel)
{
    setObjectName(QStringLiteral("AusgabeForm"));
    setWindowTitle(FViewModel->TitleText());
    auto* layout = new QVBoxLayout(this);
    auto* titel = new QLabel(FViewModel->TitleText(), this);
    titel->setObjectName(QStringLiteral("Panel1"));
    QFont f = titel->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titel->setFont(f);
    titel->setAlignment(Qt::AlignCenter);
    layout->addWidget(titel);

    auto* form = new QFormLayout();
    FDatum = new TDatumEdit(this);
    FDatum->setObjectName(QStringLiteral("Datum"));
    FDatum->setCalendarPopup(true);
    FDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FTextCombo = new QComboBox(this);
    FTextCombo->setObjectName(QStringLiteral("TextCombo"));
    FTextCombo->setEditable(true);
    FTextCombo->setMinimumWidth(320);
    FLandCombo = new QComboBox(this);
    FLandCombo->setObjectName(QStringLiteral("LandCombo"));
    FLandCombo->setMaxVisibleItems(20);
    // Only the countries with an exchange rate are listed; without any, only Europe.
    FLandHinweis = new QLabel(TAusgabenViewModel::LandHinweis(), this);
    FLandHinweis->setObjectName(QStringLiteral("LandHinweis"));
    FLandHinweis->setWordWrap(true);
    FEditBetrag = new QLineEdit(this);
    FEditBetrag->setObjectName(QStringLiteral("EditBetrag"));
    FEditEuro = new QLineEdit(this);
    FEditEuro->setObjectName(QStringLiteral("EditEuro"));
    for (QLineEdit* e : {FEditBetrag, FEditEuro}) {
        e->setAlignment(Qt::AlignRight);
        // Only digits, comma, dot and minus get through, in any order and including empty; whether
        // the text is a valid number is left to SpesenZahl.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,.\\-]*")), e));
    }
    FWaehrunglabel = new QLabel(this);
    FWaehrunglabel->setObjectName(QStringLiteral("Waehrunglabel"));
    FKurslabel = new QLabel(this);
    FKurslabel->setObjectName(QStringLiteral("Kurslabel"));
    FKurslabel->setWordWrap(true);
    auto* betragRow = new QHBoxLayout();
    betragRow->addWidget(FEditBetrag, 1);
    betragRow->addWidget(FWaehrunglabel);
    form->addRow(QStringLiteral("Datum"), FDatum);
    form->addRow(QStringLiteral("Text"), FTextCombo);
    form->addRow(QStringLiteral("Land"), FLandCombo);
    form->addRow(QString(), FLandHinweis);
    form->addRow(QStringLiteral("Betrag"), betragRow);
    form->addRow(QStringLiteral("In Euro"), FEditEuro);
    form->addRow(QString(), FKurslabel);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QStringLiteral("Speichern"), QDialogButtonBox::AcceptRole);
    save->setObjectName(QStringLiteral("BitBtn1"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // What the dialog opens with.
    const TKontoItem& k = FViewModel->KontoItem();
    FDatum->setDate(ToQDate(k.Datum));
    FTextCombo->addItems(aTexte);
    FLandCombo->addItems(FViewModel->GetLandListe());
    const TAusgabenViewModel::TVorschlag v = FViewModel->Vorschlag();
    // On an editable combo this sets the edit text, so the suggestion shows even when it is not
    // one of aTexte.
    FTextCombo->setCurrentText(v.Text);
    QStringList zeilen;
    for (int i = 0; i < FLandCombo->count(); ++i)
        zeilen.append(FLandCombo->itemText(i));
    FLandCombo->setCurrentIndex(TAusgabenViewModel::FindLand(zeilen, v.Land));
    // The index was set before the signal was connected, so this call is what tells the view model
    // the first country and fills the labels.
    LandComboChange();
    connect(FLandCombo, &QComboBox::currentIndexChanged, this, [this] { LandComboChange(); });
    connect(FEditBetrag, &QLineEdit::textEdited, this, [this] { BetragChanged(); });
    connect(FEditBetrag, &QLineEdit::returnPressed, this, [this] { BetragChanged(); });
    connect(FEditEuro, &QLineEdit::returnPressed, this, [this] { EuroEntered(); });
    // Each date change reaches the view model at once, not only on save.
    connect(FDatum, &QDateEdit::dateChanged, this, [this](const QDate& nd) { FViewModel->SetDatum(FromQDate(nd)); });
    // Enter in the amount fields converts; it does not close the dialog.
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
}

void TAusgabeForm::keyPressEvent(QKeyEvent* e)
{
    // Return or Enter in an amount field is swallowed here so the dialog is not accepted; the
    // returnPressed connections have already converted. Every other key, such as Escape, keeps the
    // dialog's handling.
    const bool eingabe = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const QWidget* fokus = focusWidget();
    if (eingabe && (fokus == FEditBetrag || fokus == FEditEuro)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

double TAusgabeForm::Zahl(const QLineEdit* aEdit)
{
    return SpesenZahl(aEdit->text());
}

QString TAusgabeForm::Text(double aWert)
{
    // German format with two decimals, e.g. 12.5 becomes "12,50".
    return QLocale(QLocale::German, QLocale::Germany).toString(aWert, 'f', 2);
}

void TAusgabeForm::LandComboChange()
{
    FViewModel->WaehleLand(FLandCombo->currentText());
    // The currency code is shown only while Wuk holds; otherwise the label is blank.
    FWaehrunglabel->setText(FViewModel->Wuk() ? FViewModel->KontoItem().CoAlpha : QString());
    FKurslabel->setText(FViewModel->KursText());
    // With an amount already entered, the euro value is recomputed at the new country's rate.
    if (!FEditBetrag->text().isEmpty())
        BetragChanged();
}

void TAusgabeForm::BetragChanged()
{
    // SetBetrag takes the parsed amount and returns the euro value shown.
    FEditEuro->setText(Text(FViewModel->SetBetrag(Zahl(FEditBetrag))));
}

void TAusgabeForm::EuroEntered()
{
    FViewModel->SetEuro(Zahl(FEditEuro));
    // Without Wuk the amount field is left as it is.
    if (FViewModel->Wuk())
        FEditBetrag->setText(Text(FViewModel->KontoItem().Betrag()));
}

void TAusgabeForm::GetData(TKontoItem& aEntry) const
{
    // Only a country line containing '[' is passed on; any other text becomes an empty string.
    const QString zeile = FLandCombo->currentText().contains(QLatin1Char('[')) ? FLandCombo->currentText() : QString();
    FViewModel->Uebernehmen(aEntry, FromQDate(FDatum->date()), FTextCombo->currentText(), zeile, Zahl(FEditBetrag),
                            Zahl(FEditEuro));
}
