#pragma once
// The logic of the profile page: staff number and names, the dated career
// ("Übernehmen" and deleting an entry, with the PIC questions and the rebuild
// that follow) and the colours of the twelve expiry dates. The page edits the
// settings and the current-profile variables directly.

#include "DateTime.h"

#include <QString>
#include <functional>

enum class TTerminFarbe { Leer, Abgelaufen, Bald, Normal };

enum class TKarriereTeil { Firma, Position, Muster };

class TProfilViewModel {
public:
    TProfilViewModel() = delete;

    // No date: struck out; before today: red; within the month before it: yellow.
    static TTerminFarbe TerminFarbe(TDateTime aDatum, TDateTime aHeute);
    // Left-padded with "0" to at least 7 characters, upper case; none stays none.
    static QString NormPkNr(const QString& aPkNr);
    // The text of an expiry field ("dd.mm.yyyy", blanks where nothing was typed)
    // read into aDatum: 0 for an empty field. False, aDatum untouched, for a
    // text that is no date (typed half or a day the month does not have).
    static bool TerminLesen(const QString& aText, TDateTime& aDatum);
    // Leaving a staff-number field: PKNr normalised; first and last name from the
    // crew table. A number the table does not hold keeps the names typed.
    static void PkNrVerlassen();

    // Rebuilds the rotations from GAktuell's earliest changed date; the page
    // installs the main view model's rebuild.
    using TRebuild = std::function<void()>;
    static void SetRebuild(TRebuild aRebuild);

    // "Übernehmen": the career entry of that part from aDatum, the settings
    // written, the PIC question for a captain, the rebuild from aDatum.
    static void Uebernehmen(TKarriereTeil aTeil, TDateTime aDatum);
    // Deletes the career entry with that key (the PIC question for a captain
    // entry first) and rebuilds from its date. False when there is no such entry.
    static bool LoescheKarriere(const QString& aKey);
};
