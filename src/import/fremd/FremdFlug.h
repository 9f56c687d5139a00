#pragma once
// One flight or duty as a foreign logbook or a spreadsheet of flights gives
// it, already in the logbook's terms (duty type, flags, comment), but not yet
// placed: legs, whole days and the profile are the writer's.

#include "DateTime.h"

#include <QString>
#include <vector>

struct TFremdCrew {
    QString PkNr;
    QString Vorname;
    QString Name;
    QString Fkt;
};

struct TFremdFlug {
    int Zeile = 0;        // row of the source, from 1, for messages
    TDateTime Datum = 0;  // the day (UTC start date and shift date)
    TDateTime Ab = 0;     // UTC departure time of day
    TDateTime An = 0;     // UTC arrival time of day (before Ab: the next day)
    int Typ = 1;          // duty type
    QString FlugNr;
    QString Von;
    QString Nach;
    QString KZ;      // registration
    QString Muster;  // aircraft type as the source writes it
    QString Bemerkung;
    bool DH = false;
    bool LVO = false;
    int Gelandet = 0;
    int PIC = 0;  // minutes as pilot in command
    // The crew of the flight as the source lists it; only with MitCrew are the
    // flight's crew rows written.
    bool MitCrew = false;
    std::vector<TFremdCrew> Crew;
};
