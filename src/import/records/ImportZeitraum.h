#pragma once
// The period a file declares, and the guard every writer of imported duties
// runs its entries through, so that no reader stores a day its file does not
// cover (a damaged date, a row dated before its period was known).
//
// The guard, in storing order: an entry whose day (SchichtDatum as read, else
// the day of its planned UTC start) lies before the first day is refused; one
// on a day of the period is stored; one after the last day is stored only
// while it continues the rotation that runs past the end: it is no whole-day
// entry (IsGanztagTyp), and neither is any entry since the last one of the
// period, and it lies at most kZeitraumLuecke days after the entry before it.
// Refused entries are skipped and counted by the writer; they neither clear
// nor take a row.

#include "DateTime.h"

#include <QString>

class TFlugbuchitem;

// Days between two entries of one rotation past the period's end, at most.
inline constexpr int kZeitraumLuecke = 7;

// First and last day a file declares; both 0 when it declares none.
struct TImportZeitraum {
    TDateTime Von = 0;
    TDateTime Bis = 0;
    bool Erklaert() const { return Von > 0 || Bis > 0; }
    // "01.06.2024 - 30.06.2024"
    QString Text() const;
};

class TZeitraumWache {
public:
    // A guard for aZeitraum; one that declares nothing lets every entry pass.
    explicit TZeitraumWache(const TImportZeitraum& aZeitraum);
    // The next entry in storing order may be stored (see above). Every entry
    // goes through once, the refused ones included.
    bool Erlaubt(const TFlugbuchitem& aFlug);
    // How many entries were refused so far.
    int Abgelehnt() const { return FAbgelehnt; }
    // The cause the writers count a refused entry with:
    // "außerhalb des Zeitraums 01.06.2024 - 30.06.2024".
    QString Ursache() const;

private:
    TImportZeitraum FZeitraum;
    bool FKette = false;  // the entries since the period's last one continue a rotation
    TDateTime FLetzterTag = 0;
    int FAbgelehnt = 0;
};
