#include "ModelUmlauf.h"

#include "CommonExceptions.h"
#include "DutyType.h"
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

void TUmlObj::LoadFlugList()
{
    ClearLists();
    IUmlaufStore& store = RequireUmlaufStore();
    {
        TDateTime von, bis;
        if (IsGanztagTyp(Typ)) {
            von = fDatum->LTStartdatum();
            bis = fDatum->LTEnddatum();
        } else {
            von = fDatum->UTCStartdatum();
            bis = fDatum->UTCEnddatum() + 1;
        }
        bool hasTyp = true;
        std::vector<TFlugdatEintrag> rows = store.LoadFluege(von, bis, hasTyp);
        const TDateTime endDatum = fDatum->UTCEnddatum();
        TFlugbuchitem* prev = nullptr;
        for (TFlugdatEintrag& row : rows) {
            if (row.Tag > endDatum)
                break;
            std::unique_ptr<TFlugbuchitem> f = std::move(row.Flug);
            if (!f)
                continue;
            if (hasTyp) {
                const bool fits = Typ == DutyType::Flug ? IsSchichtKompatibel(f->Typ, DutyType::Flug) : f->Typ == Typ;
                if (!fits)
                    continue;
            }
            f->ZeitenKorrigieren(prev);
            if (f->Typ == DutyType::Geloescht || f->Plan()->UTCStart() < fDatum->UTCStart() - 0.001 ||
                f->Aktuell()->UTCEnde() > fDatum->UTCEnde() + 0.001)
                continue;
            TFlugbuchitem* raw = f.get();
            if (AddFlug(raw)) {
                f.release();
                prev = raw;
            }
        }
    }
    CalcUmlRZ();
}

int TUmlObj::AbzugAnspruch()
{
    if (!IsCondor())
        return 0;
    int n = 0;
    for (const TBaseSchicht* s : SchichtList()->Items())
        if (s->Layover())
            ++n;
    return n > 4 ? 2 : 0;
}

TDateTime TUmlaufList::ListeStart() const
{
    TDateTime r = 0;
    bool first = true;
    for (const TUmlObj* u : FItems) {
        const TDateTime s = u->Datum()->LTStart();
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
