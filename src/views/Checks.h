#pragma once
// The checks behind the start-page notices. Each one removes the notices of its
// category from HinweisListe and adds a fresh notice for every finding. The
// notices view model runs them when a TCheckMessage asks for them.
//
// Titles and details are fragments of the small HTML subset of the notice
// panels; values that come from imported files are escaped.

#include "DateTime.h"

#include <QString>
#include <functional>
#include <vector>

class TBaseSchicht;
class TUmlObj;
struct TLandungRow;

// One notice before it goes into the list.
struct TCheckFinding {
    QString Titel;
    QString Detail;
    QString Hint;
};

class TChecks {
public:
    TChecks() = delete;

    // " ist abgelaufen" for a due date before today, " läuft nächsten Monat ab"
    // when the due date moved back by one month lies before today; else empty.
    // A due date of 0 never yields a text.
    static QString TerminText(TDateTime aDatum, TDateTime aHeute);

    static void CheckTermine();
    static void CheckLandungen();
    static void CheckTailsigns();
    static void CheckGeburtstag();
    static void CheckEinsatz();
    static void CheckRequestTermine();

    // The landing notices of the rows (ordered by type and day): one per landing
    // group in the order the groups are first met, the A346 list, and "Gesamt"
    // for airlines that keep single lists. aFindMuster gives the type of a row
    // without one (day, registration).
    using TFindMuster = std::function<QString(TDateTime aTag, const QString& aKZ)>;
    static std::vector<TCheckFinding> Landungsfindings(const std::vector<TLandungRow>& aRows,
                                                       const TFindMuster& aFindMuster);

    // The due-date notices of the [Termine] settings for today.
    static std::vector<TCheckFinding> Terminfindings(TDateTime aHeute);

    // Title and detail of the duty notice of one shift; false when the shift has no entry.
    static bool EinsatzFinding(TUmlObj* aUml, TBaseSchicht* aSchicht, TDateTime aHeute, TCheckFinding& aFinding);
};
