#include "ModelEinsatzplan.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "LogCategories.h"
#include "ModelBLZ68.h"
#include "ModelProfil.h"
#include "Seams.h"
#include "SqliteReader.h"
#include "UmlaufStoreSql.h"

#include <cmath>
#include <optional>
#include <vector>

using namespace tarv::db;

namespace {

TDateTime FirstDay(TDateTime d)
{
    return StartOfTheMonth(DateOf(d));
}
TDateTime LastDay(TDateTime d)
{
    return FirstDay(d) + DaysInMonth(d) - 1;
}

// The entries of the days from the day before s to the day after e, in the order
// of their days and legs.
QString FlugdatVonBis()
{
    return QStringLiteral(
        "SELECT * FROM flugdat WHERE (Typ <> -1) AND "
        "(Tag >= :Startdatum) AND (Tag <=:Enddatum) ORDER BY Tag, Leg");
}
void BindeVonBis(TSqliteReader& qry, TDateTime s, TDateTime e)
{
    qry.Bind(QStringLiteral("Startdatum"), RangeDay(s - 1));
    qry.Bind(QStringLiteral("Enddatum"), RangeDay(e + 1));
}

std::unique_ptr<TUmlaufList> Einsaetze(TDateTime aStart, TDateTime aEnde, bool nurFlug)
{
    const TDateTime ende = aEnde == 0 ? EncodeDate(2100, 12, 31) : aEnde;
    // Read straight from SQLite: the same values as through the driver, without
    // its conversion of every field.
    QString sql = QStringLiteral(
        "SELECT * FROM flugbuch WHERE ((Startdatum >= :Startdatum1 AND Startdatum <:Enddatum1)"
        "  OR(Enddatum >= :Startdatum1 AND Enddatum <:Enddatum1))");
    if (nurFlug)
        sql += QStringLiteral(" and ((Typ = :pflug) or (Typ = :psim) or (Typ = :pausb))");
    sql += QStringLiteral(" ORDER BY Startdatum, Startzeit, Enddatum");
    TSqliteReader qry(RequireDataPriv().Connection(), sql);
    if (nurFlug) {
        qry.Bind(QStringLiteral("pflug"), DutyType::Flug);
        qry.Bind(QStringLiteral("psim"), DutyType::Sim);
        qry.Bind(QStringLiteral("pausb"), DutyType::Ausbildung);
    }
    qry.Bind(QStringLiteral("Startdatum1"), RangeDay(aStart));
    qry.Bind(QStringLiteral("Enddatum1"), RangeDay(ende));
    auto list = std::make_unique<TUmlaufList>();
    for (qry.Open(); !qry.Eof(); qry.Next())
        list->Add(new TUmlObj(ReadUmlaufRow(qry), 2));
    return list;
}

// A row whose data only the user can have entered: a custom duty, or a flight,
// simulator, ground or training duty with actual times, landings or registration.
template <typename TRow>
bool IsManuellBearbeitetRow(const TRow& ds)
{
    const int typ = ds.AsInteger(QStringLiteral("Typ"));
    if (typ == DutyType::Sonstiges)
        return true;
    if (typ != DutyType::Flug && typ != DutyType::Sim && typ != DutyType::Dienstlich && typ != DutyType::Ausbildung)
        return false;
    return ds.AsTime(QStringLiteral("IstAb")) != 0 || ds.AsInteger(QStringLiteral("Gelandet")) > 0 ||
           ds.AsTime(QStringLiteral("IstAn")) != 0 || !ds.AsString(QStringLiteral("KZ")).isEmpty();
}

}  // namespace

// ---- logbook entries -------------------------------------------------------------------

std::unique_ptr<TFlugList> TEinsatzplan::AlleFluegeVonBis(TDateTime aStart, TDateTime aEnde, bool aWithCrew,
                                                          bool aCrewListen)
{
    const TDateTime s = std::trunc(aStart);
    const TDateTime e = std::trunc(aEnde);
    auto list = std::make_unique<TFlugList>();
    TDataPriv& priv = RequireDataPriv();
    TBlz68Batch blz68;  // read once for all entries
    if (aWithCrew && DataCrew)
        DataCrew->PreloadCrewlisten(s - 5, e + 5, false);

    // Read straight from SQLite, one row at a time (nothing writes flugdat while
    // the entries are read), with the values the driver would give.
    TSqliteReader qry(priv.Connection(), FlugdatVonBis());
    BindeVonBis(qry, s, e);

    // Each entry is read under the profile of its date; the caller's stays current.
    // Without crews nothing between two entries changes the current profile for
    // good (whatever selects another restores it), so the entries of one day
    // select theirs once.
    TProfilRestorer profil;
    TFlugbuchitem* vor = nullptr;
    std::optional<TDateTime> profilTag;
    for (qry.Open(); !qry.Eof(); qry.Next()) {
        std::unique_ptr<TFlugbuchitem> f = priv.ReadFlug(qry);
        const TDateTime planTag = f->Plan()->UTCStartdatum();
        if (aWithCrew || profilTag != planTag) {
            SelectProfil(planTag);
            profilTag = planTag;
        }
        f->ZeitenKorrigieren(vor);
        if (aWithCrew && DataCrew && DataCrew->CheckCrewVorhanden(f.get()) && aCrewListen)
            f->SetCrewListe(DataCrew->GetMonthCrewlist(vor, f.get(), nullptr).release());
        if (DateOf(f->SchichtDatum()) > e)
            break;
        if (f->Muster.isEmpty())
            f->FindMuster();
        vor = f.get();
        list->Add(f.release());
    }
    return list;
}

void TEinsatzplan::JedenFlugVonBis(TDateTime aStart, TDateTime aEnde, const TFlugHandler& aJe)
{
    // As AlleFluegeVonBis without crews, with no list of all entries.
    const TDateTime s = std::trunc(aStart);
    const TDateTime e = std::trunc(aEnde);
    TDataPriv& priv = RequireDataPriv();
    TBlz68Batch blz68;
    TSqliteReader qry(priv.Connection(), FlugdatVonBis());
    BindeVonBis(qry, s, e);

    // Nothing here changes the current profile for good, so one selection
    // serves all the days of the same profile entry.
    TProfilRestorer profil;
    TProfilAuswahl auswahl;
    // Two entries take the rows in turn: the one read and the one before it.
    const TFlugbuchitem neu;
    auto f = std::make_unique<TFlugbuchitem>();
    auto vor = std::make_unique<TFlugbuchitem>();
    bool erster = true;
    for (qry.Open(); !qry.Eof(); qry.Next()) {
        priv.ReadFlug(qry, *f, neu);
        auswahl.Select(f->Plan()->UTCStartdatum());
        const TFlugbuchitem* davor = erster ? nullptr : vor.get();
        f->ZeitenKorrigieren(davor);
        if (DateOf(f->SchichtDatum()) > e)
            break;
        if (f->Muster.isEmpty())
            f->FindMuster();
        auswahl.Select(f->Plan()->UTCStartdatum());
        aJe(*f, davor);
        std::swap(f, vor);
        erster = false;
    }
}

std::unique_ptr<TFlugList> TEinsatzplan::AlleFluegeimMonat(TDateTime aDate)
{
    return AlleFluegeVonBis(FirstDay(aDate), LastDay(aDate), true);
}

std::unique_ptr<TFlugList> TEinsatzplan::FlightWithMissingLLEGs()
{
    const TDateTime m = IncMonth(tarv::Today(), -1);
    const TDateTime n = tarv::Now();
    TDataPriv& priv = RequireDataPriv();
    auto qry = priv.GetNewQry();
    qry->Add(QStringLiteral("SELECT *"));
    qry->Add(QStringLiteral("FROM flugdat"));
    qry->Add(QStringLiteral("WHERE (Flugnr <> '')"));
    qry->Add(QStringLiteral("   AND  (Typ = :pflug)"));
    qry->ParamByName(QStringLiteral("pflug"), DutyType::Flug);
    qry->Add(QStringLiteral("   AND  (Tag >= :Startdatum) AND (Tag <= :Enddatum)"));
    qry->Add(QStringLiteral("ORDER BY Tag, Leg"));
    qry->ParamByName(QStringLiteral("Startdatum"), RangeDay(m));
    qry->ParamByName(QStringLiteral("Enddatum"), RangeDay(n));
    qry->Open();

    auto list = std::make_unique<TFlugList>();
    std::unique_ptr<TFlugbuchitem> vorher;  // kept alive until the next row is normalised
    TFlugbuchitem* vor = nullptr;
    for (qry->First(); !qry->Eof(); qry->Next()) {
        std::unique_ptr<TFlugbuchitem> f = priv.ReadFlug(*qry);
        f->ZeitenKorrigieren(vor);
        const bool fehlt = f->KZ.isEmpty() || (f->Ist()->UTCStartzeit() == 0 && f->Plan()->UTCStartzeit() != 0) ||
                           (f->Ist()->UTCEndzeit() == 0 && f->Plan()->UTCEndzeit() != 0);
        const bool behalten =
            !f->StandbyAirport && !f->Layover && f->Plan()->UTCStartdatum() > m && n > f->Plan()->LTEnde() && fehlt;
        vor = f.get();
        if (behalten) {
            list->Add(f.release());
            vorher.reset();
        } else {
            vorher = std::move(f);
        }
    }
    return list;
}

// ---- rotations ---------------------------------------------------------------------------

std::unique_ptr<TUmlaufList> TEinsatzplan::AlleEinsaetzeVonBis(TDateTime aStart, TDateTime aEnde)
{
    return Einsaetze(aStart, aEnde, false);
}

std::unique_ptr<TUmlaufList> TEinsatzplan::AlleEinsaetzeImMonat(TDateTime aDate)
{
    return AlleEinsaetzeVonBis(FirstDay(aDate), LastDay(aDate) + 1);
}

std::unique_ptr<TUmlaufList> TEinsatzplan::AlleFlugEinsaetzeVonBis(TDateTime aStart, TDateTime aEnde)
{
    return Einsaetze(aStart, aEnde, true);
}

std::unique_ptr<TUmlaufList> TEinsatzplan::AlleFlugEinsaetzeImMonat(TDateTime aDate)
{
    return AlleFlugEinsaetzeVonBis(FirstDay(aDate), LastDay(aDate) + 1);
}

std::unique_ptr<TUmlObj> TEinsatzplan::LastUmlauf()
{
    const TDateTime heute = tarv::Today();
    auto list = AlleFlugEinsaetzeVonBis(heute - 31, heute);
    TUmlObj* found = nullptr;
    for (TUmlObj* u : list->Items())
        if (u->Typ == DutyType::Flug)
            found = u;
    return std::unique_ptr<TUmlObj>(found ? list->Extract(found) : nullptr);
}

std::unique_ptr<TUmlObj> TEinsatzplan::NextUmlauf()
{
    auto list = AlleFlugEinsaetzeVonBis(tarv::Today(), 0);
    for (TUmlObj* u : list->Items())
        if (u->Typ == DutyType::Flug)
            return std::unique_ptr<TUmlObj>(list->Extract(u));
    return nullptr;
}

// ---- deletions ---------------------------------------------------------------------------

namespace {

// Day and leg of every automatic entry (not edited by hand) from aVon to aBis.
std::vector<std::pair<TDateTime, int>> AutoEinsaetze(TDataPriv& priv, TDateTime aVon, TDateTime aBis)
{
    // Only the fields the choice reads, straight from SQLite.
    TSqliteReader qry(priv.Connection(),
                      QStringLiteral("select Tag, Leg, Typ, IstAb, Gelandet, IstAn, KZ from flugdat "
                                     "where (Tag >= :pstart) and (Tag <= :pende) order by Tag, Leg"));
    qry.Bind(QStringLiteral("pstart"), RangeDay(aVon));
    qry.Bind(QStringLiteral("pende"), RangeDay(aBis));
    std::vector<std::pair<TDateTime, int>> rows;
    for (qry.Open(); !qry.Eof(); qry.Next()) {
        if (!IsManuellBearbeitetRow(qry))
            rows.emplace_back(qry.AsDate(QStringLiteral("Tag")), qry.AsInteger(QStringLiteral("Leg")));
    }
    return rows;
}

}  // namespace

bool TEinsatzplan::LoescheAutoEinsaetzeVonBis(TDateTime aVon, TDateTime aBis)
{
    TDataPriv& priv = RequireDataPriv();
    for (const auto& [tag, leg] : AutoEinsaetze(priv, aVon, aBis)) {
        // A row that cannot be deleted stays; the next one is tried.
        try {
            priv.DeleteFlug(tag, leg);
        } catch (const EDatabaseError& e) {
            qCWarning(lcDb).noquote() << "flugdat row" << DateToIso(tag) << leg << "kept, not deleted:" << e.Message();
        }
    }
    return true;
}

void TEinsatzplan::LoescheAutoEinsaetze(TDateTime aVon, TDateTime aBis)
{
    TDataPriv& priv = RequireDataPriv();
    priv.DeleteFluege(AutoEinsaetze(priv, aVon, aBis));
}

void TEinsatzplan::LoescheFluegeimMonat(TDateTime aDate)
{
    RequireDataPriv().DeleteMonth(aDate);
}

// ---- monthly figures -------------------------------------------------------------------

int TEinsatzplan::GetUTK(TDateTime aDate)
{
    return GetUTK(*AlleEinsaetzeImMonat(aDate));
}

int TEinsatzplan::GetUTK(const TUmlaufList& aMonat)
{
    int n = 0;
    for (const TUmlObj* u : aMonat.Items()) {
        switch (u->Typ) {
            case DutyType::Urlaub:
            case DutyType::Teilzeit:
            case DutyType::Krank:
            case DutyType::UnbezUrlaub:
            case DutyType::Sonderurlaub:
                ++n;
                break;
            default:
                break;
        }
    }
    return n;
}

int TEinsatzplan::GetAnspruch(TDateTime aDate)
{
    return GetAnspruch(aDate, *AlleEinsaetzeImMonat(aDate));
}

int TEinsatzplan::GetAnspruch(TDateTime aDate, const TUmlaufList& aMonat)
{
    const int u = GetUTK(aMonat);
    const double d = DaysInMonth(aDate);
    const double k = static_cast<double>(RoundHalfEven((d - u) / d * 10.0));
    return static_cast<int>(RoundHalfEven(k / 10.0 * AktMonatsAnspruch));
}

int TEinsatzplan::GetFreieTage(TDateTime aDate)
{
    return GetFreieTage(aDate, *AlleEinsaetzeImMonat(aDate));
}

int TEinsatzplan::GetFreieTage(TDateTime aDate, const TUmlaufList& aMonat)
{
    int tage = 0;
    for (const TUmlObj* u : aMonat.Items())
        tage += u->GetEinsatztageMonat(aDate);
    return DaysInMonth(aDate) - tage;
}

double TEinsatzplan::GetBZW(TDateTime aDate)
{
    const TDateTime a = FirstDay(aDate);
    const TDateTime b = IncMonth(a, 1);
    // The month with its crews' aircraft types; the pay values read no crew list.
    auto list = AlleFluegeVonBis(FirstDay(aDate), LastDay(aDate), true, false);
    double summe = 0;
    TProfilRestorer profil;
    for (TFlugbuchitem* f : list->Items()) {
        SelectProfil(f->SchichtDatum());
        const TDateTime ltStart = f->Plan()->LTStart();
        const bool zaehlt = (f->Plan()->LTStartdatum() >= a && f->Plan()->LTStartdatum() < b) ||
                            (ltStart < a && f->Plan()->LTEnde() > a);
        if (!zaehlt)
            continue;
        f->Schaetzen = true;
        double v = f->BZW68();
        if (v == 0 && f->Typ == DutyType::Flug && !f->Layover && !f->StandbyAirport)
            v = f->BLZ() * 60;
        try {
            v = f->ZeitOfMonth(MonthOf(a), v);
        } catch (const std::exception& e) {
            // The entry counts with its whole value then.
            qCInfo(lcDb).noquote() << "month share of" << f->FlugNr() << DateToIso(f->SchichtDatum())
                                   << "not computed:" << e.what();
        }
        summe += v;
    }
    return summe;
}
