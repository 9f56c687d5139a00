/*
 * Reads a stored rotation from its flugbuch row and fills it with entries on demand. The row's day
 * range is fetched from the installed store. TakeFluege filters those rows by type and by the
 * rotation's span, places each kept entry through AddFlug, then computes the rest time.
 * LoadFlugListen does this for several rotations from one store call, and the list reports the
 * overall local span of its rotations.
 */
#include "ModelUmlauf.h"

#include "CommonExceptions.h"
#include "DutyType.h"
#include "ModelAirport.h"
#include "ModelProfil.h"

void TUmlObj::CheckArt(int aart)
{
    if (aart == -3 || aart == -5)
        throw Exception(QStringLiteral("Falscher Konstructor"));
}

TUmlObj::TUmlObj() = default;

TUmlObj::TUmlObj(TDateTime SD, TDateTime SZ, int aart)
{
    // A refused kind throws before anything is read.
    CheckArt(aart);
    art = aart;
    TUmlaufRow row;
    if (RequireUmlaufStore().FindUmlauf(SD, SZ, row))
        ReadFromDataSet(row);
}

TUmlObj::TUmlObj(const TUmlaufRow& DS, int aart)
{
    CheckArt(aart);
    art = aart;
    ReadFromDataSet(DS);
}

void TUmlObj::Assign(TBaseUmlObj* Source)
{
    TBaseUmlObj::Assign(Source);
    if (auto* u = dynamic_cast<TUmlObj*>(Source))
        art = u->art;
}

TBaseSchicht* TUmlObj::CreateSchicht()
{
    return new TSchicht();
}

void TUmlObj::ReadFromDataSet(const TUmlaufRow& DS)
{
    Typ = 0;
    UmlNr = DS.UmlNr;
    Typ = DS.HasTyp ? DS.Typ : 1;
    fDatum->SetUTCStartdatum(DS.Startdatum);
    fDatum->SetUTCStartzeit(DS.Startzeit);
    fDatum->SetUTCEnddatum(DS.EndDatum);
    fDatum->SetUTCEndzeit(DS.EndZeit);
    fUmlRZ = DS.RZ;
    UmlBZW = DS.BZWCOC;
    UmlBZW2 = DS.BZWCOC2;
    // Without a stored value the rules need the time zones of the destinations:
    // the rest time is computed when the entries are loaded.
    if (fUmlRZ != 0)
        CalcUmlRZ();
    else
        fUmlRZOffen = true;
}

TFlugBereich TUmlObj::FlugBereich() const
{
    TFlugBereich b;
    if (IsGanztagTyp(Typ)) {
        b.Von = fDatum->LTStartdatum();
        b.Bis = fDatum->LTEnddatum();
    } else {
        b.Von = fDatum->UTCStartdatum();
        // A rotation that is not whole-day reads one day past its UTC end date, and Stop at the
        // UTC end date cuts the rows dated after it again; e.g. UTC days 10 to 12 read days 10 to
        // 13 but keep rows only up to day 12.
        b.Bis = fDatum->UTCEnddatum() + 1;
    }
    b.Stop = fDatum->UTCEnddatum();
    return b;
}

void TUmlObj::TakeFluege(std::vector<TFlugdatEintrag>& aRows, bool aHasTyp)
{
    const TDateTime endDatum = fDatum->UTCEnddatum();
    TFlugbuchitem* prev = nullptr;
    for (TFlugdatEintrag& row : aRows) {
        if (row.Tag > endDatum)
            break;
        std::unique_ptr<TFlugbuchitem> f = std::move(row.Flug);
        if (!f)
            continue;
        if (aHasTyp) {
            // Without a Typ column every entry passes; a flight rotation takes each entry
            // compatible with a flight shift, any other rotation only entries of exactly its own
            // type.
            const bool fits = Typ == DutyType::Flug ? IsSchichtKompatibel(f->Typ, DutyType::Flug) : f->Typ == Typ;
            if (!fits)
                continue;
        }
        f->ZeitenKorrigieren(prev);
        // The 0.001-day tolerance (86.4 seconds) keeps entries whose planned start or current end
        // lies that little outside the rotation's span.
        if (f->Typ == DutyType::Geloescht || f->Plan()->UTCStart() < fDatum->UTCStart() - 0.001 ||
            f->Aktuell()->UTCEnde() > fDatum->UTCEnde() + 0.001)
            continue;
        TFlugbuchitem* raw = f.get();
        // Only an accepted entry is released to its shift and becomes prev for the next time
        // correction; a refused one is freed when f leaves scope.
        if (AddFlug(raw)) {
            f.release();
            prev = raw;
        }
    }
    CalcUmlRZ();
}

void TUmlObj::LoadFlugList()
{
    ClearLists();
    const TFlugBereich b = FlugBereich();
    bool hasTyp = true;
    std::vector<TFlugdatEintrag> rows = RequireUmlaufStore().LoadFluege(b.Von, b.Bis, hasTyp);
    TakeFluege(rows, hasTyp);
}

void TUmlObj::LoadFlugListen(const std::vector<TUmlObj*>& aUmlaeufe, const std::function<void(TUmlObj&)>& aVorher)
{
    if (aUmlaeufe.empty())
        return;
    std::vector<TFlugBereich> bereiche;
    bereiche.reserve(aUmlaeufe.size());
    for (const TUmlObj* u : aUmlaeufe)
        bereiche.push_back(u->FlugBereich());
    bool hasTyp = true;
    std::vector<std::vector<TFlugdatEintrag>> rows = RequireUmlaufStore().LoadFluegeBereiche(bereiche, hasTyp);
    // The rest times ask for the same destinations again and again; nothing
    // changes airports or profiles meanwhile.
    TTimeDiffBatch zeitDifferenzen;
    for (size_t i = 0; i < aUmlaeufe.size(); ++i) {
        if (aVorher)
            aVorher(*aUmlaeufe[i]);
        aUmlaeufe[i]->ClearLists();
        // rows.at(i) pairs each rotation with the list of its own range, in the order the ranges
        // were built above.
        aUmlaeufe[i]->TakeFluege(rows.at(i), hasTyp);
    }
}

int TUmlObj::AbzugAnspruch()
{
    if (!IsCondor())
        return 0;
    int n = 0;
    for (const TBaseSchicht* s : SchichtList()->Items())
        if (s->Layover())
            ++n;
    // Example: five layover shifts give 2, four give 0.
    return n > 4 ? 2 : 0;
}

TDateTime TUmlaufList::ListeStart() const
{
    TDateTime r = 0;
    bool first = true;
    for (const TUmlObj* u : FItems) {
        const TDateTime s = u->Datum()->LTStart();
        // The first flag lets the first rotation set r, so 0 is returned only for an empty list.
        if (first || s < r)
            r = s;
        first = false;
    }
    return r;
}

TDateTime TUmlaufList::ListeEnde() const
{
    TDateTime r = 0;
    bool first = true;
    for (const TUmlObj* u : FItems) {
        const TDateTime e = u->Datum()->LTEnde();
        if (first || e > r)
            r = e;
        first = false;
    }
    return r;
}
