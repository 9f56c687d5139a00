#include "ModelEinsatz.h"

#include "ModelAirport.h"

TEinsatz::TEinsatz() : fIst(std::make_unique<TBasetime>()), fPlan(std::make_unique<TBasetime>()) {}

TEinsatz::~TEinsatz() = default;

void TEinsatz::Assign(const TEinsatz* Source)
{
    if (!Source || Source == this)
        return;
    FFlugNr = Source->FFlugNr;
    FSchichtDatum = Source->FSchichtDatum;
    fIst->Assign(Source->fIst.get());
    fPlan->Assign(Source->fPlan.get());
    fVon = Source->fVon;
    fNach = Source->fNach;
    fLeg = Source->fLeg;
}

// A null span would leave the duty without times; it is taken as an empty one.
void TEinsatz::SetIst(TBasetime* Value)
{
    if (Value != fIst.get())
        fIst.reset(Value ? Value : new TBasetime());
}

void TEinsatz::SetPlan(TBasetime* Value)
{
    if (Value != fPlan.get())
        fPlan.reset(Value ? Value : new TBasetime());
}

void TEinsatz::SetFlugNr(const QString& v)
{
    FFlugNr = v.left(7).toUpper();
}

TBasetime* TEinsatz::Aktuell() const
{
    if (fIst->UTCStartzeit() > 0 || fIst->UTCEndzeit() > 0)
        return fIst.get();
    return fPlan.get();
}

QString TEinsatz::ID() const
{
    return FormatDateTime(QStringLiteral("dd.mm.yyyy"), FSchichtDatum) + QLatin1Char('|') + FFlugNr + QLatin1Char('|') +
           fVon;
}

TDateTime TEinsatz::LTDep() const
{
    return TAirport::GetAirport(fVon)->UTCtoLT(fPlan->UTCStart());
}

TDateTime TEinsatz::LTDest() const
{
    return TAirport::GetAirport(fNach)->UTCtoLT(fPlan->UTCEnde());
}

bool TEinsatz::OverlapMonth() const
{
    const TBasetime* a = Aktuell();
    return MonthOf(a->UTCStartdatum()) != MonthOf(a->UTCEnddatum());
}

bool TEinsatz::OverlapYear() const
{
    const TBasetime* a = Aktuell();
    return YearOf(a->UTCStartdatum()) != YearOf(a->LTEnddatum());
}
