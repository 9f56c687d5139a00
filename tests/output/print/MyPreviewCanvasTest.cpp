// The page canvas on a recording device with fixed font metrics: conversion of
// page units to device pixels (halves to even), text measured at the printer's
// resolution whatever the device draws at, alignment, the text cursor and the
// end of the page.

#include "MyPreviewCanvas.h"
#include "RecordingDevice.h"

#include <gtest/gtest.h>

namespace {

// A 600-per-inch printer in hundredths of a millimetre: a character of the
// recording device is 60 printer pixels = 254 units wide, a line 508 units high.
struct CanvasFixture : ::testing::Test {
    CanvasFixture()
    {
        canvas.SetMaseinheit(TMasEinheit::umCentimeter);
        canvas.pixelsperinchprinter = 600;
        canvas.pixelsperinchdevice = 600;
        canvas.twipX = 600.0 / 2540;
        canvas.twipY = 600.0 / 2540;
        canvas.twipMaxX = 20000;
        canvas.twipMaxY = 28000;
        canvas.SetCanvas(&device);
    }
    tarv::test::RecordingDevice device;
    TMyPreviewCanvas canvas;
};

}  // namespace

TEST(PreviewCanvas, ConvertsPageUnitsWithOffsetsRoundingHalvesToEven)
{
    TMyPreviewCanvas c;
    c.twipX = 0.5;
    c.twipY = 0.25;
    struct Case {
        double In;
        int X, Y, W, H;
    };
    // x 0.5 per unit: 1 -> 0.5 -> 0, 3 -> 1.5 -> 2, 5 -> 2.5 -> 2, 7 -> 3.5 -> 4.
    const Case cases[] = {{1, 0, 0, 0, 0}, {3, 2, 1, 2, 1}, {5, 2, 1, 2, 1}, {7, 4, 2, 4, 2}, {10, 5, 2, 5, 2}};
    for (const Case& k : cases) {
        EXPECT_EQ(c.ConvX(k.In), k.X) << k.In;
        EXPECT_EQ(c.ConvY(k.In), k.Y) << k.In;
        EXPECT_EQ(c.ConvWidth(k.In), k.W) << k.In;
        EXPECT_EQ(c.ConvHeight(k.In), k.H) << k.In;
    }
    // Offsets move positions, not sizes.
    c.offsetx = 4;
    c.offsety = 8;
    EXPECT_EQ(c.ConvX(1), 2);  // (1 + 4) * 0.5 = 2.5 -> 2
    EXPECT_EQ(c.ConvY(2), 2);  // (2 + 8) * 0.25 = 2.5 -> 2
    EXPECT_EQ(c.ConvWidth(1), 0);
}

TEST(PreviewCanvas, UnitsPerInchBelongToEachCanvas)
{
    TMyPreviewCanvas cm;
    TMyPreviewCanvas twips;
    cm.SetMaseinheit(TMasEinheit::umCentimeter);
    EXPECT_EQ(cm.UnitsPerInch(), 2540);
    EXPECT_EQ(twips.UnitsPerInch(), 1440);  // a new canvas counts twips, whatever another one set
    twips.SetMaseinheit(TMasEinheit::umInches);
    EXPECT_EQ(cm.UnitsPerInch(), 2540);
}

TEST_F(CanvasFixture, TextIsMeasuredAtThePrinterResolutionAtEveryZoom)
{
    // 2 characters = 120 printer pixels on a 600-per-inch printer: 508 units.
    EXPECT_EQ(canvas.TextWidth(QStringLiteral("AB")), 508);
    EXPECT_EQ(canvas.TextHeight(QStringLiteral("X")), 508);
    for (int zoom : {144, 108, 72, 36}) {
        canvas.pixelsperinchdevice = zoom;
        canvas.twipX = zoom / 2540.0;
        EXPECT_EQ(canvas.TextWidth(QStringLiteral("AB")), 508) << zoom;
    }
    // Drawn at the device's resolution; the cursor moves by the measured width.
    canvas.pixelsperinchdevice = 72;
    canvas.twipX = canvas.twipY = 72 / 2540.0;
    canvas.TextOut(2540, 5080, QStringLiteral("AB"));
    ASSERT_EQ(device.Texts.size(), 1);
    EXPECT_EQ(device.Texts[0].X, 72);
    EXPECT_EQ(device.Texts[0].Y, 144);
    EXPECT_EQ(device.Texts[0].Ppi, 72);
    EXPECT_EQ(canvas.WPosLeft(), 2540 + 508);
    EXPECT_EQ(canvas.WPosTop, 5080);
}

TEST_F(CanvasFixture, WriteTextAlignsInItsBox)
{
    canvas.twipX = canvas.twipY = 1;  // device pixels = page units
    struct Case {
        int Align;
        const char* Text;
        int X;  // -1: nothing written
    };
    // Box from 1000, 2000 wide; one character 254 units.
    const Case cases[] = {
        {0, "AB", 1000},                        // left
        {1, "AB", 1000 + 2000 - 508},           // right
        {2, "AB", 1000 + (2000 - 508) / 2},     // centred
        {1, "ABCDEFGHIJ", 1000 + 2000 - 2540},  // wider than the box: starts left of it
        {3, "AB", -1},
    };
    for (const Case& k : cases) {
        device.Texts.clear();
        canvas.writeText(1000, 700, k.Align, QString::fromLatin1(k.Text), 2000);
        if (k.X < 0) {
            EXPECT_TRUE(device.Texts.isEmpty()) << k.Align;
            continue;
        }
        ASSERT_EQ(device.Texts.size(), 1) << k.Align;
        EXPECT_EQ(device.Texts[0].X, k.X) << k.Align << " " << k.Text;
        EXPECT_EQ(device.Texts[0].Y, 700);
    }
    EXPECT_LT(1000 + 2000 - 2540, 1000);
}

TEST_F(CanvasFixture, CursorKeepsItsMarginsAndLinesDoNotMoveIt)
{
    canvas.twipX = canvas.twipY = 1;
    canvas.MoveTo(5, 5);
    EXPECT_EQ(canvas.WPosLeft(), 10);
    EXPECT_EQ(canvas.WPosTop, 10);
    canvas.MoveTo(300, 400);
    canvas.LineTo(900, 400);
    EXPECT_EQ(canvas.WPosLeft(), 300);
    EXPECT_EQ(canvas.WPosTop, 400);
    canvas.Line(100, 200, 50);
    EXPECT_EQ(device.Shapes.last(), QStringLiteral("line 100,200-150,200"));

    // A new line: back to the left margin, one text height and 10 further down.
    canvas.writeln(QStringLiteral("A"));
    EXPECT_EQ(canvas.WPosLeft(), 10);
    EXPECT_EQ(canvas.WPosTop, 200 + 508 + 10);

    canvas.writeRight(QStringLiteral("AB"));  // ends 10 before the printable width
    EXPECT_EQ(device.Texts.last().X, 20000 - 508 - 10);
    canvas.writeCenter(QStringLiteral("AB"));
    EXPECT_EQ(device.Texts.last().X, 10000 - 254);
}

TEST_F(CanvasFixture, EndOfPageAndLinesToGo)
{
    canvas.WPosTop = 28000 - 508;
    EXPECT_FALSE(canvas.eofpage());  // the line still fits exactly
    canvas.WPosTop = 28000 - 507;
    EXPECT_TRUE(canvas.eofpage());
    EXPECT_EQ(canvas.LinestoGo(0), 28000 / 508);
    EXPECT_EQ(canvas.LinestoGo(27500), 0);
}

TEST_F(CanvasFixture, WritTakesItsMeaningFromTheNumberOfValues)
{
    canvas.twipX = canvas.twipY = 1;
    canvas.MoveTo(100, 100);
    canvas.writ({QStringLiteral("a")});                       // at the cursor
    canvas.writ({500, QStringLiteral("b")});                  // x on the cursor's line
    canvas.writ({600, 900, QStringLiteral("c")});             // x, y
    canvas.writ({1000, 2000, QStringLiteral("d"), 1});        // x, size, text, align
    canvas.writ({1000, 1500, 2000, QStringLiteral("e"), 2});  // x, y, size, text, align
    canvas.writ({1, 2, 3, 4, 5, 6});                          // nothing
    EXPECT_EQ(device.TextsAt(), (QStringList{"a@100,100", "b@500,100", "c@600,900", "d@2746,900", "e@1873,1500"}));
    canvas.writln({QStringLiteral("f")});
    EXPECT_EQ(canvas.WPosLeft(), 10);
    EXPECT_EQ(canvas.WPosTop, 1500 + 508 + 10);
}

TEST_F(CanvasFixture, ClearDrawsWhiteInThePreviewAndTurnsTheSheetWhenPrinting)
{
    canvas.maxX = 595;
    canvas.maxY = 842;
    canvas.preview = true;
    canvas.ClearCanvas();
    canvas.preview = false;
    canvas.ClearCanvas();
    EXPECT_EQ(device.Shapes, (QStringList{"clear 595x842", "newpage"}));
}

TEST_F(CanvasFixture, MarginsOutlineThePrintableAreaInBothOffsetModes)
{
    canvas.twipX = canvas.twipY = 0.1;
    canvas.maxX = 2100;
    canvas.maxY = 2970;
    // From the printable corner: the offsets carry the border of 500 units.
    canvas.offsetx = canvas.offsety = 500;
    canvas.DrawMargins(500, 500);
    // From the sheet's corner: no offsets, the border given.
    canvas.SetIncOffset(false);
    canvas.offsetx = canvas.offsety = 0;
    canvas.DrawMargins(500, 500);
    EXPECT_EQ(device.Shapes, (QStringList{"rect 50,50-2050,2920", "rect 50,50-2050,2920"}));
    EXPECT_EQ(device.Pen.style(), Qt::SolidLine);  // the pen is back
}

// The cursor after a text is the text's end as measured when it was written:
// the unit, resolution and device changed afterwards do not move it.
TEST_F(CanvasFixture, TheCursorAfterATextIsItsEndAsWrittenThen)
{
    canvas.TextOut(1000, 700, QStringLiteral("AB"));
    canvas.SetMaseinheit(TMasEinheit::umInches);
    canvas.pixelsperinchprinter = 300;
    canvas.write(QStringLiteral("C"));
    ASSERT_EQ(device.Texts.size(), 2);
    EXPECT_EQ(device.Texts[1].X, canvas.ConvX(1000 + 508));

    canvas.SetMaseinheit(TMasEinheit::umCentimeter);
    canvas.pixelsperinchprinter = 600;
    canvas.TextRect(QRect(0, 0, 5000, 1000), 2000, 700, QStringLiteral("ABC"));
    canvas.SetCanvas(nullptr);
    EXPECT_EQ(canvas.WPosLeft(), 2000 + 3 * 254);
    canvas.SetCanvas(&device);
    EXPECT_EQ(canvas.WPosLeft(), 2000 + 3 * 254);
    canvas.MoveTo(3000, 700);
    EXPECT_EQ(canvas.WPosLeft(), 3000);
}
