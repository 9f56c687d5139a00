#pragma once
// The calendar export: the rotations of a period become calendar entries.
//
// TCustomExport decides which entries a rotation yields and writes their
// subjects, bodies and times; a target derives from it and stores each entry
// (SaveIt), and starts and ends the run. Loeschen changes nothing yet: a
// calendar target collects the earlier entries of the period there and deletes
// them in Disconnect, after the new ones are written, so that a run failing
// half-way leaves the old entries in place (a file target is replaced whole).
// Calling order: SetParameter, Connect, Loeschen, ExportIt per rotation and
// birthday, Save, Disconnect. Nothing is caught here: a failing look-up or
// target ends the run and reaches the caller.

#include "DateTime.h"
#include "ModelBaseTime.h"

#include <QString>
#include <functional>
#include <memory>

class TFlugbuchitem;
class TCrewList;
class TUmlObj;
class TUmlaufList;
class TBaseSchicht;

// The parameters of one run.
struct TExportParam {
    TDateTime von = 0;  // first day of the period (local date)
    TDateTime bis = 0;  // last day of the period, included
    QString fname;      // output file name of the file targets
};

// Progress lines of the engine and the targets.
using TInform = std::function<void(const QString&)>;

// One calendar entry; filled again and again for all entries of one rotation.
// The span is read and written in home-base local time.
class TExportItem : public TBasetime {
public:
    TExportItem() = default;
    // The item of a rotation: its kind, its times and the rotation itself.
    explicit TExportItem(TUmlObj* aUml);
    // Gives Flug its crew list from the crews preloaded for its month; Flug
    // owns the list.
    void SetCrew(const TFlugbuchitem* aVorher, const TFlugbuchitem* aNachher);
    // Local start and end, each as a whole local date-time.
    void SetLT(TDateTime aStart, TDateTime aEnde);

    int typ = 0;
    QString asubject;
    QString aBody;  // lines end with CR LF
    TFlugbuchitem* Flug = nullptr;
    TUmlObj* UmlObj = nullptr;
    TCrewList* Crewlist = nullptr;
    TBaseSchicht* schicht = nullptr;
};

// What the engine reads beside the logbook: exchange rates and the layover
// store. The default reads the common database; tests give their own.
class IExportQuellen {
public:
    virtual ~IExportQuellen() = default;
    // The newest rate of the airport's country: its currency code and its two
    // texts (empty when the rate is not valid).
    virtual void Wechselkurs(const QString& aIATA, QString& aCode, QString& aEuroText, QString& aWaehrText) = 0;
    // Plain texts of the layover store; empty when it has none.
    virtual QString Hotel(const QString& aIATA) = 0;
    virtual QString Einreise(const QString& aIATA) = 0;
    virtual QString Ausreise(const QString& aIATA) = 0;
};
// The common database's rates and layover store.
IExportQuellen& DefaultExportQuellen();

class TCustomExport {
public:
    TCustomExport();
    virtual ~TCustomExport();
    TCustomExport(const TCustomExport&) = delete;
    TCustomExport& operator=(const TCustomExport&) = delete;

    void SetOnInfo(TInform aInfo) { FOnInfo = std::move(aInfo); }
    void SetQuellen(IExportQuellen* aQuellen) { FQuellen = aQuellen; }

    virtual void SetParameter(const TExportParam& aParam) { FParam = aParam; }
    virtual void Connect();
    virtual void Loeschen() {}
    virtual void ExportIt(TExportItem& aItem);
    virtual void ExportGeburtstag(TExportItem& aItem);
    virtual void ExportGanztag(TExportItem& aItem);
    virtual void ExportEinzel(TExportItem& aItem);
    virtual void ExportSchicht(TExportItem& aItem);
    // Stores one finished entry in the target.
    virtual void SaveIt(TExportItem& aItem) = 0;
    virtual void Save() {}
    virtual void Disconnect();
    // The file the run writes (after SetParameter); empty for a calendar target.
    virtual QString ZielDatei() const { return {}; }

    void Info(const QString& aText) const;
    void ExportBriefing(TExportItem& aItem);
    void ExportLayover(TExportItem& aItem);
    // Exit rules before every shift but the first (aIndex > 0), entry rules
    // after every shift.
    void ExportEinAusreise(TExportItem& aItem, int aIndex);
    void ExportHotel(TExportItem& aItem);
    void ExportWaehrung(TExportItem& aItem);

    const TExportParam& Param() const { return FParam; }

    // ExportIt for each rotation of the list in its order (each that aWahl
    // takes; every one without aWahl). The entries are read for a batch of
    // rotations in one pass of the store and let go once the batch is
    // exported; the layover store and the exchange rates are asked once per
    // airport for the whole list. With a crew range [aCrewVon, aCrewBis) the
    // crews are preloaded for each batch: the days of its entries within that
    // range, so that each entry finds the crew a preload of the whole range
    // would give it.
    void ExportUmlaeufe(const TUmlaufList& aListe, const std::function<bool(const TUmlObj&)>& aWahl = {},
                        TDateTime aCrewVon = 0, TDateTime aCrewBis = 0);

protected:
    IExportQuellen& Quellen() const;

    TInform FOnInfo;
    TExportParam FParam;

private:
    IExportQuellen* FQuellen = nullptr;
};

// The caption of an entry type (duty types 1 to 16, extra entries 20 to 25).
QString ExportTypCaption(int aTyp);

// Runs a whole export of the period into aTarget: the rotations whose start or
// end date lies in the period, then one entry per birthday day (when the
// setting asks for birthdays). Errors of the target reach the caller.
void ExportZeitraum(TCustomExport& aTarget, const TExportParam& aParam, const TInform& aInfo);
