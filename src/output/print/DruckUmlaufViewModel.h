#pragma once
// The frame grid of the rotation printout: frames of the size chosen in the
// print settings (Druck), placed from the top and left margins down a column,
// then in the next column to the right, then on the next page. The origins of
// the grid belong to this model: every run sets them from the margins and
// raises them to the printer's unprintable border.

#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class TBaseUmlObj;
class TUmlObj;
class TUmlaufList;

class TDruckUmlaufViewModel {
public:
    TDruckUmlaufViewModel();
    ~TDruckUmlaufViewModel();
    TDruckUmlaufViewModel(const TDruckUmlaufViewModel&) = delete;
    TDruckUmlaufViewModel& operator=(const TDruckUmlaufViewModel&) = delete;

    // The rotations offered: the flight, simulator and training rotations from
    // 26 days before today to two months after that day, and aUml (a copy)
    // when it is not among them. Replaces the list held before.
    TUmlaufList& GetUmlaufList(TUmlObj* aUml);
    // The same from rotations read already: ordered by start and end, aUml's
    // copy appended when no listed rotation has its list text.
    TUmlaufList& Uebernehmen(std::unique_ptr<TUmlaufList> aListe, TUmlObj* aUml);
    // The first listed rotation with aUml's local start; -1 when none.
    int GetItemIndex(const TUmlObj* aUml) const;
    // The listed rotation; nullptr outside the list.
    TUmlObj* GetUmlauf(int aIndex) const;

    // A run begins: origins from the margins, at least the printer's offsets
    // (page units); the walk starts before the first frame of page 1.
    void Start(int aOffsetX = 0, int aOffsetY = 0);
    // AktSpalte and AktZeile back to 1.
    void Reset();
    // Frame columns across a printable width; at least one, so that a frame
    // wider than the page still goes down the pages.
    void CalcMaxSpalten(int aBreite);
    // The frame of a column and row (both from 1); kept as Rahmen.
    QRect SetRahmenGrenze(int aSpalte, int aZeile);
    // The next frame: one row down; when it would reach aMaxY, the top of the
    // next column, or of the first column of the next page.
    QRect NeuerRahmen(int aMaxY);

    // The normal font size of a frame: from 12 down until the widest leg line
    // (aZeilenbreite at a size, page units) and 2900 units for the blanks fit
    // into the frame width; never below KleinsteSchrift, the smallest size
    // still read in a cockpit. The small size is one less.
    static constexpr int KleinsteSchrift = 6;
    static int NormalSchrift(const std::function<int(int aGroesse)>& aZeilenbreite);
    // The widest leg line the font size is measured with.
    static QString MessZeile();

    // The rotation's line in the list: UTC start date and time, route, UTC
    // end date and time ("12.03.2024 06:00:00 - FRA-JFK-FRA - 15.03.2024 07:10:00").
    static QString CreateListEintrag(TBaseUmlObj& aUml);

    int OriginOben() const { return FOriginOben; }
    int OriginLinks() const { return FOriginLinks; }
    int Maxspalten = 0;
    int AktSpalte = 1;
    int AktZeile = 1;
    int Page = 1;  // the page the walk has reached
    QRect Rahmen;

private:
    std::unique_ptr<TUmlaufList> FUmlaufList;
    int FOriginOben = 0;
    int FOriginLinks = 0;
};
