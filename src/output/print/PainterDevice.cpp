/*
 * Implements the print device on a QPainter, whose target is a printer page, a PDF page or a
 * preview image. Shapes become painter calls after Apply sets the public Pen and Brush. Text goes
 * through caches keyed by font and resolution: one set measures on a 1×1 image of the requested
 * resolution, the other draws on the painter's device with the point size rescaled. On a PDF
 * engine, plain Latin-1 text is shaped once into glyph runs and reused. FloodFill ends the
 * painter, edits FImage directly and begins again, so FImage must be the painter's device.
 */
#include "PainterDevice.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtMath>
#include <cmath>
#include <vector>

namespace {

// Angle in sixteenths of a degree of the direction from the centre to (x, y),
// counter-clockwise from three o'clock (y grows downwards).
int Angle16(const QRectF& box, int x, int y)
{
    const QPointF c = box.center();
    // Negating dy makes the angle grow counter-clockwise with y pointing down. Scaling dy by the
    // width and dx by the height maps the ellipse onto a circle. Example: for a 200×100 box, the
    // corner offset (100, -50) gives atan2(50·200, 100·100) = 45°, so 720 is returned.
    const double a = std::atan2(-(y - c.y()) * box.width(), (x - c.x()) * box.height());
    return qRound(qRadiansToDegrees(a) * 16.0);
}

// Text drawn as glyphs gives the same page as drawn as text when it is one
// left-to-right run of printable characters without tabs, controls, soft
// hyphens or decorations: anything else is drawn as text.
bool PlainText(const QString& aText)
{
    for (QChar ch : aText) {
        const char16_t u = ch.unicode();
        // Rejects C0 controls (tab included), the C1 range 0x7f–0x9f, the soft hyphen and
        // everything above Latin-1. An empty text passes.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0xff)
            return false;
    }
    return true;
}

bool PlainFont(const QFont& f)
{
    return !f.underline() && !f.overline() && !f.strikeOut() && f.letterSpacing() == 0 && f.wordSpacing() == 0 &&
           f.capitalization() == QFont::MixedCase;
}

int Span16(int start, int end)
{
    int span = end - start;
    // QPainter spans are counter-clockwise when positive, so the span is kept in (0, 5760]. Equal
    // angles give a full turn. Example: start 2880 (180°) and end 720 (45°) give -2160, then 3600
    // (225°).
    while (span <= 0)
        span += 360 * 16;
    return span;
}

}  // namespace

TPainterDevice::TPainterDevice(QPainter* aPainter, QPagedPaintDevice* aPaged, QImage* aImage)
    : FPainter(aPainter), FPaged(aPaged), FImage(aImage)
{
}

QFont TPainterDevice::FontAt(const QFont& aFont, int aPpi, int aDevicePpi)
{
    QFont f(aFont);
    // Example: asking for 600 ppi on a 1200 dpi device turns 10 pt into 5 pt, so the glyphs cover
    // as many device pixels as 10 pt would at 600 ppi. A zero or negative resolution on either
    // side leaves the font unchanged.
    if (aPpi > 0 && aDevicePpi > 0 && aPpi != aDevicePpi)
        f.setPointSizeF(aFont.pointSizeF() * aPpi / aDevicePpi);
    return f;
}

const QImage& TPainterDevice::Measure(int aPpi)
{
    auto it = FMeasure.find(aPpi);
    if (it == FMeasure.end()) {
        QImage img(1, 1, QImage::Format_RGB32);
        // Converts inches to metres: 300 ppi gives 11811 dots per metre. Font metrics taken on
        // this image then use aPpi as their resolution.
        const int dpm = qRound(aPpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        // Entries are never removed, so one image per resolution is built once and reused by every
        // measuring cache.
        it = FMeasure.insert(aPpi, img);
    }
    return it.value();
}

TPainterDevice::TFontCache& TPainterDevice::CacheOf(const QFont& aFont, int aPpi, const QPaintDevice* aDevice)
{
    // A null device selects measuring. The lookup is linear on font and resolution. unique_ptr
    // keeps each cache at a fixed address, so the returned reference survives later push_backs.
    auto& caches = aDevice ? FDrawFonts : FMeasureFonts;
    for (const auto& c : caches) {
        if (c->Ppi == aPpi && c->Font == aFont)
            return *c;
    }
    // Only drawing rescales the font; the measuring image already has aPpi as its resolution.
    const QFont used = aDevice ? FontAt(aFont, aPpi, aDevice->logicalDpiY()) : aFont;
    const QPaintDevice* on = aDevice ? aDevice : &Measure(aPpi);
    caches.push_back(std::make_unique<TFontCache>(TFontCache{aFont, aPpi, used, QFontMetricsF(used, on), {}, {}}));
    return *caches.back();
}

int TPainterDevice::TextWidth(const QFont& aFont, int aPpi, const QString& aText)
{
    TFontCache& c = CacheOf(aFont, aPpi, nullptr);
    auto it = c.Widths.constFind(aText);
    if (it != c.Widths.cend())
        return it.value();
    // Bounded: a long run of distinct texts starts over rather than growing.
    if (c.Widths.size() >= 100000)
        c.Widths.clear();
    // Widths are rounded to whole pixels before caching, so callers adding them up may drift from
    // the unrounded layout.
    const int w = qRound(c.Metrics.horizontalAdvance(aText));
    c.Widths.insert(aText, w);
    return w;
}

int TPainterDevice::TextHeight(const QFont& aFont, int aPpi, const QString& aText)
{
    Q_UNUSED(aText);
    // The height is the font's line height and ignores the text, so an empty text measures the
    // same as "X".
    return qRound(CacheOf(aFont, aPpi, nullptr).Metrics.height());
}

const QList<QGlyphRun>* TPainterDevice::GlyphsOf(TFontCache& c, const QString& aText)
{
    auto it = c.Runs.constFind(aText);
    if (it != c.Runs.cend())
        return &it.value();
    // Rejected texts are not stored, so they are checked again on every call and drawn by
    // DrawText's text path.
    if (!PlainText(aText) || !PlainFont(c.Used))
        return nullptr;
    // Bounded like the widths.
    if (c.Runs.size() >= 100000)
        c.Runs.clear();
    // Shaped as the painter shapes a text it draws: the same font on the same
    // device, on one line that starts at the left.
    QTextLayout layout(aText, c.Used, FPainter->device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QList<QGlyphRun> runs = line.glyphRuns();
    // The line sits at y = 0, so glyphs lie at y = ascent. Subtracting the ascent makes positions
    // relative to the baseline, which DrawText passes as the origin.
    const qreal baseline = line.ascent();
    for (QGlyphRun& run : runs) {
        QList<QPointF> at = run.positions();
        for (QPointF& p : at)
            p.ry() -= baseline;
        run.setPositions(at);
    }
    // Points into the hash: the caller must use it before the next insert or clear of this cache.
    return &c.Runs.insert(aText, std::move(runs)).value();
}

void TPainterDevice::DrawText(const QRect* aClip, int x, int y, const QFont& aFont, int aPpi, const QString& aText)
{
    TFontCache& c = CacheOf(aFont, aPpi, FPainter->device());
    const QPaintEngine* engine = FPainter->paintEngine();
    // Only a PDF engine takes the glyph path. Printer, raster and other engines fall through to
    // drawText.
    if (engine && engine->type() == QPaintEngine::Pdf) {
        if (const QList<QGlyphRun>* runs = GlyphsOf(c, aText)) {
            if (aClip) {
                // Only the clip is saved. The pen stays set to TextColor afterwards, and no font
                // is set because each glyph run carries its own.
                FPainter->save();
                FPainter->setClipRect(*aClip);
            }
            // Only text draws with the pen alone: the other shapes set their own.
            FPainter->setPen(TextColor);
            // The top-left y plus the ascent gives the baseline. For example, y = 100 with ascent
            // 38.4 gives 138.4.
            const QPointF at(x, y + c.Metrics.ascent());
            for (const QGlyphRun& run : *runs)
                FPainter->drawGlyphRun(at, run);
            if (aClip)
                FPainter->restore();
            return;
        }
    }
    // Saving the whole state keeps the font and clip from reaching later drawing.
    FPainter->save();
    FPainter->setFont(c.Used);
    FPainter->setPen(TextColor);
    if (aClip)
        FPainter->setClipRect(*aClip);
    FPainter->drawText(QPointF(x, y + c.Metrics.ascent()), aText);
    FPainter->restore();
}

void TPainterDevice::TextOut(int x, int y, const QFont& aFont, int aPpi, const QString& aText)
{
    DrawText(nullptr, x, y, aFont, aPpi, aText);
}

void TPainterDevice::TextRect(const QRect& aClip, int x, int y, const QFont& aFont, int aPpi, const QString& aText)
{
    DrawText(&aClip, x, y, aFont, aPpi, aText);
}

void TPainterDevice::Apply(bool aFill)
{
    FPainter->setPen(Pen);
    // Lines and arcs pass false, so they are never filled by a brush left from an earlier shape.
    FPainter->setBrush(aFill ? Brush : QBrush(Qt::NoBrush));
}

void TPainterDevice::MoveTo(int x, int y)
{
    FPos = QPoint(x, y);
}

void TPainterDevice::LineTo(int x, int y)
{
    Apply(false);
    FPainter->drawLine(FPos, QPoint(x, y));
    FPos = QPoint(x, y);
}

void TPainterDevice::Rectangle(int x1, int y1, int x2, int y2)
{
    Apply(true);
    // The right and bottom edges are exclusive. Example: (10, 10, 20, 20) draws a 10×10 rectangle
    // whose corners are (10, 10) and (19, 19).
    FPainter->drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
}

void TPainterDevice::RoundRect(int x1, int y1, int x2, int y2, int rx, int ry)
{
    Apply(true);
    // rx and ry are the corner ellipse's full sizes; halving them gives the radii QPainter
    // expects.
    FPainter->drawRoundedRect(QRectF(QPointF(x1, y1), QPointF(x2 - 1, y2 - 1)), rx / 2.0, ry / 2.0);
}

void TPainterDevice::FrameRect(const QRect& r)
{
    // A cosmetic pen in the brush's colour. The -1 adjustment keeps the outline inside r.
    FPainter->setPen(QPen(Brush.color(), 0));
    FPainter->setBrush(Qt::NoBrush);
    FPainter->drawRect(r.adjusted(0, 0, -1, -1));
}

void TPainterDevice::FillRect(const QRect& r)
{
    FPainter->fillRect(r, Brush);
}

void TPainterDevice::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Apply(false);
    // Unlike Rectangle, the box keeps x2 and y2 as given.
    const QRectF box(QPointF(x1, y1), QPointF(x2, y2));
    const int a = Angle16(box, x3, y3);
    FPainter->drawArc(box, a, Span16(a, Angle16(box, x4, y4)));
}

void TPainterDevice::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Apply(true);
    const QRectF box(QPointF(x1, y1), QPointF(x2, y2));
    const int a = Angle16(box, x3, y3);
    FPainter->drawChord(box, a, Span16(a, Angle16(box, x4, y4)));
}

void TPainterDevice::StretchDraw(const QRect& r, const QImage& aImage)
{
    FPainter->drawImage(r, aImage);
}

void TPainterDevice::BrushCopy(const QRect& aDest, const QImage& aImage, const QRect& aSource, QColor aTransparent)
{
    // Converting to ARGB32 lets each pixel be rewritten as a 32-bit value with alpha. Forcing
    // alpha to ff on both sides compares RGB only, and 0 makes a matching pixel fully transparent.
    QImage part = aImage.copy(aSource).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = aTransparent.rgb() | 0xff000000u;
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] | 0xff000000u) == key)
                line[x] = 0;
    }
    FPainter->drawImage(aDest, part);
}

void TPainterDevice::FloodFill(int x, int y, QColor aColor, bool aSurface)
{
    // Only an image can be read back; a printer page is left as it is.
    if (!FImage || !FImage->rect().contains(x, y))
        return;
    // The image cannot be written while the painter is active on it. begin() at the end resets the
    // painter's pen, brush, clip and transform to defaults.
    FPainter->end();
    const QRgb color = aColor.rgb() | 0xff000000u;
    const QRgb fill = Brush.color().rgb() | 0xff000000u;
    auto matches = [&](int px, int py) {
        const QRgb c = FImage->pixel(px, py) | 0xff000000u;
        // In surface mode, pixels of aColor are filled. In border mode, pixels that are neither
        // the border colour nor the fill colour are filled; excluding the fill colour stops the
        // search from revisiting filled pixels.
        return aSurface ? c == color : c != color && c != fill;
    };
    // In surface mode with aColor equal to the fill colour, filled pixels would still match and
    // the search would never end.
    if (matches(x, y) && !(aSurface && color == fill)) {
        // An explicit stack instead of recursion. A pixel can be pushed up to four times;
        // out-of-range and already filled points are dropped when popped.
        std::vector<QPoint> todo{QPoint(x, y)};
        while (!todo.empty()) {
            const QPoint p = todo.back();
            todo.pop_back();
            if (!FImage->rect().contains(p) || !matches(p.x(), p.y()))
                continue;
            FImage->setPixel(p, fill);
            todo.push_back(p + QPoint(1, 0));
            todo.push_back(p - QPoint(1, 0));
            todo.push_back(p + QPoint(0, 1));
            todo.push_back(p - QPoint(0, 1));
        }
    }
    FPainter->begin(FImage);
}

void TPainterDevice::Clear(int w, int h)
{
    // Always white, whatever the brush is.
    FPainter->fillRect(QRect(0, 0, w, h), Qt::white);
}

void TPainterDevice::NewPage()
{
    // An image preview has no sheets, so the call does nothing there.
    if (FPaged)
        FPaged->newPage();
}
