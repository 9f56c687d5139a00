#pragma once
// Landing recency by aircraft type: the display type and the landing group of a
// type code, the window a group's three landings stay valid, and the record that
// keeps the three latest landing days of a type or group.

#include "DateTime.h"

#include <QString>

struct TFlugGes {
    QString Muster;       // display type or landing group; "Gesamt" for all types
    QString LDGMuster;    // landing group of the type
    double Flug = 0;      // block minutes
    double Sim = 0;       // simulator minutes
    double Pic = 0;       // minutes as pilot in command
    double Nacht = 0;     // night minutes
    double M12 = 0;       // block minutes of the last 12 months
    int Ldg = 0;          // landings
    int LVO = 0;          // entries flown with the low-visibility flag
    int NLDG = 0;         // night landings
    int LDGM12 = 0;       // landings of the last 12 months
    int LDGT90 = 0;       // landings inside the recency window
    TDateTime L90_1 = 0;  // latest landing day
    TDateTime L90_2 = 0;
    TDateTime L90_3 = 0;  // third-latest; 0 while there are fewer than three
    int NVersaeumt = 0;   // kept for the layout of the totals; nothing counts it
    double Meilen = 0;    // summed great-circle distance in kilometres

    // Empties the type and every figure and landing day; the landing group and
    // the distance keep their values.
    void Clear();
};

// The statistics type of a code (A332 -> A330, 32A -> A321, ...); other codes unchanged.
QString GetStatMuster(const QString& aMuster);
// The landing group of a code (A319 -> A320, A346 -> "A340/346", ...); other codes unchanged.
QString GetLDGMuster(const QString& aMuster);
// The group keeps its own landing list: current airline LH or LCAG and the
// group "A330", "A346" or "A340/346".
bool IsEinzelLDGMuster(const QString& aLDGMuster);
// Days three landings keep the type current: 45 for CLH and for E190 and RJ85, else 90.
int GetLDGTage(const QString& aMuster);
// Puts the day into the three latest landing days; a day older than L90_3 is dropped.
void AddLDGDatum(TFlugGes& aGes, TDateTime aDatum);
// The day by which the next landing is due ("nächste LDG spätestens"): for a
// group with its own landing list the latest landing, else the third-latest,
// plus the window of the record's type; 0 when that landing is missing
// (the recency has lapsed, shown as "abgelaufen").
TDateTime NaechsteLDGSpaetestens(const TFlugGes& aGes);
