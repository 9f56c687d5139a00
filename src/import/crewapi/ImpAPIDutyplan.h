#pragma once
// The duty plan of the crew API, saved as a JSON file, as imported duties.
//
// Every event of every roster day becomes one duty: its activity code gives
// the type, its places the airports, its ISO 8601 times the planned times
// (whole-day events and events without a start time, such as ground duties,
// cover their local day; without a day of its own such an event is skipped
// and counted), its details the flight number and
// deadhead sign, and its crew-list and landing-report links travel with it.
// Hotel stays and briefings are not duties of their own and are dropped, as is
// what the completion of imported duties refuses. A duty that cannot be
// stored as read (ImpFlugMangel: a flight without number or places, a place
// that is no code, control characters) is skipped and counted.

#include "APIDutyplan.h"
#include "ImportEinsatzplan.h"
#include "Importer.h"

#include <QString>
#include <memory>

class TImpAPIDutyplan : public IImporter {
public:
    TImpAPIDutyplan() = default;

    // A ".json" file that holds roster days.
    bool Erkennt(const QString& aFile) const override;
    // Reads the duties of the file into aResult, in document order; raises
    // EImportError when the file is no duty plan or a time is no ISO 8601 text.
    void Einlesen(const QString& aFile, TImportResult& aResult) override;
    // The same for a file's bytes held in memory; aName names them in errors.
    void EinlesenDaten(const QByteArray& aBytes, const QString& aName, TImportResult& aResult);

    // Reads the file and merges its duties into the logbook as the duty-plan
    // command does (SpeichereGelesen: only what lies in the plan's declared
    // period, the user told what was skipped). Afterwards
    // ImpEinsatzplan() lists the merged duties with their planned times and
    // links, for the caller to plan further requests; nothing is merged when
    // reading fails.
    void Import(const QString& aFile);
    TImportEinsatzplan* ImpEinsatzplan() const { return FImpEinsatzplan.get(); }

    // One event of day aTag (UTC, 00:00; 0 when the day has no date) as a duty,
    // before its completion.
    static std::unique_ptr<TImpFlug> NewEvent(const APIDutyplan::TEventsClass& aEvent, TDateTime aTag);
    // Completes the duty; false when it is to be dropped.
    static bool StoreEvent(TImpFlug& aFlug);

private:
    // aName names the file or download in errors.
    static void Lesen(const TAPIDutyplan& aPlan, const QString& aName, TImportResult& aResult);

    std::unique_ptr<TImportEinsatzplan> FImpEinsatzplan;
};
