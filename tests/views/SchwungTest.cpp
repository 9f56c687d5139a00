// The glide of a flicked drag: which drags glide on, at what speed, how far,
// and that each step is shorter than the one before.

#include "Schwung.h"

#include <gtest/gtest.h>
#include <QList>
#include <cmath>

namespace schwungtest {

TEST(Schwung, OnlyADragLiftedWhileMovingFastGlides)
{
    struct Fall {
        const char* was;
        QList<QPair<qint64, int>> zuege;  // time in ms, x; the first is the press
        qint64 loslassen;
        double tempo;  // 0: no glide
    };
    const QList<Fall> faelle = {
        {"flicked left", {{0, 500}, {10, 480}, {20, 460}, {30, 440}}, 32, -2000},
        {"flicked right", {{0, 100}, {10, 130}, {20, 160}}, 25, 3000},
        {"slow at first, fast at the end: the last stretch counts",
         {{0, 500}, {200, 499}, {300, 498}, {400, 497}, {410, 457}, {420, 417}},
         420,
         -4000},
        {"faster than the cap", {{0, 0}, {5, 100}, {10, 200}}, 10, TSchwung::MaxTempo},
        {"slow drag", {{0, 500}, {50, 490}, {100, 480}}, 110, 0},
        {"rested before it was lifted", {{0, 500}, {10, 460}, {20, 420}}, 20 + TSchwung::MessMs + 1, 0},
        {"one move only", {{0, 500}, {10, 100}}, 10, 0},
        {"no time between the moves", {{0, 500}, {0, 400}, {0, 300}}, 0, 0},
        {"there and back", {{0, 500}, {20, 400}, {40, 500}}, 40, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TSchwung s;
        s.Beginn(f.zuege.first().first, f.zuege.first().second);
        for (qsizetype i = 1; i < f.zuege.size(); ++i)
            s.Bewegung(f.zuege[i].first, f.zuege[i].second);
        EXPECT_EQ(s.Loslassen(f.loslassen), f.tempo != 0);
        EXPECT_EQ(s.Laeuft(), f.tempo != 0);
        EXPECT_NEAR(s.Tempo(), f.tempo, 1e-6);
    }
}

// Every step goes in the flick's direction and is no longer than the one
// before; together they cover the way of an even slowing, v² / 2b, and then
// the glide stops. A new press stops it at once.
TEST(Schwung, TheGlideSlowsEvenlyAndStops)
{
    for (const double tempo : {-3000.0, 1000.0, 6000.0}) {
        SCOPED_TRACE(tempo);
        TSchwung s;
        const int dx = static_cast<int>(tempo / 100);  // per 10 ms
        s.Beginn(0, 1000);
        s.Bewegung(10, 1000 + dx);
        s.Bewegung(20, 1000 + 2 * dx);
        ASSERT_TRUE(s.Loslassen(20));
        int weg = 0, vorher = 1 << 30, schritte = 0;
        while (s.Laeuft() && schritte < 10000) {
            const int px = s.Schritt(16);
            EXPECT_GE(px * tempo, 0) << "against the flick";
            EXPECT_LE(std::abs(px), vorher + 1);  // a carried pixel may add one
            vorher = std::abs(px);
            weg += px;
            ++schritte;
        }
        EXPECT_FALSE(s.Laeuft());
        EXPECT_NEAR(weg, tempo * std::abs(tempo) / (2 * TSchwung::Bremse), 1.0);
        // The glide lasts v / b.
        EXPECT_NEAR(schritte * 16, std::abs(tempo) / TSchwung::Bremse * 1000, 16);
        EXPECT_EQ(s.Schritt(16), 0);

        s.Beginn(0, 1000);
        s.Bewegung(10, 1000 + dx);
        s.Bewegung(20, 1000 + 2 * dx);
        ASSERT_TRUE(s.Loslassen(20));
        s.Beginn(30, 500);
        EXPECT_FALSE(s.Laeuft());
    }
}

}  // namespace schwungtest
