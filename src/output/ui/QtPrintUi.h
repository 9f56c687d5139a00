#pragma once
// The print windows of the running program: the platform's print dialog with
// the page range (its printer list offers printing into a PDF file), the
// preview window and the progress window.

#include "MyPreview.h"

class TQtPrintUi : public IPrintUi {
public:
    bool AskPrintRange(QPrinter& aPrinter, int aPageCount, int& aFrom, int& aTo) override;
    bool ShowPreview(TPreviewPage& aPage) override;
    std::unique_ptr<IPrintProgress> ShowProgress(int aMax, std::function<void()> aCancel) override;
};
