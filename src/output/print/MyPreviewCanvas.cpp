/*
 * Turns a printout's drawing calls in page units into calls on a TPrintDevice in device pixels:
 * each coordinate gets the canvas offset added, is multiplied by twipX or twipY, and is rounded
 * with halves to even. Text is measured on the device at pixelsperinchprinter and scaled back to
 * page units, but drawn at pixelsperinchdevice, so preview and print lay out alike. A text cursor
 * (WPosLeft, WPosTop) lets the write calls carry on where the last text ended. The end of a
 * written text is measured only when the cursor's left is next read. Drawing calls do nothing
 * without a device, yet the text and move calls still update the cursor.
 */
#include "MyPreviewCanvas.h"

#include "CommonUtils.h"
#include "PrintDevice.h"

#include <QFontMetricsF>
#include <QPen>

// 2540 for umCentimeter; any other unit gets 1440.
int UnitsPerInch(TMasEinheit aEinheit)
{
    return aEinheit == TMasEinheit::umCentimeter ? 2540 : 1440;
}

QFont PrintFont(const QString& aName, double aPointSize)
{
    QFont f;
    // The comparison ignores case, so "arial" maps like "ARIAL"; other names are used as given.
    if (aName.compare(QLatin1String("ARIAL"), Qt::CaseInsensitive) == 0)
        f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    else
        f.setFamily(aName);
    f.setPointSizeF(aPointSize);
    // Printed text keeps its outlines: no hinting towards the device's pixels.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TMyPreviewCanvas::TMyPreviewCanvas() : FFont(PrintFont(QStringLiteral("ARIAL"), 10)) {}

// The cached units per inch follow the unit; conversions and text measurement read the cache.
void TMyPreviewCanvas::SetMaseinheit(TMasEinheit aEinheit)
{
    fMaseinheit = aEinheit;
    FUnitsPerInch = ::UnitsPerInch(aEinheit);
}

void TMyPreviewCanvas::SetCanvas(TPrintDevice* aDevice)
{
    // A text still to be measured is measured on the device it was written on.
    WPosLeft();
    PCanvas = aDevice;
}

// Measures the pending text only now, with the state EndOfText saved. E.g. a text 300 pixels wide
// at 600 ppi in 2540 units per inch adds 300*2540/600 = 1270 to its x. Without a device or
// resolution the width counts as 0. The fields are mutable, so a const read settles the cursor
// once, and later reads return the stored value.
int TMyPreviewCanvas::WPosLeft() const
{
    if (FOffen.Offen) {
        FOffen.Offen = false;
        int w = 0;
        if (PCanvas && FOffen.Ppi > 0)
            w = PCanvas->TextWidth(FOffen.Font, FOffen.Ppi, FOffen.Text) * FOffen.UnitsPerInch / FOffen.Ppi;
        FPosLeft = FOffen.X + w;
        FOffen.Text = QString();
    }
    return FPosLeft;
}

// A set position discards any pending measurement.
void TMyPreviewCanvas::SetWPosLeft(int aX)
{
    FOffen.Offen = false;
    FOffen.Text = QString();
    FPosLeft = aX;
}

// Nothing is measured here; the snapshot keeps a later change of font or unit from altering the
// width.
void TMyPreviewCanvas::EndOfText(int x, const QString& aText)
{
    // What TextWidth would measure now: the font, resolution and unit of this moment.
    FOffen.Offen = true;
    FOffen.X = x;
    FOffen.Text = aText;
    FOffen.Font = FFont;
    FOffen.Ppi = pixelsperinchprinter;
    FOffen.UnitsPerInch = FUnitsPerInch;
}

// Measures the cell height per em on a 1000-pixel probe, then picks the point size that makes the
// cell aPixels high at 96 per inch. E.g. a cell 1.15 em high and aPixels 16 give 16*72/96/1.15 ≈
// 10.43 points. A font with no measurable cell counts as 1 em.
void TMyPreviewCanvas::SetFontHeight(int aPixels)
{
    // The height is that of the character cell (ascent and descent), as the
    // printouts were laid out with; the point size follows from the font's
    // own proportions.
    QFont probe(FFont);
    probe.setPixelSize(1000);
    const QFontMetricsF fm(probe);
    const double cellPerEm = fm.ascent() + fm.descent() > 0 ? (fm.ascent() + fm.descent()) / 1000.0 : 1.0;
    FFont.setPointSizeF(aPixels * 72.0 / 96.0 / cellPerEm);
}

int TMyPreviewCanvas::ConvX(double x) const
{
    return static_cast<int>(RoundHalfEven((x + offsetx) * twipX));
}

int TMyPreviewCanvas::ConvY(double y) const
{
    return static_cast<int>(RoundHalfEven((y + offsety) * twipY));
}

// Sizes get only the scale, no offset.
int TMyPreviewCanvas::ConvWidth(double w) const
{
    return static_cast<int>(RoundHalfEven(w * twipX));
}

int TMyPreviewCanvas::ConvHeight(double h) const
{
    return static_cast<int>(RoundHalfEven(h * twipY));
}

int TMyPreviewCanvas::TextHeight(const QString& aText) const
{
    // Gives 0 without a device or printer resolution, so line steps and page checks count no
    // height then.
    if (!PCanvas || pixelsperinchprinter <= 0)
        return 0;
    // The integer scaling truncates: 50 pixels at 600 ppi in 1440 units per inch give 50*1440/600
    // = 120.
    return PCanvas->TextHeight(FFont, pixelsperinchprinter, aText) * FUnitsPerInch / pixelsperinchprinter;
}

int TMyPreviewCanvas::TextWidth(const QString& aText) const
{
    if (!PCanvas || pixelsperinchprinter <= 0)
        return 0;
    return PCanvas->TextWidth(FFont, pixelsperinchprinter, aText) * FUnitsPerInch / pixelsperinchprinter;
}

// The text is drawn at the converted point, then becomes the pending text whose end is the
// cursor's next left; the cursor's top takes y.
void TMyPreviewCanvas::TextOut(int x, int y, const QString& aText)
{
    if (PCanvas)
        PCanvas->TextOut(ConvX(x), ConvY(y), FFont, pixelsperinchdevice, aText);
    EndOfText(x, aText);
    WPosTop = y;
}

void TMyPreviewCanvas::TextRect(const QRect& aRect, int x, int y, const QString& aText)
{
    if (PCanvas)
        PCanvas->TextRect(ConvRect(aRect), ConvX(x), ConvY(y), FFont, pixelsperinchdevice, aText);
    EndOfText(x, aText);
    WPosTop = y;
}

void TMyPreviewCanvas::write(const QString& aText)
{
    // Continues on the cursor's line at the end of the last text, which is measured at this point.
    TextOut(WPosLeft(), WPosTop, aText);
}

void TMyPreviewCanvas::writeln(const QString& aText)
{
    write(aText);
    NeueZeile();
}

void TMyPreviewCanvas::write(int x, int y, const QString& aText)
{
    MoveTo(x, y);
    write(aText);
}

void TMyPreviewCanvas::writeln(int x, int y, const QString& aText)
{
    MoveTo(x, y);
    writeln(aText);
}

void TMyPreviewCanvas::NeueZeile()
{
    SetWPosLeft(RandLinks);
    // Back to the left margin and down by the height of an "X" plus 10 page units.
    WPosTop = WPosTop + TextHeight(QStringLiteral("X")) + 10;
}

void TMyPreviewCanvas::writePos(int x, const QString& aText)
{
    TextOut(x, WPosTop, aText);
}

void TMyPreviewCanvas::writeLeft(const QString& aText)
{
    SetWPosLeft(RandLinks);
    write(aText);
}

void TMyPreviewCanvas::writeCenter(const QString& aText)
{
    // Centres in the printable width: with twipMaxX 20000 and a text 3000 wide, the text starts at
    // 10000 - 1500 = 8500.
    SetWPosLeft(twipMaxX / 2 - TextWidth(aText) / 2);
    write(aText);
}

void TMyPreviewCanvas::writeRight(const QString& aText)
{
    SetWPosLeft(twipMaxX - TextWidth(aText) - 10);
    write(aText);
}

void TMyPreviewCanvas::writelnLeft(const QString& aText)
{
    writeLeft(aText);
    NeueZeile();
}

void TMyPreviewCanvas::writelnCenter(const QString& aText)
{
    writeCenter(aText);
    NeueZeile();
}

void TMyPreviewCanvas::writelnRight(const QString& aText)
{
    writeRight(aText);
    NeueZeile();
}

// With x 1000, size 2000 and a text 500 wide, align 1 starts at 2500 and align 2 starts at 1750.
void TMyPreviewCanvas::writeText(int x, int size, int align, const QString& aText)
{
    switch (align) {
        case 0:
            writePos(x, aText);
            break;
        case 1:
            writePos(x + size - TextWidth(aText), aText);
            break;
        case 2:
            writePos(x + (size - TextWidth(aText)) / 2, aText);
            break;
        default:
            break;
    }
}

void TMyPreviewCanvas::writeText(int x, int y, int align, const QString& aText, int size)
{
    // Sets the cursor's line to y. The text's x comes from x, size and align, not from the cursor.
    MoveTo(x, y);
    writeText(x, size, align, aText);
}

// Cases 4 and 5 take the text before the align, so their values are reordered for writeText; cases
// 3 and 5 move the cursor first.
void TMyPreviewCanvas::writ(const QVariantList& v)
{
    switch (v.size()) {
        case 1:
            write(v[0].toString());
            break;
        case 2:
            writePos(v[0].toInt(), v[1].toString());
            break;
        case 3:
            MoveTo(v[0].toInt(), v[1].toInt());
            write(v[2].toString());
            break;
        case 4:
            writeText(v[0].toInt(), v[1].toInt(), v[3].toInt(), v[2].toString());
            break;
        case 5:
            MoveTo(v[0].toInt(), v[1].toInt());
            writeText(v[0].toInt(), v[2].toInt(), v[4].toInt(), v[3].toString());
            break;
        default:
            break;
    }
}

void TMyPreviewCanvas::writln(const QVariantList& aValues)
{
    writ(aValues);
    // Writing an empty text ends the line: the cursor goes to the left margin of the next line.
    writeln(QString());
}

bool TMyPreviewCanvas::eofpage() const
{
    // True when one more line of "X" height would reach below the printable height.
    return WPosTop + TextHeight(QStringLiteral("X")) > twipMaxY;
}

// Counts the whole lines from aPos down to the printable height. E.g. twipMaxY 27000, aPos 25000
// and a line height of 400 give 5; without a measurable height the result is 0.
int TMyPreviewCanvas::LinestoGo(int aPos) const
{
    const int h = TextHeight(QStringLiteral("X"));
    return h > 0 ? (twipMaxY - aPos) / h : 0;
}

// The device moves to the converted point, but the cursor is kept at least at the margins:
// MoveTo(0, 0) leaves it at (10, 10).
void TMyPreviewCanvas::MoveTo(int x, int y)
{
    if (PCanvas)
        PCanvas->MoveTo(ConvX(x), ConvY(y));
    SetWPosLeft(qMax(x, static_cast<int>(RandLinks)));
    WPosTop = qMax(y, static_cast<int>(RandOben));
}

void TMyPreviewCanvas::LineTo(int x, int y)
{
    if (PCanvas)
        PCanvas->LineTo(ConvX(x), ConvY(y));
}

void TMyPreviewCanvas::Line(int x1, int y1, int x2, int y2)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TMyPreviewCanvas::Line(int x, int y, int aLength)
{
    Line(x, y, x + aLength, y);
}

QRect TMyPreviewCanvas::ConvRect(const QRect& r) const
{
    // QRect's right and bottom are the last pixel inside; the page's rectangle
    // ends where the next one would start.
    return QRect(QPoint(ConvX(r.left()), ConvY(r.top())), QPoint(ConvX(r.right() + 1) - 1, ConvY(r.bottom() + 1) - 1));
}

void TMyPreviewCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (PCanvas)
        PCanvas->Rectangle(ConvX(x1), ConvY(y1), ConvX(x2), ConvY(y2));
}

// The corner sizes are lengths, so they get no offset.
void TMyPreviewCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (PCanvas)
        PCanvas->RoundRect(ConvX(x1), ConvY(y1), ConvX(x2), ConvY(y2), ConvWidth(x3), ConvHeight(y3));
}

void TMyPreviewCanvas::FrameRect(const QRect& aRect)
{
    if (PCanvas)
        PCanvas->FrameRect(ConvRect(aRect));
}

void TMyPreviewCanvas::FillRect(const QRect& aRect)
{
    if (PCanvas)
        PCanvas->FillRect(ConvRect(aRect));
}

void TMyPreviewCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (PCanvas)
        PCanvas->Arc(ConvX(x1), ConvY(y1), ConvX(x2), ConvY(y2), ConvX(x3), ConvY(y3), ConvX(x4), ConvY(y4));
}

void TMyPreviewCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (PCanvas)
        PCanvas->Chord(ConvX(x1), ConvY(y1), ConvX(x2), ConvY(y2), ConvX(x3), ConvY(y3), ConvX(x4), ConvY(y4));
}

void TMyPreviewCanvas::StretchDraw(const QRect& aRect, const QImage& aImage)
{
    if (PCanvas)
        PCanvas->StretchDraw(ConvRect(aRect), aImage);
}

void TMyPreviewCanvas::BrushCopy(const QRect& aDest, const QImage& aImage, const QRect& aSource, const QColor& aColor)
{
    if (PCanvas)
        PCanvas->BrushCopy(ConvRect(aDest), aImage, aSource, aColor);
}

void TMyPreviewCanvas::FloodFill(int x, int y, const QColor& aColor, bool aSurface)
{
    if (PCanvas)
        PCanvas->FloodFill(ConvX(x), ConvY(y), aColor, aSurface);
}

// A preview clears maxX by maxY image pixels; printing starts a new printer page.
void TMyPreviewCanvas::ClearCanvas()
{
    if (!PCanvas)
        return;
    if (preview)
        PCanvas->Clear(maxX, maxY);
    else
        PCanvas->NewPage();
}

// With IncOffset the near corner is ConvX(0); otherwise it moves in by the border. The far corner
// mirrors it from the image size, e.g. maxX 595 and a near x of 15 give 580. Pen and brush are
// restored afterwards, so the callback draws with its own.
void TMyPreviewCanvas::DrawMargins(int aBorderX, int aBorderY)
{
    if (!PCanvas)
        return;
    const int d = fIncOffset ? 0 : aBorderX;
    const int e = fIncOffset ? 0 : aBorderY;
    const QPen savedPen = PCanvas->Pen;
    const QBrush savedBrush = PCanvas->Brush;
    PCanvas->Pen = QPen(Qt::black, 0, Qt::DotLine);
    PCanvas->Brush = QBrush(Qt::NoBrush);
    PCanvas->Rectangle(ConvX(d), ConvY(e), maxX - ConvX(d), maxY - ConvY(e));
    PCanvas->Pen = savedPen;
    PCanvas->Brush = savedBrush;
}
