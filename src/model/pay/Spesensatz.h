#pragma once
// Per diems: the statutory daily allowance of a place for an absence duration,
// from the rate tables of the common database, and the per diem one local day of
// a rotation earns under the rules of the current profile's airline. The
// routines select no profile themselves: the caller's profile applies.

#include "DateTime.h"

#include <QString>
#include <memory>

class TBaseUmlObj;
class TBaseSchicht;
class TFlugbuchitem;

struct TSpesensatz {
    bool Valid = false;
    QString Land;     // German country name
    QString Country;  // English country name
    QString Code;     // country code, "DE" for Germany
    bool Europa = false;
    double Spesen8 = 0;      // 8 to 14 hours, also arrival and departure days
    double Spesen14 = 0;     // 14 to 24 hours
    double Spesen24 = 0;     // a full day
    double SpesenNacht = 0;  // overnight (read, not used)
    double Spesen = 0;       // the airline's daily flat rate for the place
};

// The four rates of a rate row.
struct TSpesenRates {
    double SP814 = 0;
    double SP1424 = 0;
    double SP24 = 0;
    double SPNacht = 0;
};

// One row of the airport rate table.
struct TSpesenAirport {
    QString Land;
    QString Country;
    QString Landcode;
    bool Europa = false;
    TSpesenRates Rates;
};

// Where the rate tables are read (the common database, or a fake in tests).
// Errors propagate to the caller.
class ISpesenSource {
public:
    virtual ~ISpesenSource() = default;
    // The row of an airport; false when there is none.
    virtual bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) = 0;
    // The row of a country in a yearly table ("spesen2012"); false when none.
    virtual bool FindJahr(const QString& aTable, const QString& aLandCode, TSpesenRates& aRates) = 0;
};

// While one lives, the installed source's answers are kept and given again for
// the same airport or country: a run over many rotations asks for the same
// places again and again while the rate tables stay as they are. Main thread.
class TSpesenBatch {
public:
    TSpesenBatch();
    ~TSpesenBatch();
    TSpesenBatch(const TSpesenBatch&) = delete;
    TSpesenBatch& operator=(const TSpesenBatch&) = delete;

private:
    class TKeeper;
    std::unique_ptr<TKeeper> FKeeper;
    ISpesenSource* FBefore = nullptr;
};

// Installs the source (not owned; nullptr removes it). A look-up while none is
// installed raises ENotInstalled.
void SetSpesenSource(ISpesenSource* aSource);
ISpesenSource* SpesenSource();

// The yearly rate table of a year; empty when the airport table applies.
QString SpesenTabelle(int aYear);

// ---- Look-ups ----
void LoadSpesensatz(const QString& aIATA, TSpesensatz& aSatz);
void LoadSpesenJahr(const QString& aTable, TSpesensatz& aSatz);
// True when the airport is unknown or not in Europe.
bool IsAusserEuropa(const QString& aIATA);
// True when the airport is not in Germany (also when it is unknown).
bool IsAuslandIATA(const QString& aIATA);
double GetFirmenPauschale(bool aEuropa);
double GetInlandsPauschale(bool aEuropa, bool aFirmenPauschale, TDateTime aDate);
// The statutory rate of a place for an absence of aDauer (days); aLandCode gets
// the country code of the rates used.
double GetSpesenByDauer(const QString& aIATA, TDateTime aDate, TDateTime aDauer, bool aAnAbreisetag,
                        QString& aLandCode);

// ---- Day computations ----

// Travel time before a rotation and after it. Distinct types, so that the two
// can never be passed in each other's place.
struct TAnreiseZeit {
    explicit TAnreiseZeit(TDateTime aWert = 0) : Wert(aWert) {}
    TDateTime Wert;
};
struct TAbreiseZeit {
    explicit TAbreiseZeit(TDateTime aWert = 0) : Wert(aWert) {}
    TDateTime Wert;
};

// The per diem of local day aDay of the rotation by the airline's rules.
double CalcSpesenTag(TBaseUmlObj* aUml, bool aFirmenPauschale, TDateTime aDay);
// The statutory per diem of local day aDay from the absence time. Out: the
// absence counted, the country code of the rates and the airport they belong to.
double CalcAbwesenheitsSpesen(TBaseUmlObj* aUml, TDateTime aDay, TAnreiseZeit aAnreise, TAbreiseZeit aAbreise,
                              TDateTime& aDauer, QString& aLandCode, QString& aOrt);
// The per diem of one stretch of a day; aStunden are the hours already paid that day.
double CalcSpesenAbschnitt(const QString& aVon, const QString& aNach, bool aEuropa, bool aFirmenPauschale,
                           int& aStunden, TDateTime aDHEnde, TDateTime aDHBeginn, TDateTime aEnde, TDateTime aBeginn,
                           TDateTime aDay);
// The airport whose rates count for a shift's day.
QString FindSpesenOrt(TBaseSchicht* aSchicht, TDateTime aDay);
// The part of a leg on a day: its start (-1 when it does not touch the day), its
// end and its share of the day (days).
TDateTime GetSpesenBeginn(const TFlugbuchitem* aFlug, bool aAway, TDateTime aDay);
TDateTime GetSpesenEnde(const TFlugbuchitem* aFlug, bool aAway, TDateTime aDay);
TDateTime GetFlugAnteilAmTag(const TFlugbuchitem* aFlug, TDateTime aDay);
