// The period strip's rules: modes against the to-date, the order of the dates,
// binding notifications and the export file names.

#include "Zeitraum.h"

#include <gtest/gtest.h>

namespace {

// One row of the mode table: the dates set before the mode is chosen, the dates the mode must
// give, and the file name and field texts that follow from them.
struct ModusFall {
    const char* Name;
    TZeitraumModus Modus;
    TDateTime Von;  // before the mode is chosen
    TDateTime Bis;
    TDateTime WantVon;
    TDateTime WantBis;
    const char* WantFile;
    const char* WantVonText;
    const char* WantBisText;
};

// Choosing a mode keeps the to-date's period and drops the old from-date: the quarter of 15 Aug
// 2019 becomes 1 Jul to 30 Sep 2019 although the from-date was 3 Jan. Free mode keeps both days.
TEST(Zeitraum, ModeAgainstToDate)
{
    const ModusFall cases[] = {
        {"quarter of 15 Aug 2019", TZeitraumModus::Quartal, EncodeDate(2019, 1, 3), EncodeDate(2019, 8, 15),
         EncodeDate(2019, 7, 1), EncodeDate(2019, 9, 30), "tarv 2019 Q03.ics", "Juli 2019", "September 2019"},
        {"quarter of 31 Mar", TZeitraumModus::Quartal, EncodeDate(2019, 1, 3), EncodeDate(2019, 3, 31),
         EncodeDate(2019, 1, 1), EncodeDate(2019, 3, 31), "tarv 2019 Q01.ics", "Januar 2019", "März 2019"},
        {"quarter of 1 Dec", TZeitraumModus::Quartal, EncodeDate(2019, 1, 3), EncodeDate(2019, 12, 1),
         EncodeDate(2019, 10, 1), EncodeDate(2019, 12, 31), "tarv 2019 Q04.ics", "Oktober 2019", "Dezember 2019"},
        {"quarter of 30 Apr", TZeitraumModus::Quartal, EncodeDate(2019, 1, 3), EncodeDate(2019, 4, 30),
         EncodeDate(2019, 4, 1), EncodeDate(2019, 6, 30), "tarv 2019 Q02.ics", "April 2019", "Juni 2019"},
        {"year of the leap day", TZeitraumModus::Jahr, EncodeDate(2020, 2, 1), EncodeDate(2020, 2, 29),
         EncodeDate(2020, 1, 1), EncodeDate(2020, 12, 31), "tarv Y2020.ics", "2020", "2020"},
        {"February of a leap year", TZeitraumModus::Monat, EncodeDate(2019, 5, 5), EncodeDate(2020, 2, 10),
         EncodeDate(2020, 2, 1), EncodeDate(2020, 2, 29), "tarv 2020 M02.ics", "Februar 2020", "Februar 2020"},
        {"June", TZeitraumModus::Monat, EncodeDate(2019, 5, 5), EncodeDate(2019, 6, 30), EncodeDate(2019, 6, 1),
         EncodeDate(2019, 6, 30), "tarv 2019 M06.ics", "Juni 2019", "Juni 2019"},
        {"free range keeps its days", TZeitraumModus::Frei, EncodeDate(2019, 3, 5), EncodeDate(2019, 4, 17),
         EncodeDate(2019, 3, 5), EncodeDate(2019, 4, 17), "tarv 2019-03-05 - 2019-04-17.ics", "05.03.2019",
         "17.04.2019"},
        {"free range over two years", TZeitraumModus::Frei, EncodeDate(2018, 1, 1), EncodeDate(2019, 12, 31),
         EncodeDate(2018, 1, 1), EncodeDate(2019, 12, 31), "tarv 2018-01-01 - 2019-12-31.ics", "01.01.2018",
         "31.12.2019"},
    };
    for (const ModusFall& c : cases) {
        SCOPED_TRACE(c.Name);
        TZeitraum z;
        // The to-date is set first and the from-date after it and earlier, so neither setter
        // pushes the other date along, as the order test below shows they would.
        z.SetBisdate(c.Bis);
        z.SetVondate(c.Von);
        z.SetModus(c.Modus);
        EXPECT_EQ(z.Vondate(), c.WantVon);
        EXPECT_EQ(z.Bisdate(), c.WantBis);
        EXPECT_EQ(z.CreateFilename(), QString::fromUtf8(c.WantFile));
        EXPECT_EQ(z.VonText(), QString::fromUtf8(c.WantVonText));
        EXPECT_EQ(z.BisText(), QString::fromUtf8(c.WantBisText));
        // Month and year modes are expected to hide the from-field, since one month or year needs
        // only one field.
        EXPECT_EQ(z.VonSichtbar(), c.Modus == TZeitraumModus::Frei || c.Modus == TZeitraumModus::Quartal);
    }
}

// January of one year must not replace January of the year before.
TEST(Zeitraum, TheSamePeriodOfAnotherYearHasAFileOfItsOwn)
{
    // Each mode gets January 2024 and January 2025, and the file names must carry their years so
    // that one export does not replace the other.
    for (const TZeitraumModus m :
         {TZeitraumModus::Frei, TZeitraumModus::Monat, TZeitraumModus::Quartal, TZeitraumModus::Jahr}) {
        // Labels a failure with the mode's number.
        SCOPED_TRACE(static_cast<int>(m));
        QString namen[2];
        for (int i = 0; i < 2; ++i) {
            TZeitraum z;
            z.SetBisdate(EncodeDate(2024 + i, 1, 31));
            z.SetVondate(EncodeDate(2024 + i, 1, 1));
            z.SetModus(m);
            namen[i] = z.CreateFilename();
        }
        EXPECT_NE(namen[0], namen[1]);
        EXPECT_TRUE(namen[0].contains(QStringLiteral("2024"))) << namen[0].toStdString();
        EXPECT_TRUE(namen[1].contains(QStringLiteral("2025"))) << namen[1].toStdString();
    }
}

// The first toggle sets year mode and spreads the dates over 2020. The second toggle returns to
// free mode with those bounds kept, and the texts switch from year form to day form.
TEST(Zeitraum, ReleasingYearKeepsDatesAndShowsDays)
{
    TZeitraum z;
    z.SetBisdate(EncodeDate(2020, 2, 29));
    EXPECT_EQ(z.BisText(), QStringLiteral("29.02.2020"));  // short date before any mode
    z.ToggleModus(TZeitraumModus::Jahr);
    z.ToggleModus(TZeitraumModus::Jahr);
    EXPECT_EQ(z.Modus(), TZeitraumModus::Frei);
    EXPECT_EQ(z.VonText(), QStringLiteral("01.01.2020"));
    EXPECT_EQ(z.BisText(), QStringLiteral("31.12.2020"));
}

// Moving one date past the other drags the other with it, and only a real change emits
// propertyChanged, in the order the dates changed.
TEST(Zeitraum, DatesKeepTheirOrderAndNotifyOnlyOnChange)
{
    TZeitraum z;
    z.SetVondate(EncodeDate(2021, 1, 1));
    z.SetBisdate(EncodeDate(2021, 3, 1));
    QStringList changed;
    // Collects the names of the properties reported as changed.
    QObject::connect(&z, &TModelBase::propertyChanged, [&](const QString& p) { changed << p; });

    // Setting the to-date it already holds must report nothing.
    z.SetBisdate(EncodeDate(2021, 3, 1));
    EXPECT_TRUE(changed.isEmpty());

    z.SetVondate(EncodeDate(2021, 5, 1));  // after the to-date: the to-date follows
    EXPECT_EQ(z.Bisdate(), EncodeDate(2021, 5, 1));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("Vondate"), QStringLiteral("Bisdate")}));

    z.SetBisdate(EncodeDate(2020, 12, 24));  // before the from-date: the from-date follows
    EXPECT_EQ(z.Vondate(), EncodeDate(2020, 12, 24));
}

// Picking a month in quarter mode takes the quarter of that month and year, whatever the to-date
// was. March 2019 gives 1 Jan to 31 Mar 2019.
TEST(Zeitraum, PickInQuarterModeGivesTheQuarter)
{
    TZeitraum z;
    z.SetBisdate(EncodeDate(2022, 6, 6));
    z.SetModus(TZeitraumModus::Quartal);
    z.PickMonat(false, 2019, 3);
    EXPECT_EQ(z.Vondate(), EncodeDate(2019, 1, 1));
    EXPECT_EQ(z.Bisdate(), EncodeDate(2019, 3, 31));

    z.SetModus(TZeitraumModus::Jahr);
    z.PickMonat(false, 2017, 8);  // in year mode the month does not matter
    EXPECT_EQ(z.Vondate(), EncodeDate(2017, 1, 1));
    EXPECT_EQ(z.Bisdate(), EncodeDate(2017, 12, 31));
}

// What a user types into the date fields: a day, a month with its year, a year.
TEST(Zeitraum, TypedDatesAreTakenAsAfterAPick)
{
    // Von chooses the field the text goes into: true changes the from-date, false the to-date, as
    // the expected dates of the free cases show.
    struct Fall {
        const char* Name;
        TZeitraumModus Modus;
        bool Von;
        const char* Text;
        TDateTime WantVon;
        TDateTime WantBis;
    };
    // Every case starts from 1 Jan 2019 to 6 Jun 2022. " 7.4.23 " shows that blanks are trimmed
    // and that 23 is read as 2023. A month may be written lower case and short, "mär", or as
    // "11.2023". In quarter mode a day gives its whole quarter.
    const Fall cases[] = {
        {"free: a day", TZeitraumModus::Frei, true, "05.03.2019", EncodeDate(2019, 3, 5), EncodeDate(2022, 6, 6)},
        {"free: two-digit year", TZeitraumModus::Frei, false, " 7.4.23 ", EncodeDate(2019, 1, 1),
         EncodeDate(2023, 4, 7)},
        {"month: its name", TZeitraumModus::Monat, false, "März 2024", EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31)},
        {"month: lower case, short", TZeitraumModus::Monat, false, "mär 2024", EncodeDate(2024, 3, 1),
         EncodeDate(2024, 3, 31)},
        {"month: its number", TZeitraumModus::Monat, false, "11.2023", EncodeDate(2023, 11, 1),
         EncodeDate(2023, 11, 30)},
        {"quarter: a day in it", TZeitraumModus::Quartal, false, "15.08.2019", EncodeDate(2019, 7, 1),
         EncodeDate(2019, 9, 30)},
        {"year", TZeitraumModus::Jahr, false, "2021", EncodeDate(2021, 1, 1), EncodeDate(2021, 12, 31)},
    };
    for (const Fall& c : cases) {
        SCOPED_TRACE(c.Name);
        TZeitraum z;
        z.SetBisdate(EncodeDate(2022, 6, 6));
        z.SetVondate(EncodeDate(2019, 1, 1));
        z.SetModus(c.Modus);
        EXPECT_TRUE(z.TextEingabe(c.Von, QString::fromUtf8(c.Text)));
        EXPECT_EQ(z.Vondate(), c.WantVon);
        EXPECT_EQ(z.Bisdate(), c.WantBis);
    }
    // No date: nothing changes.
    for (const char* bad : {"", "31.02.2020", "13.2020", "Mürz 2020", "abc", "1.1.", "20201"}) {
        // Each text is refused: an impossible day, month 13, a misspelled month, a day without its
        // year, and a five-digit year. TextEingabe then returns false and both dates stay as set,
        // with no mode chosen.
        TZeitraum z;
        z.SetBisdate(EncodeDate(2022, 6, 6));
        z.SetVondate(EncodeDate(2019, 1, 1));
        EXPECT_FALSE(z.TextEingabe(false, QString::fromUtf8(bad))) << bad;
        EXPECT_EQ(z.Vondate(), EncodeDate(2019, 1, 1)) << bad;
        EXPECT_EQ(z.Bisdate(), EncodeDate(2022, 6, 6)) << bad;
    }
}

}  // namespace
