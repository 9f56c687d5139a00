#include "Schwung.h"

#include <algorithm>
#include <cmath>

void TSchwung::Beginn(qint64 aMs, int aX)
{
    Stop();
    FPunkte.assign(1, {aMs, aX});
    FZuege = 0;
}

void TSchwung::Bewegung(qint64 aMs, int aX)
{
    ++FZuege;
    FPunkte.push_back({aMs, aX});
    // Only the last stretch counts, and the point before it.
    const auto imFenster =
        std::find_if(FPunkte.begin(), FPunkte.end(), [aMs](const TPunkt& p) { return aMs - p.Ms <= MessMs; });
    if (imFenster - FPunkte.begin() > 1)
        FPunkte.erase(FPunkte.begin(), imFenster - 1);
}

bool TSchwung::Loslassen(qint64 aMs)
{
    Stop();
    if (FZuege < 2 || FPunkte.size() < 2)
        return false;
    const TPunkt& letzter = FPunkte.back();
    if (aMs - letzter.Ms > MessMs)
        return false;
    // From the first point of the last stretch; with only the last move in it,
    // from the point before.
    auto von = std::find_if(FPunkte.begin(), FPunkte.end(),
                            [&letzter](const TPunkt& p) { return letzter.Ms - p.Ms <= MessMs; });
    if (von == FPunkte.end() - 1)
        --von;
    const qint64 ms = letzter.Ms - von->Ms;
    if (ms <= 0)
        return false;
    const double tempo = (letzter.X - von->X) * 1000.0 / static_cast<double>(ms);
    if (std::abs(tempo) < MinTempo)
        return false;
    FTempo = std::clamp(tempo, -MaxTempo, MaxTempo);
    return true;
}

int TSchwung::Schritt(int aMs)
{
    if (!Laeuft() || aMs <= 0)
        return 0;
    const double dt = aMs / 1000.0;
    const double v0 = std::abs(FTempo);
    const double v1 = std::max(0.0, v0 - Bremse * dt);
    // The way while slowing evenly: to a stop within the step, or on.
    const double weg = v1 > 0 ? (v0 + v1) / 2 * dt : v0 * v0 / (2 * Bremse);
    const double richtung = FTempo > 0 ? 1 : -1;
    FRest += richtung * weg;
    const int px = static_cast<int>(std::trunc(FRest));
    FRest -= px;
    FTempo = richtung * v1;
    if (FTempo == 0)
        FRest = 0;
    return px;
}

void TSchwung::Stop()
{
    FTempo = 0;
    FRest = 0;
}
