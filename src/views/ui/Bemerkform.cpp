/*
 * A dialog that edits one logbook entry's comment split into its parts. SetData has the view model
 * read the entry, then copies its fields into the edits. GetData copies every edit back and lets
 * the view model build the new comment string. So SetData must run before the dialog is shown, and
 * GetData after it closes. Each delay code edit keeps the description label beside it up to date
 * through its textChanged signal.
 */
#include "Bemerkform.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TBemerkForm::TBemerkForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Bemerkung"));
    resize(900, 385);
    auto* main = new QVBoxLayout(this);
    auto* mitte = new QHBoxLayout();
    // Stretch 1 gives the middle row all extra height, so the button box stays at its natural size
    // at the bottom.
    main->addLayout(mitte, 1);

    auto* links = new QVBoxLayout();
    mitte->addLayout(links, 0);
    auto* buchung = new QGroupBox(QStringLiteral("Buchungzahlen"), this);
    auto* bl = new QGridLayout(buchung);
    // Puts the caption in row 0 and the edit in row 1 of the given column, so the four booking
    // counts read as a small table.
    const auto zahl = [&](const QString& label, int col) {
        bl->addWidget(new QLabel(label, buchung), 0, col);
        auto* e = new QLineEdit(buchung);
        e->setMaximumWidth(60);
        bl->addWidget(e, 1, col);
        return e;
    };
    // F, C, E and M fill columns 0 to 3; SetData and GetData pair these edits with BookF, BookC,
    // BookE and BookM.
    Edit1 = zahl(QStringLiteral("F"), 0);
    Edit8 = zahl(QStringLiteral("C"), 1);
    Edit20 = zahl(QStringLiteral("E"), 2);
    Edit9 = zahl(QStringLiteral("M"), 3);
    links->addWidget(buchung);

    auto* delays = new QGroupBox(this);
    auto* dl = new QGridLayout(delays);
    dl->addWidget(new QLabel(QStringLiteral("Code"), delays), 0, 1);
    dl->addWidget(new QLabel(QStringLiteral("Min"), delays), 0, 2);
    // Row 0 holds the "Code" and "Min" headers, so delay i goes in grid row i + 1.
    for (size_t i = 0; i < 3; ++i) {
        const int r = static_cast<int>(i) + 1;
        dl->addWidget(new QLabel(QStringLiteral("Delay"), delays), r, 0);
        DelayCodeEdits[i] = new QLineEdit(delays);
        DelayCodeEdits[i]->setMaximumWidth(60);
        DelayMinEdits[i] = new QLineEdit(delays);
        DelayMinEdits[i]->setMaximumWidth(60);
        DelayLabels[i] = new QLabel(delays);
        // A long description must not push the memo aside.
        DelayLabels[i]->setFixedWidth(260);
        dl->addWidget(DelayCodeEdits[i], r, 1);
        dl->addWidget(DelayMinEdits[i], r, 2);
        dl->addWidget(DelayLabels[i], r, 3);
        QLabel* label = DelayLabels[i];
        // The label is the connection's context object, so the connection ends with the label; the
        // tooltip shows the whole description that the fixed width may cut off.
        connect(DelayCodeEdits[i], &QLineEdit::textChanged, label, [label](const QString& code) {
            label->setText(TBemerkViewModel::DelayText(code));
            label->setToolTip(label->text());
        });
    }
    links->addWidget(delays);

    auto* hotel = new QGridLayout();
    const auto feld = [&](const QString& label, int row) {
        hotel->addWidget(new QLabel(label, this), row, 0);
        auto* e = new QLineEdit(this);
        hotel->addWidget(e, row, 1);
        return e;
    };
    EditHotel = feld(QStringLiteral("Hotel"), 0);
    EditCheckin = feld(QStringLiteral("CheckIn"), 1);
    EditCheckOut = feld(QStringLiteral("CheckOut"), 2);
    links->addLayout(hotel);
    links->addStretch(1);

    Memo1 = new QPlainTextEdit(this);
    // The memo gets stretch 1 against 0 for the left column, so it takes all extra width when the
    // dialog grows.
    mitte->addWidget(Memo1, 1);

    auto* box = new QDialogButtonBox(this);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    main->addWidget(box);
}

void TBemerkForm::SetData(TFlugbuchitem* aFlug)
{
    FViewModel.SetData(aFlug);
    for (size_t i = 0; i < 3; ++i) {
        DelayCodeEdits[i]->setText(FViewModel.DelayCode[i]);
        DelayMinEdits[i]->setText(FViewModel.DelayMin[i]);
        // The description also when the code is the one shown before.
        DelayLabels[i]->setText(TBemerkViewModel::DelayText(FViewModel.DelayCode[i]));
        DelayLabels[i]->setToolTip(DelayLabels[i]->text());
    }
    Edit1->setText(FViewModel.BookF);
    Edit8->setText(FViewModel.BookC);
    Edit20->setText(FViewModel.BookE);
    Edit9->setText(FViewModel.BookM);
    EditHotel->setText(FViewModel.Hotel);
    EditCheckin->setText(FViewModel.CheckIn);
    EditCheckOut->setText(FViewModel.CheckOut);
    Memo1->setPlainText(FViewModel.Memo);
}

// Every edit is written back first, because FViewModel.GetData builds the comment from the view
// model's fields alone.
QString TBemerkForm::GetData()
{
    for (size_t i = 0; i < 3; ++i) {
        FViewModel.DelayCode[i] = DelayCodeEdits[i]->text();
        FViewModel.DelayMin[i] = DelayMinEdits[i]->text();
    }
    FViewModel.BookF = Edit1->text();
    FViewModel.BookC = Edit8->text();
    FViewModel.BookE = Edit20->text();
    FViewModel.BookM = Edit9->text();
    FViewModel.Hotel = EditHotel->text();
    FViewModel.CheckIn = EditCheckin->text();
    FViewModel.CheckOut = EditCheckOut->text();
    FViewModel.Memo = Memo1->toPlainText();
    return FViewModel.GetData();
}

void TBemerkForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Focus is set on every showing, after the base class has shown the dialog, so typing starts
    // in the free text each time.
    Memo1->setFocus();
}
