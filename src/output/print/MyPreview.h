#pragma once
// The print and preview engine under the printouts. A printout tells it how
// many pages there are and draws one page whenever the engine calls its paint
// callback; the engine renders the pages into the preview window (one page at a
// time, four zoom steps) or onto the printer, over the page range chosen in the
// print dialog, with a progress window that can cancel the job.
//
//   preview.Setpagecount(n); if (preview.BeginDoc()) { preview.Print(); preview.EndDoc(); }

#include "MyPreviewCanvas.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class TPainterDevice;

// The paint callback: draws page aPage on the canvas and nothing else.
using TDrawPPEvent = std::function<void(TMyPreviewCanvas& aCanvas, int aPage)>;
// The layout callback: lays the pages out for a printable area of aWidth x
// aHeight page units and returns the page count.
using TLayoutEvent = std::function<int(int aWidth, int aHeight)>;

enum class PrintModeType { notprinting, printing };

// What the engine reads of a printer, in device pixels and pixels per inch.
struct TPrinterMetrics {
    int PhysWidth = 0;  // the whole sheet
    int PhysHeight = 0;
    int PageWidth = 0;  // the printable area
    int PageHeight = 0;
    int ResX = 0;
    int ResY = 0;

    static TPrinterMetrics Of(const QPrinter& aPrinter);
    // The unprintable border on one side: half the difference of sheet and
    // printable area, in pixels.
    int BorderX() const { return (PhysWidth - PageWidth) / 2; }
    int BorderY() const { return (PhysHeight - PageHeight) / 2; }
};

// The program's printer, the one the print and set-up dialogs change. Without a
// printer on the system it writes PDF files.
QPrinter& CurrentPrinter();

// Zoom steps of the preview in pixels per inch, shown as "100%", "75%", "50%", "25%".
inline constexpr int ZoomSteps[4] = {144, 108, 72, 36};
inline constexpr int ZoomStart = 72;

// The page of the preview window: an image of the whole sheet at the zoom, the
// canvas drawing on it, the page shown and the page count.
class TPreviewPage {
public:
    TPreviewPage();
    ~TPreviewPage();

    TMyPreviewCanvas PreCanvas;
    QImage Image;
    TPrinterMetrics Metrics;
    QPrinter* Printer = nullptr;  // metrics are read again at every zoom
    TDrawPPEvent PaintEvent;
    bool DrawMargins = false;
    int PageCount = 0;

    int Zoom() const { return FZoom; }
    // Takes the printer's metrics, sets offsets, sizes and resolution of the
    // canvas for aPpi and resizes the image; then draws the page again.
    void SetZoom(int aPpi);
    int PageNumber() const { return PreCanvas.PageNumber; }
    void SetPageNumber(int aPage);
    // Draws the current page into the image: white, the margins when wanted,
    // then the paint callback.
    void Paint();

private:
    int FZoom = ZoomStart;
};

// What the engine asks of the user: the print dialog, the modal preview
// window and the progress window. The program installs its windows; tests
// script them.
class IPrintProgress {
public:
    virtual ~IPrintProgress() = default;
    // The page being printed; pending window events are handled here, so a
    // click on the cancel button arrives in this call.
    virtual void SetProgress(int aPage) = 0;
};

class IPrintUi {
public:
    virtual ~IPrintUi() = default;
    // The print dialog for pages 1 to aPageCount (preset to all of them) on the
    // printer; false when cancelled. With a page range chosen, aFrom and aTo
    // are set; otherwise they stay 0.
    virtual bool AskPrintRange(QPrinter& aPrinter, int aPageCount, int& aFrom, int& aTo) = 0;
    // The preview window, modally; true when it closes with OK.
    virtual bool ShowPreview(TPreviewPage& aPage) = 0;
    // The progress window up to page aMax, shown until the result is freed;
    // aCancel is called when the user cancels.
    virtual std::unique_ptr<IPrintProgress> ShowProgress(int aMax, std::function<void()> aCancel) = 0;
};

// Installs the print windows (not owned; nullptr removes them).
void SetPrintUi(IPrintUi* aUi);
IPrintUi* PrintUi();
// The installed print windows; raises ENotInstalled when there are none.
IPrintUi& RequirePrintUi();

class TMyPreview : public QObject {
    Q_OBJECT
public:
    // aPrinter: the printer to use (not owned); nullptr: CurrentPrinter().
    explicit TMyPreview(QObject* parent = nullptr, QPrinter* aPrinter = nullptr);
    ~TMyPreview() override;

    // ---- Properties ----
    bool DrawMargins() const { return FDrawMargins; }
    void SetDrawMargins(bool aValue);
    const TDrawPPEvent& OnPaint() const { return fSavePaintEvent; }
    void SetOnPaint(TDrawPPEvent aEvent);
    bool PreviewMode() const { return preview; }
    void SetPreviewMode(bool aValue);
    int pagecount() const { return FPageCount; }
    void Setpagecount(int aValue);
    // Called by BeginDoc with the printer's printable area, before the print
    // dialog and again after it (the paper may have changed there); its result
    // becomes the page count. Without it the page count stays as set.
    void SetOnLayout(TLayoutEvent aEvent) { fLayoutEvent = std::move(aEvent); }
    TMasEinheit Maseinheit() const { return fMaseinheit; }
    void SetMaseinheit(TMasEinheit aValue);
    bool IncOffset() const { return fIncOffset; }
    void SetIncOffset(bool aValue);

    // ---- A run ----
    // Prepares a preview or a print run; false only when the user cancelled
    // the print dialog (then no job exists and Print and EndDoc are skipped).
    bool BeginDoc();
    // Shows the preview modally or prints the page range; the result is true
    // only when the preview closed with OK.
    bool Print();
    // Ends the run: the preview is released, the print job ended (aborted
    // after a cancel). A job into a PDF file is written beside the file and
    // takes its place only when every page was printed; a cancelled job leaves
    // the file as it was and says so. Raises EInOutError when the finished
    // file cannot be put in place.
    void EndDoc();

    // Printable width and height of the printer in page units.
    int pagewidth() const;
    int pageheight() const;

    QPrinter& Printer() const { return *FPrinter; }
    PrintModeType printmode() const { return FPrintMode; }
    int minpage() const { return FMinPage; }
    int maxpage() const { return FMaxPage; }
    bool UserCancelledPrinting() const { return FCancelled; }
    // The preview page between a preview BeginDoc and EndDoc, else nullptr.
    TPreviewPage* PreviewPage() const { return fPrintPreview.get(); }

    // Sets the printing canvas's units, sizes, resolution and offsets from the
    // printer's metrics (also used by tests to lay out without a printer).
    static void SetupPrintCanvas(TMyPreviewCanvas& aCanvas, const TPrinterMetrics& aMetrics);
    // Offsets of a canvas for the preview or for printing, in page units.
    static void SetOffsets(TMyPreviewCanvas& aCanvas, const TPrinterMetrics& aMetrics, bool aPreview);

private:
    void CancelPrinting() { FCancelled = true; }
    void EndPrinting();
    void Relayout();
    // Points a PDF printer at a new file beside its output file; undone by
    // FinishFile.
    void PrintBeside();
    void FinishFile(bool aCommit);

    TDrawPPEvent fSavePaintEvent;
    TLayoutEvent fLayoutEvent;
    std::unique_ptr<TPreviewPage> fPrintPreview;
    TMasEinheit fMaseinheit = TMasEinheit::umCentimeter;
    bool fIncOffset = true;
    bool preview = false;
    int FPageCount = 0;
    bool FDrawMargins = false;
    std::unique_ptr<TMyPreviewCanvas> PCanvas;  // the printing canvas
    std::unique_ptr<QPainter> FPainter;
    std::unique_ptr<TPainterDevice> FDevice;
    int FMinPage = 0;
    int FMaxPage = 0;
    bool FCancelled = false;
    bool FCompleted = false;  // every page of the range was printed
    QString FTarget;          // the PDF file the job is for, while it is written beside it
    QString FPartFile;
    PrintModeType FPrintMode = PrintModeType::notprinting;
    QPrinter* FPrinter;
};
