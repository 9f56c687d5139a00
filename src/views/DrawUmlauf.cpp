/*
 * Turns one rotation into drawing shapes for a row of the Gantt chart. TDrawUml keeps the rotation
 * and a display interval, FAnzeige, which the constructor sets and CutAnzeige cuts to the visible
 * span. BarRect and Layout read FAnzeige and ask TGanttGeometry for x positions, where -1 means no
 * position. Layout returns the shapes in drawing order and leaves painting to the caller: bar,
 * rest-time line, then per shift a nightstop label and strip for flights, or a type label for
 * other types. TypColor and TypLabel map a type number to its colour and short label.
 */
#include "DrawUmlauf.h"

#include "CommonSettingsFile.h"
#include "Flugbuchitem.h"
#include "GanttGeometry.h"
#include "ModelUmlauf.h"

#include <algorithm>
#include <cmath>

namespace {

// Keeps the day of the month and the time of day and moves the date into January 2000; Layout uses
// it for rotations of art 4.
TDateTime AufJanuar2000(TDateTime t)
{
    int y, m, d;
    DecodeDate(t, y, m, d);
    return EncodeDate(2000, 1, d) + (t - std::floor(t));
}

// Seconds since midnight, rounded; 0.75 of a day gives 64800, which is 18:00.
int Sekunden(TDateTime t)
{
    return static_cast<int>(std::nearbyint((t - std::floor(t)) * 86400.0));
}

}  // namespace

// The low byte is red, the next green, the third blue; 0x0000FF gives pure red and 0xFF0000 pure
// blue.
QColor SettingColor(int aValue)
{
    return QColor(aValue & 0xFF, (aValue >> 8) & 0xFF, (aValue >> 16) & 0xFF);
}

TDrawUml::TDrawUml(TUmlObj* aUml) : FUml(aUml)
{
    // Without a rotation FAnzeige keeps its defaults, and Layout later draws nothing.
    if (!aUml)
        return;
    FAnzeige.SetUTCStart(aUml->Datum()->UTCStart());
    FAnzeige.SetUTCEnde(aUml->Datum()->UTCEnde());
    FAnzeige.UmlRZ = aUml->UmlRZ();
    // Whole-day types are shown from local midnight of their start day to the next midnight,
    // whatever their own times.
    if (IsGanztagTyp(aUml->Typ)) {
        const TDateTime tag = std::floor(aUml->Datum()->LTStart());
        FAnzeige.SetLTStart(tag);
        FAnzeige.SetLTEnde(tag + 1);
    }
}

void TDrawUml::CutAnzeige(TDateTime aStart, TDateTime aEnd)
{
    if (!FUml)
        return;
    // Each call starts again from the rotation's own local times, so repeated cuts do not
    // accumulate.
    FAnzeige.SetLTStart(FUml->Datum()->LTStart());
    FAnzeige.SetLTEnde(FUml->Datum()->LTEnde());
    FAnzeige.UmlRZ = FUml->UmlRZ();
    if (FAnzeige.LTStart() < aStart)
        FAnzeige.SetLTStart(aStart);
    // An end past aEnd is moved one second before aEnd, and the rest time is dropped so nothing
    // reaches beyond the cut.
    if (FAnzeige.LTEnde() > aEnd) {
        FAnzeige.SetLTEnde(aEnd - 1.0 / 86400.0);
        FAnzeige.UmlRZ = 0;
    }
    FAnzeige.Umldauer = 0;
    // Umldauer is the shown span in seconds plus the rest time: 1.5 days with 36000 s of rest
    // gives 129600 + 36000 = 165600. It stays 0 when the cut leaves the start after the end.
    if (FAnzeige.LTStart() <= FAnzeige.LTEnde()) {
        double tage = FAnzeige.LTEnde() - FAnzeige.LTStart();
        if (tage < 0)
            tage += 1;
        FAnzeige.Umldauer = tage * 86400.0 + FAnzeige.UmlRZ;
    }
}

QColor TDrawUml::TypColor(int aTyp, int aStatus, const TDrawColors& aColors)
{
    switch (aTyp) {
        case 1:
            // Flights with status 2 are orange; other flights use the caller's flight colour.
            return aStatus == 2 ? QColor(0xFF, 0x7F, 0x37) : aColors.Flight;
        case 2:
        case 15:
            return SettingColor(Settings::Farben::Urlaub);
        case 3:
        case 14:
            return SettingColor(Settings::Farben::Sim);
        case 4:
            return SettingColor(Settings::Farben::EM);
        case 5:
            return SettingColor(Settings::Farben::DP);
        case 6:
        case 16:
            return SettingColor(Settings::Farben::OFF);
        case 7:
            return SettingColor(Settings::Farben::Teilzeit);
        case 8:
            return SettingColor(Settings::Farben::MED);
        case 9:
            return SettingColor(Settings::Farben::Sonstiges);
        case 11:
            return SettingColor(Settings::Farben::Krank);
        case 12:
            return SettingColor(Settings::Farben::UBUrlaub);
        case 13:
            return SettingColor(Settings::Farben::SB);
        default:
            return Qt::white;
    }
}

QString TDrawUml::TypLabel(int aTyp, const TBaseSchicht* aSchicht)
{
    QString nr;
    bool hatNr = false;
    // The first flight number of the shift, if any, labels several of the types below.
    if (aSchicht)
        if (TFlugbuchitem* f = aSchicht->FirstFlug()) {
            nr = f->FlugNr();
            hatNr = !nr.isEmpty();
        }
    switch (aTyp) {
        case 2:
            return QStringLiteral("U");
        case 3:
            return QStringLiteral("Sim");
        case 4:
            return QStringLiteral("EM");
        case 6:
            return QStringLiteral("OFF");
        case 8:
            return QStringLiteral("Med");
        case 11:
            return QStringLiteral("K");
        case 14:
            return QStringLiteral("Ausb");
        case 16:
            return QStringLiteral("frei");
        // Type 5 takes the first two characters even without a number, which leaves the label
        // empty.
        case 5:
            return nr.left(2);
        case 9:
        case 13:
            // An empty label makes Layout skip that shift.
            return hatNr ? nr.left(2) : QString();
        case 7:
            return hatNr ? nr.left(4) : QStringLiteral("T");
        case 12:
            return hatNr ? nr.left(4) : QStringLiteral("UbU");
        case 15:
            return hatNr ? nr.left(4) : QStringLiteral("SoU");
        default:
            return {};
    }
}

QRect TDrawUml::BarRect(const TGanttGeometry& aGeom, int aRow, const QRect& aCell, int aS) const
{
    const int typ = FUml ? FUml->Typ : 0;
    const int cellBottom = aCell.top() + aCell.height();
    int top, bottom;
    // Flights get a bar aS high ending 4 px above the cell bottom. Types 3, 4, 8 and 13 get an 8
    // px strip at the bottom, all other types a 5 px strip. Example: cell top 100, height 40 and
    // aS 12 give a flight bar from 124 to 136.
    if (typ == 1) {
        bottom = cellBottom - 4;
        top = bottom - aS;
    } else if (typ == 3 || typ == 4 || typ == 8 || typ == 13) {
        top = cellBottom - 8;
        bottom = cellBottom;
    } else {
        top = cellBottom - 5;
        bottom = cellBottom;
    }
    const TDateTime start = FAnzeige.LTStart();
    const int startDay = static_cast<int>(std::floor(start));
    const int startCol = aGeom.GetDateCol(startDay);
    int left;
    // A start before the first visible column, or on a day without a column, begins at the left
    // edge of that column; an unknown x falls back to the cell's left edge.
    if (startCol < 0 || startCol < aGeom.LeftCol())
        left = aGeom.CellRect(aGeom.LeftCol(), aRow).left();
    else {
        const int x = aGeom.GetXpos(aRow, startDay, Sekunden(start));
        left = x != -1 ? x : aCell.left();
    }
    const int xEnd = aGeom.GetXpos(aRow, FAnzeige.LTEnde());
    // An unknown end likewise reaches the cell's right edge.
    const int right = xEnd != -1 ? xEnd : aCell.left() + aCell.width();
    return {left, top, right - left, bottom - top};
}

QRect TDrawUml::HitRect(const TGanttGeometry& aGeom, int aRow, const QRect& aCell, int aS) const
{
    QRect r = BarRect(aGeom, aRow, aCell, aS);
    // The label above a strip belongs to it.
    if (FUml && FUml->Typ != 1)
        r.setTop(std::max(aCell.top(), r.top() - 20));
    return r;
}

std::vector<TDrawShape> TDrawUml::Layout(const TGanttGeometry& aGeom, int aRow, const QRect& aCell, int aS,
                                         bool aSelected, const TDrawColors& aColors,
                                         const std::function<int(const QString&)>& aTextWidth, int aTextHeight) const
{
    std::vector<TDrawShape> shapes;
    // Nothing is drawn when the cell is lower than a flight bar.
    if (!FUml || aCell.height() < aS)
        return shapes;
    const int typ = FUml->Typ;
    const QRect bar = BarRect(aGeom, aRow, aCell, aS);
    const int barRight = bar.left() + bar.width();
    const int barBottom = bar.top() + bar.height();

    TDrawShape b;
    b.Bounds = bar;
    b.Brush = TypColor(typ, FStatus, aColors);
    // Flight bars get a black outline, other strips one in their fill colour; selected flights and
    // type 3 entries are outlined red.
    b.Pen = typ == 1 ? QColor(Qt::black) : b.Brush;
    if (aSelected && (typ == 1 || typ == 3))
        b.Pen = Qt::red;
    shapes.push_back(b);

    const int endDay = static_cast<int>(std::floor(FAnzeige.LTEnde()));
    if (FUml->art != 4) {
        const int y = bar.top() + static_cast<int>(std::nearbyint(bar.height() * 0.8));
        // The end of the rest time in its own day column (grid lines between days).
        const int restEnde = Sekunden(FAnzeige.LTEnde()) + FAnzeige.UmlRZ;
        // Seconds past the end day carry into the following days: an end at 22:00 (79200 s) plus
        // 36000 s of rest gives 115200, which is day endDay+1 at 28800 s.
        const int x = aGeom.GetXpos(aRow, endDay + restEnde / 86400, restEnde % 86400);
        if (x != -1 && x != barRight) {
            TDrawShape l;
            l.Art = TDrawShape::Line;
            l.Pen = Qt::black;
            l.P1 = {barRight, y};
            l.P2 = {x, y};
            shapes.push_back(l);
        }
    }

    const bool art4 = FUml->art == 4;
    auto xOf = [&](TDateTime t) { return aGeom.GetXpos(aRow, art4 ? AufJanuar2000(t) : t); };
    // A pair is unusable when its end is at or left of 0, or when both ends are unknown; for art 4
    // both must also lie within the bar.
    auto usable = [&](int x1, int x2) {
        if (x2 <= 0 || (x1 == -1 && x2 == -1))
            return false;
        return !art4 || (x1 >= bar.left() && x1 <= barRight && x2 >= bar.left() && x2 <= barRight);
    };

    auto* schichten = FUml->SchichtList();
    const int n = schichten ? schichten->Count() : 0;
    for (int i = 0; i < n; ++i) {
        const TBaseSchicht* s = (*schichten)[i];
        const TBaseSchicht* next = i + 1 < n ? (*schichten)[i + 1] : nullptr;
        if (typ == 1) {
            if (next) {
                // The nightstop label is centred between this shift's start and the next shift's
                // end; an unknown end is taken as the bar's edge.
                int x1 = xOf(s->Datum()->LTStart()), x2 = xOf(next->Datum()->LTEnde());
                const QString text = s->Nightstop();
                if (usable(x1, x2) && !text.isEmpty()) {
                    if (x1 == -1)
                        x1 = bar.left();
                    if (x2 == -1)
                        x2 = barRight;
                    const int tw = aTextWidth(text);
                    int lx = x1 + (x2 - x1 - tw) / 2;
                    // A label that would start left of the bar moves to the bar's left edge when
                    // it still fits there; it is dropped if it then starts outside the bar.
                    if (lx < bar.left() && bar.left() + 1 + tw <= barRight)
                        lx = bar.left() + 1;
                    if (lx >= bar.left() && lx < barRight) {
                        TDrawShape t;
                        t.Art = TDrawShape::Text;
                        t.Caption = text;
                        t.P1 = {lx, bar.top() + 2};
                        t.Bounds = bar;
                        t.Pen = aColors.Text;
                        shapes.push_back(t);
                    }
                }
            }
            const int x1 = xOf(s->Datum()->LTStart()), x2 = xOf(s->Datum()->LTEnde());
            if (usable(x1, x2)) {
                // A start at or before 0 begins the strip at the bar. Both ends are clamped into
                // the bar and pulled in by 1 px, so an unknown end (-1) leaves no positive width
                // and the strip is dropped.
                int left = x1 > 0 ? x1 : bar.left();
                int right = x2;
                const int bottom = barBottom - 1;
                int top = bottom - 5;
                TDrawShape st;
                // Layover strips are 3 px high in the layover colour. Other strips are 5 px high,
                // in the duty colour for type 1 and in their type colour otherwise.
                if (s->Layover()) {
                    top = bottom - 3;
                    st.Brush = SettingColor(Settings::Farben::Layover);
                } else
                    st.Brush =
                        s->GetTyp() == 1 ? SettingColor(Settings::Farben::Einsatz) : TypColor(s->GetTyp(), 0, aColors);
                left = std::clamp(left, bar.left(), barRight) + 1;
                right = std::clamp(right, bar.left(), barRight) - 1;
                if (right > left) {
                    st.Pen = st.Brush;
                    st.Bounds = QRect(left, top, right - left, bottom - top);
                    shapes.push_back(st);
                }
            }
        } else {
            const QString text = TypLabel(typ, s);
            if (text.isEmpty())
                continue;
            TDateTime a = s->Datum()->LTStart(), e = s->Datum()->LTEnde();
            // For art 4, a shift whose mapped start lies after its mapped end (the day of the
            // month wraps) is skipped.
            if (art4 && AufJanuar2000(a) > AufJanuar2000(e))
                continue;
            const int x1 = xOf(a), x2 = xOf(e);
            if (x1 == -1 && x2 == -1)
                continue;
            const int tw = aTextWidth(text);
            // The label is centred over the shift but never left of the bar, and raised above the
            // bar by the text height plus 5 px.
            const int lx = std::max(x1 + (x2 - x1 - tw) / 2, bar.left() + 1);
            TDrawShape t;
            t.Art = TDrawShape::Text;
            t.Caption = text;
            t.P1 = {lx, bar.top() - (aTextHeight + 5)};
            t.Pen = aColors.Text;
            shapes.push_back(t);
        }
    }
    return shapes;
}
