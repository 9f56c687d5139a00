#pragma once
// The logbooks other programs keep in an Access database, as tables of rows
// (read by MdbDatei, or held in memory), and the rules that turn their rows
// into flights. Two layouts are known: the flight-book layout (table
// "tbl_FlugBuch" with the crews in "tbl_CrewList", linked by "FlugBuchID") and
// the LOG layout (table "LOG").

#include "FremdFlug.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// One row: field name -> value. Dates and times are TDateTime (double), yes/no
// fields bool, numbers int or double, texts QString; an empty field is absent
// or null.
using TFremdZeile = QHash<QString, QVariant>;

struct TFremdDatenbank {
    QStringList Tabellen;                       // every table of the file
    QHash<QString, QList<TFremdZeile>> Zeilen;  // rows of the tables read, by name as in Tabellen
};

enum class TFremdLayout { Keins, FlugBuch, LOG };

// The layout of a database: LOG when it has a table "LOG" (without regard to
// case), else the flight-book layout when it has "tbl_FlugBuch".
TFremdLayout FremdLayoutVon(const TFremdDatenbank& aDb);
// The tables a reader needs of a database with these tables.
QStringList FremdTabellen(const QStringList& aTabellen);

// The flights of the database in the order they are taken over: the
// flight-book layout in table order, each with its crew; the LOG layout by
// date and departure time. EImportError when the database has neither layout
// or a row has no day. Every row goes through FremdFlugPruefen: one whose day
// the logbook cannot hold, or whose departure or destination is given but no
// airport code, is left out; a ground duty there takes the home base.
std::vector<TFremdFlug> FremdFluege(const TFremdDatenbank& aDb);
// The same, adding the cause of each row left out to aUebersprungen ("mit
// Datum außerhalb 1950–2027", "ohne lesbaren Ort") and counting the ground
// duties that took the home base in aOrteErsetzt when given.
std::vector<TFremdFlug> FremdFluege(const TFremdDatenbank& aDb, QStringList& aUebersprungen,
                                    int* aOrteErsetzt = nullptr);
