#pragma once
// The glide of a flicked drag: lifted while still moving fast, the content goes
// on at the pointer's speed and slows at a fixed rate until it stops. Fed with
// the pointer's moves and their times; asked for the pixels of each step of
// the glide, so that a timer (or a test) can drive it.

#include <QtGlobal>
#include <vector>

class TSchwung {
public:
    // The speed is measured over the moves of this last stretch before the
    // release; a pointer that rested longer before it was lifted does not glide.
    static constexpr qint64 MessMs = 100;
    // Pixels per second: slower drags do not glide, faster ones glide no faster.
    static constexpr double MinTempo = 400;
    static constexpr double MaxTempo = 6000;
    // Slowing, in pixels per second per second.
    static constexpr double Bremse = 4000;

    // Button or finger down at aX (time aMs): ends a glide under way.
    void Beginn(qint64 aMs, int aX);
    void Bewegung(qint64 aMs, int aX);
    // Lifted: true when it glides on. The speed is that of the last stretch of
    // a drag of at least two moves.
    bool Loslassen(qint64 aMs);
    // The pixels of the next aMs milliseconds of the glide (signed as the drag);
    // the glide ends once its speed is spent.
    int Schritt(int aMs);
    bool Laeuft() const { return FTempo != 0; }
    // Pixels per second, signed as the drag (positive: to the right).
    double Tempo() const { return FTempo; }
    void Stop();

private:
    struct TPunkt {
        qint64 Ms;
        int X;
    };
    // The press and the moves of the last stretch.
    std::vector<TPunkt> FPunkte;
    int FZuege = 0;  // moves since the press
    double FTempo = 0;
    // The part of a pixel not yet moved.
    double FRest = 0;
};
