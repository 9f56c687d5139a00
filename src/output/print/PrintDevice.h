#pragma once
// The surface a printed page is drawn on: a printer page, a preview image, or a
// recorder in tests. Positions and sizes are device pixels. Text is measured
// and drawn at a resolution given with each call (pixels per inch), so a page
// can be measured at the printer's resolution and drawn at the preview's.

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QRect>
#include <QString>

class QImage;

class TPrintDevice {
public:
    virtual ~TPrintDevice() = default;

    // Width and height in pixels of a text in a font rendered at aPpi.
    virtual int TextWidth(const QFont& aFont, int aPpi, const QString& aText) = 0;
    virtual int TextHeight(const QFont& aFont, int aPpi, const QString& aText) = 0;
    // A text whose top left corner lies at (x, y); with a clip only the part
    // inside it is drawn.
    virtual void TextOut(int x, int y, const QFont& aFont, int aPpi, const QString& aText) = 0;
    virtual void TextRect(const QRect& aClip, int x, int y, const QFont& aFont, int aPpi, const QString& aText) = 0;

    // The pen's position; LineTo draws from it and moves it.
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) = 0;
    virtual void FrameRect(const QRect& r) = 0;  // outline with the brush's colour
    virtual void FillRect(const QRect& r) = 0;   // filled with the brush
    // Elliptic arc and chord in the bounding box (x1, y1)-(x2, y2) from the
    // direction of (x3, y3) to that of (x4, y4), counter-clockwise.
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void StretchDraw(const QRect& r, const QImage& aImage) = 0;
    // The source part of the image into the destination, aTransparent left out.
    virtual void BrushCopy(const QRect& aDest, const QImage& aImage, const QRect& aSource, QColor aTransparent) = 0;
    // Fills the area around (x, y) that has aColor (aSurface) or that is bounded
    // by aColor (not aSurface) with the brush.
    virtual void FloodFill(int x, int y, QColor aColor, bool aSurface) = 0;

    // The whole area (0, 0)-(w, h) white (preview).
    virtual void Clear(int w, int h) = 0;
    // A new sheet (printing).
    virtual void NewPage() = 0;

    // Pen, brush and text colour of the following drawing.
    QPen Pen{Qt::black};
    QColor TextColor{Qt::black};
    QBrush Brush{Qt::white, Qt::SolidPattern};
};
