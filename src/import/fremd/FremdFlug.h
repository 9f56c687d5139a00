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

// Why a row of another program is not taken over.
enum class TFremdMangel { Keiner, Datum, Ort };

// The rules every reader of foreign flights runs a row through, in this order:
// a day the logbook cannot hold (IstImportTag) leaves the row out; a ground
// duty at a place that is no airport code takes the home base of its day
// instead (OrtAufHeimatbasis), counted in aOrteErsetzt when given; a row whose
// departure or destination is then given but no code (IstOrtCode) is left out,
// with that place in aOrt when given.
TFremdMangel FremdFlugPruefen(TFremdFlug& aFlug, int* aOrteErsetzt = nullptr, QString* aOrt = nullptr);
