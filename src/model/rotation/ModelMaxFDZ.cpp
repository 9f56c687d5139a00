#include "ModelMaxFDZ.h"

#include <cmath>

namespace {

constexpr int Hm(int h, int m)
{
    return h * 60 + m;
}

TDateTime MinutesToDays(int minutes)
{
    return minutes / MinsPerDay;
}

// Time of day of a local date-time in whole seconds (0 .. 86399). Rounding to the
// second keeps a start computed as date + time exactly on its band edge.
int RoundedSecondsOfDay(TDateTime value)
{
    long long secs = std::llround(TimeOf(value) * SecsPerDay);
    secs %= 86400;
    if (secs < 0)
        secs += 86400;
    return static_cast<int>(secs);
}

struct TFDZBand {
    int After;  // band starts after this local time (minutes of the day) ...
    int UpTo;   // ... and includes this one
    int Sectors[5];
};

// Start after the first time up to and including the second.
constexpr TFDZBand FDZBands[] = {
    {Hm(3, 0), Hm(4, 0), {Hm(13, 0), Hm(11, 0), Hm(10, 0), 0, 0}},
    {Hm(4, 0), Hm(5, 0), {Hm(13, 0), Hm(11, 0), Hm(11, 0), Hm(10, 0), 0}},
    {Hm(5, 0), Hm(6, 0), {Hm(14, 0), Hm(12, 30), Hm(11, 0), Hm(11, 0), Hm(8, 0)}},
    {Hm(6, 0), Hm(7, 0), {Hm(14, 0), Hm(13, 30), Hm(12, 45), Hm(12, 15), Hm(11, 45)}},
    {Hm(7, 0), Hm(8, 0), {Hm(14, 0), Hm(13, 30), Hm(13, 15), Hm(13, 15), Hm(12, 15)}},
    {Hm(8, 0), Hm(11, 0), {Hm(14, 0), Hm(13, 30), Hm(13, 30), Hm(13, 15), Hm(12, 30)}},
    {Hm(11, 0), Hm(12, 0), {Hm(14, 0), Hm(13, 30), Hm(13, 0), Hm(12, 30), Hm(12, 15)}},
    {Hm(12, 0), Hm(13, 0), {Hm(14, 0), Hm(13, 30), Hm(13, 15), Hm(13, 15), Hm(12, 15)}},
    {Hm(13, 0), Hm(13, 30), {Hm(13, 30), Hm(13, 30), Hm(12, 0), Hm(12, 0), Hm(11, 30)}},
    {Hm(13, 30), Hm(14, 0), {Hm(13, 30), Hm(13, 0), Hm(12, 0), Hm(12, 0), Hm(11, 30)}},
    {Hm(14, 0), Hm(15, 0), {Hm(13, 0), Hm(13, 0), Hm(11, 30), Hm(11, 30), Hm(9, 30)}},
    {Hm(15, 0), Hm(16, 0), {Hm(13, 0), Hm(13, 0), Hm(10, 30), Hm(10, 30), Hm(8, 30)}},
    {Hm(16, 0), Hm(17, 0), {Hm(12, 0), Hm(12, 0), Hm(10, 0), Hm(10, 0), Hm(8, 0)}},
    {Hm(17, 0), Hm(18, 0), {Hm(12, 0), Hm(12, 0), Hm(10, 0), Hm(10, 0), 0}},
    {Hm(18, 0), Hm(22, 0), {Hm(12, 0), Hm(12, 0), Hm(10, 0), Hm(9, 45), 0}},
};

struct TSchnellBand {
    int From;    // band starts at this local time (included) ...
    int Before;  // ... and ends before this one; From > Before runs over midnight
    int Columns[6];
};

// The bands are half-open: a start exactly on an edge belongs to the band that
// begins there (06:00 is the 06:00-07:00 band, 23:00 the night band).
constexpr TSchnellBand SchnellBands[] = {
    {Hm(23, 0), Hm(6, 0), {Hm(11, 50), Hm(11, 0), Hm(10, 15), Hm(9, 30), Hm(14, 0), Hm(14, 0)}},
    {Hm(6, 0), Hm(7, 0), {Hm(13, 50), Hm(13, 0), Hm(12, 15), Hm(11, 30), Hm(10, 0), Hm(14, 0)}},
    {Hm(7, 0), Hm(15, 0), {Hm(14, 0), Hm(13, 30), Hm(13, 15), Hm(12, 30), Hm(11, 0), Hm(9, 0)}},
    {Hm(15, 0), Hm(18, 0), {Hm(13, 50), Hm(13, 0), Hm(12, 15), Hm(11, 30), Hm(10, 0), Hm(8, 0)}},
    {Hm(18, 0), Hm(23, 0), {Hm(12, 50), Hm(12, 0), Hm(11, 15), Hm(10, 30), Hm(9, 0), Hm(7, 0)}},
};

constexpr int NoLimit = Hm(14, 0);

}  // namespace

TDateTime MaxFDZ(int aSectors, TDateTime aLTStart)
{
    if (aSectors < 1 || aSectors > 5)
        return MinutesToDays(NoLimit);
    const int t = RoundedSecondsOfDay(aLTStart);
    for (const TFDZBand& band : FDZBands) {
        if (t > band.After * 60 && t <= band.UpTo * 60)
            return MinutesToDays(band.Sectors[aSectors - 1]);
    }
    // After 22:00 and up to 03:00.
    return MinutesToDays(NoLimit);
}

TDateTime MaxFDZSchnell(int aTyp, TDateTime aLTStart)
{
    if (aTyp < 1 || aTyp > 6)
        return MinutesToDays(NoLimit);
    const int t = RoundedSecondsOfDay(aLTStart);
    for (const TSchnellBand& band : SchnellBands) {
        const int from = band.From * 60;
        const int before = band.Before * 60;
        const bool inside = from < before ? (t >= from && t < before) : (t >= from || t < before);
        if (inside)
            return MinutesToDays(band.Columns[aTyp - 1]);
    }
    return MinutesToDays(NoLimit);
}
