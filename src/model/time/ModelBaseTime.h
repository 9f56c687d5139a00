#pragma once
// A time span held in UTC and read or written in UTC or in home-base local time.
// Home-base local time follows one fixed rule (the European summer time: +2 hours
// from 01:00 UTC of the last Sunday of March, local 02:00 becoming 03:00, to 01:00
// UTC of the last Sunday of October, local 03:00 becoming 02:00; otherwise +1 hour),
// not the time-zone database, so that every stored time converts the same way on
// every machine.

#include "DateTime.h"

// Last Sunday of March of the year at 02:00 (local).
TDateTime SommerzeitBeginn(int year);
// Last Sunday of October of the year at 03:00 (local).
TDateTime SommerzeitEnde(int year);
// True when the UTC time t lies in summer time of its own year: from 01:00 UTC of
// the switch in March (included) to 01:00 UTC of the switch in October (excluded).
bool IsSommerzeit(TDateTime t);
// UTC to home-base local time and back. A local time in the hour skipped in March
// is read with winter time (02:30 is 01:30 UTC, shown again as 03:30); a local
// time in the hour that occurs twice in October is its first, summer-time occurrence.
TDateTime UTCToLT(TDateTime t);
TDateTime LTToUTC(TDateTime t);
// Whole hours from a to b, truncated towards zero.
int StundenDiff(TDateTime a, TDateTime b);
// Hours x 60 + minutes of the time of day (seconds dropped).
int MinutenDesTages(TDateTime t);
// Two times closer than 0.001 day (86.4 seconds) count as equal.
bool GleicheZeit(TDateTime a, TDateTime b);
// The local time of a is midnight and the local time of b lies at 23:59 of that day.
bool IsLTTagesende(TDateTime a, TDateTime b);

// 23:59 as a day fraction: a whole local day is written 00:00 to 23:59.
constexpr TDateTime GanzerTag = 1439.0 / 1440.0;

class TBasetime {
public:
    TBasetime() = default;
    virtual ~TBasetime() = default;
    TBasetime(const TBasetime&) = default;
    TBasetime& operator=(const TBasetime&) = default;

    // Copies start and end of another span; nullptr leaves this one unchanged.
    virtual void Assign(const TBasetime* Source);

    TDateTime UTCStart() const { return FUTCStart; }
    void SetUTCStart(TDateTime v);
    TDateTime UTCEnde() const { return FUTCEnde; }
    void SetUTCEnde(TDateTime x);

    TDateTime UTCStartdatum() const;
    void SetUTCStartdatum(TDateTime v);
    TDateTime UTCStartzeit() const;
    void SetUTCStartzeit(TDateTime v);
    TDateTime UTCEnddatum() const;
    // Replaces the end date; the end rules do not apply.
    void SetUTCEnddatum(TDateTime v);
    TDateTime UTCEndzeit() const;
    void SetUTCEndzeit(TDateTime v);

    TDateTime LTStart() const;
    void SetLTStart(TDateTime v);
    TDateTime LTStartdatum() const;
    void SetLTStartdatum(TDateTime v);
    TDateTime LTStartzeit() const;
    void SetLTStartzeit(TDateTime v);
    // The local end, one day later when it would lie before the local start.
    TDateTime LTEnde() const;
    void SetLTEnde(TDateTime v);
    TDateTime LTEnddatum() const;
    // Replaces the local end date; the end rules do not apply.
    void SetLTEnddatum(TDateTime v);
    TDateTime LTEndzeit() const;
    void SetLTEndzeit(TDateTime v);

    // End minus start, in days.
    TDateTime Diff() const { return FUTCEnde - FUTCStart; }
    // Local start and end to 0, through the setters.
    void Clear();

protected:
    TDateTime FUTCStart = 0;
    TDateTime FUTCEnde = 0;
};
