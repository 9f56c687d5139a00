/*
 * Six panels, each a caption over read-only HTML, are placed on the notices page at fixed
 * positions whose x values and widths grow with FontScale. The view model supplies each panel's
 * text, visibility, height and font sizes. UpdatePanels reshows all six after SetHinweise and on
 * every propertyChanged of the view model. It then stacks the messages under the due dates and
 * calls PlaceBottomPanels, which anchors two panels to the frame's bottom and the duties panel to
 * its right edge; resizeEvent repeats only that placement.
 */
#include "Hinweisframe.h"

#include "HinweisRichText.h"
#include "MessagesBase.h"
#include "ModelHinweis.h"
#include "ViewModelHinweis.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The indents and panel sizes were laid out for a narrower screen font; they
// grow with the average character width of the panels' font.
qreal FontScale(const QFont& aFont)
{
    // Measured at a fixed 10 pt, so the factor depends on the typeface and not on its size.
    // Example: an average width of 7.8 gives 1.2; widths below 6.5 give 1.0, and widths above 10.4
    // are capped at 1.6.
    QFont f(aFont);
    f.setPointSize(10);
    return qBound(1.0, QFontMetricsF(f).averageCharWidth() / 6.5, 1.6);
}

}  // namespace

THinweisPanelControl::THinweisPanelControl(const QString& aCaption, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("HinweisPanel"));
    // The object-name selector confines border and gradient to the panel itself, not its children.
    setStyleSheet(
        QStringLiteral("#HinweisPanel { border: 1px solid #9aa7b8; border-radius: 10px; "
                       "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f7fb, "
                       "stop:1 #dfe6ef); }"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(10, 6, 10, 6);
    l->setSpacing(2);
    FCaption = new QLabel(aCaption, this);
    FCaption->setStyleSheet(QStringLiteral("font-weight: bold; background: transparent;"));
    FHtml = new QTextEdit(this);
    FHtml->setReadOnly(true);
    FHtml->setFrameShape(QFrame::NoFrame);
    FHtml->setStyleSheet(QStringLiteral("background: transparent;"));
    FHtml->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FHtml->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->addWidget(FCaption);
    l->addWidget(FHtml, 1);
    // Hidden until Show applies the panel's visibility.
    setVisible(false);
}

void THinweisPanelControl::Show(const THinweisPanel& aPanel, bool aSetHeight, int aTitleSize, int aHtmlSize)
{
    QFont f = FCaption->font();
    f.setPointSize(aTitleSize);
    f.setBold(true);
    FCaption->setFont(f);
    QFont hf = FHtml->font();
    hf.setPointSize(aHtmlSize);
    // The HTML size is set on the document's default font, which the text passed to setHtml uses.
    FHtml->document()->setDefaultFont(hf);

    FText = aPanel.Text;
    // Screen DPI against 96 times the font factor. Example: 120 dpi and a factor of 1.2 give 1.5.
    const qreal scale = logicalDpiX() / 96.0 * FontScale(hf);
    const THinweisRichText rich = HinweisToRichText(aPanel.Text, scale);
    FHtml->setHtml(rich.Html);
    // An empty hint clears any earlier tooltip.
    setToolTip(aPanel.Hint.isEmpty() ? QString() : HinweisToRichText(aPanel.Hint, scale).Html);
    // Otherwise the panel keeps the height it was given in the constructor.
    if (aSetHeight && aPanel.Height > 0)
        setFixedHeight(aPanel.Height);
    setVisible(aPanel.Visible);
}

THinweisframe::THinweisframe(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Hinweisframe"));
    GeburtstagPanel = new THinweisPanelControl(QStringLiteral("Geburtstag"), this);
    const qreal k = FontScale(font());
    // Only x values and widths are scaled, never y values or heights. Example: k 1.2 turns 289
    // into 347.
    auto w = [k](int x) { return qRound(x * k); };
    GeburtstagPanel->setGeometry(16, 16, w(289), 129);
    TerminPanel = new THinweisPanelControl(QStringLiteral("Termine"), this);
    TerminPanel->setGeometry(w(318), 16, w(347), 121);
    BtnGoTermine = new QPushButton(QStringLiteral("Gehe zu..."), TerminPanel);
    // The button sits 95 px left of the panel's scaled right edge.
    BtnGoTermine->setGeometry(w(347) - 95, 6, 85, 24);
    MeldungPanel = new THinweisPanelControl(QStringLiteral("Meldungen"), this);
    MeldungPanel->setGeometry(w(318), 128, w(347), 161);
    LandungPanel = new THinweisPanelControl(QStringLiteral("Landungen"), this);
    LandungPanel->setGeometry(16, 300, w(289), 121);
    Requestpanel = new THinweisPanelControl(QStringLiteral("Requesttermine"), this);
    Requestpanel->setGeometry(w(318), 300, w(347), 161);
    EinsatzPanel = new THinweisPanelControl(QStringLiteral("Einsatz"), this);
    // The x of 700 holds only until PlaceBottomPanels moves this panel.
    EinsatzPanel->setGeometry(700, 10, w(354), 438);
    connect(BtnGoTermine, &QPushButton::clicked, this,
            [this] { MessageManager().SendMessage(this, new TMainShowMessage(sh_Termine)); });

    // Example: 18 at 96 dpi becomes 23 at 120 dpi.
    const int s18 = qRound(18 * logicalDpiY() / 96.0);
    FViewModel = new THinweisViewModel(s18, this);
    connect(FViewModel, &TModelBase::propertyChanged, this, [this] { UpdatePanels(); });
}

THinweisframe::~THinweisframe() = default;

void THinweisframe::SetHinweise(const THinweisListe& aListe)
{
    FViewModel->SetHinweise(aListe);
    UpdatePanels();
}

void THinweisframe::UpdatePanels()
{
    const THinweisViewModel& vm = *FViewModel;
    const int t = vm.TitleFontSize();
    const int h = vm.HtmlFontSize();
    GeburtstagPanel->Show(vm.GebPanel(), true, t, h);
    // Landings and request deadlines keep their constructor heights, which PlaceBottomPanels then
    // uses to anchor them.
    LandungPanel->Show(vm.LDGPanel(), false, t, h);
    MeldungPanel->Show(vm.MeldungPanel(), true, t, h);
    TerminPanel->Show(vm.TerminePanel(), true, t, h);
    Requestpanel->Show(vm.RequestPanel(), false, t, h);
    EinsatzPanel->Show(vm.EinsatzPanel(), true, t, h);
    // The messages sit below the due dates when both are shown.
    MeldungPanel->move(TerminPanel->x(), TerminPanel->isVisible() ? TerminPanel->y() + TerminPanel->height() + 8 : 16);
    PlaceBottomPanels();
}

void THinweisframe::PlaceBottomPanels()
{
    // Near the right edge, but never left of the due-dates column. Example: x 318 plus width 347
    // plus 16 gives at least 681.
    EinsatzPanel->move(qMax(TerminPanel->x() + TerminPanel->width() + 16, width() - EinsatzPanel->width() - 30), 10);
    // A frame lower than 470 px is placed as if it were 470 high, so these panels can reach below
    // it.
    const int bottom = qMax(height(), 470);
    LandungPanel->move(16, bottom - LandungPanel->height() - 30);
    Requestpanel->move(Requestpanel->x(), bottom - Requestpanel->height() - 30);
}

void THinweisframe::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Only the anchored panels move on a resize; their contents stay as they are.
    PlaceBottomPanels();
}
