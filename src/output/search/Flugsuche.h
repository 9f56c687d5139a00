#pragma once
// The logbook search: finds entries by flight number, route, registration,
// aircraft type, deadhead legs, a missing type, a text in the comment, or a
// crew member's name or staff number. The query is built from the criteria
// (every typed value bound), run on the personal database, and the comment
// text filters the rows read.

#include "DateTime.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class TDataPriv;
class TFlugbuchitem;

struct TFlugsuchKriterien {
    QString FlugNr;
    QString Von;              // departure, exact
    QString Nach;             // destination, exact
    QString Volltext;         // text contained in the comment, in any case
    QString Crew;             // part of a surname, first name or staff number
    QString KZ;               // part of the registration
    QString Muster;           // part of the aircraft type
    bool DH = false;          // deadhead legs only
    bool MusterLeer = false;  // flights without aircraft type

    // Nothing to search for: no text and neither box ticked.
    bool Leer() const;
};

// The flight number as it is stored for a typed number: digits get leading
// zeros up to three places, a four-place number beginning with 0 loses that 0,
// and "LH" in front (7 -> LH007, 0400 -> LH400, 1234 -> LH1234); text beginning
// with a letter stays as it is.
QString SuchFlugNr(const QString& aText);

// The query of the criteria: its lines and its bound values.
struct TFlugsuchAbfrage {
    QStringList SQL;
    QList<QPair<QString, QVariant>> Params;
};
TFlugsuchAbfrage FlugsuchAbfrage(const TFlugsuchKriterien& aKriterien);

// One hit: the entry, and with a crew criterion the member's "Vorname Name".
struct TFlugsuchTreffer {
    std::unique_ptr<TFlugbuchitem> Flug;
    QString Crew;
};

// Runs the search; aGefunden (when set) hears the count after each hit. A
// failing query raises with the database's text.
std::vector<TFlugsuchTreffer> FlugSuchen(TDataPriv& aPriv, const TFlugsuchKriterien& aKriterien,
                                         const std::function<void(int)>& aGefunden = {});
