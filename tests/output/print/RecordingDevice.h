#pragma once
// A print device that notes what is drawn on it, with fixed font metrics: a
// character is a tenth of an inch wide (a bold one too) and a line a fifth of
// an inch high at the resolution asked for, so positions in page units can be
// worked out by hand.

#include "PrintDevice.h"

#include <QImage>
#include <QStringList>
#include <QVector>

namespace tarv::test {

struct RecordedText {
    int X = 0;  // device pixels
    int Y = 0;
    int Ppi = 0;
    bool Bold = false;
    QString Text;
};

class RecordingDevice : public TPrintDevice {
public:
    int TextWidth(const QFont&, int aPpi, const QString& aText) override
    {
        return static_cast<int>(aText.size()) * aPpi / 10;
    }
    int TextHeight(const QFont&, int aPpi, const QString&) override { return aPpi / 5; }
    void TextOut(int x, int y, const QFont& aFont, int aPpi, const QString& aText) override
    {
        Texts.append({x, y, aPpi, aFont.bold(), aText});
    }
    void TextRect(const QRect&, int x, int y, const QFont& aFont, int aPpi, const QString& aText) override
    {
        Texts.append({x, y, aPpi, aFont.bold(), aText});
    }
    void MoveTo(int x, int y) override
    {
        FX = x;
        FY = y;
    }
    void LineTo(int x, int y) override
    {
        Shapes << QStringLiteral("line %1,%2-%3,%4").arg(FX).arg(FY).arg(x).arg(y);
        FX = x;
        FY = y;
    }
    void Rectangle(int x1, int y1, int x2, int y2) override
    {
        Shapes << QStringLiteral("rect %1,%2-%3,%4").arg(x1).arg(y1).arg(x2).arg(y2);
    }
    void RoundRect(int, int, int, int, int, int) override { Shapes << QStringLiteral("roundrect"); }
    void FrameRect(const QRect&) override { Shapes << QStringLiteral("framerect"); }
    void FillRect(const QRect&) override { Shapes << QStringLiteral("fillrect"); }
    void Arc(int, int, int, int, int, int, int, int) override { Shapes << QStringLiteral("arc"); }
    void Chord(int, int, int, int, int, int, int, int) override { Shapes << QStringLiteral("chord"); }
    void StretchDraw(const QRect&, const QImage&) override { Shapes << QStringLiteral("stretch"); }
    void BrushCopy(const QRect&, const QImage&, const QRect&, QColor) override
    {
        Shapes << QStringLiteral("brushcopy");
    }
    void FloodFill(int, int, QColor, bool) override { Shapes << QStringLiteral("floodfill"); }
    void Clear(int w, int h) override { Shapes << QStringLiteral("clear %1x%2").arg(w).arg(h); }
    void NewPage() override { Shapes << QStringLiteral("newpage"); }

    // The texts drawn, as "text@x,y" in device pixels.
    QStringList TextsAt() const
    {
        QStringList out;
        for (const RecordedText& t : Texts)
            out << QStringLiteral("%1@%2,%3").arg(t.Text).arg(t.X).arg(t.Y);
        return out;
    }
    // The first text drawn with that content; nullptr when none.
    const RecordedText* Find(const QString& aText) const
    {
        for (const RecordedText& t : Texts)
            if (t.Text == aText)
                return &t;
        return nullptr;
    }

    QVector<RecordedText> Texts;
    QStringList Shapes;

private:
    int FX = 0;
    int FY = 0;
};

}  // namespace tarv::test
