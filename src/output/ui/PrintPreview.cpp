/*
 * A modal dialog that shows one rendered page of a TPreviewPage at a time. The constructor reads
 * the page count, the current page and the zoom from the page and sets the controls to them, and
 * only then connects their signals. Changes to the zoom list or the scroll bar go through Draw,
 * which calls the page's setter, reports any std::exception and then always copies FPage.Image
 * into the label. The hidden Print button accepts the dialog and Schliessen rejects it.
 */
#include "PrintPreview.h"

#include "MyPreview.h"
#include "Seams.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

TPrintPreview::TPrintPreview(TPreviewPage& aPage, QWidget* parent) : QDialog(parent), FPage(aPage)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    setFont(PrintFont(QStringLiteral("ARIAL"), font().pointSizeF()));

    auto* top = new QHBoxLayout;
    FPrint = new QPushButton(QStringLiteral("&Print"), this);
    FPrint->setVisible(false);
    connect(FPrint, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(FPrint);
    top->addWidget(new QLabel(QStringLiteral("ZOOM Faktor"), this));
    FZoom = new QComboBox(this);
    FZoom->addItems({QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%")});
    top->addWidget(FZoom);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Seiten"), this));
    FScroll = new QScrollBar(Qt::Horizontal, this);
    FScroll->setMinimum(1);
    FScroll->setPageStep(1);
    FScroll->setMinimumWidth(200);
    top->addWidget(FScroll);
    FPageCount = new QLabel(this);
    top->addWidget(FPageCount);
    top->addStretch(1);
    FQuit = new QPushButton(QStringLiteral("&Schliessen"), this);
    connect(FQuit, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(FQuit);

    FScrollBox = new QScrollArea(this);
    FScrollBox->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FScrollBox->setBackgroundRole(QPalette::Dark);
    FImage = new QLabel;
    FScrollBox->setWidget(FImage);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FScrollBox, 1);

    // The page count, the first page and the zoom of the page handed over.
    FScroll->setMaximum(qMax(FPage.PageCount, 1));
    FScroll->setValue(qMax(FPage.PageNumber(), 1));
    FPageCount->setText(QString::number(FPage.PageCount));
    const int zoom = FPage.Zoom();
    // Selects the list item whose step equals the page's zoom; if none matches, the list stays on
    // its first item.
    for (int i = 0; i < 4; ++i)
        if (ZoomSteps[i] == zoom)
            FZoom->setCurrentIndex(i);
    // These are connected after the setup above, so setting the value and the index there does not
    // redraw the page.
    connect(FZoom, &QComboBox::currentIndexChanged, this, &TPrintPreview::cbZoomChange);
    connect(FScroll, &QScrollBar::valueChanged, this, &TPrintPreview::ScrollScroll);

    // The dialog sits at the top left, 3 pixels smaller than the primary screen's free area;
    // without a primary screen it keeps its default size.
    move(0, 0);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        resize(r.width() - 3, r.height() - 3);
    }
    ShowImage();
}

void TPrintPreview::cbZoomChange(int aIndex)
{
    // Index -1 arrives when the list loses its current item, and it is ignored.
    if (aIndex < 0 || aIndex > 3)
        return;
    Draw([&] { FPage.SetZoom(ZoomSteps[aIndex]); });
}

void TPrintPreview::ScrollScroll(int aPage)
{
    Draw([&] { FPage.SetPageNumber(aPage); });
}

void TPrintPreview::Draw(const std::function<void()>& aDraw)
{
    // A page whose data cannot be read (a printout reads some while its pages
    // are drawn) is told here, where the window's events end.
    try {
        aDraw();
    } catch (const std::exception& e) {
        tarv::UserDialogs().Inform(
            QStringLiteral("Die Seite konnte nicht gezeigt werden: ") + QString::fromUtf8(e.what()),
            QStringLiteral("Fehler"), tarv::DialogIcon::Error);
    }
    ShowImage();
}

void TPrintPreview::ShowImage()
{
    FImage->setPixmap(QPixmap::fromImage(FPage.Image));
    // Resizing the label to the image lets the scroll area scroll over the whole page at any zoom.
    FImage->resize(FPage.Image.size());
}
