/*
 * Checks the timezone list's offset from UTC, in hours, for local times: whole, half- and
 * quarter-hour offsets, summer time on both hemispheres, and -20 for a local time the zone skips
 * or for an unknown or empty zone. A second test checks whether a date falls in standard time, and
 * the text of the period between the clock changes around it. Every check calls TimezoneList()
 * anew and asks it one thing, so no check depends on an earlier one.
 */
#include "ModelTimezone.h"

#include <gtest/gtest.h>

TEST(Timezone, OffsetsAtLocalTimes)
{
    struct Case {
        const char* zone;
        TDateTime local;
        double hours;
    };
    // The last three rows expect -20 rather than an offset: a local time inside the hour Berlin's
    // clocks jump over at the spring change, a zone name the list has no data for, and an empty
    // name.
    const Case cases[] = {
        {"Europe/Berlin", EncodeDate(2019, 7, 1), 2},
        {"Europe/Berlin", EncodeDate(2019, 1, 1), 1},
        {"Asia/Kolkata", EncodeDate(2019, 7, 1), 5.5},
        {"Asia/Kathmandu", EncodeDate(2019, 7, 1), 5.75},
        {"America/St_Johns", EncodeDate(2019, 1, 1), -3.5},
        {"Australia/Sydney", EncodeDate(2019, 1, 1), 11},
        {"Australia/Sydney", EncodeDate(2019, 7, 1), 10},
        {"Asia/Dubai", EncodeDate(2019, 1, 1), 4},
        // Local times the zone skips, and zones without data.
        {"Europe/Berlin", EncodeDateTime(2019, 3, 31, 2, 30), -20},
        {"Mars/Olympus", EncodeDate(2019, 7, 1), -20},
        {"", EncodeDate(2019, 7, 1), -20},
    };
    for (const Case& c : cases) {
        // The trace adds the zone and the ISO local time to any failure, so a failing row of the
        // table can be told apart.
        SCOPED_TRACE(std::string(c.zone) + " " + DateTimeToIso(c.local).toStdString());
        // Exact comparison of doubles works here because every expected value, 5.5 and 5.75
        // included, is a sum of powers of two and so is held exactly.
        EXPECT_EQ(c.hours, TimezoneList().GetUTCDiff(QString::fromLatin1(c.zone), c.local));
    }
    // Offsets for a whole year: Berlin's standard time is 1 hour and its summer time 2 hours; the
    // home zone is expected to be Berlin and the count 0.
    EXPECT_EQ(1, TimezoneList().GetUTCWinter(QStringLiteral("Europe/Berlin"), 2019));
    EXPECT_EQ(2, TimezoneList().GetUTCSommer(QStringLiteral("Europe/Berlin"), 2019));
    EXPECT_EQ(QStringLiteral("Europe/Berlin"), TimezoneList().TZHomeBase());
    EXPECT_EQ(0, TimezoneList().Count());
}

TEST(Timezone, StandardTimeAndPeriods)
{
    const QString berlin = QStringLiteral("Europe/Berlin");
    const QString sydney = QStringLiteral("Australia/Sydney");
    EXPECT_TRUE(TimezoneList().isWinter(berlin, EncodeDate(2019, 1, 15)));
    EXPECT_FALSE(TimezoneList().isWinter(berlin, EncodeDate(2019, 7, 15)));
    // Sydney's January is its summer and its July its standard time; Dubai, which has no change,
    // counts as standard time all year, while an empty zone counts as neither.
    EXPECT_FALSE(TimezoneList().isWinter(sydney, EncodeDate(2019, 1, 15)));
    EXPECT_TRUE(TimezoneList().isWinter(sydney, EncodeDate(2019, 7, 15)));
    EXPECT_TRUE(TimezoneList().isWinter(QStringLiteral("Asia/Dubai"), EncodeDate(2019, 7, 15)));
    EXPECT_FALSE(TimezoneList().isWinter(QString(), EncodeDate(2019, 1, 15)));

    EXPECT_EQ(QStringLiteral("31.03.19 - 27.10.19"), TimezoneList().GetPeriode(berlin, EncodeDate(2019, 7, 15)));
    // A December date gives the period from the autumn change to the next spring change, so the
    // text runs into the following year; zones without a change and empty zones give an empty
    // text.
    EXPECT_EQ(QStringLiteral("27.10.19 - 29.03.20"), TimezoneList().GetPeriode(berlin, EncodeDate(2019, 12, 24)));
    EXPECT_EQ(QStringLiteral("07.04.19 - 06.10.19"), TimezoneList().GetPeriode(sydney, EncodeDate(2019, 7, 15)));
    EXPECT_EQ(QString(), TimezoneList().GetPeriode(QStringLiteral("Asia/Dubai"), EncodeDate(2019, 7, 15)));
    EXPECT_EQ(QString(), TimezoneList().GetPeriode(QString(), EncodeDate(2019, 7, 15)));
}
