// The painter device keeps each font's metrics and the widths it measured: a
// text measured or drawn in one font after another, at one resolution after
// another, gets the width and the place a fresh measurement gives it.

#include "PainterDevice.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

namespace {

QFont Font(double aPoints, bool aBold, bool aItalic = false)
{
    QFont f;
    f.setPointSizeF(aPoints);
    f.setBold(aBold);
    f.setItalic(aItalic);
    return f;
}

QImage Sheet(int aPpi)
{
    QImage img(400, 120, QImage::Format_RGB32);
    const int dpm = qRound(aPpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    return img;
}

int Fresh(const QFont& aFont, int aPpi, const QString& aText)
{
    const QImage probe = Sheet(aPpi);
    return qRound(QFontMetricsF(aFont, &probe).horizontalAdvance(aText));
}

int FreshHeight(const QFont& aFont, int aPpi)
{
    const QImage probe = Sheet(aPpi);
    return qRound(QFontMetricsF(aFont, &probe).height());
}

// A small PDF sheet drawn by aDraw at the printer's resolution.
void DrawPdf(const QString& aFile, const std::function<void(QPainter&, QPrinter&)>& aDraw)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(aFile);
    printer.setPageSize(QPageSize(QSizeF(120, 40), QPageSize::Millimeter));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    QPainter painter(&printer);
    aDraw(painter, printer);
}

// What poppler makes of a PDF: its text with the layout kept, and its page as
// an image at 600 dpi.
struct TPdfView {
    QString Text;
    QImage Page;
};
TPdfView ViewOf(const QString& aFile)
{
    TPdfView v;
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), aFile, QStringLiteral("-")});
    if (text.waitForFinished(30000) && text.exitCode() == 0)
        v.Text = QString::fromUtf8(text.readAllStandardOutput());
    QProcess ppm;
    const QString png = aFile + QStringLiteral(".png");
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"),
                                           QStringLiteral("-singlefile"), aFile, aFile});
    if (ppm.waitForFinished(30000) && ppm.exitCode() == 0)
        v.Page.load(png);
    return v;
}

}  // namespace

TEST(PainterDevice, WidthsFollowTheFontAndResolutionOfEachCall)
{
    QImage img = Sheet(96);
    QPainter painter(&img);
    TPainterDevice device(&painter, nullptr, &img);
    const QList<QFont> fonts = {Font(10, false), Font(10, true), Font(14, true), Font(10, false, true)};
    const QList<int> ppis = {72, 600};
    const QStringList texts = {QStringLiteral("CP MUELLER"),
                               QStringLiteral("CP MUELLER, "),
                               QStringLiteral("LVO "),
                               QStringLiteral("12.03.2024"),
                               QString(),
                               QStringLiteral("Müßig")};
    // Twice over, so that the second round answers from what the first measured.
    for (int round = 0; round < 2; ++round) {
        for (const QString& text : texts) {
            for (int ppi : ppis) {
                for (const QFont& font : fonts) {
                    SCOPED_TRACE(QStringLiteral("%1 at %2 ppi, bold %3, %4 pt, round %5")
                                     .arg(text)
                                     .arg(ppi)
                                     .arg(font.bold())
                                     .arg(font.pointSizeF())
                                     .arg(round)
                                     .toStdString());
                    EXPECT_EQ(device.TextWidth(font, ppi, text), Fresh(font, ppi, text));
                    EXPECT_EQ(device.TextHeight(font, ppi, text), FreshHeight(font, ppi));
                }
            }
        }
    }
    // The widths of one font differ from those of another, or the table above
    // would not show a mix-up.
    EXPECT_NE(Fresh(Font(10, false), 600, texts.at(0)), Fresh(Font(14, true), 600, texts.at(0)));
}

TEST(PainterDevice, TextIsDrawnInTheFontOfItsCallAfterOthers)
{
    const QString text = QStringLiteral("CP MUELLER");
    const QFont small = Font(10, false);
    const QFont big = Font(14, true);
    // Drawn the way a page draws it: the font scaled from the measuring
    // resolution to the image's, set on the painter, the text's top at y.
    const auto expected = [&](const QFont& aFont, int aPpi) {
        QImage img = Sheet(96);
        QPainter p(&img);
        const QFont f = TPainterDevice::FontAt(aFont, aPpi, img.logicalDpiY());
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QPointF(5, 7 + QFontMetricsF(f, &img).ascent()), text);
        return img;
    };
    QImage img = Sheet(96);
    {
        QPainter painter(&img);
        TPainterDevice device(&painter, nullptr, &img);
        device.TextOut(5, 7, small, 300, text);
        device.Clear(img.width(), img.height());
        device.TextOut(5, 7, big, 300, text);
    }
    EXPECT_EQ(img, expected(big, 300));
    EXPECT_NE(img, expected(small, 300));
    {
        QPainter painter(&img);
        TPainterDevice device(&painter, nullptr, &img);
        device.TextOut(5, 7, big, 300, text);
        device.Clear(img.width(), img.height());
        device.TextOut(5, 7, big, 150, text);
    }
    EXPECT_EQ(img, expected(big, 150));
}

// On a PDF page the device draws plain texts from glyphs it shaped once: the
// page must look and read exactly as when every text is drawn as text, as
// before, in every font, colour and clip, with lines in between, and texts
// it cannot draw that way (tabs, other scripts) still drawn as text.
TEST(PainterDevice, APdfPageShowsTheTextsAsDrawnAsText)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        << "pdftoppm is missing: install poppler-utils (tools/deps.sh)";
    struct TText {
        int X, Y;
        QFont Font;
        QColor Color;
        bool Clipped;
        QString Text;
    };
    const QList<TText> texts = {
        {100, 100, Font(10, false), Qt::black, false, QStringLiteral("12.03.2024  LH1234 FRA")},
        {100, 400, Font(10, true), Qt::black, false, QStringLiteral("CPT MÜLLER, FO SCHÄFER")},
        {100, 700, Font(14, true), Qt::red, false, QStringLiteral("Flugbuch vom 01.01.2023 - 31.12.2025")},
        {100, 1100, Font(10, false, true), Qt::black, true, QStringLiteral("Bemerkung, die abgeschnitten wird")},
        {2500, 100, Font(10, false), Qt::black, false, QStringLiteral("LVO\t3")},
        {2500, 400, Font(10, false), Qt::black, false, QStringLiteral("Ωmega Кирилл ÇAĞLAR")},
        {2500, 700, Font(10, false), Qt::blue, false, QStringLiteral("AV To Wa")},
        {2500, 1100, Font(10, false), Qt::black, false, QString()},
        {100, 1400, Font(10, false), Qt::black, false, QStringLiteral("12.03.2024  LH1234 FRA")},
    };
    const QRect clip(100, 1100, 900, 200);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString asText = dir.filePath(QStringLiteral("text.pdf"));
    const QString byDevice = dir.filePath(QStringLiteral("device.pdf"));
    // Each text as the device drew it before: its own state, the text laid out anew.
    DrawPdf(asText, [&](QPainter& p, QPrinter& printer) {
        for (const TText& t : texts) {
            const QFont f = TPainterDevice::FontAt(t.Font, printer.logicalDpiY(), printer.logicalDpiY());
            p.save();
            p.setFont(f);
            p.setPen(t.Color);
            if (t.Clipped)
                p.setClipRect(clip);
            p.drawText(QPointF(t.X, t.Y + QFontMetricsF(f, &printer).ascent()), t.Text);
            p.restore();
            p.setPen(QPen(Qt::darkGreen, 6));
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPoint(t.X, t.Y + 250), QPoint(t.X + 1500, t.Y + 250));
        }
    });
    // The texts through the device; aVersatz moves the first one to the right.
    auto byDeviceDrawn = [&](const QString& aPdf, int aVersatz) {
        DrawPdf(aPdf, [&](QPainter& p, QPrinter& printer) {
            TPainterDevice device(&p, &printer);
            device.Pen = QPen(Qt::darkGreen, 6);
            for (const TText& t : texts) {
                device.TextColor = t.Color;
                if (t.Clipped)
                    device.TextRect(clip, t.X, t.Y, t.Font, printer.logicalDpiY(), t.Text);
                else
                    device.TextOut(t.X + (&t == &texts.first() ? aVersatz : 0), t.Y, t.Font, printer.logicalDpiY(),
                                   t.Text);
                device.MoveTo(t.X, t.Y + 250);
                device.LineTo(t.X + 1500, t.Y + 250);
            }
        });
    };
    byDeviceDrawn(byDevice, 0);
    const TPdfView expected = ViewOf(asText);
    const TPdfView got = ViewOf(byDevice);
    ASSERT_FALSE(expected.Page.isNull());
    ASSERT_FALSE(got.Page.isNull());
    EXPECT_TRUE(expected.Text.contains(QStringLiteral("CPT MÜLLER, FO SCHÄFER"))) << expected.Text.toStdString();
    EXPECT_EQ(got.Text, expected.Text);
    EXPECT_EQ(got.Page, expected.Page);
    // The comparison sees a text moved by a hair.
    const QString moved = dir.filePath(QStringLiteral("moved.pdf"));
    byDeviceDrawn(moved, 1);
    EXPECT_NE(ViewOf(moved).Page, expected.Page);
}
