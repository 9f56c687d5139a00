/*
 * Dialog for a country's exchange rates, with a line chart and a converter between euro and its
 * currency. Each showing has the view model build the country list again and fills the combo box
 * with the combo's signal muted. A combo change selects that entry in the view model, and
 * ShowKurse copies the view model's points, labels and edit texts into the chart and the widgets.
 * Leaving either edit converts through the view model into the other. ShowWUKForm makes one dialog
 * and runs it modally on every call.
 */
#include "WUKForm.h"

#include "SkinManager.h"
#include "ViewModelWUK.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {
QPointer<TWUKForm> WUKForm;
}

// The view model has the dialog as its Qt parent and is deleted with it.
TWUKForm::TWUKForm(QWidget* parent) : QDialog(parent), FViewModel(new TWUKViewModel(this))
{
    setObjectName(QStringLiteral("WUKForm"));
    setWindowTitle(QStringLiteral("Wechselumrechnungskurse"));
    auto* main = new QVBoxLayout(this);

    FComboLand = new QComboBox(this);
    FComboLand->setObjectName(QStringLiteral("ComboLand"));
    FComboLand->setMinimumWidth(320);
    main->addWidget(FComboLand);

    auto* conv = new QGridLayout();
    // Digits with an optional comma decimal part; an empty text also matches.
    auto* number = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*(,\\d*)?")), this);
    FEditEuro = new QLineEdit(QStringLiteral("1,00"), this);
    FEditEuro->setObjectName(QStringLiteral("EditEuro"));
    FEditEuro->setValidator(number);
    FEditCurr = new QLineEdit(this);
    FEditCurr->setObjectName(QStringLiteral("EditCurr"));
    FEditCurr->setValidator(number);
    FLabelWaehrung = new QLabel(this);
    FLabelStand = new QLabel(this);
    FLabelEuroIn = new QLabel(this);
    FLabelInEuro = new QLabel(this);
    conv->addWidget(new QLabel(QStringLiteral("Euro"), this), 0, 0);
    conv->addWidget(FEditEuro, 0, 1);
    conv->addWidget(FLabelWaehrung, 1, 0);
    conv->addWidget(FEditCurr, 1, 1);
    conv->addWidget(FLabelStand, 0, 2);
    conv->addWidget(FLabelEuroIn, 1, 2);
    conv->addWidget(FLabelInEuro, 2, 2);
    conv->setColumnStretch(2, 1);
    main->addLayout(conv);

    FChart = new QChart();
    FChart->setTitle(QStringLiteral("Wechselkurs"));
    FChart->legend()->hide();
    // The chart view takes ownership of the chart.
    auto* view = new QChartView(FChart, this);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(560, 300);
    main->addWidget(view, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Schließen"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    main->addLayout(buttons);

    connect(FComboLand, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Set while showEvent refills the combo, so clearing and refilling it do not select
        // entries in the view model.
        if (FFilling)
            return;
        FViewModel->SelectEntry(index);
        ShowKurse();
    });
    connect(FEditEuro, &QLineEdit::editingFinished, this, [this] { EditEuroExit(); });
    connect(FEditCurr, &QLineEdit::editingFinished, this, [this] { EditCurrExit(); });
}

void TWUKForm::showEvent(QShowEvent* event)
{
    FChart->setBackgroundBrush(sSkinManager1().GlobalColor());
    FViewModel->BuildCountryList();
    FFilling = true;
    FComboLand->clear();
    FComboLand->addItems(FViewModel->Entries);
    FComboLand->setCurrentIndex(FViewModel->SelectedIndex);
    FFilling = false;
    ShowKurse();
    QDialog::showEvent(event);
}

void TWUKForm::ShowKurse()
{
    TWUKViewModel* vm = FViewModel;
    // One series and two axes, made once and refilled for every country.
    if (!FSeries) {
        FSeries = new QLineSeries();
        FSeries->setName(QStringLiteral("Kurs"));
        FChart->addSeries(FSeries);
        FAxisX = new QCategoryAxis();
        FAxisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        FChart->addAxis(FAxisX, Qt::AlignBottom);
        FAxisY = new QValueAxis();
        FChart->addAxis(FAxisY, Qt::AlignLeft);
        FSeries->attachAxis(FAxisX);
        FSeries->attachAxis(FAxisY);
    }
    // Old category labels are removed before the new points add theirs.
    for (const QString& label : FAxisX->categoriesLabels())
        FAxisX->remove(label);
    QList<QPointF> points;
    double lo = 0, hi = 1;
    for (size_t i = 0; i < vm->Punkte.size(); ++i) {
        const auto& p = vm->Punkte[i];
        points.append(QPointF(static_cast<double>(i), p.Wert));
        FAxisX->append(p.Label, static_cast<double>(i));
        // The first point sets both lo and hi; with no points the range stays 0 to 1.
        lo = i == 0 ? p.Wert : std::min(lo, p.Wert);
        hi = i == 0 ? p.Wert : std::max(hi, p.Wert);
    }
    FSeries->replace(points);
    // Padding is 10% of the spread; flat rates use 5% of the value and at least 0.01. All rates at
    // 1.10 give 1.045 to 1.155.
    const double pad = hi > lo ? (hi - lo) * 0.1 : std::max(0.01, hi * 0.05);
    FAxisY->setRange(lo - pad, hi + pad);
    // The x range is at least 0 to 1, so one point or none still makes a valid axis.
    FAxisX->setRange(0, std::max<double>(1, static_cast<double>(vm->Punkte.size()) - 1));
    FChart->setTitle(vm->Subtitle.isEmpty() ? QStringLiteral("Wechselkurs")
                                            : QStringLiteral("Wechselkurs<br><small>%1</small>").arg(vm->Subtitle));

    FLabelStand->setText(vm->LabelStand);
    FLabelWaehrung->setText(vm->LabelWaehrung);
    FLabelEuroIn->setText(vm->LabelEuroIn);
    FLabelInEuro->setText(vm->LabelInEuro);
    // Both edits are overwritten with the view model's texts, dropping whatever the user typed
    // before.
    FEditEuro->setText(vm->EditEuro);
    FEditCurr->setText(vm->EditCurr);
}

void TWUKForm::EditEuroExit()
{
    FEditCurr->setText(FViewModel->EuroToCurr(FEditEuro->text()));
}

void TWUKForm::EditCurrExit()
{
    // An empty result leaves the euro field as it was.
    const QString euro = FViewModel->CurrToEuro(FEditCurr->text());
    if (!euro.isEmpty())
        FEditEuro->setText(euro);
}

int ShowWUKForm(QWidget* parent)
{
    // The QPointer turns null when the dialog is deleted, and a new one is made then; parent only
    // counts at creation.
    if (!WUKForm)
        WUKForm = new TWUKForm(parent);
    return WUKForm->exec();
}
