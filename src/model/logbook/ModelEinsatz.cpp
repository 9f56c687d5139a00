/*
 * Holds one duty with owned planned and actual time spans, and derives from them its key, its
 * local times and whether it crosses a month or year. Aktuell picks the span that the date checks
 * use. The local-time methods always use the planned span and look up the airports by code.
 */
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
    // The values are copied into the existing spans rather than swapping the spans, so pointers
    // taken from Ist and Plan stay valid.
    fIst->Assign(Source->fIst.get());
    fPlan->Assign(Source->fPlan.get());
    fVon = Source->fVon;
    fNach = Source->fNach;
    fLeg = Source->fLeg;
}

// A null span would leave the duty without times; it is taken as an empty one.
void TEinsatz::SetIst(TBasetime* Value)
{
    // Passing the held span again does nothing; resetting to it would free the object being
    // stored.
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
    // For example, "lh1234abc" becomes "LH1234A".
    FFlugNr = v.left(7).toUpper();
}

TBasetime* TEinsatz::Aktuell() const
{
    // A span counts as set when either UTC time is above 0.
    if (fIst->UTCStartzeit() > 0 || fIst->UTCEndzeit() > 0)
        return fIst.get();
    return fPlan.get();
}

QString TEinsatz::ID() const
{
    // "dd.mm.yyyy|flight|departure"; the date of the years 0 to 9999 written
    // digit by digit as FormatDateTime writes it, any other by FormatDateTime.
    int jahr = 0, monat = 0, tag = 0;
    DecodeDate(FSchichtDatum, jahr, monat, tag);
    // Inside these ranges each division gives a single digit from 0 to 9; 5 March 2024 gives
    // "05.03.2024|".
    if (jahr < 0 || jahr > 9999 || monat < 0 || monat > 99 || tag < 0 || tag > 99)
        return FormatDateTime(QStringLiteral("dd.mm.yyyy"), FSchichtDatum) + QLatin1Char('|') + FFlugNr +
               QLatin1Char('|') + fVon;
    const auto ziffer = [](int v) { return static_cast<char16_t>(u'0' + v); };
    const char16_t datum[] = {ziffer(tag / 10),
                              ziffer(tag % 10),
                              u'.',
                              ziffer(monat / 10),
                              ziffer(monat % 10),
                              u'.',
                              ziffer(jahr / 1000),
                              ziffer(jahr / 100 % 10),
                              ziffer(jahr / 10 % 10),
                              ziffer(jahr % 10),
                              u'|'};
    QString id;
    // The 12 covers the 11 date characters and the second "|".
    id.reserve(12 + FFlugNr.size() + fVon.size());
    // char16_t and QChar share the same 16-bit layout, so the array is appended as it is.
    id.append(reinterpret_cast<const QChar*>(datum), 11);
    id += FFlugNr;
    id += QLatin1Char('|');
    id += fVon;
    return id;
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
