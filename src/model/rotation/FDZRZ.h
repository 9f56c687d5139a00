#pragma once
// Duty and rest times of one duty shift: briefing before the first leg,
// post-flight work after the last, the flight duty period (FDZ), the rest period
// (RZ) up to the next duty and the latest end of duty the maximum-duty table
// allows. The rule steps are virtual: TMTVFDZRZ follows the collective
// agreement, TLBAFDZRZ the statutory rules (no post-flight time).

#include "ModelBaseTime.h"

#include <QString>

class TBaseSchicht;
class TBaseUmlObj;

class TBaseFDZRZ {
public:
    TBaseFDZRZ();
    virtual ~TBaseFDZRZ() = default;
    TBaseFDZRZ(const TBaseFDZRZ&) = delete;
    TBaseFDZRZ& operator=(const TBaseFDZRZ&) = delete;

    // Computes the times of ASchicht with ANextSchicht as the next duty (may be
    // nullptr). Only clears for a nullptr shift.
    virtual void CalcFDZRZ(TBaseSchicht* ASchicht, TBaseSchicht* ANextSchicht);
    // Durations in days.
    virtual TDateTime GetBriefingtime(const TBaseSchicht* ASchicht) const;
    virtual TDateTime GetNacharbeit(const TBaseSchicht* ASchicht) const;
    virtual TDateTime GetNeutralzeit(const TBaseSchicht* ASchicht) const;

    void Clear();

    TBasetime Briefing;
    TBasetime Nacharbeitung;
    TBasetime FDZ;
    TBasetime RZ;
    TBasetime MaxFDZ;
    TBasetime MinRZ;
    TBasetime DHZ;
    int DHTyp = 0;

    TBaseSchicht* FSchicht = nullptr;      // the shift computed last (not owned)
    TBaseSchicht* FNextSchicht = nullptr;  // the next active shift (not owned)
};

// Collective agreement: briefing and post-flight times from the airline rules of
// the legs; deadhead time counts as duty.
class TMTVFDZRZ : public TBaseFDZRZ {
public:
    TDateTime GetBriefingtime(const TBaseSchicht* ASchicht) const override;
    TDateTime GetNacharbeit(const TBaseSchicht* ASchicht) const override;
    TDateTime GetNeutralzeit(const TBaseSchicht* ASchicht) const override;
};

// Statutory rules: as the agreement, without post-flight time.
class TLBAFDZRZ : public TMTVFDZRZ {
public:
    TDateTime GetNacharbeit(const TBaseSchicht* ASchicht) const override;
};

// Both calculations for the shift of a flight or simulator rotation that starts
// on local day aDate (selects the profile of aDate); otherwise both stay cleared.
void CalcFDZRZForDate(TBaseUmlObj* aUml, TMTVFDZRZ* aMTV, TLBAFDZRZ* aLBA, TDateTime aDate);
// Both calculations for a shift that is no layover day, with the rotation's next
// active shift as the next duty.
void CalcFDZRZForSchicht(TBaseUmlObj* aUml, TBaseSchicht* aSchicht, TMTVFDZRZ* aMTV, TBaseFDZRZ* aLBA);
// A time typed as UTC text ("0645") on aDate in home-base local time; aDate
// unchanged for an empty or unreadable text.
TDateTime UTCTextToLT(const QString& aText, TDateTime aDate);
