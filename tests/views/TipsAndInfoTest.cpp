// Tip of the day, information viewer and splash.

#include "HistoryForm.h"
#include "Splashform.h"
#include "TestEnvironment.h"
#include "TipDayForm.h"
#include "TipsAndInfo.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

using tarv::test::TempRoot;

TEST(Tips, ParserTakesOnlyWholeTagPairs)
{
    // The text mixes CRLF and LF endings, upper and lower case tags and text outside the tags;
    // only a tag line that starts at the first column opens a tip, and only a later closing line
    // ends it.
    const QString text =
        "Kopfzeile\r\n"
        "<tip>\r\n"
        "  <p>Erster   \r\n"
        "\tTeil</p>  \r\n"
        "</tip>\r\n"
        "dazwischen\n"
        "<TIP>\n"
        "Zweiter\n"
        "</Tip>\n"
        " <tip>\n"  // a leading blank: no start
        "verloren\n"
        "</tip>\n"
        "<tip>\n"
        "\n"
        "</tip>\n"  // an empty tip still counts
        "<tip>\n"
        "ohne Ende\n";  // no closing line: nothing
    // The first entry shows that each line inside a tip is trimmed and the lines are joined with
    // nothing between them; the second shows that tag case does not matter.
    EXPECT_EQ(ParseTips(text), QStringList({"<p>ErsterTeil</p>", "Zweiter", ""}));
    // An unreadable path gives an empty list, not an error.
    EXPECT_TRUE(EinlesenTipliste("/nonexistent/Tipps.se").isEmpty());
}

TEST(Tips, StepsWrapAndRecoverFromAStaleIndex)
{
    struct Case {
        int current, count, next, prior;
    };
    const Case cases[] = {
        {0, 3, 1, 2},  // prior of the first is the last
        {2, 3, 0, 1},  // next of the last is the first
        {7, 3, 0, 0},  // stored index past the end (file got shorter): first tip both ways
        {0, 1, 0, 0},
    };
    // Both directions are checked for each row; with a count of one every step lands on index 0.
    for (const Case& c : cases) {
        EXPECT_EQ(NextTippIndex(c.current, c.count), c.next) << c.current << "/" << c.count;
        EXPECT_EQ(PriorTippIndex(c.current, c.count), c.prior) << c.current << "/" << c.count;
    }
}

TEST(Tips, WindowShowsTheTipAfterTheLastOneAndKeepsTheSettings)
{
    TempRoot root;
    const QString file = root.Write("Tipps.se", "<tip>\nA\n</tip>\n<tip>\nB\n</tip>\n<tip>\nC\n</tip>\n");
    bool onStart = true;
    int nextTipp = 2;
    // The form reads the given file and holds onStart and nextTipp by reference; it writes the
    // index of the tip it shows back into nextTipp.
    TFormTipDay form(onStart, nextTipp, nullptr, file);
    EXPECT_EQ(form.TipList().size(), 3);
    // nextTipp came in as 2, the last of three tips, so the constructor steps past it, wraps to 0
    // and shows "A".
    EXPECT_EQ(nextTipp, 0);
    EXPECT_EQ(form.Panel()->toPlainText(), "A");
    EXPECT_FALSE(form.NoTips()->isChecked());

    // Prior from index 0 wraps to 2 and writes it back, so the panel shows "C"; Next then wraps
    // back to 0 and "A".
    form.PriorButton()->click();
    EXPECT_EQ(nextTipp, 2);
    EXPECT_EQ(form.Panel()->toPlainText(), "C");
    form.NextButton()->click();
    EXPECT_EQ(form.Panel()->toPlainText(), "A");

    // The checkbox is the inverse of onStart: checking it turns tips at start off, unchecking
    // turns them on again.
    form.NoTips()->click();
    EXPECT_FALSE(onStart);
    form.NoTips()->click();
    EXPECT_TRUE(onStart);

    // The program's own tips file reads and is not empty.
    bool on2 = false;
    int n2 = 0;
    // Without a file argument the form reads the shipped tips file; on2 is false, so the checkbox
    // starts checked.
    TFormTipDay shipped(on2, n2);
    EXPECT_GE(shipped.TipList().size(), 3);
    EXPECT_TRUE(shipped.NoTips()->isChecked());
}

TEST(Tips, EnterClosesTheWindowWhereverTheFocusIs)
{
    TempRoot root;
    const QString file = root.Write("Tipps.se", "<tip>\nA\n</tip>\n<tip>\nB\n</tip>\n");
    bool onStart = true;
    int nextTipp = 0;
    TFormTipDay form(onStart, nextTipp, nullptr, file);
    // Each of the four controls holds the focus in turn, so Return must close the form no matter
    // which widget would otherwise take the key.
    for (QWidget* focus : {static_cast<QWidget*>(form.NextButton()), static_cast<QWidget*>(form.PriorButton()),
                           static_cast<QWidget*>(form.Panel()), static_cast<QWidget*>(form.NoTips())}) {
        SCOPED_TRACE(focus->metaObject()->className());
        // The form is shown and activated again each round because the previous Return hid it.
        form.show();
        QApplication::setActiveWindow(&form);
        focus->setFocus();
        const int before = nextTipp;
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(nextTipp, before);  // no step on the way out
        EXPECT_EQ(onStart, true);
    }
}

TEST(Tips, WindowWithoutFileHoldsNoTipAndKeepsTheIndex)
{
    TempRoot root;
    bool onStart = true;
    int nextTipp = 4;
    // A missing file leaves the list empty; stepping either way must leave the stored 4 untouched
    // for a later, longer file.
    TFormTipDay form(onStart, nextTipp, nullptr, root.File("fehlt.se"));
    EXPECT_TRUE(form.TipList().isEmpty());
    form.NextButton()->click();
    form.PriorButton()->click();
    EXPECT_EQ(nextTipp, 4);
}

TEST(InfoViewer, ShowsHtmlPlainTextOrTheMissingFileSentence)
{
    TempRoot root;
    // The tags in a .txt file must come out literally, since plain text is not rendered as HTML.
    root.Write("notes.txt", "<b>nicht fett</b>\nZeile 2");
    // The body is UTF-8; it is later expected as rendered text with the tags gone and the umlaut
    // intact.
    root.Write("Hilfe.html", "<html><body><b>fett</b> und \xc3\xa4</body></html>");
    THistoryForm form;
    // The default is the shipped version history.
    EXPECT_EQ(form.Filename(), "history.html");
    EXPECT_EQ(form.LabelTitle()->text(), "Aktuelle Veränderungen dieser Version");
    EXPECT_TRUE(form.Viewer()->toPlainText().contains("Tarvolin"));

    form.SetFilename("notes.txt");
    EXPECT_EQ(form.Viewer()->toPlainText(), "<b>nicht fett</b>\nZeile 2");

    // A help text named as ".rtf" is read from the ".html" of the same name.
    form.SetFilename("hilfe.RTF");
    // The file on disk is "Hilfe.html", but the request is "hilfe.RTF", so both the stem and the
    // swapped extension are matched without regard to case.
    EXPECT_EQ(form.Viewer()->toPlainText(), "fett und ä");

    form.SetFilename("fehlt.txt");
    // A missing file is reported inside the viewer as a sentence naming the file, not as an empty
    // panel.
    EXPECT_EQ(form.Viewer()->toPlainText(), "Konnte die Datei fehlt.txt nicht finden");

    // An empty name falls back to the default history file.
    form.SetFilename("");
    EXPECT_EQ(form.Filename(), "history.html");

    form.SetTitle("How to export...");
    EXPECT_EQ(form.Title(), "How to export...");
    EXPECT_EQ(form.LabelTitle()->text(), "How to export...");

    // Every information text the program opens is shipped.
    for (const char* name : {"history.rtf", "infoexport.rtf", "infoearth.rtf"}) {
        // Each .rtf name must resolve to a shipped .html; the check is only that the missing-file
        // sentence does not appear.
        form.SetFilename(name);
        EXPECT_FALSE(form.Viewer()->toPlainText().startsWith("Konnte die Datei")) << name;
    }
}

TEST(Splash, TakesThePicturesSizeOrRefusesABrokenFile)
{
    TempRoot root;
    // A valid 120×80 BMP is written through QImage; broken.bmp begins with the BMP signature but
    // holds no image, so only start.bmp may load.
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(root.File("start.bmp"), "BMP"));
    root.Write("broken.bmp", "BM not really");

    TSplashform splash;
    EXPECT_FALSE(splash.LoadImage(root.File("fehlt.bmp")));
    EXPECT_FALSE(splash.LoadImage(root.File("broken.bmp")));
    ASSERT_TRUE(splash.LoadImage(root.File("start.bmp")));
    // After a successful load the splash takes exactly the picture's size.
    EXPECT_EQ(splash.size(), QSize(120, 80));

    // Shown where the main window stood at the last exit.
    root.Write("tarv2.ini", "[Main]\nNormPos=30,40,530,440\nShowCmd=1\n");
    // The ini written just before is read when the splash is shown; the first two numbers of
    // NormPos become its position.
    splash.show();
    EXPECT_EQ(splash.pos(), QPoint(30, 40));
    splash.hide();
}
