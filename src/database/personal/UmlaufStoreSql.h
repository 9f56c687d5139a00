#pragma once
// Rotations in the personal database: rows of table flugbuch, keyed by their
// start date and UTC start time in the stored form, and their entries from the
// logbook rows of table flugdat.

#include "ModelBaseUmlauf.h"

#include <QObject>
#include <memory>

class TDataPriv;
class TDataCrew;

namespace tarv::db {
class TQuery;
class TInsertQuery;
class TSqliteReader;
}  // namespace tarv::db

// The rotation row at the query's current row.
TUmlaufRow ReadUmlaufRow(const tarv::db::TQuery& ds);
TUmlaufRow ReadUmlaufRow(const tarv::db::TSqliteReader& ds);

class TSqlUmlaufStore : public IUmlaufStore {
public:
    // The modules to use; nullptr uses the program's modules (DataPriv,
    // DataCrew) as they stand at the time of each call. A store on a given
    // module prepares its statements once and keeps them while it lives.
    explicit TSqlUmlaufStore(TDataPriv* aPriv = nullptr, TDataCrew* aCrew = nullptr);
    ~TSqlUmlaufStore() override;

    bool FindUmlauf(TDateTime aStartdatum, TDateTime aStartzeit, TUmlaufRow& aRow) override;
    std::vector<TFlugdatEintrag> LoadFluege(TDateTime aVon, TDateTime aBis, bool& aHasTyp) override;
    // One query over all ranges; a row is read into an entry only for the ranges
    // that take it, so the rows between rotations and after a range's Stop are
    // not turned into entries.
    std::vector<std::vector<TFlugdatEintrag>> LoadFluegeBereiche(const std::vector<TFlugBereich>& aBereiche,
                                                                 bool& aHasTyp) override;
    bool InsertUmlauf(const TUmlaufRow& aRow) override;
    // Inserts the row without looking for one at its start first (the caller did).
    void StoreUmlauf(const TUmlaufRow& aRow);
    std::unique_ptr<TCrewList> MonthCrewlist(const TFlugbuchitem* aVorFlug, const TFlugbuchitem* aFlug,
                                             const TFlugbuchitem* aNachFlug) override;

private:
    TDataPriv* Priv() const;
    TDataPriv* FPriv;
    TDataCrew* FCrew;
    std::unique_ptr<tarv::db::TQuery> FFind;          // kept only with a given module
    std::unique_ptr<tarv::db::TInsertQuery> FInsert;  // the same
    // The entries of a rotation's days, read once per rotation shown: kept for
    // the module it was prepared on until that module's connection changes.
    std::unique_ptr<tarv::db::TQuery> FLoad;
    TDataPriv* FLoadPriv = nullptr;
    QMetaObject::Connection FLoadChanged, FLoadGone;
    void DropLoad();
};
