/*
 * Builds and keeps the briefing list. Load reads each briefing airport through one joined query
 * into a TLOA, and AddLoa takes ownership of it and adds a line. SortList and refresh rebuild the
 * sorted, filtered lines and the letter tabs from FAll, so the filter type and key must be set
 * before refresh. GLOAList is the one shared list; LoadLOAList replaces it only when it is null or
 * marked stale, and FreeLOAList deletes it and clears the stale flag.
 */
#include "LOAList.h"

#include "DMComm.h"
#include "DataAccess.h"
#include "InstallPoint.h"

#include <algorithm>

using namespace tarv::db;

TLOAList* GLOAList = nullptr;

namespace {

// A function-local flag, so it is initialised on first use; MarkLOAListStale sets it, and only
// FreeLOAList clears it, which LoadLOAList calls after loading a replacement.
bool& Stale()
{
    static bool stale = false;
    return stale;
}

}  // namespace

const QStringList& TLOAList::LOASortKeys()
{
    static const QStringList keys{QStringLiteral("AIRPKurz"), QStringLiteral("AIRPLang"), QStringLiteral("Name"),
                                  QStringLiteral("QUALI")};
    return keys;
}

void TLOAList::Load(const QSqlDatabase& aDb)
{
    TQuery q(aDb);
    q.Add(QStringLiteral("SELECT loalh.*, airports.AIRPKurz AS AirpIATA, airports.Name, airports.Lat, airports.Lon,"))
        .Add(QStringLiteral("airports.Status FROM airports, loalh"))
        .Add(QStringLiteral("WHERE (airports.Status = :pStatus) AND (airports.AIRPLang = loalh.AIRPLang)"));
    q.ParamByName(QStringLiteral("pStatus"), 1);
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        auto loa = std::make_unique<TLOA>();
        loa->LoadLOA(q);
        // The record's own IATA code wins; the code from the airports table fills it only when the
        // record has none.
        if (loa->Kurz.isEmpty())
            loa->Kurz = q.AsString(QStringLiteral("AirpIATA"));
        AddLoa(std::move(loa));
    }
    // fkey starts empty on a new list, so this sort always differs from it and runs refresh, which
    // also builds the letter tabs.
    SortList(QStringLiteral("AIRPKurz"));
}

void TLOAList::AddLoa(std::unique_ptr<TLOA> aLoa)
{
    TLOA* loa = aLoa.get();
    FAll.push_back(std::move(aLoa));
    const QString key = GetKey(*loa);
    if (!key.isEmpty())
        FLines.append({key, loa});
}

bool TLOAList::FilterOk(const TLOA& aLoa) const
{
    if (ftype.isEmpty())
        return true;
    // With the filter type missing from the type table, the preset index falls outside the class
    // string, the letter is empty, and the record is filtered out.
    const QString q = aLoa.Getqualification(aLoa.PresetIdx());
    return !q.isEmpty() && q != QLatin1String(" ");
}

QString TLOAList::GetKey(const TLOA& aLoa) const
{
    if (fkey == QLatin1String("AIRPLang"))
        return aLoa.Lang;
    if (fkey == QLatin1String("Name"))
        return aLoa.fName;
    // Example: letter "A" and IATA "FRA" give "A-FRA"; without a letter the key is "-FRA", which
    // is still not empty, so the record keeps its line.
    if (fkey == QLatin1String("QUALI"))
        return aLoa.Getqualification(aLoa.PresetIdx()) + QLatin1Char('-') + aLoa.Kurz;
    return aLoa.Kurz;
}

void TLOAList::refresh()
{
    FLines.clear();
    for (const auto& loa : FAll) {
        // Every record gets the filter type first, because FilterOk and GetKey both read its
        // preset index.
        loa->SetPresetAirType(ftype);
        if (!FilterOk(*loa))
            continue;
        const QString key = GetKey(*loa);
        if (!key.isEmpty())
            FLines.append({key, loa.get()});
    }
    // Stable and case-insensitive: records with equal keys keep their load order.
    std::stable_sort(FLines.begin(), FLines.end(), [](const TLine& a, const TLine& b) {
        return QString::compare(a.Text, b.Text, Qt::CaseInsensitive) < 0;
    });
    BuildShortCutList();
}

void TLOAList::BuildShortCutList()
{
    FShortCutList.clear();
    QString last;
    for (const auto& loa : FAll) {
        const QString first = GetKey(*loa).left(1);
        if (first != last)
            FShortCutList << first;
        last = first;
    }
}

bool TLOAList::SortList(const QString& aKey)
{
    if (aKey == fkey)
        return false;
    fkey = aKey;
    refresh();
    return true;
}

TLOAList* LoadLOAList(const QSqlDatabase& aDb)
{
    // The new list is fully loaded before the old one is freed; if Load raises, the old list stays
    // in place and the unique_ptr frees the partial one.
    if (GLOAList && !Stale())
        return GLOAList;
    auto list = std::make_unique<TLOAList>();
    list->Load(aDb);
    FreeLOAList();
    GLOAList = list.release();
    return GLOAList;
}

TLOAList* LoadLOAList()
{
    if (GLOAList && !Stale())
        return GLOAList;
    RequireInstalled(Datacom != nullptr, "Datacom");
    return LoadLOAList(Datacom->Connection());
}

void MarkLOAListStale()
{
    Stale() = true;
}

bool LOAListStale()
{
    return Stale();
}

void FreeLOAList()
{
    delete GLOAList;
    GLOAList = nullptr;
    Stale() = false;
}
