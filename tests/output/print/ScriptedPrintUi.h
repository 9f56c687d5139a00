#pragma once
// Stand-in for the print windows: the print dialog answers from a script, the
// preview is "looked at" (its first page noted) and closed, the progress
// window notes the pages and can press its cancel button at a given page.
// Installs itself; the windows installed before come back at the end.

#include "MyPreview.h"

#include <QList>
#include <QPrinter>

namespace tarv::test {

class ScriptedPrintUi : public IPrintUi {
public:
    ScriptedPrintUi() : FPrevious(PrintUi()) { SetPrintUi(this); }
    ~ScriptedPrintUi() override { SetPrintUi(FPrevious); }
    ScriptedPrintUi(const ScriptedPrintUi&) = delete;
    ScriptedPrintUi& operator=(const ScriptedPrintUi&) = delete;

    bool AskPrintRange(QPrinter& aPrinter, int aPageCount, int& aFrom, int& aTo) override
    {
        ++Dialogs;
        DialogPageCount = aPageCount;
        if (OnDialog)
            OnDialog(aPrinter);
        if (!PrintOk)
            return false;
        aFrom = From;
        aTo = To;
        return true;
    }
    bool ShowPreview(TPreviewPage& aPage) override
    {
        ++Previews;
        PreviewPageCount = aPage.PageCount;
        PreviewImage = aPage.Image;
        if (OnPreview)
            OnPreview(aPage);
        return false;  // closed with "Schliessen"
    }
    std::unique_ptr<IPrintProgress> ShowProgress(int aMax, std::function<void()> aCancel) override
    {
        ProgressMax = aMax;
        return std::make_unique<Progress>(*this, std::move(aCancel));
    }

    // Script.
    bool PrintOk = true;
    int From = 0;  // 0, 0: all pages
    int To = 0;
    int CancelAtPage = 0;                     // the click arrives in this page's progress step
    std::function<void(QPrinter&)> OnDialog;  // what the user changes in the dialog
    std::function<void(TPreviewPage&)> OnPreview;

    // What happened.
    int Dialogs = 0;
    int DialogPageCount = 0;
    int Previews = 0;
    int PreviewPageCount = 0;
    QImage PreviewImage;
    int ProgressMax = -1;
    QList<int> ProgressPages;

private:
    class Progress : public IPrintProgress {
    public:
        Progress(ScriptedPrintUi& aUi, std::function<void()> aCancel) : FUi(aUi), FCancel(std::move(aCancel)) {}
        void SetProgress(int aPage) override
        {
            FUi.ProgressPages << aPage;
            if (aPage == FUi.CancelAtPage)
                FCancel();
        }

    private:
        ScriptedPrintUi& FUi;
        std::function<void()> FCancel;
    };

    IPrintUi* FPrevious;
};

// A PDF printer on A4 with 5 mm margins all round at 1200 pixels per inch: a
// printable height of about 287 mm, 50 lines of the logbook printout.
inline void SetupPdfPrinter(QPrinter& aPrinter, const QString& aFile)
{
    aPrinter.setOutputFormat(QPrinter::PdfFormat);
    aPrinter.setOutputFileName(aFile);
    aPrinter.setPageSize(QPageSize(QPageSize::A4));
    aPrinter.setPageOrientation(QPageLayout::Portrait);
    aPrinter.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

}  // namespace tarv::test
