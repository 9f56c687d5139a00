#pragma once
// The neutral record of one imported duty or flight, and the routines that turn
// its raw texts into a logbook entry.
//
// A reader fills the raw texts exactly as its source shows them and sets Typ and
// SchichtDatum; ImpFlugPruefen then derives the logbook fields in one step.

#include "Flugbuchitem.h"

#include <QString>
#include <memory>

// The link texts of a crew-API duty event.
struct RLinks {
    QString crewlist;
    QString lleg;
};

// One imported duty or flight. Starts as an empty logbook entry (Typ 0, Leg 1,
// SchichtDatum 0, no times). A record whose Typ is -1 never reaches the merge.
class TImpFlug : public TFlugbuchitem {
public:
    TImpFlug() = default;

    int row = 0;          // top of the text row that started the record
    QString SDate;        // date text of the row (often the day of month only)
    QString sStops;       // stops column; a row with stops is no duty of its own
    QString SHotel;       // hotel reference, resolved by the hotel list
    QString sCheckin;     // check-in time text from a check-in or pick-up row
    QString sCheckout;    // check-out time text from a check-out row
    QString sCheckinout;  // "C/I", "C/O", "S/U", "DH/" flags
    QString SDuty;        // duty code or flight number text
    QString sreq;         // column before the departure
    QString sarr;         // arrival airport text
    QString sab;          // start (off-block) time, "hh:mm" or "hhmm"
    QString san;          // end (on-block) time
    QString sdep;         // departure airport text
    QString sAC;          // aircraft code text
    QString SRank;        // column after the aircraft column
    QString SInfo;        // designator, deadhead sign, comment
    QString sMuster;      // aircraft type text
    RLinks links;
};

// The logbook flight number of a designator: the first two characters, then
// characters 3 to 6 padded on the left with "0" to at least three ("LH12" ->
// "LH012"); characters after the sixth are dropped.
QString DesignatorToFlugNr(const QString& aDesignator);

// The planned span of UTC day aTag from a start and an end time text ("hh:mm"
// or "hhmm", their first five characters). An empty start stands for the start
// of the home-base local day, an empty end for its end (22:00/21:59 UTC in summer
// time, 23:00/22:59 in winter time); an end equal to the start lasts one day
// less one second.
std::unique_ptr<TBasetime> ImpPlanzeit(const QString& aStart, const QString& aEnde, TDateTime aTag);

// Why an imported entry cannot be stored as it was read, as the import counts
// it ("ohne Flugnummer", "ohne lesbaren Ort", "mit Steuerzeichen", "ohne
// Dauer", "mit Datum außerhalb 1950–2027"); empty when it can. A flight (type
// 1) carries a flight number and both places; a timed entry (no whole-day
// type) with a planned start ends after it (never running backwards, never cut
// to nothing); planned times lie in the years a logbook holds (IstImportTag in
// Datumsbereich.h); every
// place given is an airport code by the one place rule (IstOrtCode in
// Ortscode.h: a code no airport list knows is kept, the crew may fly there);
// no text holds control characters (the comment's own separators, code 6 and
// line breaks, aside). Days off, leave and ground duties without a place or a
// number are in order. Readers run ImpOrtAufHeimatbasis first, so that a
// ground duty is not lost to an unreadable place.
QString ImpFlugMangel(const TFlugbuchitem& aFlug);

// Standby, reserve, office, simulator and training duties (types 13, 5, 3, 14
// and 4): the duties on the ground that keep their day whatever place the
// file gives them.
bool IstBodendienst(int aTyp);
// The place rule for a ground duty as read: each place it gives that is no
// airport code ("Frankfurt", "1234", "06:10") becomes the home base of the
// entry's day (empty when the profile has no code for it). True when a place
// was replaced: the reader counts the entry and tells the count with
// OrteNichtLesbar. Any other entry is left as it is (ImpFlugMangel judges it).
bool ImpOrtAufHeimatbasis(TFlugbuchitem& aFlug);
// The same rule for the places of a duty of type aTyp on day aTag held apart
// from a logbook entry (a foreign logbook's row).
bool OrtAufHeimatbasis(int aTyp, TDateTime aTag, QString& aVon, QString& aNach);
// The line that tells how many ground duties took the home base:
// "n Orte nicht lesbar, Heimatbasis eingesetzt" ("1 Ort ..." for one).
QString OrteNichtLesbar(int aAnzahl);
// The text holds a control character other than those of aErlaubt.
bool HatSteuerzeichen(const QString& aText, QStringView aErlaubt = {});

// Completes and checks an imported duty against the one before it (nullptr for
// the first): airports, planned times, deadhead, flight number, duty type,
// crew link, simulator type, then the chain step. False when the record is not
// usable (Typ -1 or a failing conversion); the caller drops it then.
bool ImpFlugPruefen(TImpFlug* f, const TImpFlug* p);
