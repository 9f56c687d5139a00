#pragma once
// The content of the duty-plan chart, free of widgets: the planning model with
// its one work place "Flugbuch", the grid geometry, one bar drawer per rotation
// and the selected bar. Every rotation is placed behind the rotations that
// start before it; a flight rotation that begins before the previous duty and
// its rest time are over gets status 2 (an orange bar).

#include "DmPlanen.h"
#include "DrawUmlauf.h"
#include "GanttGeometry.h"

class TUmlObj;
class TUmlaufList;

class TEinsatzplanChart {
public:
    static const QString Platz;  // "Flugbuch"

    TEinsatzplanChart();
    ~TEinsatzplanChart();
    TEinsatzplanChart(const TEinsatzplanChart&) = delete;
    TEinsatzplanChart& operator=(const TEinsatzplanChart&) = delete;

    TdmPlanen& Planen() { return FPlanen; }
    TGanttGeometry& Geom() { return FGeom; }
    const TGanttGeometry& Geom() const { return FGeom; }

    // Empties model and grid; with aMitPlatz the work place "Flugbuch" with its
    // row and a day column for every day from the first of the month 12 months
    // before aAktDay's month to the last of the month 12 months after it.
    void ResetGantt(bool aMitPlatz, TDateTime aAktDay);
    // Places every rotation of the list in list order; the entries the rest
    // times need are read in one pass first.
    void Fill(TUmlaufList* aList);
    // Places one rotation; false when it was skipped.
    bool Place(TUmlObj* aUml);

    // Bar height at the screen's density (25 pixels at 96 dpi).
    int BarHeight = 25;
    // The cell a bar is drawn from: its last visible day in its row.
    QRect DrawCell(const TBelegt& aBel) const;
    // The rectangle the drawer paints for a bar (hit tests use it).
    QRect BarRect(const TBelegt& aBel) const;
    // The bar under a point: the one painted last.
    TBelegt* BarAt(int aX, int aY) const;
    // Makes aBel the selected bar (nullptr: none); its order gets flag 16.
    void Markieren(TBelegt* aBel);
    TBelegt* Selected() const { return FSelected; }
    bool IsSelected(const TBelegt& aBel) const;

private:
    TdmPlanen FPlanen;
    TGanttGeometry FGeom;
    TBelegt* FSelected = nullptr;
};
