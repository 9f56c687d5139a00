/*
 * Implements IPrintUi with Qt dialogs parented to the active window. ShowProgress returns an
 * object whose lifetime matches the progress window's: the window is shown when the object is
 * constructed and hidden when it is destroyed.
 */
#include "QtPrintUi.h"

#include "PrintPreview.h"
#include "PrintingQuery.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace {

class TQtPrintProgress : public IPrintProgress {
public:
    TQtPrintProgress(int aMax, std::function<void()> aCancel) : FForm(QApplication::activeWindow())
    {
        FForm.FOnCancel = std::move(aCancel);
        FForm.SetMax(aMax);
        FForm.show();
        // Processing events here paints the window before the first page is sent.
        QCoreApplication::processEvents();
    }
    ~TQtPrintProgress() override { FForm.hide(); }
    void SetProgress(int aPage) override { FForm.SetProgress(aPage); }

private:
    TfPrintingQuery FForm;
};

}  // namespace

bool TQtPrintUi::AskPrintRange(QPrinter& aPrinter, int aPageCount, int& aFrom, int& aTo)
{
    QPrintDialog dlg(&aPrinter, QApplication::activeWindow());
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    // With zero pages the range is still 1 to 1.
    dlg.setMinMax(1, qMax(aPageCount, 1));
    dlg.setFromTo(1, qMax(aPageCount, 1));
    dlg.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The range is written only for an explicit page range; when all pages are chosen, aFrom and
    // aTo keep the caller's values.
    if (dlg.printRange() == QAbstractPrintDialog::PageRange) {
        aFrom = aPrinter.fromPage();
        aTo = aPrinter.toPage();
    }
    return true;
}

bool TQtPrintUi::ShowPreview(TPreviewPage& aPage)
{
    TPrintPreview preview(aPage, QApplication::activeWindow());
    return preview.exec() == QDialog::Accepted;
}

std::unique_ptr<IPrintProgress> TQtPrintUi::ShowProgress(int aMax, std::function<void()> aCancel)
{
    return std::make_unique<TQtPrintProgress>(aMax, std::move(aCancel));
}
