/*
 * Drives a preview or print run for a printout: BeginDoc lays out the pages, asks for the page
 * range when printing, and prepares either a TPreviewPage whose image shows the whole sheet at a
 * zoom or a printing canvas drawing through a QPainter on the printer. Print then hands the
 * preview page to the installed print windows, or calls the paint callback once per page of the
 * range under a progress window that can cancel. EndDoc releases what BeginDoc made. The calls
 * must come in that order, since Print and EndDoc check the print mode that BeginDoc sets. A job
 * into a PDF file writes a hidden file beside the target, and that file replaces the target only
 * when every page was printed.
 */
#include "MyPreview.h"

#include "CommonExceptions.h"
#include "CommonUtils.h"
#include "InstallPoint.h"
#include "PainterDevice.h"
#include "Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryFile>

namespace {

// The single slot for the print windows, shared by SetPrintUi, PrintUi and RequirePrintUi.
TInstallPoint<IPrintUi> GPrintUi("IPrintUi");

// Converts device pixels to page units in whole numbers, truncating; e.g. 600 pixels at 300 dpi in
// 2540 units per inch give 600*2540/300 = 5080. A resolution of 0 or less gives 0 rather than a
// division by it.
int ToUnits(int aPixels, int aUnitsPerInch, int aRes)
{
    return aRes > 0 ? aPixels * aUnitsPerInch / aRes : 0;
}

}  // namespace

void SetPrintUi(IPrintUi* aUi)
{
    GPrintUi.Set(aUi);
}

IPrintUi* PrintUi()
{
    return GPrintUi.Get();
}

IPrintUi& RequirePrintUi()
{
    return GPrintUi.Require();
}

// Sheet and printable rectangles are rounded to whole device pixels; BorderX and BorderY take the
// unprintable margin from their difference.
TPrinterMetrics TPrinterMetrics::Of(const QPrinter& aPrinter)
{
    TPrinterMetrics m;
    const QRectF paper = aPrinter.paperRect(QPrinter::DevicePixel);
    const QRectF page = aPrinter.pageRect(QPrinter::DevicePixel);
    m.PhysWidth = qRound(paper.width());
    m.PhysHeight = qRound(paper.height());
    m.PageWidth = qRound(page.width());
    m.PageHeight = qRound(page.height());
    m.ResX = aPrinter.logicalDpiX();
    m.ResY = aPrinter.logicalDpiY();
    return m;
}

QPrinter& CurrentPrinter()
{
    // Kept to the end of the process: it must not outlive the application
    // object in a destructor run after main.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

// ---- Preview page ----

TPreviewPage::TPreviewPage() = default;
TPreviewPage::~TPreviewPage() = default;

void TPreviewPage::SetZoom(int aPpi)
{
    // The metrics are read again so that paper changed since BeginDoc shows at the next zoom;
    // without a printer the stored metrics stay.
    if (Printer)
        Metrics = TPrinterMetrics::Of(*Printer);
    FZoom = aPpi;
    TMyPreviewCanvas& c = PreCanvas;
    const int upi = c.UnitsPerInch();
    TMyPreview::SetOffsets(c, Metrics, true);
    // The image covers the whole sheet. With a sheet 2480 pixels wide at 300 dpi, zoom 72 gives
    // 72*2480/300 = 595.2, so maxX is 595 and screenScaleX is 595/2480.
    c.maxY = Metrics.ResY > 0 ? static_cast<int>(RoundHalfEven(double(aPpi) * Metrics.PhysHeight / Metrics.ResY)) : 0;
    c.maxX = Metrics.ResX > 0 ? static_cast<int>(RoundHalfEven(double(aPpi) * Metrics.PhysWidth / Metrics.ResX)) : 0;
    // The printable extent stays in page units whatever the zoom; eofpage, writeCenter and
    // writeRight measure against it.
    c.twipMaxX = ToUnits(Metrics.PageWidth, upi, Metrics.ResX);
    c.twipMaxY = ToUnits(Metrics.PageHeight, upi, Metrics.ResY);
    c.screenScaleX = Metrics.PhysWidth > 0 ? double(c.maxX) / Metrics.PhysWidth : 0;
    c.screenScaleY = Metrics.PhysHeight > 0 ? double(c.maxY) / Metrics.PhysHeight : 0;
    // Page units to image pixels: at zoom 72 and 2540 units per inch, 2540 units (one inch) become
    // 72 pixels.
    c.twipX = double(aPpi) / upi;
    c.twipY = double(aPpi) / upi;
    c.pixelsperinchdevice = aPpi;
    // qMax keeps the image non-null when the metrics are zero, so Paint still draws.
    Image = QImage(qMax(c.maxX, 1), qMax(c.maxY, 1), QImage::Format_RGB32);
    // 0.0254 metres per inch. At 72 ppi this gives round(2834.6) = 2835 dots per metre, so the
    // image carries the zoom as its resolution.
    const int dpm = qRound(aPpi / 0.0254);
    Image.setDotsPerMeterX(dpm);
    Image.setDotsPerMeterY(dpm);
    Paint();
}

// Only the shown page changes; the image is redrawn at the current zoom.
void TPreviewPage::SetPageNumber(int aPage)
{
    PreCanvas.PageNumber = aPage;
    Paint();
}

void TPreviewPage::Paint()
{
    // The image stays null until SetZoom sizes it, and a QPainter cannot draw on a null image.
    if (Image.isNull())
        return;
    QPainter painter(&Image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Painter and device live only for this call, so the canvas must not keep the device after it.
    TPainterDevice device(&painter, nullptr, &Image);
    PreCanvas.SetCanvas(&device);
    // The canvas lets go of the device also when the drawing fails.
    struct TLoslassen {
        TMyPreviewCanvas& Canvas;
        ~TLoslassen() { Canvas.SetCanvas(nullptr); }
    } loslassen{PreCanvas};
    // Set on every paint so that ClearCanvas fills the image instead of starting a printer page.
    PreCanvas.preview = true;
    PreCanvas.ClearCanvas();
    // The margin outline is drawn before the callback, so the page content lies over it.
    if (DrawMargins) {
        const int upi = PreCanvas.UnitsPerInch();
        PreCanvas.DrawMargins(ToUnits(Metrics.BorderX(), upi, Metrics.ResX),
                              ToUnits(Metrics.BorderY(), upi, Metrics.ResY));
    }
    if (PaintEvent)
        PaintEvent(PreCanvas, PreCanvas.PageNumber);
}

// ---- Engine ----

TMyPreview::TMyPreview(QObject* parent, QPrinter* aPrinter)
    : QObject(parent), FPrinter(aPrinter ? aPrinter : &CurrentPrinter())
{
}

// An engine destroyed during a job aborts the printer and ends the painter. The part file is then
// discarded and the printer pointed back at the target, so half a job never replaces a PDF.
TMyPreview::~TMyPreview()
{
    if (FPainter && FPainter->isActive()) {
        FPrinter->abort();
        FPainter->end();
    }
    FinishFile(false);
}

// Each setter stores the value for the next BeginDoc and passes it on to any preview page or
// printing canvas that already exists, so a change during a run takes effect at once.
void TMyPreview::SetDrawMargins(bool aValue)
{
    FDrawMargins = aValue;
    if (fPrintPreview)
        fPrintPreview->DrawMargins = aValue;
}

void TMyPreview::SetOnPaint(TDrawPPEvent aEvent)
{
    fSavePaintEvent = std::move(aEvent);
    if (fPrintPreview)
        fPrintPreview->PaintEvent = fSavePaintEvent;
}

void TMyPreview::SetPreviewMode(bool aValue)
{
    preview = aValue;
    if (fPrintPreview)
        fPrintPreview->PreCanvas.preview = aValue;
    if (PCanvas)
        PCanvas->preview = aValue;
}

void TMyPreview::Setpagecount(int aValue)
{
    FPageCount = aValue;
    if (fPrintPreview)
        fPrintPreview->PageCount = aValue;
}

void TMyPreview::SetMaseinheit(TMasEinheit aValue)
{
    fMaseinheit = aValue;
    if (fPrintPreview)
        fPrintPreview->PreCanvas.SetMaseinheit(aValue);
    if (PCanvas)
        PCanvas->SetMaseinheit(aValue);
}

void TMyPreview::SetIncOffset(bool aValue)
{
    fIncOffset = aValue;
    if (fPrintPreview)
        fPrintPreview->PreCanvas.SetIncOffset(aValue);
    if (PCanvas)
        PCanvas->SetIncOffset(aValue);
}

// With a 300 dpi printer, 2540 units per inch and a 60-pixel border, bx = 508. With IncOffset the
// preview adds 508 and printing adds 0. Without it the preview adds 0 and printing subtracts 508,
// moving sheet-corner coordinates to the printer's origin.
void TMyPreview::SetOffsets(TMyPreviewCanvas& aCanvas, const TPrinterMetrics& m, bool aPreview)
{
    const int upi = aCanvas.UnitsPerInch();
    const int bx = ToUnits(m.BorderX(), upi, m.ResX);
    const int by = ToUnits(m.BorderY(), upi, m.ResY);
    if (aPreview) {
        // The image shows the whole sheet: page coordinates from the printable
        // corner move in by the border.
        aCanvas.offsetx = aCanvas.IncOffset() ? bx : 0;
        aCanvas.offsety = aCanvas.IncOffset() ? by : 0;
    } else {
        // The printer's origin is the printable corner.
        aCanvas.offsetx = aCanvas.IncOffset() ? 0 : -bx;
        aCanvas.offsety = aCanvas.IncOffset() ? 0 : -by;
    }
}

// Text is measured and drawn at the printer's horizontal resolution. twipX converts page units to
// printer pixels: 300 dpi at 1440 units per inch gives 0.2083 pixels per unit.
void TMyPreview::SetupPrintCanvas(TMyPreviewCanvas& c, const TPrinterMetrics& m)
{
    const int upi = c.UnitsPerInch();
    c.pixelsperinchprinter = m.ResX;
    c.pixelsperinchdevice = m.ResX;
    SetOffsets(c, m, false);
    c.twipX = m.ResX > 0 ? double(m.ResX) / upi : 0;
    c.twipY = m.ResY > 0 ? double(m.ResY) / upi : 0;
    c.twipMaxX = ToUnits(m.PageWidth, upi, m.ResX);
    c.twipMaxY = ToUnits(m.PageHeight, upi, m.ResY);
    // Starts at page 1; Print sets each page before it calls the callback.
    c.PageNumber = 1;
}

// Without a layout callback the page count given to Setpagecount stays.
void TMyPreview::Relayout()
{
    if (fLayoutEvent)
        Setpagecount(fLayoutEvent(pagewidth(), pageheight()));
}

// Only a PDF printer with a file name is redirected. Otherwise FTarget stays empty, and FinishFile
// and EndPrinting then have nothing to commit.
void TMyPreview::PrintBeside()
{
    if (FPrinter->outputFormat() != QPrinter::PdfFormat || FPrinter->outputFileName().isEmpty())
        return;
    const QString target = FPrinter->outputFileName();
    const QFileInfo info(target);
    // An empty file of our own beside the target, so that the job never
    // touches the target itself; the ".pdf" keeps the printer writing PDF.
    QTemporaryFile part(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX.pdf"));
    // The file must outlive this object, because the printer writes into it after close.
    part.setAutoRemove(false);
    if (!part.open())
        throw EInOutError(QStringLiteral("Der Druck in die Datei \"%1\" konnte nicht beginnen: %2")
                              .arg(QDir::toNativeSeparators(target), part.errorString()));
    // The finished file gets the rights of the one it replaces, a new one
    // those of any new file (the part file starts readable by its owner only).
    const QFileDevice::Permissions rights = info.exists() ? QFile::permissions(target)
                                                          : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                                QFileDevice::ReadGroup | QFileDevice::ReadOther;
    part.setPermissions(rights);
    // Recorded only once the part file exists, so FinishFile never restores or removes a path that
    // was not set up.
    FTarget = target;
    FPartFile = part.fileName();
    part.close();
    FPrinter->setOutputFileName(FPartFile);
}

// Undoes PrintBeside once. The fields are cleared before any file work, so if ReplaceFile throws,
// a later call (e.g. from the destructor) finds nothing to act on. A commit hands part and target
// to ReplaceFile; otherwise the part is removed and the target left untouched.
void TMyPreview::FinishFile(bool aCommit)
{
    if (FTarget.isEmpty())
        return;
    const QString target = FTarget;
    const QString part = FPartFile;
    FTarget.clear();
    FPartFile.clear();
    // In both cases the printer points at the target again, so the next job asks for the same
    // file.
    FPrinter->setOutputFileName(target);
    if (aCommit) {
        ReplaceFile(part, target);
        return;
    }
    QFile::remove(part);
}

bool TMyPreview::BeginDoc()
{
    bool result = true;
    FCompleted = false;
    Relayout();
    // Only printing asks for a range; a preview always covers all pages.
    if (!preview) {
        int from = 0;
        int to = 0;
        // A cancelled dialog returns false before any canvas, painter or part file exists.
        if (!RequirePrintUi().AskPrintRange(*FPrinter, FPageCount, from, to)) {
            FPrintMode = PrintModeType::printing;
            return false;
        }
        // The dialog may have chosen other paper.
        Relayout();
        // A chosen range is clamped to 1..FPageCount, and a 'to' of 0 means the last page. With 10
        // pages, 3..0 prints 3 to 10 and 2..15 prints 2 to 10.
        if (from > 0 || to > 0) {
            FMinPage = qMax(from, 1);
            FMaxPage = qMin(to > 0 ? to : FPageCount, FPageCount);
        } else {
            FMinPage = 1;
            FMaxPage = FPageCount;
        }
    }
    // Read after the dialog, so both canvases match the paper finally chosen.
    const TPrinterMetrics m = TPrinterMetrics::Of(*FPrinter);

    if (preview) {
        // An existing preview page is reused. Unit and offset mode are set only when it is
        // created; after that the setters keep them current.
        if (!fPrintPreview) {
            fPrintPreview = std::make_unique<TPreviewPage>();
            fPrintPreview->PreCanvas.SetMaseinheit(fMaseinheit);
            fPrintPreview->PreCanvas.SetIncOffset(fIncOffset);
        }
        TPreviewPage& p = *fPrintPreview;
        p.Printer = FPrinter;
        p.Metrics = m;
        p.PreCanvas.PageNumber = 1;
        p.PreCanvas.pixelsperinchprinter = m.ResX;
        p.PreCanvas.preview = true;
        p.PaintEvent = fSavePaintEvent;
        p.PageCount = FPageCount;
        p.DrawMargins = FDrawMargins;
        // SetZoom fills the canvas's scales and draws page 1 for the first time.
        p.SetZoom(ZoomStart);
    } else {
        PCanvas = std::make_unique<TMyPreviewCanvas>();
        PCanvas->SetMaseinheit(fMaseinheit);
        PCanvas->SetIncOffset(fIncOffset);
        SetupPrintCanvas(*PCanvas, m);
        // The redirect must come before begin(), which starts the job on the output file set at
        // that moment.
        PrintBeside();
        FPainter = std::make_unique<QPainter>();
        // On failure everything made here is dropped and the part file discarded before the throw.
        // The message names the PDF target, else the output file, else the printer.
        if (!FPainter->begin(FPrinter)) {
            FPainter.reset();
            PCanvas.reset();
            const QString file = FTarget;
            FinishFile(false);
            const QString target = !file.isEmpty()                        ? file
                                   : FPrinter->outputFileName().isEmpty() ? FPrinter->printerName()
                                                                          : FPrinter->outputFileName();
            throw ETarvException(QStringLiteral("Der Druck auf \"%1\" konnte nicht beginnen.").arg(target));
        }
        // Painter and device stay alive until EndPrinting, because the printing canvas points at
        // the device.
        FDevice = std::make_unique<TPainterDevice>(FPainter.get(), FPrinter);
        PCanvas->SetCanvas(FDevice.get());
    }
    FPrintMode = PrintModeType::printing;
    return result;
}

bool TMyPreview::Print()
{
    // Without a BeginDoc run there is nothing to print, so the user is told and false returned.
    if (FPrintMode != PrintModeType::printing) {
        tarv::UserDialogs().Inform(QStringLiteral("You have not used BeginDoc to set up printing"),
                                   QStringLiteral("Error"), tarv::DialogIcon::Error);
        return false;
    }
    if (preview)
        return fPrintPreview && RequirePrintUi().ShowPreview(*fPrintPreview);

    // Reset for each run; the progress window's cancel sets it through CancelPrinting.
    FCancelled = false;
    if (!fSavePaintEvent || !PCanvas)
        return false;
    // The progress window lives until this function returns. Its SetProgress handles pending
    // events, so a cancel click stops the loop before the next page.
    std::unique_ptr<IPrintProgress> progress = RequirePrintUi().ShowProgress(FMaxPage, [this] { CancelPrinting(); });
    for (int page = FMinPage; page <= FMaxPage && !FCancelled; ++page) {
        progress->SetProgress(page);
        // The first page uses the sheet that begin() started; each later page asks the device for
        // a new one through ClearCanvas.
        if (page != FMinPage)
            PCanvas->ClearCanvas();
        PCanvas->PageNumber = page;
        fSavePaintEvent(*PCanvas, page);
    }
    // EndPrinting commits a PDF only when this is true.
    FCompleted = !FCancelled;
    return false;
}

void TMyPreview::EndPrinting()
{
    // A PDF printer ignores the abort: what it wrote so far is a complete
    // looking document. Only a finished job may take the file's place.
    bool written = false;
    if (FPainter) {
        if (FCancelled)
            FPrinter->abort();
        // For the part file to replace the target, end() must succeed and the loop must have
        // reached the last page.
        written = FPainter->end() && FCompleted;
    }
    // Released as device, painter, canvas; none of them is used again.
    FDevice.reset();
    FPainter.reset();
    PCanvas.reset();
    if (FTarget.isEmpty())
        return;
    const QString target = FTarget;
    // Checked before FinishFile, while the target is still untouched, to tell the user whether an
    // existing file was kept or none was created.
    const bool existed = QFileInfo::exists(target);
    FinishFile(written);
    if (FCancelled) {
        const QString name = QDir::toNativeSeparators(target);
        tarv::UserDialogs().Inform(
            existed ? QStringLiteral("Der Druck wurde abgebrochen. Die Datei \"%1\" ist unverändert.").arg(name)
                    : QStringLiteral("Der Druck wurde abgebrochen. Die Datei \"%1\" wurde nicht angelegt.").arg(name),
            QStringLiteral("Drucken"), tarv::DialogIcon::Information);
    }
}

void TMyPreview::EndDoc()
{
    // The mode is reset before anything else, so a second EndDoc does nothing.
    if (FPrintMode != PrintModeType::printing)
        return;
    FPrintMode = PrintModeType::notprinting;
    if (preview)
        fPrintPreview.reset();
    else
        EndPrinting();
}

// Read from the printer at each call. E.g. 2400 pixels at 300 dpi in 2540 units per inch give
// 20320.
int TMyPreview::pagewidth() const
{
    const TPrinterMetrics m = TPrinterMetrics::Of(*FPrinter);
    return ToUnits(m.PageWidth, UnitsPerInch(fMaseinheit), m.ResX);
}

int TMyPreview::pageheight() const
{
    const TPrinterMetrics m = TPrinterMetrics::Of(*FPrinter);
    return ToUnits(m.PageHeight, UnitsPerInch(fMaseinheit), m.ResY);
}
