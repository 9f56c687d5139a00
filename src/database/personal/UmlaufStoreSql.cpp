#include "UmlaufStoreSql.h"

#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "ModelCrewlist.h"

#include <cmath>

using namespace tarv::db;

namespace {

// The key of a row as stored: whole seconds, date and time of day apart.
QVariant KeyDate(TDateTime d)
{
    return DateValue(std::floor(d));
}
QVariant KeyTime(TDateTime t)
{
    return TimeValue(t - std::floor(t));
}

}  // namespace

TUmlaufRow ReadUmlaufRow(const TQuery& ds)
{
    TUmlaufRow r;
    r.UmlNr = ds.AsString(QStringLiteral("UmlNr"));
    r.HasTyp = ds.HasField(QStringLiteral("Typ"));
    r.Typ = r.HasTyp ? ds.AsInteger(QStringLiteral("Typ")) : 1;
    r.Startdatum = ds.AsDate(QStringLiteral("Startdatum"));
    r.Startzeit = ds.AsTime(QStringLiteral("Startzeit"));
    r.EndDatum = ds.AsDate(QStringLiteral("EndDatum"));
    r.EndZeit = ds.AsTime(QStringLiteral("EndZeit"));
    r.RZ = static_cast<int>(ds.AsFloat(QStringLiteral("RZ")));
    r.BZWCOC = ds.AsFloat(QStringLiteral("BZWCOC"));
    r.BZWCOC2 = ds.AsFloat(QStringLiteral("BZWCOC2"));
    r.Legs = static_cast<int>(ds.AsFloat(QStringLiteral("Legs")));
    r.Tage = static_cast<int>(ds.AsFloat(QStringLiteral("Tage")));
    return r;
}

TSqlUmlaufStore::TSqlUmlaufStore(TDataPriv* aPriv, TDataCrew* aCrew) : FPriv(aPriv), FCrew(aCrew) {}

TSqlUmlaufStore::~TSqlUmlaufStore()
{
    DropLoad();
}

void TSqlUmlaufStore::DropLoad()
{
    QObject::disconnect(FLoadChanged);
    QObject::disconnect(FLoadGone);
    FLoad.reset();
    FLoadPriv = nullptr;
}

TDataPriv* TSqlUmlaufStore::Priv() const
{
    return FPriv ? FPriv : &RequireDataPriv();
}

bool TSqlUmlaufStore::FindUmlauf(TDateTime aStartdatum, TDateTime aStartzeit, TUmlaufRow& aRow)
{
    std::unique_ptr<TQuery> own;
    TQuery* q = FFind.get();
    if (!q) {
        own = Priv()->GetNewQry();
        q = own.get();
        q->Add(QStringLiteral("SELECT * FROM flugbuch"));
        q->Add(QStringLiteral("WHERE"));
        q->Add(QStringLiteral("(Startdatum = :Startdatum1) AND (Startzeit =:Startzeit1)"));
        q->Add(QStringLiteral("ORDER BY Startdatum, Startzeit, Enddatum"));
        if (FPriv)
            FFind = std::move(own);
    }
    q->ParamByName(QStringLiteral("Startdatum1"), KeyDate(aStartdatum));
    q->ParamByName(QStringLiteral("Startzeit1"), KeyTime(aStartzeit));
    q->Open();
    if (q->IsEmpty())
        return false;
    aRow = ReadUmlaufRow(*q);
    return true;
}

std::vector<TFlugdatEintrag> TSqlUmlaufStore::LoadFluege(TDateTime aVon, TDateTime aBis, bool& aHasTyp)
{
    TDataPriv* priv = Priv();
    if (FLoadPriv != priv) {
        // The duty plan asks for every rotation it shows: the statement is
        // prepared once, not once per rotation, and given up when the module
        // reconnects (a backup or restore) or goes.
        DropLoad();
        FLoadPriv = priv;
        FLoadChanged = QObject::connect(priv, &TDataPriv::ConnectionChanged, [this] { DropLoad(); });
        FLoadGone = QObject::connect(priv, &QObject::destroyed, [this] { DropLoad(); });
    }
    // Taken out while it runs: a call in between gets a statement of its own.
    std::unique_ptr<TQuery> q = std::move(FLoad);
    if (!q) {
        q = priv->GetNewQry();
        q->Add(QStringLiteral("SELECT * FROM flugdat"));
        q->Add(QStringLiteral("WHERE (Tag >=:StartD) and (Tag <=:EndeD)"));
        q->Add(QStringLiteral("ORDER BY Tag, Leg"));
    }
    q->ParamByName(QStringLiteral("StartD"), DateValue(std::floor(aVon)));
    q->ParamByName(QStringLiteral("EndeD"), DateValue(std::floor(aBis)));
    std::vector<TFlugdatEintrag> rows;
    try {
        // One pass; nothing is written while the rows are read.
        q->OpenForward();
        aHasTyp = q->HasField(QStringLiteral("Typ"));
        for (q->First(); !q->Eof(); q->Next()) {
            TFlugdatEintrag e;
            e.Tag = q->AsDate(QStringLiteral("Tag"));
            e.Flug = priv->ReadFlug(*q);
            rows.push_back(std::move(e));
        }
        q->Close();
    } catch (...) {
        DropLoad();
        throw;
    }
    // Kept unless the connection changed meanwhile.
    if (FLoadPriv == priv && !FLoad)
        FLoad = std::move(q);
    return rows;
}

bool TSqlUmlaufStore::InsertUmlauf(const TUmlaufRow& aRow)
{
    TUmlaufRow existing;
    if (FindUmlauf(aRow.Startdatum, aRow.Startzeit, existing))
        return false;
    StoreUmlauf(aRow);
    return true;
}

void TSqlUmlaufStore::StoreUmlauf(const TUmlaufRow& aRow)
{
    std::unique_ptr<TInsertQuery> own;
    TInsertQuery* ins = FInsert.get();
    if (!ins) {
        own = std::make_unique<TInsertQuery>(
            Priv()->Connection(), QStringLiteral("flugbuch"),
            QStringList{QStringLiteral("Startdatum"), QStringLiteral("Startzeit"), QStringLiteral("UmlNr"),
                        QStringLiteral("EndDatum"), QStringLiteral("EndZeit"), QStringLiteral("Typ"),
                        QStringLiteral("Legs"), QStringLiteral("Tage"), QStringLiteral("BZWCOC"),
                        QStringLiteral("BZWCOC2")});
        ins = own.get();
        if (FPriv)
            FInsert = std::move(own);
    }
    ins->Insert({KeyDate(aRow.Startdatum), KeyTime(aRow.Startzeit), aRow.UmlNr, KeyDate(aRow.EndDatum),
                 KeyTime(aRow.EndZeit), aRow.Typ, aRow.Legs, aRow.Tage, aRow.BZWCOC, aRow.BZWCOC2});
}

std::unique_ptr<TCrewList> TSqlUmlaufStore::MonthCrewlist(const TFlugbuchitem* aVorFlug, const TFlugbuchitem* aFlug,
                                                          const TFlugbuchitem* aNachFlug)
{
    TDataCrew* crew = FCrew ? FCrew : DataCrew;
    if (!crew)
        return std::make_unique<TCrewList>();
    return crew->GetMonthCrewlist(aVorFlug, aFlug, aNachFlug);
}
