// The engine: the page range of the print dialog, the layout for the paper
// chosen there, cancelling while printing, a PDF file replaced only by a
// finished job, a cancelled dialog, Print without BeginDoc, the preview's
// sheet at the zoom, and a run without paint callback.

#include "CommonExceptions.h"
#include "MyPreview.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrintUi.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

namespace {

struct EngineFixture : ::testing::Test {
    EngineFixture() : preview(nullptr, &printer)
    {
        tarv::test::SetupPdfPrinter(printer, root.File(QStringLiteral("out.pdf")));
        preview.SetOnPaint([this](TMyPreviewCanvas& c, int page) {
            painted << page;
            EXPECT_EQ(c.PageNumber, page);
        });
        preview.Setpagecount(7);
    }
    bool PrintRun()
    {
        if (!preview.BeginDoc())
            return false;
        preview.Print();
        preview.EndDoc();
        return true;
    }
    static QByteArray Content(const QString& aFile)
    {
        QFile f(aFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // The printout's file and whatever lies beside it under a name made of it.
    QStringList FilesBeside() const
    {
        return QDir(root.Path()).entryList({QStringLiteral("*out.pdf*")}, QDir::Files | QDir::Hidden, QDir::Name);
    }
    tarv::test::TempRoot root;
    const QString file = root.File(QStringLiteral("out.pdf"));
    tarv::test::ScriptedPrintUi ui;
    QPrinter printer{QPrinter::HighResolution};
    TMyPreview preview;
    QList<int> painted;
};

}  // namespace

TEST_F(EngineFixture, PrintsThePageRangeOfTheDialogCutToThePageCount)
{
    struct Case {
        int From, To;
        QList<int> Pages;
    };
    const Case cases[] = {
        {3, 5, {3, 4, 5}},
        {6, 9, {6, 7}},                 // To beyond the page count
        {0, 2, {1, 2}},                 // From 0 counts as 1
        {0, 0, {1, 2, 3, 4, 5, 6, 7}},  // no range: every page
    };
    for (const Case& k : cases) {
        painted.clear();
        ui.ProgressPages.clear();
        ui.From = k.From;
        ui.To = k.To;
        ASSERT_TRUE(PrintRun());
        EXPECT_EQ(painted, k.Pages) << k.From << "-" << k.To;
        EXPECT_EQ(ui.ProgressPages, k.Pages);
        EXPECT_EQ(ui.ProgressMax, k.Pages.last());
        EXPECT_EQ(ui.DialogPageCount, 7);
        EXPECT_EQ(preview.printmode(), PrintModeType::notprinting);
    }
    EXPECT_TRUE(QFileInfo(root.File(QStringLiteral("out.pdf"))).size() > 0);
}

TEST_F(EngineFixture, ThePagesAreLaidOutForThePaperChosenInTheDialog)
{
    QList<int> heights;
    preview.SetOnLayout([&](int, int aHeight) {
        heights << aHeight;
        return aHeight > 25000 ? 2 : 3;  // smaller paper, more pages
    });
    ui.OnDialog = [](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A5)); };
    ASSERT_TRUE(PrintRun());
    ASSERT_EQ(heights.size(), 2);
    EXPECT_NEAR(heights[0], 28700, 30);  // A4 for the dialog's page range
    EXPECT_NEAR(heights[1], 20000, 30);  // A5 for the pages printed
    EXPECT_EQ(ui.DialogPageCount, 2);
    EXPECT_EQ(preview.pagecount(), 3);
    EXPECT_EQ(painted, (QList<int>{1, 2, 3}));
}

TEST_F(EngineFixture, ACancelInAProgressStepStillDrawsThatPageAndAbortsTheJob)
{
    tarv::test::ScriptedDialogs dialogs;
    const QByteArray before = "%PDF-1.4 last week's printout\n";
    root.Write(QStringLiteral("out.pdf"), before);
    ui.From = 3;
    ui.To = 7;
    ui.CancelAtPage = 5;  // clicked while page 4 was drawn
    ASSERT_TRUE(preview.BeginDoc());
    preview.Print();
    EXPECT_EQ(painted, (QList<int>{3, 4, 5}));
    EXPECT_TRUE(preview.UserCancelledPrinting());
    preview.EndDoc();
    EXPECT_EQ(preview.printmode(), PrintModeType::notprinting);

    // The job is aborted: nothing of it reaches the file, nothing is left beside it.
    EXPECT_EQ(Content(file), before);
    EXPECT_EQ(FilesBeside(), QStringList{QStringLiteral("out.pdf")});
    EXPECT_EQ(printer.outputFileName(), file);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message,
              QStringLiteral("Der Druck wurde abgebrochen. Die Datei \"%1\" ist unverändert.")
                  .arg(QDir::toNativeSeparators(file)));

    // Without a file before, none is made.
    QFile::remove(file);
    dialogs.Messages.clear();
    painted.clear();
    ASSERT_TRUE(PrintRun());
    EXPECT_TRUE(FilesBeside().isEmpty());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.endsWith(QStringLiteral("wurde nicht angelegt.")));
}

TEST_F(EngineFixture, AFileIsReplacedOnlyByTheFinishedJob)
{
    const QByteArray before = "%PDF-1.4 last week's printout\n";
    root.Write(QStringLiteral("out.pdf"), before);
    const QFileDevice::Permissions rights = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                            QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup;
    ASSERT_TRUE(QFile::setPermissions(file, rights));
    // While the pages are drawn the old file is still there as it was.
    preview.SetOnPaint([&](TMyPreviewCanvas& c, int page) {
        painted << page;
        c.TextOut(100, 100, QStringLiteral("Seite %1").arg(page));
        EXPECT_EQ(Content(file), before) << page;
    });
    ASSERT_TRUE(PrintRun());
    EXPECT_EQ(painted.size(), 7);
    const QByteArray after = Content(file);
    EXPECT_TRUE(after.startsWith("%PDF-"));
    EXPECT_TRUE(after.trimmed().endsWith("%%EOF"));
    EXPECT_EQ(FilesBeside(), QStringList{QStringLiteral("out.pdf")});
    EXPECT_EQ(printer.outputFileName(), file);
    EXPECT_EQ(QFile::permissions(file), rights);  // the rights of the file it replaced

    // A printout that fails half-way leaves the file of the run before.
    preview.SetOnPaint([&](TMyPreviewCanvas&, int page) {
        if (page == 3)
            throw ETarvException(QStringLiteral("kaputt"));
    });
    ASSERT_TRUE(preview.BeginDoc());
    EXPECT_THROW(preview.Print(), ETarvException);
    preview.EndDoc();
    EXPECT_EQ(Content(file), after);
    EXPECT_EQ(FilesBeside(), QStringList{QStringLiteral("out.pdf")});
}

TEST_F(EngineFixture, ACancelledPrintDialogStartsNoJob)
{
    ui.PrintOk = false;
    EXPECT_FALSE(preview.BeginDoc());
    EXPECT_TRUE(painted.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(root.File(QStringLiteral("out.pdf"))));
}

TEST_F(EngineFixture, PrintWithoutBeginDocSaysSoAndDrawsNothing)
{
    tarv::test::ScriptedDialogs dialogs;
    EXPECT_FALSE(preview.Print());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("You have not used BeginDoc to set up printing"));
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(painted.isEmpty());
}

TEST_F(EngineFixture, WithoutPaintCallbackNothingIsPrintedAndNoProgressShown)
{
    preview.SetOnPaint({});
    ASSERT_TRUE(PrintRun());
    EXPECT_EQ(ui.ProgressMax, -1);
}

TEST_F(EngineFixture, ThePreviewShowsTheWholeSheetAtTheZoomWithPageUnitsFromThePrintableCorner)
{
    const TPrinterMetrics m = TPrinterMetrics::Of(printer);
    ASSERT_EQ(m.ResX, 1200);
    EXPECT_NEAR(m.PhysWidth, 9921, 5);  // 210 mm (the sheet is held in whole points)
    EXPECT_EQ(preview.pageheight(), m.PageHeight * 2540 / 1200);
    EXPECT_NEAR(preview.pageheight(), 28700, 30);  // 287 mm printable: 50 logbook lines
    EXPECT_EQ(preview.pagewidth(), m.PageWidth * 2540 / 1200);

    std::vector<int> zooms;
    ui.OnPreview = [&](TPreviewPage& page) {
        for (int ppi : ZoomSteps) {
            page.SetZoom(ppi);
            const TMyPreviewCanvas& c = page.PreCanvas;
            EXPECT_EQ(c.maxX, qRound(ppi * m.PhysWidth / 1200.0)) << ppi;
            EXPECT_EQ(c.maxY, qRound(ppi * m.PhysHeight / 1200.0)) << ppi;
            EXPECT_EQ(page.Image.width(), c.maxX);
            EXPECT_EQ(c.pixelsperinchdevice, ppi);
            EXPECT_EQ(c.pixelsperinchprinter, 1200);
            EXPECT_EQ(c.offsetx, m.BorderX() * 2540 / 1200);  // about 5 mm
            EXPECT_EQ(c.twipMaxY, preview.pageheight());
            zooms.push_back(ppi);
        }
    };
    preview.SetPreviewMode(true);
    ASSERT_TRUE(preview.BeginDoc());
    ASSERT_NE(preview.PreviewPage(), nullptr);
    EXPECT_EQ(preview.PreviewPage()->Zoom(), ZoomStart);  // a new preview opens at "50%"
    preview.Print();
    preview.EndDoc();
    EXPECT_EQ(preview.PreviewPage(), nullptr);
    EXPECT_EQ(zooms, (std::vector<int>{144, 108, 72, 36}));
    EXPECT_EQ(ui.Previews, 1);
    EXPECT_EQ(ui.PreviewPageCount, 7);
    EXPECT_EQ(ui.Dialogs, 0);  // the preview asks no print dialog
    EXPECT_EQ(painted.first(), 1);
    EXPECT_FALSE(QFileInfo::exists(root.File(QStringLiteral("out.pdf"))));
}
