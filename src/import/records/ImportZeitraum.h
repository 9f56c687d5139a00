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
// period, it lies at most kZeitraumLuecke days after the entry before it, and
// at most kZeitraumLuecke days after the declared last day, however long the
// chain: nothing is stored or cleared later than that.
// Refused entries are skipped and counted by the writer; they neither clear
// nor take a row.

#include "DateTime.h"

#include <QSet>
#include <QString>

class TFlugbuchitem;

// Days a rotation may run on past the period's last day, at most: both
// between two of its entries and from the declared last day.
inline constexpr int kZeitraumLuecke = 7;

// First and last day a file declares; both 0 when it declares none.
struct TImportZeitraum {
    TDateTime Von = 0;
    TDateTime Bis = 0;
    bool Erklaert() const { return Von > 0 || Bis > 0; }
    // "01.06.2024 - 30.06.2024"
    QString Text() const;
    // The last day anything of the file may be stored or cleared on: the
    // declared last day and the days a rotation may run on past it.
    TDateTime LetzterTag() const { return DateOf(Bis) + kZeitraumLuecke; }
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

// The duties one import stores once: an entry that is the same duty as one
// before it in storing order (same day, type, flight number or duty code,
// places, planned start and end to the minute) is a repetition of the file,
// not a second leg of its day. Refused entries are skipped and counted by
// the writer; they neither clear nor take a row.
class TDoppelWache {
public:
    // aFlug is no repetition of an entry let through before (which it then is).
    bool Erstmals(const TFlugbuchitem& aFlug);
    // What makes two entries the same duty, as one text.
    static QString Schluessel(const TFlugbuchitem& aFlug);
    int Doppelt() const { return FDoppelt; }
    // The cause the writers count a repetition with: "doppelt in der Datei".
    static QString Ursache();

private:
    QSet<QString> FGesehen;
    int FDoppelt = 0;
};
