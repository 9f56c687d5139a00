#pragma once
// Flight legs and logbook entries.

#include "ModelBZW.h"
#include "ModelBuchung.h"
#include "ModelCrewlist.h"
#include "ModelEinsatz.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>

// A duty with the flags of a flight leg.
class TFlug : public TEinsatz {
    Q_OBJECT
    Q_PROPERTY(QString Bez MEMBER Bez)
    Q_PROPERTY(bool DH MEMBER DH)
    Q_PROPERTY(bool ACChange MEMBER ACChange)
    Q_PROPERTY(QString Nightstop MEMBER Nightstop)
    Q_PROPERTY(bool Layover MEMBER Layover)
    Q_PROPERTY(bool StandbyAirport MEMBER StandbyAirport)
public:
    TFlug() = default;

    // The duty's values and, from another leg, its flags too.
    void Assign(const TEinsatz* Source) override;

    // The flags first: they fill the room the duty leaves after its leg number
    // (entries are held by the ten thousand).
    // Deadhead: the crew member travels as a passenger.
    bool DH = false;
    // Aircraft change after this leg.
    bool ACChange = false;
    // A rest period away from base, not a leg.
    bool Layover = false;
    // A standby duty at an airport.
    bool StandbyAirport = false;
    // Designation text; a stored row whose text contains "LAY" is a layover entry.
    QString Bez;
    // Airport of a night stop after this leg.
    QString Nightstop;
};

// ---- Look-ups in the common database ----

// What a logbook entry reads from the common database: the aircraft type of a
// registration and the text of a delay code. The start-up installs the
// implementation; a look-up while none is installed raises ENotInstalled.
class IFlugbuchCommonLookup {
public:
    virtual ~IFlugbuchCommonLookup() = default;
    // The common database is connected and can answer.
    virtual bool Available() = 0;
    // Aircraft type of a registration on a date; empty when unknown.
    virtual QString FindMuster(const QString& aTailsign, TDateTime aDate) = 0;
    // True when it is known that FindMuster answers empty for every registration
    // and date (no registration has a type); false when that is not known.
    virtual bool OhneMuster() { return false; }
    // Description of a delay code; empty when unknown.
    virtual QString Finddelay(const QString& aCode) = 0;
};

// Installs the look-up (not owned; nullptr removes it).
void SetFlugbuchCommonLookup(IFlugbuchCommonLookup* aLookup);
IFlugbuchCommonLookup* FlugbuchCommonLookup();

// ---- Duty types ----

// The whole-day types: vacation, OFF, part time, birthday, sick, unpaid and
// special leave, free day at a place.
bool IsGanztagTyp(int aTyp);
// The types whose entry carries times of its own: flights, simulator, emergency
// training, office duty, medical, other duties, standby and training.
bool IsZeitTyp(int aTyp);
// A whole-day type, or a flight, ground duty, other duty or standby lasting
// 23:59 (within 0.001 day).
bool IsGanztag(int aTyp, TDateTime aDauer);
// Two duty types may follow each other within one duty shift.
bool IsSchichtKompatibel(int aTyp1, int aTyp2);

// One entry of the logbook and the duty plan: a leg, a layover or a duty.
class TFlugbuchitem : public TFlug {
    Q_OBJECT
    Q_PROPERTY(QString umlnr MEMBER umlnr)
    Q_PROPERTY(QString Muster MEMBER Muster)
    Q_PROPERTY(QString KZ MEMBER KZ)
    Q_PROPERTY(int Gelandet MEMBER Gelandet)
    Q_PROPERTY(bool LVO MEMBER LVO)
    Q_PROPERTY(int Typ MEMBER Typ)
    Q_PROPERTY(int PIC MEMBER PIC)
    Q_PROPERTY(QString AC MEMBER AC)
    Q_PROPERTY(QString Spesen MEMBER Spesen)
    Q_PROPERTY(QString Bemerkung MEMBER Bemerkung)
    Q_PROPERTY(bool Schaetzen MEMBER Schaetzen)
    Q_PROPERTY(double Flugzeit READ Flugzeit)
    Q_PROPERTY(double FlugzeitGeschaetzt READ FlugzeitGeschaetzt)
    Q_PROPERTY(double FlugzeitPlanned READ FlugzeitPlanned)
    Q_PROPERTY(double BLZ READ BLZ)
    Q_PROPERTY(double BZW READ BZW)
    Q_PROPERTY(double LZW READ LZW)
    Q_PROPERTY(double BZW68 READ BZW68)
    Q_PROPERTY(double LZW68 READ LZW68)
    Q_PROPERTY(double BLZ68 READ BLZ68)
    Q_PROPERTY(QString Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(QString Hotel READ Hotel WRITE SetHotel)
    Q_PROPERTY(QString CheckIn READ CheckIn WRITE SetCheckIn)
    Q_PROPERTY(QString CheckOut READ CheckOut WRITE SetCheckOut)
    Q_PROPERTY(QString Crewlink READ Crewlink WRITE SetCrewlink)
    Q_PROPERTY(QString OnlyBemerkung READ OnlyBemerkung WRITE SetOnlyBemerkung)
    Q_PROPERTY(QString FormatBuchung READ FormatBuchung)
    Q_PROPERTY(QString FormatDelay READ FormatDelay)
    Q_PROPERTY(QString FormatCaption READ FormatCaption)
public:
    TFlugbuchitem();
    ~TFlugbuchitem() override;

    // The leg's values and, from another entry, all of its own too: crew list
    // and booking are copied, not shared.
    void Assign(const TEinsatz* Source) override;

    // The crew of the leg, owned by the entry (an empty list is made on first ask:
    // most entries read for the duty plan are never asked for their crew).
    TCrewList* CrewListe() const;
    // Frees the list held so far and takes the given one (nullptr: a new empty list).
    void SetCrewListe(TCrewList* Value);

    // The texts, then the numbers and flags (no room lost between them).
    QString umlnr;           // key of the rotation (column UmlNr)
    QString Muster;          // aircraft type, "A320"
    QString KZ;              // registration, "D-AIPA"
    QString AC;              // aircraft type as an import names it; kept in memory only
    QString Spesen;          // per-diem text (column Spesen)
    QString Bemerkung;       // comment: tagged parts and free text
    int Gelandet = 0;        // landings flown by the user on this leg
    int Typ = 0;             // duty type
    int PIC = 0;             // minutes as pilot in command
    bool LVO = false;        // low-visibility operation
    bool Schaetzen = false;  // pay values from the estimated block time
    bool IstOhneAb = false;  // only the actual landing is known (OhneStartzeit)

    // ---- Whole days ----
    // The entry is a whole-day duty (its type and planned duration).
    bool isGanzerTag() const;

    // ---- Times, in days ----
    // Actual block time: legs and training flights end - start; simulator the
    // same, exactly 4 hours within 5 minutes of it; 0 for layovers, standby at
    // the airport and every other type.
    TDateTime Flugzeit() const;
    // As Flugzeit, with the planned duration when no actual one is there; 0 for
    // a deadhead leg.
    TDateTime FlugzeitGeschaetzt() const;
    // Only the actual take-off is known, the landing not yet: the actual span
    // is kept at the take-off with no length, so no block time is made up.
    bool OhneLandezeit() const;
    // Only the actual landing is known, not the take-off: the actual span is
    // kept at the landing with no length (IstOhneAb set), no block time either.
    bool OhneStartzeit() const;
    // The actual take-off, the actual landing is known (typed or reported); a
    // missing one is shown, printed and exported as an empty cell.
    bool HatIstStart() const;
    bool HatIstLandung() const;
    // The actual UTC times of day as typed for a leg of the UTC day aDatum: a
    // time not given stays missing (OhneLandezeit, OhneStartzeit), neither
    // clears the actual span; a landing before the take-off is on the next day.
    void SetIstZeiten(TDateTime aDatum, std::optional<TDateTime> aAb, std::optional<TDateTime> aAn);
    TDateTime FlugzeitPlanned() const;
    TDateTime MTVStart() const;
    TDateTime MTVEnde() const;
    TDateTime LBAStart() const;
    TDateTime LBAEnde() const;
    // Block time in decimal hours (taken as a time of day: 24 hours and more wrap).
    double BLZ() const;
    // Great-circle distance from Von to Nach in kilometres, NM in nautical miles;
    // 0 for both when an airport is not known.
    double GetDistanz(double& NM) const;

    // ---- Display and classification ----
    QString FormatCaption() const;
    // The entry carries data only the user can have entered.
    bool isManuellBearbeitet() const;

    // ---- Aircraft type ----
    // Selects the profile of the entry's date, completes the registration and
    // looks up its type in the common database; the result is stored in Muster.
    // Entries that are no flight keep their type and give an empty result.
    QString FindMuster();
    // A short registration completed with the fleet's prefix: PA -> D-AIPA,
    // AIPA -> D-AIPA, DAIPA -> D-AIPA (current profile).
    static void CompleteKennzeichen(QString& aKZ);
    // The registration prefix of the current profile's fleet ("D-AI", ...).
    static QString FlottenPrefix(const QString& aKZ);

    // ---- Month shares ----
    // Share (0..1) of the entry that falls into month aMonat of the entry's year
    // (month 1 after a December start: January of the next year).
    double AnteilImMonat(int aMonat) const;
    double ZeitOfMonth(int aMonat, double aZeit) const;
    // The landings when the entry ends in that month, else 0.
    int LandungofMonth(int aMonat) const;
    // AnteilImMonat and LandungofMonth of the months 1 to 12 (index 0 unused),
    // worked out together for one who asks for many months.
    struct TMonatsAnteile {
        std::array<double, 13> Anteil{};
        std::array<int, 13> Landungen{};
    };
    TMonatsAnteile MonatsAnteile() const;

    // ---- Chaining to the entry before ----
    // Whole hours from this entry's start back to the previous entry's end
    // (negative for a gap); 0 without a previous entry.
    static int StundenAbstand(const TFlugbuchitem* aPrev, const TFlugbuchitem* aItem);
    // The entry continues the duty shift of aPrev (less than 9 hours between).
    bool isSameSchicht(const TFlugbuchitem* aPrev) const;
    // Normalises an entry just read against the one read before it (nullptr for
    // the first): whole days, slipped actual days, leg numbers and shift dates.
    void ZeitenKorrigieren(const TFlugbuchitem* aPrev);

    // ---- Pay values and briefing times (current profile) ----
    TDateTime Briefingzeit() const;
    TDateTime Nacharbeitszeit() const;
    bool isLangstrecke() const;
    bool isSchnellstrecke() const;
    bool isVorschnellStrecke() const;
    double BZW() const;
    double LZW() const;
    double BZW68() const;
    double LZW68() const;
    // Reference block time of the route (days); the block time when the table
    // has none.
    TDateTime BLZ68() const;
    // The table holds a reference block time for the leg (BLZ68 is not the
    // block time standing in for it).
    bool HasBLZ68Value() const;
    double CalcBZW(TDateTime x) const;
    double CalcLZW(TDateTime x) const;
    // Values of a ground duty by its code (FlugNr).
    double BZWBodendienst() const;
    double LZWBodendienst() const;

    // ---- Comment parts ----
    QString Delay() const;
    void SetDelay(const QString& v);
    // The hotel for display as HTML.
    QString Hotel() const;
    void SetHotel(const QString& v);
    QString CheckIn() const;
    void SetCheckIn(const QString& v);
    QString CheckOut() const;
    void SetCheckOut(const QString& v);
    QString Crewlink() const;
    void SetCrewlink(const QString& v);
    // The booking part parsed into the entry's own booking (again on every call).
    TBuchung* Buchung();
    // Parses the raw booking text and stores its normalised form as the part.
    void SetBuchung(const QString& aRaw);
    QString FormatBuchung() const;
    // The delays as lines "minutes min. text" (texts from the common database).
    QString FormatDelay() const;
    QString OnlyBemerkung() const;
    void SetOnlyBemerkung(const QString& v);

private:
    bool KeinFlugZeit() const { return Layover || StandbyAirport; }

    std::unique_ptr<TBuchung> FBuchung;  // made when first asked for
    mutable std::unique_ptr<TCrewList> FCrewliste;
};
