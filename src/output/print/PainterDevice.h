#pragma once
// A print device on a QPainter: a printer's page or a preview image. Text is
// rendered at the resolution asked for, whatever the painter's own device has,
// and measured on a small image of that resolution.

#include "PrintDevice.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <memory>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QPaintDevice;

class TPainterDevice : public TPrintDevice {
public:
    // aPainter draws (active, not owned); aPaged turns the sheet when given;
    // aImage is the image the painter draws on, for flood fills (nullptr: none).
    explicit TPainterDevice(QPainter* aPainter, QPagedPaintDevice* aPaged = nullptr, QImage* aImage = nullptr);

    int TextWidth(const QFont& aFont, int aPpi, const QString& aText) override;
    int TextHeight(const QFont& aFont, int aPpi, const QString& aText) override;
    void TextOut(int x, int y, const QFont& aFont, int aPpi, const QString& aText) override;
    void TextRect(const QRect& aClip, int x, int y, const QFont& aFont, int aPpi, const QString& aText) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void RoundRect(int x1, int y1, int x2, int y2, int rx, int ry) override;
    void FrameRect(const QRect& r) override;
    void FillRect(const QRect& r) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void StretchDraw(const QRect& r, const QImage& aImage) override;
    void BrushCopy(const QRect& aDest, const QImage& aImage, const QRect& aSource, QColor aTransparent) override;
    void FloodFill(int x, int y, QColor aColor, bool aSurface) override;
    void Clear(int w, int h) override;
    void NewPage() override;

    // The font as it renders at aPpi on a device of aDevicePpi.
    static QFont FontAt(const QFont& aFont, int aPpi, int aDevicePpi);

private:
    // An image of that resolution, for measuring.
    const QImage& Measure(int aPpi);
    void DrawText(const QRect* aClip, int x, int y, const QFont& aFont, int aPpi, const QString& aText);
    void Apply(bool aFill);
    // A font at a resolution with its metrics and the widths measured in it so
    // far: a printout measures the same texts on every page (and every text it
    // draws), and shaping them again is most of a page's work.
    struct TFontCache {
        QFont Font;
        int Ppi;
        QFont Used;  // the font set on the painter (drawing) or measured with
        QFontMetricsF Metrics;
        QHash<QString, int> Widths;
        // Drawn texts as their shaped glyphs, the positions from the baseline's
        // start: a PDF page takes them as they are, without shaping the text again.
        QHash<QString, QList<QGlyphRun>> Runs;
    };
    // The glyphs of a text in the font, shaped once (nullptr: a text drawn as
    // text, see DrawText).
    const QList<QGlyphRun>* GlyphsOf(TFontCache& aCache, const QString& aText);
    TFontCache& CacheOf(const QFont& aFont, int aPpi, const QPaintDevice* aDevice);

    QPainter* FPainter;
    QPagedPaintDevice* FPaged;
    QImage* FImage;
    QPoint FPos;
    QMap<int, QImage> FMeasure;
    std::vector<std::unique_ptr<TFontCache>> FMeasureFonts;  // measured on FMeasure's images
    std::vector<std::unique_ptr<TFontCache>> FDrawFonts;     // as drawn on the painter's device
};
