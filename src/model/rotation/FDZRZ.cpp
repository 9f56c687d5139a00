/*
 * Computes the briefing, post-flight, duty, rest and maximum-duty spans of a shift from its first
 * and last legs, with the virtual durations choosing the rule set. Two entry points clear both
 * result objects, then run both calculations for a shift found by date or given directly.
 */
#include "FDZRZ.h"

#include "CommonMyDateUtils.h"
#include "DutyType.h"
#include "ModelBaseUmlauf.h"
#include "ModelMaxFDZ.h"
#include "ModelProfil.h"

#include <cmath>

TBaseFDZRZ::TBaseFDZRZ()
{
    Clear();
}

void TBaseFDZRZ::Clear()
{
    for (TBasetime* t : {&Briefing, &Nacharbeitung, &FDZ, &RZ, &MaxFDZ, &MinRZ, &DHZ})
        t->Clear();
    DHTyp = 0;
}

TDateTime TBaseFDZRZ::GetBriefingtime(const TBaseSchicht*) const
{
    return 30 * OneMinute;
}

TDateTime TBaseFDZRZ::GetNacharbeit(const TBaseSchicht*) const
{
    return 15 * OneMinute;
}

TDateTime TBaseFDZRZ::GetNeutralzeit(const TBaseSchicht*) const
{
    // Reads FSchicht rather than the argument, so CalcFDZRZ sets FSchicht before asking for it.
    return FSchicht ? FSchicht->DHTime() : 0;
}

void TBaseFDZRZ::CalcFDZRZ(TBaseSchicht* ASchicht, TBaseSchicht* ANextSchicht)
{
    // Clearing and storing the shifts come before the early return, so an empty shift leaves zero
    // spans but FSchicht set.
    Clear();
    FSchicht = ASchicht;
    FNextSchicht = ANextSchicht;
    if (!ASchicht || ASchicht->Count() == 0)
        return;
    TProfilRestorer profil;
    SelectProfil(ASchicht->Datum()->UTCStartdatum());

    const TFlugbuchitem* first = ASchicht->FirstFlug();
    const TFlugbuchitem* last = ASchicht->LastFlug();

    const TDateTime b = GetBriefingtime(FSchicht);
    Briefing.SetUTCStart(first->MTVStart() - b);
    Briefing.SetUTCEnde(first->MTVStart());

    Nacharbeitung.SetUTCStart(last->LBAEnde());
    Nacharbeitung.SetUTCEnde(Nacharbeitung.UTCStart() + GetNacharbeit(FSchicht));

    FDZ.SetUTCStart(Briefing.UTCStart());
    // With base durations, a first MTVStart at 06:00 and last LBAEnde at 14:00 give briefing
    // 05:30–06:00, post-flight 14:00–14:15 and duty from 05:30 to 14:15 minus the neutral time.
    FDZ.SetUTCEnde(Nacharbeitung.UTCEnde() - GetNeutralzeit(FSchicht));

    // Zero length unless a next shift with legs exists; then the rest runs to that shift's
    // briefing start.
    RZ.SetUTCStart(Nacharbeitung.UTCEnde());
    RZ.SetUTCEnde(Nacharbeitung.UTCEnde());

    const TDateTime lt = FDZ.LTStart();
    MaxFDZ.SetLTStart(lt);
    MaxFDZ.SetLTEnde(lt + ::MaxFDZ(FSchicht->Legs(), lt));

    if (FNextSchicht && FNextSchicht->Count() > 0)
        RZ.SetUTCEnde(FNextSchicht->FirstFlug()->MTVStart() - GetBriefingtime(FNextSchicht));
}

TDateTime TMTVFDZRZ::GetBriefingtime(const TBaseSchicht* ASchicht) const
{
    return ASchicht && ASchicht->FirstFlug() ? ASchicht->FirstFlug()->Briefingzeit() : 0;
}

TDateTime TMTVFDZRZ::GetNacharbeit(const TBaseSchicht* ASchicht) const
{
    return ASchicht && ASchicht->LastFlug() ? ASchicht->LastFlug()->Nacharbeitszeit() : 0;
}

TDateTime TMTVFDZRZ::GetNeutralzeit(const TBaseSchicht*) const
{
    return 0;
}

TDateTime TLBAFDZRZ::GetNacharbeit(const TBaseSchicht*) const
{
    // Duty therefore ends at the last leg's LBAEnde.
    return 0;
}

void CalcFDZRZForDate(TBaseUmlObj* aUml, TMTVFDZRZ* aMTV, TLBAFDZRZ* aLBA, TDateTime aDate)
{
    if (aMTV)
        aMTV->Clear();
    if (aLBA)
        aLBA->Clear();
    TProfilRestorer profil;
    // The profile is selected before the type check, even when nothing is computed.
    SelectProfil(aDate);
    if (!aUml || (aUml->Typ != DutyType::Flug && aUml->Typ != DutyType::Sim))
        return;
    // Finds the shift whose local start day is aDate's whole day.
    if (TBaseSchicht* s = aUml->FindSchicht(aDate))
        CalcFDZRZForSchicht(aUml, s, aMTV, aLBA);
}

void CalcFDZRZForSchicht(TBaseUmlObj* aUml, TBaseSchicht* aSchicht, TMTVFDZRZ* aMTV, TBaseFDZRZ* aLBA)
{
    if (aMTV)
        aMTV->Clear();
    if (aLBA)
        aLBA->Clear();
    // Layover shifts are skipped and leave both objects cleared.
    if (!aUml || (aUml->Typ != DutyType::Flug && aUml->Typ != DutyType::Sim) || !aSchicht || aSchicht->Layover())
        return;
    TProfilRestorer profil;
    SelectProfil(aSchicht->Datum()->UTCStartdatum());
    TBaseSchicht* next = aUml->NextAktivSchicht(aSchicht);
    if (aMTV)
        aMTV->CalcFDZRZ(aSchicht, next);
    if (aLBA)
        aLBA->CalcFDZRZ(aSchicht, next);
}

TDateTime UTCTextToLT(const QString& aText, TDateTime aDate)
{
    TDateTime v = 0;
    try {
        v = StrToZeitHHMM(aText);
    } catch (const std::exception&) {
        return aDate;
    }
    // A time that parses to zero also leaves aDate unchanged.
    if (v == 0)
        return aDate;
    return UTCToLT(std::trunc(aDate) + v);
}
