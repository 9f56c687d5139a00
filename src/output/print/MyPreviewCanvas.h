#pragma once
// The canvas a printout draws one page on. Its coordinates are page units
// (hundredths of a millimetre or twips, see TMasEinheit) and are converted to
// the pixels of the device below. Text is always measured at the printer's
// resolution, so a page laid out in the preview breaks its lines and pages
// exactly as on paper.

#include <QFont>
#include <QRect>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QImage;
class TPrintDevice;

// Page units: umCentimeter counts 2540 units per inch (1 unit = 0.01 mm),
// umInches 1440 (twips).
enum class TMasEinheit { umCentimeter, umInches };

int UnitsPerInch(TMasEinheit aEinheit);

// The family a font name of the printouts stands for on this system: "ARIAL"
// is drawn with the metric-compatible Liberation Sans.
QFont PrintFont(const QString& aName, double aPointSize);

class TMyPreviewCanvas {
public:
    // Left and top margin of the text cursor.
    static constexpr int RandLinks = 10;
    static constexpr int RandOben = 10;

    // Font "ARIAL" of 10 points, twips, coordinates from the printable corner,
    // the cursor at (10, 10).
    TMyPreviewCanvas();

    // ---- State ----
    double twipX = 0;         // device pixels per page unit, horizontal
    double twipY = 0;         // the same, vertical
    double screenScaleX = 0;  // preview: image pixels per printer pixel
    double screenScaleY = 0;
    int maxX = 0;  // preview image size in pixels (the whole sheet)
    int maxY = 0;
    int pixelsperinchdevice = 0;   // resolution text is drawn at
    int pixelsperinchprinter = 0;  // resolution text is measured at
    int offsetx = 0;               // page units added to every x before conversion
    int offsety = 0;
    int WPosTop = RandOben;  // text cursor in page units
    bool preview = false;
    int PageNumber = 0;
    int twipMaxX = 0;  // printable width in page units
    int twipMaxY = 0;  // printable height in page units

    // The measure unit; it sets the units per inch of this canvas.
    TMasEinheit Maseinheit() const { return fMaseinheit; }
    void SetMaseinheit(TMasEinheit aEinheit);
    int UnitsPerInch() const { return FUnitsPerInch; }
    // True: coordinates count from the corner of the printable area; false:
    // from the corner of the physical sheet.
    bool IncOffset() const { return fIncOffset; }
    void SetIncOffset(bool aValue) { fIncOffset = aValue; }

    // ---- Device and font ----
    void SetCanvas(TPrintDevice* aDevice);
    TPrintDevice* Device() const { return PCanvas; }
    QFont& Font() { return FFont; }
    const QFont& GetFont() const { return FFont; }
    void SetFont(const QFont& aFont) { FFont = aFont; }
    // The font's height in screen pixels (96 per inch), as the printouts give
    // it: the height of the character cell.
    void SetFontHeight(int aPixels);
    void SetBold(bool aBold) { FFont.setBold(aBold); }

    // ---- Conversion to device pixels (rounded, halves to even) ----
    int ConvX(double x) const;
    int ConvY(double y) const;
    int ConvWidth(double w) const;
    int ConvHeight(double h) const;

    // The text cursor's left: after a text its end, measured when asked for
    // (most texts of a page are never followed on their line).
    int WPosLeft() const;
    void SetWPosLeft(int aX);

    // ---- Text, in page units ----
    int TextHeight(const QString& aText) const;
    int TextWidth(const QString& aText) const;
    void TextOut(int x, int y, const QString& aText);
    void TextRect(const QRect& aRect, int x, int y, const QString& aText);
    void write(const QString& aText);
    void writeln(const QString& aText);
    void write(int x, int y, const QString& aText);
    void writeln(int x, int y, const QString& aText);
    void NeueZeile();
    void writePos(int x, const QString& aText);
    void writeLeft(const QString& aText);
    void writeCenter(const QString& aText);
    void writeRight(const QString& aText);
    void writelnLeft(const QString& aText);
    void writelnCenter(const QString& aText);
    void writelnRight(const QString& aText);
    // align 0 left at x, 1 right-aligned to x + size, 2 centred in the box;
    // other values write nothing. On the cursor's line.
    void writeText(int x, int size, int align, const QString& aText);
    void writeText(int x, int y, int align, const QString& aText, int size);
    // By the number of values: (text), (x, text), (x, y, text),
    // (x, size, text, align), (x, y, size, text, align); others write nothing.
    void writ(const QVariantList& aValues);
    void writln(const QVariantList& aValues);
    bool eofpage() const;
    int LinestoGo(int aPos) const;

    // ---- Lines and shapes, in page units ----
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Line(int x1, int y1, int x2, int y2);
    void Line(int x, int y, int aLength);
    void Rectangle(int x1, int y1, int x2, int y2);
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void FrameRect(const QRect& aRect);
    void FillRect(const QRect& aRect);
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void StretchDraw(const QRect& aRect, const QImage& aImage);
    void BrushCopy(const QRect& aDest, const QImage& aImage, const QRect& aSource, const QColor& aColor);
    void FloodFill(int x, int y, const QColor& aColor, bool aSurface);

    // Preview: the whole image white; printing: a new sheet.
    void ClearCanvas();
    // Preview: the outline of the printable area, dotted. aBorderX/Y are the
    // half unprintable borders in page units.
    void DrawMargins(int aBorderX, int aBorderY);

private:
    QRect ConvRect(const QRect& aRect) const;
    // The cursor's left after the text just written, as measured then.
    void EndOfText(int x, const QString& aText);

    // A text whose end is the cursor's left, with what it is measured in.
    struct TOffenerText {
        bool Offen = false;
        int X = 0;
        QString Text;
        QFont Font;
        int Ppi = 0;
        int UnitsPerInch = 0;
    };
    mutable int FPosLeft = RandLinks;
    mutable TOffenerText FOffen;

    TPrintDevice* PCanvas = nullptr;
    QFont FFont;
    TMasEinheit fMaseinheit = TMasEinheit::umInches;
    int FUnitsPerInch = 1440;
    bool fIncOffset = true;
};
