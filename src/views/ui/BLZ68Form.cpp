/*
 * A dialog where the fleet is picked by radio button, two codes of up to three letters are typed
 * as Von and Nach, and Suchen asks TBLZ68ViewModel for the results. The view model's RowVon,
 * RowNach, Sommer and Winter texts fill a two-row table whose second row is labelled "zurück".
 * Each showing clears the view model and resets the fleet to A320.
 */
#include "BLZ68Form.h"

#include "ViewModelBLZ68.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

TBLZ68Form::TBLZ68Form(QWidget* parent) : QDialog(parent), FViewModel(new TBLZ68ViewModel(this))
{
    setObjectName(QStringLiteral("BLZ68Form"));
    setWindowTitle(QStringLiteral("BLZ 68 Sommer / Winter"));
    auto* main = new QVBoxLayout(this);

    auto* fleet = new QHBoxLayout();
    FRadioA320 = new QRadioButton(QStringLiteral("A320"), this);
    FRadioB737 = new QRadioButton(QStringLiteral("B737"), this);
    FRadioEMJ = new QRadioButton(QStringLiteral("EMJ"), this);
    FRadioA320->setChecked(true);
    for (QRadioButton* r : {FRadioA320, FRadioB737, FRadioEMJ}) {
        fleet->addWidget(r);
        // Each click recomputes FZTyp from whichever button is checked.
        connect(r, &QRadioButton::clicked, this, [this] { RadioClick(); });
    }
    fleet->addStretch(1);
    main->addLayout(fleet);

    auto* route = new QHBoxLayout();
    auto edit = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMaxLength(3);
        e->setFixedWidth(60);
        // Accepts letters only, at most three.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,3}")), e));
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // Typed text is turned to upper case; the comparison avoids setting text that is
            // already upper case.
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
        return e;
    };
    FEdit1 = edit(QStringLiteral("Edit1"));
    FEdit2 = edit(QStringLiteral("Edit2"));
    route->addWidget(new QLabel(QStringLiteral("Von"), this));
    route->addWidget(FEdit1);
    route->addWidget(new QLabel(QStringLiteral("Nach"), this));
    route->addWidget(FEdit2);
    auto* suchen = new QPushButton(QStringLiteral("Suchen"), this);
    suchen->setObjectName(QStringLiteral("Button1"));
    suchen->setDefault(true);
    connect(suchen, &QPushButton::clicked, this, [this] { Suchen(); });
    route->addWidget(suchen);
    route->addStretch(1);
    main->addLayout(route);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(16);
    grid->addWidget(new QLabel(QStringLiteral("<b>Sommer</b>"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("<b>Winter</b>"), this), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("zurück"), this), 2, 0);
    // FResult[row][col] sits at grid row row+1 and column col+1, which leaves row 0 for the season
    // titles and column 0 for the row label; the two code columns are narrower.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col) {
            FResult[row][col] = new QLabel(this);
            FResult[row][col]->setMinimumWidth(col < 2 ? 40 : 110);
            grid->addWidget(FResult[row][col], row + 1, col + 1);
        }
    main->addLayout(grid);
    main->addStretch(1);
    resize(420, 170);
}

void TBLZ68Form::showEvent(QShowEvent* event)
{
    // The view model is cleared before the dialog appears, so old results never show.
    FViewModel->Clear();
    FRadioA320->setChecked(true);
    ShowResults();
    QDialog::showEvent(event);
    FEdit1->setFocus();
}

void TBLZ68Form::RadioClick()
{
    FViewModel->FZTyp = FRadioA320->isChecked() ? 0 : FRadioB737->isChecked() ? 1 : 3;
}

void TBLZ68Form::Suchen()
{
    // Results are redrawn only when Suchen returns true; otherwise the previous ones stay shown.
    if (FViewModel->Suchen(FEdit1->text(), FEdit2->text()))
        ShowResults();
}

void TBLZ68Form::ShowResults()
{
    for (int row = 0; row < 2; ++row) {
        FResult[row][0]->setText(FViewModel->RowVon[row]);
        FResult[row][1]->setText(FViewModel->RowNach[row]);
        FResult[row][2]->setText(FViewModel->Sommer[row]);
        FResult[row][3]->setText(FViewModel->Winter[row]);
    }
}

void ShowBLZ68Form(QWidget* parent)
{
    // Each call builds a new dialog, and with it a new view model.
    TBLZ68Form form(parent);
    form.exec();
}
