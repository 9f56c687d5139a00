// The entry dialog's logic: the country list with the recent night stops first,
// where the crew member is, the rate texts and conversions, and what an expense
// or income stores.

#include "AusgabenViewModel.h"
#include "SpesenTestDb.h"

namespace ausgabenviewmodeltest {

using namespace tarv::test;
using tarv::test::DT;

namespace {

class AusgabenViewModelTest : public SpesenDbTest {
protected:
    // Tokyo: out three days before now, back two days after.
    void Tokio()
    {
        Leg(1, "LH710", "FRA", "NRT", DT(2024, 5, 9, 10), DT(2024, 5, 9, 21));
        Leg(1, "LH711", "NRT", "FRA", DT(2024, 5, 14, 3), DT(2024, 5, 14, 15));
        Rebuild();
    }

    FixedNow now{DT(2024, 5, 12, 10)};
    TKontoItem neu;
};

}  // namespace

TEST_F(AusgabenViewModelTest, ANightStopInTokyoGivesItsHotelAndJapan)
{
    // A rotation in February, long before the recent night stops, which neither the suggestion nor
    // the head of the list picks up.
    Leg(1, "LH400", "FRA", "JFK", DT(2024, 2, 1, 10), DT(2024, 2, 1, 18));  // long gone
    Leg(1, "LH401", "JFK", "FRA", DT(2024, 2, 3, 22), DT(2024, 2, 4, 6));
    Tokio();
    neu.Datum = EncodeDate(2024, 5, 12);
    TAusgabenViewModel vm(true, &neu);
    EXPECT_EQ(vm.TitleText(), QStringLiteral("Ausgabe"));
    EXPECT_EQ(vm.WoBinIchJetzt(tarv::Now()), QStringLiteral("NRT"));
    EXPECT_EQ(vm.WoBinIchJetzt(DT(2024, 5, 8, 12)), QString());  // not yet left
    const TAusgabenViewModel::TVorschlag v = vm.Vorschlag();
    EXPECT_EQ(v.Text, QStringLiteral("Hotel NRT"));
    EXPECT_EQ(v.Land, QStringLiteral("Japan"));

    const QStringList liste = vm.GetLandListe();
    // Europa comes first, then the country of the recent night stop, then the separator, then the
    // countries of the rate table, with Japan listed once although it has two months. Gold, which
    // has no country, is not listed.
    EXPECT_EQ(liste, QStringList({"Europa [EURO] EUR", "Japan [Yen] JPY", "-------------------", "Japan [Yen] JPY",
                                  "USA [US-Dollar] USD", "Österreich [Euro] EUR"}));
    EXPECT_EQ(TAusgabenViewModel::FindLand(liste, v.Land), 1);
}

TEST_F(AusgabenViewModelTest, WithoutAShiftTheCountryOfFrankfurt)
{
    TAusgabenViewModel vm(false, &neu);
    EXPECT_EQ(vm.TitleText(), QStringLiteral("Einnahme"));
    const TAusgabenViewModel::TVorschlag v = vm.Vorschlag();
    EXPECT_EQ(v.Text, QString());
    EXPECT_EQ(v.Land, QStringLiteral("Europa"));
    const QStringList liste = vm.GetLandListe();
    EXPECT_EQ(liste.first(), QStringLiteral("Europa [EURO] EUR"));
    EXPECT_EQ(liste[1], TAusgabenViewModel::Trennlinie());
    EXPECT_EQ(TAusgabenViewModel::FindLand(liste, v.Land), 0);
    // Umlauts match written out too; no line, no choice.
    EXPECT_EQ(
        TAusgabenViewModel::FindLand({"USA [US-Dollar] USD", "Oesterreich [Euro] EUR"}, QStringLiteral("Österreich")),
        1);
    EXPECT_EQ(TAusgabenViewModel::FindLand(liste, QStringLiteral("Atlantis")), -1);
}

TEST_F(AusgabenViewModelTest, RateTextsAndConversions)
{
    TAusgabenViewModel vm(true, &neu);
    // Before a country is chosen there is no rate, and SetBetrag returns the amount unchanged.
    EXPECT_EQ(vm.Wuk(), nullptr);
    EXPECT_DOUBLE_EQ(vm.SetBetrag(12.5), 12.5);  // no rate: the amount itself

    vm.WaehleLand(QStringLiteral("Japan [Yen] JPY"));
    ASSERT_NE(vm.Wuk(), nullptr);
    EXPECT_EQ(vm.KontoItem().Land, QStringLiteral("Japan"));
    EXPECT_EQ(vm.KontoItem().CoAlpha, QStringLiteral("JPY"));
    // May's 150 is used rather than April's 160; 1/150 shows as 0,01.
    EXPECT_EQ(vm.KursText(), QStringLiteral("1 Euro = 150,00 Yen (JPY)\n1 Yen (JPY) = 0,01 Euro"));  // the newest month
    // 15000 Yen / 150 = 100 euro. SetEuro(50) goes the other way: 50 × 150 = 7500 Yen.
    EXPECT_DOUBLE_EQ(vm.SetBetrag(15000), 100);
    EXPECT_DOUBLE_EQ(vm.KontoItem().Betrag(), 15000);
    vm.SetEuro(50);
    EXPECT_DOUBLE_EQ(vm.KontoItem().Betrag(), 7500);
    EXPECT_DOUBLE_EQ(vm.KontoItem().BetragEuro, 50);

    vm.WaehleLand(TAusgabenViewModel::Trennlinie());  // not a country: nothing changes
    EXPECT_EQ(vm.KontoItem().CoAlpha, QStringLiteral("JPY"));
    vm.WaehleLand(QStringLiteral("Österreich [Euro] EUR"));
    // The euro country with a rate of 1 shows no rate text.
    EXPECT_EQ(vm.KursText(), QString());
    vm.WaehleLand(QStringLiteral(" [Gold] XAU"));
    EXPECT_EQ(vm.KursText(), QStringLiteral("1 Euro = 0,00 Gold (XAU)"));
    EXPECT_DOUBLE_EQ(vm.SetBetrag(7), 7);  // a rate of 0 does not convert
}

TEST_F(AusgabenViewModelTest, AnExpenseIsADebitAndAnIncomeACredit)
{
    for (const bool ausgabe : {true, false}) {
        SCOPED_TRACE(ausgabe);
        TAusgabenViewModel vm(ausgabe, &neu);
        vm.WaehleLand(QStringLiteral("Japan [Yen] JPY"));
        TKontoItem k;
        k.Abgleich = true;
        // The time of day is dropped from the date. The euro amount is negated for an expense and
        // kept positive for an income, the detail is "list entry - currency", and Abgleich and
        // Auto end up false whatever they were before.
        vm.Uebernehmen(k, DT(2024, 5, 11, 13), QStringLiteral("Hotel NRT"), QStringLiteral("Japan [Yen] JPY"), 100,
                       91.32);
        EXPECT_EQ(k.Datum, EncodeDate(2024, 5, 11));
        EXPECT_DOUBLE_EQ(k.Betrag(), 100);
        EXPECT_DOUBLE_EQ(k.BetragEuro, ausgabe ? -91.32 : 91.32);
        EXPECT_EQ(k.Waehrung, QStringLiteral("Yen"));
        EXPECT_EQ(k.CoAlpha, QStringLiteral("JPY"));
        EXPECT_EQ(k.Detail, QStringLiteral("Japan [Yen] JPY - Yen"));
        EXPECT_FALSE(k.Abgleich);
        EXPECT_FALSE(k.Auto);
    }
}

TEST_F(AusgabenViewModelTest, WithoutAChosenCountryTheEntryIsInEuro)
{
    TAusgabenViewModel vm(true, &neu);
    TKontoItem k;
    // With no country chosen, the entry falls back to Europa and EURO. 20.004 is stored as -20.00,
    // an expense rounded to cents.
    vm.Uebernehmen(k, EncodeDate(2024, 5, 12), QStringLiteral("BAR"), QString(), 20.004, 20.004);
    EXPECT_EQ(k.CoAlpha, QStringLiteral("EUR"));
    EXPECT_EQ(k.Waehrung, QStringLiteral("EURO"));
    EXPECT_EQ(k.Land, QStringLiteral("Europa"));
    EXPECT_EQ(k.Detail, QStringLiteral("Europa - EURO"));
    EXPECT_DOUBLE_EQ(k.BetragEuro, -20);  // cents
}

}  // namespace ausgabenviewmodeltest
