#pragma once
// Landing recency by aircraft type: the display type and the landing group of a
// type code, the window a group's three landings stay valid, and the record that
// keeps the three latest landing days of a type or group.

#include "DateTime.h"

#include <QString>

struct TFlugGes {
    QString Muster;       // display type or landing group; "Gesamt" for all types
    QString LDGMuster;    // landing group of the type
    TDateTime L90_1 = 0;  // latest landing day
    TDateTime L90_2 = 0;
    TDateTime L90_3 = 0;  // third-latest; 0 while there are fewer than three

    void Clear() { *this = TFlugGes(); }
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
