// The exchange-rate window's logic: which countries come first and which is
// selected, the monthly rates of a country, the conversions.

#include "ModelWechselkurse.h"
#include "TestEnvironment.h"
#include "ViewModelWUK.h"

#include <gtest/gtest.h>

namespace {

// Fixed today for the night stops and for FixedNow.
const TDateTime Heute = EncodeDate(2024, 5, 10);

// Builds a currency entry with only country, currency name and code set.
std::unique_ptr<TWUK> Wuk(const QString& land, const QString& waehrung, const QString& code)
{
    auto w = std::make_unique<TWUK>();
    w->Land = land;
    w->Waehrung = waehrung;
    w->Coalpha = code;
    return w;
}

// Airports to countries, two rates of the US.
void Fake(TWUKViewModel& vm, const TWUKViewModel::TNightStops& stops, QStringList* kurseAsked = nullptr)
{
    // Every query returns the same stops, whatever date range is asked for.
    vm.LoadNightStops = [stops](TDateTime, TDateTime) { return stops; };
    // JFK and ORD both map to the USA, NRT to Japan, and any other airport to a default entry.
    vm.ActualWuk = [](const QString& iata) {
        if (iata == QLatin1String("JFK") || iata == QLatin1String("ORD"))
            return Wuk(QStringLiteral("USA"), QStringLiteral("Dollar"), QStringLiteral("USD"));
        if (iata == QLatin1String("NRT"))
            return Wuk(QStringLiteral("Japan"), QStringLiteral("Yen"), QStringLiteral("JPY"));
        return std::make_unique<TWUK>();  // the euro
    };
    vm.AllCurrencies = [] {
        std::vector<std::unique_ptr<TWUK>> all;
        // An entry with no country; the test expects it to be missing from the named countries.
        all.push_back(Wuk(QString(), QStringLiteral("?"), QStringLiteral("XXX")));
        all.push_back(Wuk(QStringLiteral("Japan"), QStringLiteral("Yen"), QStringLiteral("JPY")));
        all.push_back(Wuk(QStringLiteral("USA"), QStringLiteral("Dollar"), QStringLiteral("USD")));
        return all;
    };
    // Records each requested country when a list is given.
    vm.LoadKurse = [kurseAsked](const QString& land) {
        if (kurseAsked)
            *kurseAsked << land;
        std::vector<TWukMonat> rows;
        if (land == QLatin1String("USA")) {
            rows.push_back({2019, 3, 1.25, QStringLiteral("Dollar"), QStringLiteral("USD")});
            // Two USA months, with 1.1234 as the latest; Japan's only month has a rate of 0.
            rows.push_back({2019, 4, 1.1234, QStringLiteral("Dollar"), QStringLiteral("USD")});
        }
        if (land == QLatin1String("Japan"))
            rows.push_back({2019, 4, 0, QStringLiteral("Yen"), QStringLiteral("JPY")});
        return rows;
    };
}

}  // namespace

TEST(ViewModelWUK, CurrentNextOrPreviousNightStopIsSelected)
{
    struct Case {
        const char* what;
        TWUKViewModel::TNightStops stops;
        QStringList codes;
        QString current;
    };
    const Case cases[] = {
        {"no rotations", {}, {QStringLiteral("FRA")}, QString()},
        {"now at a night stop",
         {{Heute - 20, QStringLiteral("NRT")}, {Heute - 1, QStringLiteral("JFK")}, {Heute + 5, QStringLiteral("ORD")}},
         {QStringLiteral("FRA"), QStringLiteral("JFK"), QStringLiteral("NRT"), QStringLiteral("ORD")},
         QStringLiteral("JFK")},
        {"at home now: the next one",
         {{Heute - 20, QStringLiteral("NRT")}, {Heute, QString()}, {Heute + 5, QStringLiteral("ORD")}},
         {QStringLiteral("FRA"), QStringLiteral("NRT"), QStringLiteral("ORD")},
         QStringLiteral("ORD")},
        {"nothing coming: the latest before",
         {{Heute - 30, QStringLiteral("ORD")}, {Heute - 20, QStringLiteral("NRT")}, {Heute - 19, QString()}},
         {QStringLiteral("FRA"), QStringLiteral("NRT"), QStringLiteral("ORD")},
         QStringLiteral("NRT")},
        {"the first coming shift decides next, even at home",
         {{Heute + 3, QString()}, {Heute + 4, QStringLiteral("JFK")}},
         {QStringLiteral("FRA"), QStringLiteral("JFK")},
         QStringLiteral("JFK")},
    };
    // Codes are FRA followed by the night-stop airports in sorted order, home days left out;
    // Current is the stop in progress today, otherwise the next coming airport, otherwise the
    // latest earlier one.
    for (const Case& c : cases) {
        const auto a = TWUKViewModel::SelectAirports(c.stops, Heute);
        EXPECT_EQ(a.Codes, c.codes) << c.what;
        EXPECT_EQ(a.Current, c.current) << c.what;
    }
}

TEST(ViewModelWUK, CountryListRatesAndConversions)
{
    tarv::test::FixedNow now(Heute + 0.5);
    TWUKViewModel vm;
    QStringList asked;
    Fake(vm, {{Heute - 1, QStringLiteral("JFK")}, {Heute + 5, QStringLiteral("ORD")}}, &asked);
    // Builds the entries and loads the rates of the selected country.
    vm.BuildCountryList();
    // One entry per night-stop airport (two in the USA), the current one selected,
    // then every named country of the table.
    EXPECT_EQ(vm.Entries, (QStringList{QStringLiteral("Europa [EURO] EUR"), QStringLiteral("USA [Dollar] USD"),
                                       QStringLiteral("USA [Dollar] USD"), TWUKViewModel::Trenner,
                                       QStringLiteral("Japan [Yen] JPY"), QStringLiteral("USA [Dollar] USD")}));
    // Index 0 is the euro; index 1 is JFK, the current stop.
    ASSERT_EQ(vm.SelectedIndex, 1);
    // Only the selected country's rates are loaded.
    EXPECT_EQ(asked, QStringList{QStringLiteral("USA")});

    ASSERT_EQ(vm.Punkte.size(), 2u);
    EXPECT_EQ(vm.Punkte[0].Label, QStringLiteral("2019/3"));
    EXPECT_EQ(vm.Punkte[1].Label, QStringLiteral("2019/4"));
    // The subtitle names the currency of the selected country.
    EXPECT_EQ(vm.Subtitle, QStringLiteral("1 Euro -> Dollar"));
    EXPECT_TRUE(vm.LabelStand.startsWith(QStringLiteral("Stand:   "))) << vm.LabelStand.toStdString();
    // The date of the latest rate month, 2019/4, ends the label.
    EXPECT_TRUE(vm.LabelStand.endsWith(QStringLiteral("2019"))) << vm.LabelStand.toStdString();
    // 1.1234 is shown with two decimals and a comma: 1,12.
    EXPECT_EQ(vm.LabelEuroIn, QStringLiteral("1 Euro = 1,12 Dollar (USD)"));
    // The inverse 1 / 1.1234 = 0.890 is shown as 0,89.
    EXPECT_EQ(vm.LabelInEuro, QStringLiteral("1 Dollar (USD) = 0,89 Euro"));
    EXPECT_DOUBLE_EQ(vm.lastKurs, 1.1234);
    EXPECT_EQ(vm.EditEuro, QStringLiteral("1,00"));
    EXPECT_EQ(vm.EditCurr, QStringLiteral("1,12"));

    // Conversions with the decimal comma; what is no number gives 0 or leaves the edit.
    EXPECT_EQ(vm.EuroToCurr(QStringLiteral("100,5")), QStringLiteral("112,90"));
    // 100,5 gives 100.5 * 1.1234 = 112.9017, shown as 112,90 above; a non-number counts as 0.
    EXPECT_EQ(vm.EuroToCurr(QStringLiteral("abc")), QStringLiteral("0,00"));
    // 112.34 / 1.1234 = 100.
    EXPECT_EQ(vm.CurrToEuro(QStringLiteral("112,34")), QStringLiteral("100,00"));
    // A non-number in the currency field gives an empty result.
    EXPECT_TRUE(vm.CurrToEuro(QStringLiteral("x")).isEmpty());

    // The separator: no chart, rate 1, the labels of the country before stay.
    vm.SelectEntry(3);
    // The separator clears the chart and sets the rate to 1, but leaves the labels of the country
    // before it.
    EXPECT_TRUE(vm.Punkte.empty());
    EXPECT_DOUBLE_EQ(vm.lastKurs, 1);
    EXPECT_EQ(vm.LabelEuroIn, QStringLiteral("1 Euro = 1,12 Dollar (USD)"));

    // A rate of 0: no division, "-" instead of the inverse, no conversion back.
    vm.SelectEntry(4);
    // With a rate of 0 the inverse is not computed, and "-" is shown instead.
    EXPECT_EQ(vm.LabelInEuro, QStringLiteral("1 Yen (JPY) = - Euro"));
    EXPECT_EQ(vm.EditCurr, QStringLiteral("0,00"));
    // With a rate of 0 there is no conversion back into euro.
    EXPECT_TRUE(vm.CurrToEuro(QStringLiteral("5")).isEmpty());
}

TEST(ViewModelWUK, CountryOfAnEntry)
{
    // The country is the text before the bracket, without its leading spaces.
    EXPECT_EQ(TWUKViewModel::CountryOf(QStringLiteral("  USA [Dollar] USD")), QStringLiteral("USA"));
    // The separator is returned unchanged.
    EXPECT_EQ(TWUKViewModel::CountryOf(TWUKViewModel::Trenner), TWUKViewModel::Trenner);
    // Non-ASCII letters and inner spaces of the country are kept.
    EXPECT_EQ(TWUKViewModel::CountryOf(QStringLiteral("Côte d'Ivoire [Franc] XOF")), QStringLiteral("Côte d'Ivoire"));
}
