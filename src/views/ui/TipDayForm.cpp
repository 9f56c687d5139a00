/*
 * Shows one HTML tip at a time from a tips file, with steps forward and back. The window works on
 * two settings held by reference. One is the current tip index, which every step rewrites. The
 * other is the start flag, which the check box sets to the opposite of its state.
 * PrepareFormTipDay keeps one shared instance in FormTipDay. ShowFormTipDay runs it modally only
 * when its list holds a tip.
 */
#include "TipDayForm.h"

#include "CommonSettingsFile.h"
#include "TipsAndInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

TFormTipDay* FormTipDay = nullptr;

TFormTipDay::TFormTipDay(bool& onStart, int& nextTipp, QWidget* parent, const QString& tipsFile)
    : QDialog(parent),
      FOnStart(onStart),
      FNextTipp(nextTipp),
      FTipsFile(tipsFile.isEmpty() ? ProgramFile(QStringLiteral("Tipps.se")) : tipsFile)
{
    setWindowTitle(QStringLiteral("Tipps und Tricks"));

    auto* picture = new QLabel;
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* heading = new QLabel(QStringLiteral("Wussten Sie schon..."));
    heading->setObjectName(QStringLiteral("Heading"));
    QFont hf = heading->font();
    hf.setPointSize(16);
    hf.setBold(true);
    heading->setFont(hf);

    FPanel = new QTextBrowser;
    FPanel->setOpenExternalLinks(true);
    QFont pf = FPanel->font();
    pf.setPointSize(11);
    FPanel->setFont(pf);

    auto* text = new QVBoxLayout;
    text->addWidget(heading);
    text->addWidget(FPanel, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addLayout(text, 1);

    FNoTips = new QCheckBox(QStringLiteral("Tipps nicht mehr zeigen"));
    FPrior = new QPushButton(QStringLiteral("Vorheriger Tipp"));
    FNext = new QPushButton(QStringLiteral("Nächster Tipp"));
    auto* close = new QPushButton(QStringLiteral("Schließen"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FNoTips);
    buttons->addStretch(1);
    buttons->addWidget(FPrior);
    buttons->addWidget(FNext);
    buttons->addWidget(close);
    // Enter closes the window wherever the focus is; the steps take a click or Space.
    FPrior->setAutoDefault(false);
    FNext->setAutoDefault(false);
    close->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(520, 300);

    connect(FPrior, &QPushButton::clicked, this, &TFormTipDay::PriorTipp);
    connect(FNext, &QPushButton::clicked, this, &TFormTipDay::NextTipp);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // clicked is emitted only by user action, not by setChecked, so setting the box in the
    // constructor does not write the setting.
    connect(FNoTips, &QCheckBox::clicked, this, [this](bool checked) { FOnStart = !checked; });

    // The list must be read before NextTipp, which steps through it.
    EinlesenTipliste();
    FNoTips->setChecked(!FOnStart);
    ResetPanel();
    // Steps once from the stored index, so the window opens on the tip after the one recorded in
    // the setting, and the setting is updated to it.
    NextTipp();

    // Centers the window on the primary screen; it stays where it is when there is no screen.
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFormTipDay::~TFormTipDay()
{
    if (FormTipDay == this)
        FormTipDay = nullptr;
}

void TFormTipDay::EinlesenTipliste()
{
    FTipList = ::EinlesenTipliste(FTipsFile);
}

void TFormTipDay::ResetPanel()
{
    FPanel->clear();
    FPanel->setToolTip(QString());
}

void TFormTipDay::ShowTip()
{
    // at() needs FNextTipp inside the list. It is reached only through NextTipp and PriorTipp
    // after their empty check.
    FPanel->setHtml(FTipList.at(FNextTipp));
}

void TFormTipDay::NextTipp()
{
    // With no tips the index stays as it is and the panel stays cleared.
    if (FTipList.isEmpty())
        return;
    FNextTipp = NextTippIndex(FNextTipp, int(FTipList.size()));
    ShowTip();
}

void TFormTipDay::PriorTipp()
{
    if (FTipList.isEmpty())
        return;
    FNextTipp = PriorTippIndex(FNextTipp, int(FTipList.size()));
    ShowTip();
}

TFormTipDay* PrepareFormTipDay(QWidget* parent)
{
    // The form gets the settings themselves, so its changes reach them directly. Later calls reuse
    // the form and ignore parent.
    if (!FormTipDay)
        FormTipDay = new TFormTipDay(Settings::TipOfTheDay::OnStart, Settings::TipOfTheDay::NextTipp, parent);
    return FormTipDay;
}

bool ShowFormTipDay(QWidget* parent)
{
    TFormTipDay* form = PrepareFormTipDay(parent);
    // An empty list returns false without showing the window.
    if (form->TipList().isEmpty())
        return false;
    form->exec();
    return true;
}
