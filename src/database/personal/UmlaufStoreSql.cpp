#include "UmlaufStoreSql.h"

#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "ModelCrewlist.h"
#include "SqliteReader.h"

#include <QHash>

#include <algorithm>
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

// One flugbuch row, from TQuery or, with exactly the same values, straight from SQLite.
template <class TSource>
TUmlaufRow ReadUmlaufRowAus(const TSource& ds)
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

}  // namespace

TUmlaufRow ReadUmlaufRow(const TQuery& ds)
{
    return ReadUmlaufRowAus(ds);
}

TUmlaufRow ReadUmlaufRow(const TSqliteReader& ds)
{
    return ReadUmlaufRowAus(ds);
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

std::vector<std::vector<TFlugdatEintrag>> TSqlUmlaufStore::LoadFluegeBereiche(
    const std::vector<TFlugBereich>& aBereiche, bool& aHasTyp)
{
    std::vector<std::vector<TFlugdatEintrag>> result(aBereiche.size());
    // A range's bounds as LoadFluege binds them. SQLite compares the stored day
    // texts byte by byte, and so does this pass: a range takes exactly the rows
    // its own query would return, in the same order of day and leg.
    struct TBereich {
        QByteArray Von, Bis;
        TDateTime Stop = 0;
        size_t Index = 0;
        bool Fertig = false;  // a row after Stop was seen
    };
    std::vector<TBereich> bereiche;
    bereiche.reserve(aBereiche.size());
    // Rotations side by side share their days: each day's text is made once.
    QHash<double, QByteArray> texte;
    auto text = [&texte](TDateTime aTag) {
        const double tag = std::floor(aTag);
        auto it = texte.constFind(tag);
        if (it == texte.constEnd()) {
            const QVariant v = DateValue(tag);
            it = texte.insert(tag, v.isNull() ? QByteArray() : v.toString().toUtf8());
        }
        return *it;
    };
    QByteArray von, bis;  // of the whole pass
    for (size_t i = 0; i < aBereiche.size(); ++i) {
        TBereich r{text(aBereiche[i].Von), text(aBereiche[i].Bis), aBereiche[i].Stop, i};
        if (r.Von.isNull() || r.Bis.isNull())
            continue;  // a null bound matches no row
        if (von.isNull() || r.Von < von)
            von = r.Von;
        if (bis.isNull() || r.Bis > bis)
            bis = r.Bis;
        bereiche.push_back(std::move(r));
    }
    if (bereiche.empty())
        return result;
    std::stable_sort(bereiche.begin(), bereiche.end(),
                     [](const TBereich& a, const TBereich& b) { return a.Von < b.Von; });

    TDataPriv* priv = Priv();
    // Read straight from SQLite: the rows' values are the driver's, without its
    // conversion of every field.
    TSqliteReader q(priv->Connection(), QStringLiteral("SELECT * FROM flugdat WHERE (Tag >=:StartD) and (Tag <=:EndeD) "
                                                       "ORDER BY Tag, Leg"));
    q.Bind(QStringLiteral("StartD"), QString::fromUtf8(von));
    q.Bind(QStringLiteral("EndeD"), QString::fromUtf8(bis));
    // One pass; nothing is written while the rows are read.
    q.Open();
    aHasTyp = q.IndexOf(QStringLiteral("Typ")) >= 0;
    const int tagSpalte = q.Column(QStringLiteral("Tag"));
    size_t naechster = 0;
    std::vector<TBereich*> offen;  // ranges begun, not past their end
    for (; !q.Eof(); q.Next()) {
        // Every row here holds a day text (numbers and null do not pass the condition).
        const QVariant tagWert = q.Field(tagSpalte);
        const QByteArray tag = tagWert.toString().toUtf8();
        while (naechster < bereiche.size() && bereiche[naechster].Von <= tag)
            offen.push_back(&bereiche[naechster++]);
        const TDateTime tagDatum = ReadDate(tagWert);
        // Rows come by day text: a range past its end stays past it.
        std::erase_if(offen, [&](const TBereich* r) { return r->Fertig || r->Bis < tag; });
        for (TBereich* r : offen) {
            if (tagDatum > r->Stop) {
                r->Fertig = true;
                continue;
            }
            TFlugdatEintrag e;
            e.Tag = tagDatum;
            e.Flug = priv->ReadFlug(q);
            result[r->Index].push_back(std::move(e));
        }
    }
    return result;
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
