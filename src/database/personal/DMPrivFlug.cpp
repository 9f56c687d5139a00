// Logbook rows of the personal database: one row of flugdat per logbook entry,
// keyed by its day (Tag) and its order within that day (Leg).
//
// Stored form: Tag is a flight's shift date or the local start date of any other
// entry; Ab, An, IstAb and IstAn are UTC times of day whose dates follow from Tag.

#include "DMPriv.h"

#include "DbSavepoint.h"
#include "SqliteReader.h"

#include "DataCrew.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ModelAktuell.h"
#include "ModelCrewlist.h"
#include "ModelLLEG.h"
#include "ModelProfil.h"

#include <optional>
#include <vector>

using namespace tarv::db;

QString EntryFlugNr(const QString& aFlugNr)
{
    TEinsatz e;
    e.SetFlugNr(aFlugNr);
    return e.FlugNr();
}

namespace {

// Every stored rows' entries of a query, each normalised against the one before.
std::vector<std::unique_ptr<TFlugbuchitem>> ReadChained(const TDataPriv& priv, TQuery& qry)
{
    std::vector<std::unique_ptr<TFlugbuchitem>> items;
    for (qry.First(); !qry.Eof(); qry.Next()) {
        auto f = priv.ReadFlug(qry);
        f->ZeitenKorrigieren(items.empty() ? nullptr : items.back().get());
        items.push_back(std::move(f));
    }
    return items;
}

}  // namespace

TDateTime TDataPriv::KeyTag(const TFlugbuchitem& aFlug)
{
    // A flight without shift date counts under its UTC start date, as placing it does.
    if (aFlug.Typ == DutyType::Flug)
        return aFlug.SchichtDatum() != 0 ? DateOf(aFlug.SchichtDatum()) : aFlug.Plan()->UTCStartdatum();
    return aFlug.Plan()->LTStartdatum();
}

// ---- reading -------------------------------------------------------------------------

namespace {

// One logbook row, from TQuery or, with exactly the same values, straight from
// SQLite, into an entry as a new one is.
template <class TSource>
void ReadFlugIn(const TSource& ds, TFlugbuchitem* f)
{
    f->Typ = ds.AsInteger(QStringLiteral("Typ"));
    const TDateTime tag = ds.AsDate(QStringLiteral("Tag"));
    const TDateTime ab = ds.AsTime(QStringLiteral("Ab"));
    const TDateTime an = ds.AsTime(QStringLiteral("An"));
    f->SetSchichtDatum(tag);

    // A flight's day is its shift date and its times follow it. Every other entry
    // is stored under its local start date: a start between local midnight and
    // the UTC offset lies on the UTC day before.
    TDateTime startDatum = tag;
    if (f->Typ != DutyType::Flug && tag > 0 && DateOf(UTCToLT(tag + ab)) > tag)
        startDatum = tag - 1;
    f->Plan()->SetUTCStartdatum(startDatum);

    f->SetLeg(ds.AsInteger(QStringLiteral("Leg")));
    f->umlnr = ds.AsString(QStringLiteral("UmlNr"));
    f->Bez = ds.AsString(QStringLiteral("Bez"));
    f->SetFlugNr(ds.AsString(QStringLiteral("Flugnr")));
    f->SetVon(ds.AsString(QStringLiteral("Von")));
    f->SetNach(ds.AsString(QStringLiteral("Nach")));
    f->Plan()->SetUTCStartzeit(ab);
    f->Plan()->SetUTCEndzeit(an);
    f->DH = ds.AsBoolean(QStringLiteral("DH"));

    f->Layover = f->Bez.contains(QLatin1String("LAY"));
    f->StandbyAirport = IsLHorLCAG() && f->FlugNr().contains(QLatin1String("SB"));

    f->IstOhneAb = false;
    if (!f->isGanzerTag()) {
        const TDateTime istAb = ds.AsTime(QStringLiteral("IstAb"));
        const TDateTime istAn = ds.AsTime(QStringLiteral("IstAn"));
        const auto leer = [](const QVariant& v) { return v.isNull() || ReadString(v).trimmed().isEmpty(); };
        // A landing stored without its take-off (IstAb empty) stays without one.
        if (istAb == 0 && leer(ds.Field(QStringLiteral("IstAb"))) &&
            (istAn > 0 || !leer(ds.Field(QStringLiteral("IstAn"))))) {
            f->SetIstZeiten(f->Plan()->UTCStartdatum(), std::nullopt, istAn);
        } else if (istAb > 0 && istAn == 0 && leer(ds.Field(QStringLiteral("IstAn")))) {
            // A take-off stored without its landing (IstAn empty) stays without
            // one, as the program stores it: no block time up to midnight.
            f->SetIstZeiten(f->Plan()->UTCStartdatum(), istAb, istAb);
        } else if (istAb > 0 || istAn > 0) {
            const TDateTime d = f->Plan()->UTCStartdatum();
            f->Ist()->SetUTCStartdatum(d);
            f->Ist()->SetUTCEnddatum(d);
            f->Ist()->SetUTCStartzeit(istAb);
            f->Ist()->SetUTCEndzeit(istAn);
        }
    }

    f->Muster = ds.AsString(QStringLiteral("Muster"));
    f->KZ = ds.AsString(QStringLiteral("KZ"));
    f->Gelandet = ds.AsInteger(QStringLiteral("Gelandet"));
    f->LVO = ds.AsBoolean(QStringLiteral("LVO"));
    f->Spesen = ds.AsString(QStringLiteral("Spesen"));
    // Comments of older installations may be Windows-1252 bytes.
    const QVariant bemerkung = ds.Field(QStringLiteral("Bemerkung"));
    f->Bemerkung = bemerkung.typeId() == QMetaType::QByteArray ? BemerkungFromBytes(bemerkung.toByteArray())
                                                               : ReadString(bemerkung);
    f->PIC = f->DH ? 0 : ds.AsInteger(QStringLiteral("PIC"));

    if (f->Muster.isEmpty()) {
        f->FindMuster();
        if (f->Muster.isEmpty() && ::DataCrew)
            ::DataCrew->CheckCrewVorhanden(f);
    }

    // A flight stored with its actual times only.
    if (f->Plan()->UTCStartzeit() == 0 && f->Plan()->UTCEndzeit() == 0 && f->Typ == DutyType::Flug &&
        f->Ist()->UTCStart() > 0)
        f->Plan()->Assign(f->Ist());

    if (f->Typ == DutyType::Sim || f->Typ == DutyType::Ausbildung)
        f->StandbyAirport = false;
}

template <class TSource>
std::unique_ptr<TFlugbuchitem> ReadFlugAus(const TSource& ds)
{
    auto f = std::make_unique<TFlugbuchitem>();
    ReadFlugIn(ds, f.get());
    return f;
}

}  // namespace

std::unique_ptr<TFlugbuchitem> TDataPriv::ReadFlug(const TQuery& ds) const
{
    return ReadFlugAus(ds);
}

std::unique_ptr<TFlugbuchitem> TDataPriv::ReadFlug(const TSqliteReader& ds) const
{
    return ReadFlugAus(ds);
}

void TDataPriv::ReadFlug(const TSqliteReader& ds, TFlugbuchitem& aFlug, const TFlugbuchitem& aNeu) const
{
    // The values of TFlugbuchitem::Assign without the booking, which is made
    // anew from the comment whenever it is asked for.
    aFlug.TFlug::Assign(&aNeu);
    aFlug.umlnr = aNeu.umlnr;
    aFlug.Muster = aNeu.Muster;
    aFlug.KZ = aNeu.KZ;
    aFlug.Gelandet = aNeu.Gelandet;
    aFlug.LVO = aNeu.LVO;
    aFlug.Typ = aNeu.Typ;
    aFlug.PIC = aNeu.PIC;
    aFlug.AC = aNeu.AC;
    aFlug.Spesen = aNeu.Spesen;
    aFlug.Bemerkung = aNeu.Bemerkung;
    aFlug.Schaetzen = aNeu.Schaetzen;
    aFlug.SetCrewListe(nullptr);
    ReadFlugIn(ds, &aFlug);
}

// ---- saving --------------------------------------------------------------------------

bool TDataPriv::SaveFlug(TFlugbuchitem* aFlug)
{
    if (!aFlug || aFlug->Leg() < 0)
        return false;
    const TDateTime tag = KeyTag(*aFlug);
    // A row written on its own, not within a caller's transaction (a landing
    // report, a booking, a delay, an entry of the event dialog): the day the
    // rebuild starts from is kept with it, as a month save keeps it.
    const bool allein = !InTransaction(Connection());
    std::optional<TSavepoint> sp;
    try {
        if (allein)
            sp.emplace(Connection(), QStringLiteral("saveflug"));
        UpsertRow(Connection(), QStringLiteral("flugdat"),
                  {{QStringLiteral("Tag"), DateValue(tag)}, {QStringLiteral("Leg"), aFlug->Leg()}},
                  {{QStringLiteral("UmlNr"), aFlug->umlnr},
                   {QStringLiteral("Bez"), aFlug->Bez},
                   {QStringLiteral("Flugnr"), aFlug->FlugNr()},
                   {QStringLiteral("Von"), aFlug->Von()},
                   {QStringLiteral("Nach"), aFlug->Nach()},
                   {QStringLiteral("Ab"), TimeValue(aFlug->Plan()->UTCStartzeit())},
                   {QStringLiteral("An"), TimeValue(aFlug->Plan()->UTCEndzeit())},
                   // A landing without its take-off: the take-off stays empty.
                   {QStringLiteral("IstAb"), aFlug->OhneStartzeit() ? QVariant(QMetaType(QMetaType::QString))
                                                                    : TimeValue(aFlug->Ist()->UTCStartzeit())},
                   {QStringLiteral("IstAn"), TimeValue(aFlug->Ist()->UTCEndzeit())},
                   {QStringLiteral("DH"), BoolValue(aFlug->DH)},
                   {QStringLiteral("Muster"), aFlug->Muster},
                   {QStringLiteral("KZ"), aFlug->KZ},
                   {QStringLiteral("Gelandet"), aFlug->Gelandet},
                   {QStringLiteral("LVO"), BoolValue(aFlug->LVO)},
                   {QStringLiteral("Spesen"), aFlug->Spesen},
                   {QStringLiteral("Typ"), aFlug->Typ},
                   {QStringLiteral("Bemerkung"), aFlug->Bemerkung},
                   {QStringLiteral("PIC"), aFlug->PIC}});
        if (sp) {
            MerkeRebuildAb(tag);
            sp->Release();
        }
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("Eintrag %1 vom %2 wurde nicht geschrieben.\n%3")
                                 .arg(aFlug->FlugNr(), DateToStr(tag), e.Message()));
    }
    GAktuell().MarkModified(tag);
    return true;
}

int TDataPriv::EintraegeAnTagen(const QList<TDateTime>& aTage)
{
    QList<TDateTime> tage;
    for (TDateTime t : aTage)
        if (!tage.contains(DateOf(t)))
            tage << DateOf(t);
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("SELECT count(*) AS n FROM flugdat WHERE Tag = :ptag"));
    int n = 0;
    for (TDateTime t : tage) {
        qry->ParamByName(QStringLiteral("ptag"), DateValue(t));
        qry->Open();
        n += qry->AsInteger(QStringLiteral("n"));
        qry->Close();
    }
    return n;
}

bool TDataPriv::AbgleichFlug(TFlugbuchitem* aFlug, std::unique_ptr<TFlugbuchitem>* aBehalten)
{
    if (aBehalten)
        aBehalten->reset();
    if (!aFlug || aFlug->Leg() < 0)
        return false;
    const TDateTime tag = KeyTag(*aFlug);
    QSqlDatabase db = Connection();
    TSavepoint sp(db, "abgleichflug");

    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select * from flugdat"));
    qry->Add(QStringLiteral("where (Tag = :ptag) and (Leg = :pleg)"));
    qry->ParamByName(QStringLiteral("ptag"), DateValue(tag));
    qry->ParamByName(QStringLiteral("pleg"), aFlug->Leg());
    qry->Open();
    const bool neu = qry->IsEmpty();
    std::unique_ptr<TFlugbuchitem> stored = neu ? std::make_unique<TFlugbuchitem>() : ReadFlug(*qry);
    qry->Close();

    // What the user entered by hand stays; the row keeps all its values.
    if (!stored->isManuellBearbeitet()) {
        TFieldValues values{{QStringLiteral("UmlNr"), aFlug->umlnr},
                            {QStringLiteral("Bez"), aFlug->Bez},
                            {QStringLiteral("Flugnr"), aFlug->FlugNr()},
                            {QStringLiteral("Von"), aFlug->Von()},
                            {QStringLiteral("Nach"), aFlug->Nach()},
                            {QStringLiteral("Ab"), TimeValue(aFlug->Plan()->UTCStartzeit())},
                            {QStringLiteral("An"), TimeValue(aFlug->Plan()->UTCEndzeit())},
                            {QStringLiteral("DH"), BoolValue(aFlug->DH)},
                            {QStringLiteral("Muster"), aFlug->Muster},
                            {QStringLiteral("Typ"), aFlug->Typ}};
        if (aFlug->PIC > 0)
            values.append({QStringLiteral("PIC"), aFlug->PIC});
        // The imported tagged parts replace the stored ones; the user's own text stays.
        const QString freiText = stored->OnlyBemerkung();
        stored->Bemerkung = aFlug->Bemerkung;
        if (!freiText.isEmpty())
            stored->SetOnlyBemerkung(freiText);
        if (!stored->Bemerkung.isEmpty())
            values.append({QStringLiteral("Bemerkung"), stored->Bemerkung});
        const TFieldValues keys{{QStringLiteral("Tag"), DateValue(tag)}, {QStringLiteral("Leg"), aFlug->Leg()}};
        // The read above told whether the keyed row is there: it is updated or
        // inserted without asking again (a day without date is matched by the upsert).
        if (!neu)
            UpdateRows(db, QStringLiteral("flugdat"), values, keys);
        else if (!keys.first().second.isNull())
            InsertRow(db, QStringLiteral("flugdat"), keys + values);
        else
            UpsertRow(db, QStringLiteral("flugdat"), keys, values);
    }
    sp.Release();
    GAktuell().MarkModified(aFlug->SchichtDatum());
    GAktuell().MarkModified(tag);
    if (aBehalten && !neu && stored->isManuellBearbeitet())
        *aBehalten = std::move(stored);
    return true;
}

// ---- placing a new entry ---------------------------------------------------------------

int TDataPriv::GetSetTagLeg(TFlugbuchitem* aFlug, bool aNeben)
{
    if (!aFlug)
        return -1;
    if (aFlug->isGanzerTag()) {
        aFlug->SetLeg(0);
        return 0;
    }
    aFlug->SetLeg(-1);
    if (aFlug->SchichtDatum() == 0)
        aFlug->SetSchichtDatum(aFlug->Plan()->UTCStartdatum());
    // The day the entry will be saved under, so that its leg is counted among the
    // rows it will stand beside.
    const TDateTime tag = KeyTag(*aFlug);
    const TDateTime t = aFlug->Plan()->UTCStart();

    QSqlDatabase db = Connection();
    TSavepoint sp(db, "gettagleg");
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select * from flugdat"));
    qry->Add(QStringLiteral("where Tag = :pTag"));
    qry->Add(QStringLiteral("order by Tag, Leg"));
    qry->ParamByName(QStringLiteral("pTag"), DateValue(tag));
    qry->Open();

    // The stored legs; the entries normalised in their order, so that a leg after
    // UTC midnight compares with its real start.
    std::vector<int> legs;
    for (qry->First(); !qry->Eof(); qry->Next())
        legs.push_back(qry->AsInteger(QStringLiteral("Leg")));
    const auto items = ReadChained(*this, *qry);
    qry->Close();

    int neuLeg = -1;
    int n = 1;
    int hoechstes = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        hoechstes = std::max(hoechstes, legs[i]);
        const TDateTime start = items[i]->Plan()->UTCStart();
        if (GleicheZeit(start, t) && !aNeben) {
            // The entry replaces that row; nothing moves.
            sp.Release();
            aFlug->SetLeg(legs[i]);
            return legs[i];
        }
        if (start < t || GleicheZeit(start, t)) {
            ++n;
            continue;
        }
        neuLeg = legs[i];
        break;
    }

    if (neuLeg < 0) {
        // After every row of the day. Deleted rows leave gaps in the legs: the
        // new leg also lies above the highest stored one, so no row is replaced.
        neuLeg = std::max(n, hoechstes + 1);
    } else {
        // Make room from the last row back, so that the key stays unique at every step.
        auto upd = GetNewQry();
        upd->Add(QStringLiteral("update flugdat set Leg = :pneu"));
        upd->Add(QStringLiteral("where (Tag = :ptag) and (Leg = :pleg)"));
        for (size_t i = legs.size(); i-- > 0;) {
            if (legs[i] < neuLeg)
                break;
            upd->ParamByName(QStringLiteral("ptag"), DateValue(tag));
            upd->ParamByName(QStringLiteral("pleg"), legs[i]);
            upd->ParamByName(QStringLiteral("pneu"), legs[i] + 1);
            upd->ExecSQL();
        }
        GAktuell().MarkModified(tag);
    }
    sp.Release();
    aFlug->SetLeg(neuLeg);
    return neuLeg;
}

bool TDataPriv::SaveNewFlug(TFlugbuchitem* aFlug)
{
    if (!aFlug)
        return false;
    // On its own, the row keeps the day its rebuild starts from (see SaveFlug).
    const bool allein = !InTransaction(Connection());
    TSavepoint sp(Connection(), "savenewflug");
    GetSetTagLeg(aFlug);
    SaveFlug(aFlug);
    if (allein)
        MerkeRebuildAb(KeyTag(*aFlug));
    sp.Release();
    return true;
}

namespace {

// A row the user inserted and left as it came: nothing of it is typed in, so
// it is no entry (stored, it would stand in the duty plan as a duty at 00:00).
bool LeerEingefuegt(const TFlugbuchitem& aFlug)
{
    return aFlug.Leg() == -1 && aFlug.FlugNr().trimmed().isEmpty() && aFlug.Von().trimmed().isEmpty() &&
           aFlug.Nach().trimmed().isEmpty() && !aFlug.HatIstStart() && !aFlug.HatIstLandung() &&
           aFlug.Muster.isEmpty() && aFlug.KZ.isEmpty() && aFlug.Bemerkung.isEmpty() && aFlug.Gelandet == 0 &&
           aFlug.PIC == 0 && aFlug.CrewListe()->Count() == 0;
}

}  // namespace

void TDataPriv::SaveMonth(TDateTime aDay, const QList<TFlugbuchitem*>& aEntries)
{
    // Entries the user inserted get their leg while saving, and the entries
    // behind them on their day move one leg back; a failed save gives every
    // entry back the leg it had, so that the next try places them again.
    // The views hear of the changed days once the month is committed, not from
    // inside the transaction (where they would reload the entries being written).
    TAktuell::TDeferRefresh nachDemSchreiben(GAktuell());
    QList<QPair<TFlugbuchitem*, int>> legs;
    for (TFlugbuchitem* f : aEntries)
        legs.append({f, f->Leg()});
    try {
        TTransactionGuard trans(Connection());
        DeleteMonth(aDay);
        // The stored entries first: an inserted one is placed among all rows of
        // its day, and no later row takes the leg it was given.
        for (TFlugbuchitem* f : aEntries) {
            if (f->Leg() != -1)
                SaveFlug(f);
        }
        auto belegt = GetNewQry();
        belegt->Add(QStringLiteral("select Leg from flugdat where (Tag = :ptag) and (Leg = :pleg)"));
        for (const auto& [f, alt] : legs) {
            if (alt != -1 || LeerEingefuegt(*f))
                continue;
            // Never in place of another entry of the list: two entries typed
            // without their times start at the same time.
            const int leg = GetSetTagLeg(f, true);
            const TDateTime tag = KeyTag(*f);
            // When the rows from that leg on made room (the leg is free now, not
            // taken by a row at the same time), their entries move in the list too.
            belegt->ParamByName(QStringLiteral("ptag"), DateValue(tag));
            belegt->ParamByName(QStringLiteral("pleg"), leg);
            belegt->Open();
            if (leg > 0 && belegt->IsEmpty()) {
                for (TFlugbuchitem* g : aEntries) {
                    if (g != f && g->Leg() >= leg && KeyTag(*g) == tag)
                        g->SetLeg(g->Leg() + 1);
                }
            }
            belegt->Close();
            SaveFlug(f);
        }
        // The caller's rebuild of the month is kept waiting with the commit.
        MerkeRebuildAb(StartOfTheMonth(aDay));
        trans.Commit();
    } catch (...) {
        for (const auto& [f, leg] : legs)
            f->SetLeg(leg);
        throw;
    }
}

void TDataPriv::DeleteMonth(TDateTime aDay)
{
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("DELETE FROM flugdat"));
    qry->Add(QStringLiteral("WHERE (Tag >= :pstart) and (Tag <= :pende)"));
    qry->ParamByName(QStringLiteral("pstart"), RangeDay(StartOfTheMonth(aDay)));
    qry->ParamByName(QStringLiteral("pende"), RangeDay(EndOfTheMonth(aDay)));
    qry->ExecSQL();
}

std::optional<TDataPriv::TFlugRoute> TDataPriv::LatestFlugRoute(const QString& aFlugNr)
{
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select Von, Nach, Ab, An from flugdat where (FlugNr = :pflugnr) order by Tag desc"));
    qry->ParamByName(QStringLiteral("pflugnr"), aFlugNr);
    qry->Open();
    if (qry->IsEmpty())
        return std::nullopt;
    qry->First();
    return TFlugRoute{qry->AsString(QStringLiteral("Von")), qry->AsString(QStringLiteral("Nach")),
                      qry->AsDateTime(QStringLiteral("Ab")), qry->AsDateTime(QStringLiteral("An"))};
}

// ---- finding a stored flight -----------------------------------------------------------

std::unique_ptr<TFlugbuchitem> TDataPriv::LoadFlug(TDateTime aDatum, const QString& aFlugnr, const QString& aVon)
{
    const TDateTime d = DateOf(aDatum);
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select * from flugdat"));
    qry->Add(QStringLiteral("where (Tag >= :pTag1) and (Tag <= :pTag2)"));
    qry->Add(QStringLiteral("order by Tag, Leg"));
    qry->ParamByName(QStringLiteral("pTag1"), RangeDay(d - 1));
    qry->ParamByName(QStringLiteral("pTag2"), RangeDay(d));
    qry->Open();
    auto items = ReadChained(*this, *qry);

    const QString flugnr = EntryFlugNr(aFlugnr);
    const QString von = aVon.trimmed();
    for (auto& f : items) {
        if (DateOf(f->SchichtDatum()) == d && f->FlugNr() == flugnr &&
            (von.isEmpty() || f->Von().compare(von, Qt::CaseInsensitive) == 0))
            return std::move(f);
    }
    return nullptr;
}

std::unique_ptr<TFlugbuchitem> TDataPriv::TryLoadFlug(TDateTime aDatum, const QString& aFlugnr, const QString& aVon)
{
    const TDateTime d = DateOf(aDatum);
    for (const TDateTime versuch : {d, d - 1, d + 1, IncMonth(d, -1)}) {
        if (auto f = LoadFlug(versuch, aFlugnr, aVon))
            return f;
    }
    return nullptr;
}

// ---- deleting --------------------------------------------------------------------------

void TDataPriv::DeleteFlug(TDateTime aDatum, int aLeg)
{
    DeleteFluege({{aDatum, aLeg}});
}

void TDataPriv::DeleteFluege(const std::vector<std::pair<TDateTime, int>>& aRows)
{
    if (aRows.empty())
        return;
    // On its own, the deletion keeps the day its rebuild starts from (see SaveFlug).
    const bool allein = !InTransaction(Connection());
    TSavepoint sp(Connection(), "deleteflug");
    TQuery qry(Connection());
    qry.Add(QStringLiteral("delete from flugdat where (Tag = :pTag) and (Leg = :pLeg)"));
    for (const auto& [tag, leg] : aRows) {
        qry.ParamByName(QStringLiteral("pTag"), DateValue(DateOf(tag)));
        qry.ParamByName(QStringLiteral("pLeg"), leg);
        qry.ExecSQL();
        if (allein && qry.RowsAffected() > 0)
            MerkeRebuildAb(tag);
    }
    sp.Release();
}

std::vector<std::unique_ptr<TFlugbuchitem>> TDataPriv::FluegeVomTyp(int aTyp)
{
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("SELECT * FROM flugdat"));
    qry->Add(QStringLiteral("WHERE"));
    qry->Add(QStringLiteral("(Typ = :ptyp)"));
    qry->Add(QStringLiteral("ORDER BY Tag"));
    qry->ParamByName(QStringLiteral("ptyp"), aTyp);
    qry->Open();
    std::vector<std::unique_ptr<TFlugbuchitem>> items;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        auto f = ReadFlug(*qry);
        f->ZeitenKorrigieren(nullptr);
        items.push_back(std::move(f));
    }
    return items;
}

TDateTime TDataPriv::DeleteAlleUmlAndLayover(TDateTime aDatum)
{
    const TDateTime start = aDatum > 0 ? StartOfTheMonth(IncMonth(StartOfTheMonth(aDatum), -1)) : aDatum;
    const bool alles = start <= 0;

    QSqlDatabase db = Connection();
    TSavepoint sp(db, "deleteumllayover");
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("DELETE FROM flugbuch"));
    qry->Add(alles ? QStringLiteral("WHERE (typ <> :pbleibt)")
                   : QStringLiteral("WHERE (Startdatum >= :pstart) and (typ <> :pbleibt)"));
    qry->ParamByName(QStringLiteral("pbleibt"), DutyType::Geloescht);
    if (!alles)
        qry->ParamByName(QStringLiteral("pstart"), RangeDay(start));
    qry->ExecSQL();

    qry->Clear();
    qry->Add(QStringLiteral("DELETE FROM flugdat"));
    qry->Add(alles ? QStringLiteral("WHERE (Bez = 'LAY')")
                   : QStringLiteral("WHERE (Tag >= :pstart) and (Bez = 'LAY')"));
    if (!alles)
        qry->ParamByName(QStringLiteral("pstart"), RangeDay(start));
    qry->ExecSQL();
    sp.Release();
    return start == 0 ? 1 : start;
}

// ---- landing reports -------------------------------------------------------------------

bool TDataPriv::LLEGInsFlugbuch(TLLEG& aLLEG)
{
    const bool found = aLLEG.PrepareFlug([this](const QString& aFlugNr, const QString& aVon, TDateTime aDatum) {
        return TryLoadFlug(aDatum, aFlugNr, aVon).release();
    });
    return found && aLLEG.Flug() && SaveFlug(aLLEG.Flug());
}
