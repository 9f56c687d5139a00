// The BLZ68 window's look-up: summer and winter, there and back, per fleet.

#include "DateTime.h"
#include "ModelBLZ68.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelBLZ68.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace {

class SmallTable : public IBlz68Source {
public:
    // Six rows in two directions, keyed as the comment below says: fleet 0 reads keys 1 and 7,
    // fleet 1 keys 2 and 8, and fleet 3 keys 4 and 10. Keys 2 and 4 have no row, and LHR-FRA has
    // only keys 1 and 7.
    std::vector<TBlz68Item> LoadBlz68() override
    {
        // Von, Nach, key (winter 1 + fleet, summer 7 + fleet), minutes
        struct Row {
            const char* von;
            const char* nach;
            int typ;
            int minutes;
        };
        std::vector<TBlz68Item> items;
        for (const Row& r : {Row{"FRA", "LHR", 1, 95}, Row{"FRA", "LHR", 7, 90}, Row{"FRA", "LHR", 8, 100},
                             Row{"FRA", "LHR", 10, 105}, Row{"LHR", "FRA", 1, 85}, Row{"LHR", "FRA", 7, 80}}) {
            TBlz68Item i;
            i.Von = QString::fromLatin1(r.von);
            i.Nach = QString::fromLatin1(r.nach);
            i.Typ = r.typ;
            // The time is kept as a fraction of a day: 90 minutes is 90 / 1440 = 0.0625, which
            // shows as 01:30.
            i.BLZ68 = r.minutes / 1440.0;
            i.dvon = EncodeDate(2000, 1, 1);
            // The validity span encloses the fixed "now" in 2024, so every row is current.
            i.dbis = EncodeDate(2099, 12, 31);
            items.push_back(i);
        }
        return items;
    }
};

QString Zeit(const QString& wert)
{
    // Keeps the part before the first " / " (the shown time) and drops the pay value behind it.
    return wert.section(QStringLiteral(" / "), 0, 0);
}

}  // namespace

TEST(ViewModelBLZ68, SummerAndWinterBothWaysPerFleet)
{
    tarv::test::FixedNow now(EncodeDate(2024, 8, 15));
    SetBlz68Source(std::make_shared<SmallTable>());

    struct Case {
        int fztyp;
        const char* sommerHin;
        const char* winterHin;
        const char* sommerZurueck;
        const char* winterZurueck;
    };
    // Fleet 0 traced: FRA-LHR key 7 gives 90 minutes (01:30) and key 1 gives 95 (01:35). LHR-FRA
    // gives 80 and 85. A key with no row reads as 00:00.
    for (const Case& c : {Case{0, "01:30", "01:35", "01:20", "01:25"},
                          Case{1, "01:40", "00:00", "00:00", "00:00"},     // B737: only summer there
                          Case{3, "01:45", "00:00", "00:00", "00:00"}}) {  // EMJ looks up the E190 key
        TBLZ68ViewModel vm;
        // Clear comes before FZTyp is set, because Clear puts FZTyp back to 0.
        vm.Clear();
        vm.FZTyp = c.fztyp;
        // The lower-case departure comes back as "FRA" in the first row; the second row holds the
        // reverse direction.
        ASSERT_TRUE(vm.Suchen(QStringLiteral("fra"), QStringLiteral("LHR")));
        EXPECT_EQ(vm.RowVon[0], QStringLiteral("FRA"));
        EXPECT_EQ(vm.RowNach[0], QStringLiteral("LHR"));
        EXPECT_EQ(vm.RowVon[1], QStringLiteral("LHR"));
        EXPECT_EQ(vm.RowNach[1], QStringLiteral("FRA"));
        EXPECT_EQ(Zeit(vm.Sommer[0]), QLatin1String(c.sommerHin)) << c.fztyp;
        EXPECT_EQ(Zeit(vm.Winter[0]), QLatin1String(c.winterHin)) << c.fztyp;
        EXPECT_EQ(Zeit(vm.Sommer[1]), QLatin1String(c.sommerZurueck)) << c.fztyp;
        EXPECT_EQ(Zeit(vm.Winter[1]), QLatin1String(c.winterZurueck)) << c.fztyp;
        // The pay value follows with two decimals and the decimal comma.
        EXPECT_TRUE(vm.Sommer[0].contains(QRegularExpression(QStringLiteral(" / -?\\d+,\\d\\d$"))))
            << vm.Sommer[0].toStdString();
    }
    // Removes the table so later tests do not read it.
    SetBlz68Source(nullptr);
}

TEST(ViewModelBLZ68, IncompleteRouteAsksForOneAndClearEmptiesResults)
{
    // Records the messages instead of showing them.
    tarv::test::ScriptedDialogs dialogs;
    TBLZ68ViewModel vm;
    vm.FZTyp = 3;
    vm.Sommer[0] = QStringLiteral("x");
    vm.Clear();
    EXPECT_EQ(vm.FZTyp, 0);
    EXPECT_TRUE(vm.Sommer[0].isEmpty());
    EXPECT_FALSE(vm.Suchen(QStringLiteral("FRA"), QString()));
    EXPECT_FALSE(vm.Suchen(QString(), QStringLiteral("FRA")));
    // Each refused search gives exactly one message: one for the empty destination, one for the
    // empty departure.
    ASSERT_EQ(dialogs.Messages.size(), 2);
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Bitte eine Strecke eingeben"));
    EXPECT_TRUE(vm.RowVon[0].isEmpty());
}
