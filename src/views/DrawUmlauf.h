#pragma once
// The bar of one rotation in the duty-plan grid: the bar in the colour of the
// duty kind, a thin strip per shift, the rest-time line after a flight
// rotation, night-stop names and the short labels of other duties. Computes
// the shapes only; the grid widget paints them. One drawer exists per rotation
// shown and hangs at the rotation's planning order.

#include "DmPlanen.h"
#include "ModelBaseTime.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class TGanttGeometry;
class TUmlObj;
class TBaseSchicht;

// The time range a bar shows (local times through TBasetime), with the rest
// time drawn after it.
class TAnzeige : public TBasetime {
public:
    int UmlRZ = 0;
    double Umldauer = 0;
};

struct TDrawShape {
    enum Kind { Rect, Line, Text };
    Kind Art = Rect;
    QRect Bounds;  // Rect: the filled area; Text: the clip rectangle
    QColor Brush;
    QColor Pen;
    QPoint P1, P2;  // Line; P1 is also the top left of a text
    QString Caption;
};

// Colours the drawer cannot take from the settings.
struct TDrawColors {
    QColor Flight = QColor(0xD9, 0xE4, 0xF2);  // a flight rotation of status 0
    QColor Text = Qt::black;
};

class TDrawUml : public TPlanAdditional {
public:
    // The range is the rotation's; a whole-day type shows its one local day.
    explicit TDrawUml(TUmlObj* aUml);

    TUmlObj* UmlObj() const { return FUml; }
    TAnzeige& Anzeige() { return FAnzeige; }
    const TAnzeige& Anzeige() const { return FAnzeige; }
    int Status() const { return FStatus; }
    void SetStatus(int aStatus) { FStatus = aStatus; }

    // The statistics chart's cut of the range to [aStart, aEnd].
    void CutAnzeige(TDateTime aStart, TDateTime aEnd);

    // Colour of a duty type; status 2 makes a flight rotation orange.
    static QColor TypColor(int aTyp, int aStatus, const TDrawColors& aColors);
    // The short label of a non-flight duty for one of its shifts.
    static QString TypLabel(int aTyp, const TBaseSchicht* aSchicht);

    // The bar's rectangle in a row; aCell is the cell the bar is drawn from,
    // aS the bar height (25 pixels at 96 dpi).
    QRect BarRect(const TGanttGeometry& aGeom, int aRow, const QRect& aCell, int aS) const;
    // The rectangle a hit test uses (the bar, and the label area above a
    // whole-day strip).
    QRect HitRect(const TGanttGeometry& aGeom, int aRow, const QRect& aCell, int aS) const;
    // Everything to paint, in painting order; nothing in a row lower than aS.
    std::vector<TDrawShape> Layout(const TGanttGeometry& aGeom, int aRow, const QRect& aCell, int aS, bool aSelected,
                                   const TDrawColors& aColors, const std::function<int(const QString&)>& aTextWidth,
                                   int aTextHeight) const;

private:
    TUmlObj* FUml;
    TAnzeige FAnzeige;
    int FStatus = 0;
};

// Colour stored in the settings (red + 256 x green + 65536 x blue).
QColor SettingColor(int aValue);
