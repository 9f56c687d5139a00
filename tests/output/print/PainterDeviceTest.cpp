// The painter device keeps each font's metrics and the widths it measured: a
// text measured or drawn in one font after another, at one resolution after
// another, gets the width and the place a fresh measurement gives it.

#include "PainterDevice.h"

#include <gtest/gtest.h>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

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
