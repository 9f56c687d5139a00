// The import records: designators, planned times, the completion check and the
// crew and hotel look-ups.

#include "ImpCrew.h"
#include "ImpFlug.h"
#include "ImpHotel.h"
#include "ImportZeitraum.h"
#include "Importer.h"
#include "ModelProfil.h"
#include "ProfileScope.h"

#include <gtest/gtest.h>

namespace impflugtest {

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return EncodeDateTime(y, m, d, h, n, s);
}

::testing::AssertionResult SameTime(TDateTime expected, TDateTime actual)
{
    if (std::abs(expected - actual) < 0.5 / SecsPerDay)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << DateTimeToIso(actual).toStdString() << " instead of "
                                         << DateTimeToIso(expected).toStdString();
}

TEST(DesignatorToFlugNr, PadsTheNumberToThreeDigitsAndDropsTheRest)
{
    const std::pair<const char*, const char*> cases[] = {
        {"LH7", "LH007"},     {"LH12", "LH012"},     {"LH400", "LH400"},
        {"LH1234", "LH1234"}, {"LH12345", "LH1234"}, {"DE", "DE000"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DesignatorToFlugNr(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(ImpPlanzeit, BuildsTheSpanOfTheDay)
{
    struct Case {
        const char* ab;
        const char* an;
        TDateTime tag;
        TDateTime start;
        TDateTime ende;
    } cases[] = {
        // No times: the whole home-base local day, summer and winter.
        {"", "", DT(2020, 7, 10), DT(2020, 7, 9, 22), DT(2020, 7, 10, 21, 59)},
        {"", "", DT(2020, 1, 10), DT(2020, 1, 9, 23), DT(2020, 1, 10, 22, 59)},
        // The same time twice lasts a day less one second.
        {"08:00", "08:00", DT(2020, 7, 10), DT(2020, 7, 10, 8), DT(2020, 7, 11, 7, 59, 59)},
        // "hhmm" texts, and an end after midnight.
        {"0830", "1015", DT(2020, 7, 10), DT(2020, 7, 10, 8, 30), DT(2020, 7, 10, 10, 15)},
        {"20:00", "02:30", DT(2020, 7, 10), DT(2020, 7, 10, 20), DT(2020, 7, 11, 2, 30)},
        // Only a start: the span ends with the local day.
        {"10:30", "", DT(2020, 7, 10), DT(2020, 7, 10, 10, 30), DT(2020, 7, 10, 21, 59)},
        // Only an end: the span starts with the local day and ends there.
        {"", "10:30", DT(2020, 7, 10), DT(2020, 7, 9, 22), DT(2020, 7, 10, 10, 30)},
        {"", "1030", DT(2020, 1, 10), DT(2020, 1, 9, 23), DT(2020, 1, 10, 10, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ab) + "-" + c.an);
        const auto z = ImpPlanzeit(QString::fromLatin1(c.ab), QString::fromLatin1(c.an), c.tag);
        EXPECT_TRUE(SameTime(c.start, z->UTCStart()));
        EXPECT_TRUE(SameTime(c.ende, z->UTCEnde()));
    }
}

std::unique_ptr<TImpFlug> Item(int typ, const char* info, TDateTime tag = DT(2024, 5, 10))
{
    auto f = std::make_unique<TImpFlug>();
    f->Typ = typ;
    f->SInfo = QString::fromLatin1(info);
    f->SetSchichtDatum(tag);
    return f;
}

TEST(ImpFlugPruefen, DerivesFlightNumberDeadheadAndAirports)
{
    struct Case {
        const char* info;
        bool dh;
        const char* flugnr;
    } cases[] = {
        {"LH400", false, "LH400"},   {"LH400/FRA-JFK", false, "LH400"},   {"DH LH401/ JFK", true, "LH401"},
        {"GT 4U123", true, "4U123"}, {"lh 1234567890", false, "LH 1234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        auto f = Item(1, c.info);
        f->sdep = QStringLiteral("FRAX");
        f->sarr = QStringLiteral("JFK");
        f->sab = QStringLiteral("10:00");
        f->san = QStringLiteral("18:30");
        ASSERT_TRUE(ImpFlugPruefen(f.get(), nullptr));
        EXPECT_EQ(f->DH, c.dh);
        EXPECT_EQ(f->FlugNr(), QString::fromLatin1(c.flugnr));
        EXPECT_EQ(f->Von(), QStringLiteral("FRA"));
        EXPECT_EQ(f->Nach(), QStringLiteral("JFK"));
        EXPECT_TRUE(SameTime(DT(2024, 5, 10, 10), f->Plan()->UTCStart()));
        EXPECT_TRUE(SameTime(DT(2024, 5, 10, 18, 30), f->Plan()->UTCEnde()));
    }
}

TEST(ImpFlugPruefen, TypesStandbysSimulatorsAndRefusals)
{
    // A vacation code refines type 2; an empty code refuses the item.
    auto urlaub = Item(2, "off");
    EXPECT_TRUE(ImpFlugPruefen(urlaub.get(), nullptr));
    EXPECT_EQ(urlaub->Typ, 6);
    EXPECT_FALSE(ImpFlugPruefen(Item(2, "").get(), nullptr));
    // An unknown code keeps type 2.
    auto unbekannt = Item(2, "xyz");
    EXPECT_TRUE(ImpFlugPruefen(unbekannt.get(), nullptr));
    EXPECT_EQ(unbekannt->Typ, 2);

    // A standby needs its code, or without one an end time.
    EXPECT_TRUE(ImpFlugPruefen(Item(13, "sb").get(), nullptr));
    EXPECT_FALSE(ImpFlugPruefen(Item(13, "duty").get(), nullptr));
    EXPECT_FALSE(ImpFlugPruefen(Item(13, "").get(), nullptr));
    auto mitEnde = Item(13, "");
    mitEnde->san = QStringLiteral("12:00");
    EXPECT_TRUE(ImpFlugPruefen(mitEnde.get(), nullptr));

    // A simulator takes its aircraft type from the text after the last blank.
    auto sim = Item(3, "SIM FRA A320");
    ASSERT_TRUE(ImpFlugPruefen(sim.get(), nullptr));
    EXPECT_EQ(sim->Muster, QStringLiteral("A320"));
    EXPECT_EQ(sim->Bemerkung, QStringLiteral("SIM FRA A320"));
    auto simOhneBlank = Item(14, "B747LOFT");
    ASSERT_TRUE(ImpFlugPruefen(simOhneBlank.get(), nullptr));
    EXPECT_EQ(simOhneBlank->Muster, QStringLiteral("B747"));

    // "X" marks a record to drop.
    auto x = Item(1, "X");
    EXPECT_FALSE(ImpFlugPruefen(x.get(), nullptr));
    EXPECT_EQ(x->Typ, -1);

    // Without a destination the departure is taken; the crew link goes into the comment.
    auto boden = Item(5, "duty");
    boden->sdep = QStringLiteral("FRA");
    boden->links.crewlist = QStringLiteral("/crew/4711");
    ASSERT_TRUE(ImpFlugPruefen(boden.get(), nullptr));
    EXPECT_EQ(boden->Nach(), QStringLiteral("FRA"));
    EXPECT_EQ(boden->Crewlink(), QStringLiteral("/crew/4711"));
}

TEST(ImpFlugPruefen, ChainsASecondLegOfTheShift)
{
    auto f1 = Item(1, "LH400");
    f1->sdep = QStringLiteral("FRA");
    f1->sarr = QStringLiteral("MUC");
    f1->sab = QStringLiteral("06:00");
    f1->san = QStringLiteral("07:00");
    auto f2 = Item(1, "LH401");
    f2->sdep = QStringLiteral("MUC");
    f2->sarr = QStringLiteral("FRA");
    f2->sab = QStringLiteral("08:00");
    f2->san = QStringLiteral("09:00");
    ASSERT_TRUE(ImpFlugPruefen(f1.get(), nullptr));
    ASSERT_TRUE(ImpFlugPruefen(f2.get(), f1.get()));
    EXPECT_EQ(f1->Leg(), 1);
    EXPECT_EQ(f2->Leg(), 2);
    EXPECT_EQ(f2->SchichtDatum(), f1->SchichtDatum());
}

std::unique_ptr<TImpCrew> Crew(const char* flugnr, const char* von, const char* nach, TDateTime start, const char* pk)
{
    auto c = std::make_unique<TImpCrew>();
    c->SetFlugNr(QString::fromLatin1(flugnr));
    c->SetVon(QString::fromLatin1(von));
    c->SetNach(QString::fromLatin1(nach));
    c->Plan()->SetUTCStart(start);
    c->Plan()->SetUTCEnde(start + 2.0 / 24);
    auto n = std::make_unique<TImpCrewName>();
    n->id = QString::fromLatin1(pk);
    c->CrewName.push_back(std::move(n));
    return c;
}

TEST(TImpCrewList, FindsTheCrewOfALegOrTheRotationsLastCrew)
{
    TImpCrewList list;
    // Added out of order: the list orders by start.
    list.Add(Crew("LH401", "JFK", "FRA", DT(2024, 5, 12, 20), "B"));
    list.Add(Crew("LH400", "FRA", "JFK", DT(2024, 5, 10, 10), "A"));
    list.Add(Crew("LH402", "FRA", "MUC", DT(2024, 5, 14, 10), "C"));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.At(0)->CrewName[0]->id, QStringLiteral("A"));

    auto flug = [](const char* nr, const char* von, const char* nach, TDateTime start, int typ, bool dh) {
        auto f = std::make_unique<TImpFlug>();
        f->SetFlugNr(QString::fromLatin1(nr));
        f->SetVon(QString::fromLatin1(von));
        f->SetNach(QString::fromLatin1(nach));
        f->Plan()->SetUTCStart(start);
        f->Typ = typ;
        f->DH = dh;
        return f;
    };
    const auto pk = [](TImpCrew* c) { return c ? c->CrewName[0]->id : QStringLiteral("none"); };

    EXPECT_EQ(pk(list.GetCrews(flug("LH400", "FRA", "JFK", DT(2024, 5, 10, 10), 1, false).get())), "A");
    // A later leg without its own crew takes the last earlier one; a deadhead does not.
    EXPECT_EQ(pk(list.GetCrews(flug("LH405", "JFK", "BOS", DT(2024, 5, 13, 10), 1, false).get())), "B");
    EXPECT_EQ(pk(list.GetCrews(flug("LH405", "JFK", "BOS", DT(2024, 5, 13, 10), 1, true).get())), "none");
    // Same flight and day, other destination: for a flight neither match nor fallback.
    EXPECT_EQ(pk(list.GetCrews(flug("LH400", "FRA", "MUC", DT(2024, 5, 10, 10), 1, false).get())), "none");
    // ... but for a ground duty the destination does not count.
    EXPECT_EQ(pk(list.GetCrews(flug("LH400", "FRA", "MUC", DT(2024, 5, 10, 10), 5, false).get())), "A");
    // Crews starting later than the flight are never taken.
    EXPECT_EQ(pk(list.GetCrews(flug("LH400", "FRA", "JFK", DT(2024, 5, 9, 10), 1, false).get())), "none");
}

TEST(TImpHotelList, FindsAddressAndPhoneByID)
{
    TImpHotelList list;
    auto h = std::make_unique<TImpHotel>();
    h->ID = QStringLiteral("H1");
    h->Adresse = QStringLiteral("Hotel Nord, Hafenstr. 1");
    h->Tel = QStringLiteral("+49 40 123");
    list.Add(std::move(h));
    EXPECT_EQ(list.Findhotel(QStringLiteral("H1")), QStringLiteral("Hotel Nord, Hafenstr. 1 +49 40 123"));
    EXPECT_EQ(list.Findhotel(QStringLiteral("H2")), QString());
}

}  // namespace

// The place rule for ground duties: a place that is no code becomes the home
// base of the entry's day; a code stays; flights and days off are left to
// ImpFlugMangel.
TEST(ImpOrtAufHeimatbasis, AGroundDutyKeepsItsDayAtTheHomeBase)
{
    tarv::test::ProfileScope profil("CLH");
    struct Fall {
        int typ;
        const char* von;
        const char* nach;
        bool ersetzt;
        const char* danach;  // Von|Nach
        const char* mangel;  // ImpFlugMangel afterwards
    };
    const Fall faelle[] = {
        {13, "Frankfurt", "Frankfurt", true, "FRA|FRA", ""},
        {13, "1234", "", true, "FRA|", ""},
        {5, "06:10", "MUC", true, "FRA|MUC", ""},
        {3, "??", "??", true, "FRA|FRA", ""},
        {14, "12", "12", true, "FRA|FRA", ""},
        {13, "QQX", "EDDM", false, "QQX|EDDM", ""},
        {13, "", "", false, "|", ""},
        {1, "FRANKFURT", "MUC", false, "FRANKFURT|MUC", "ohne lesbaren Ort"},
        {1, "F>A", "MUC", false, "F>A|MUC", "ohne lesbaren Ort"},
        {6, "12", "12", false, "12|12", "ohne lesbaren Ort"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.von) + " " + std::to_string(f.typ));
        TFlugbuchitem e;
        e.Typ = f.typ;
        e.SetFlugNr(QStringLiteral("LH400"));
        e.SetSchichtDatum(DT(2024, 6, 12));
        e.SetVon(QString::fromUtf8(f.von));
        e.SetNach(QString::fromUtf8(f.nach));
        EXPECT_EQ(ImpOrtAufHeimatbasis(e), f.ersetzt);
        EXPECT_EQ(e.Von() + QLatin1Char('|') + e.Nach(), QString::fromUtf8(f.danach));
        EXPECT_EQ(ImpFlugMangel(e), QString::fromUtf8(f.mangel));
    }
    EXPECT_EQ(OrteNichtLesbar(1), QStringLiteral("1 Ort nicht lesbar, Heimatbasis eingesetzt"));
    EXPECT_EQ(OrteNichtLesbar(3), QStringLiteral("3 Orte nicht lesbar, Heimatbasis eingesetzt"));
}

// The guard of the declared period, entry by entry in storing order.
TEST(TZeitraumWache, RefusesWhatStartsOutsideAndKeepsARotationRunningPastTheEnd)
{
    struct E {
        int typ;
        TDateTime tag;
    };
    struct Fall {
        const char* name;
        std::vector<E> eintraege;
        const char* erlaubt;  // one letter per entry: j stored, n refused
    };
    const TDateTime juni1 = DT(2024, 6, 1);
    const TDateTime juni30 = DT(2024, 6, 30);
    const TDateTime juli1 = DT(2024, 7, 1);
    const Fall faelle[] = {
        {"the month's first and last day", {{6, juni1}, {1, juni30}}, "jj"},
        {"a day of 1900 and the day before", {{1, DT(1900, 1, 2)}, {1, DT(2024, 5, 31)}, {1, juni1}}, "nnj"},
        {"a rotation past the end", {{1, juni30}, {1, juli1}, {1, DT(2024, 7, 3)}}, "jjj"},
        {"a day off ends the rotation", {{1, juni30}, {1, juli1}, {6, DT(2024, 7, 2)}, {1, DT(2024, 7, 3)}}, "jjnn"},
        {"a day off on the last day", {{6, juni30}, {1, juli1}}, "jn"},
        {"a gap of more than a week", {{1, juni30}, {1, DT(2024, 7, 8)}}, "jn"},
        {"far beyond the end", {{1, juni30}, {1, DT(2099, 1, 1)}}, "jn"},
        {"nothing before the first day of the period", {{1, DT(2024, 7, 2)}}, "n"},
        // Each entry a day after the one before: the chain never breaks, but
        // nothing is stored later than a week after the declared end.
        {"a daily chain runs on no more than a week past the end",
         {{1, juni30},
          {1, juli1},
          {1, DT(2024, 7, 3)},
          {1, DT(2024, 7, 5)},
          {1, DT(2024, 7, 7)},
          {1, DT(2024, 7, 8)},
          {1, DT(2024, 7, 9)},
          {1, DT(2024, 7, 14)}},
         "jjjjjnnn"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TZeitraumWache wache(TImportZeitraum{juni1, juni30});
        QString erlaubt;
        for (const E& e : f.eintraege) {
            TFlugbuchitem item;
            item.Typ = e.typ;
            item.SetSchichtDatum(e.tag);
            erlaubt += wache.Erlaubt(item) ? QLatin1Char('j') : QLatin1Char('n');
        }
        EXPECT_EQ(erlaubt, QString::fromLatin1(f.erlaubt));
        EXPECT_EQ(wache.Abgelehnt(), static_cast<int>(erlaubt.count(QLatin1Char('n'))));
    }
    // A file that declares no period: everything passes.
    TZeitraumWache offen{TImportZeitraum{}};
    TFlugbuchitem alt;
    alt.SetSchichtDatum(DT(1900, 1, 2));
    EXPECT_TRUE(offen.Erlaubt(alt));
    EXPECT_EQ(TZeitraumWache(TImportZeitraum{juni1, juni30}).Ursache(),
              QStringLiteral("außerhalb des Zeitraums 01.06.2024 - 30.06.2024"));
}

// How every reader quotes a damaged text and names where it stands.
TEST(ImportAuszug, QuotesAtMostFortyCharactersAndNamesFileAndPlace)
{
    const QString vierzig(40, QLatin1Char('x'));
    const std::pair<QString, QString> faelle[] = {
        {QStringLiteral("FRANKFURT"), QStringLiteral("\"FRANKFURT\"")},
        {QString(), QStringLiteral("\"\"")},
        {vierzig, QLatin1Char('"') + vierzig + QLatin1Char('"')},
        {vierzig + QStringLiteral("y"), QLatin1Char('"') + vierzig + QChar(0x2026) + QLatin1Char('"')},
        {QString(8000, QLatin1Char('z')),
         QLatin1Char('"') + QString(40, QLatin1Char('z')) + QChar(0x2026) + QLatin1Char('"')},
        {QStringLiteral("a\nb\tc\x01"), QStringLiteral("\"a b c \"")},
    };
    for (const auto& [text, auszug] : faelle)
        EXPECT_EQ(ImportAuszug(text), auszug) << text.left(50).toStdString();
    EXPECT_EQ(StellenFehler(QStringLiteral("/home/x/plan.json"), QStringLiteral("Tag 05.06.2024"),
                            QStringLiteral("\"x\" ist keine Zeitangabe nach ISO 8601."))
                  .Message(),
              QStringLiteral("Die Datei \"plan.json\", Tag 05.06.2024: \"x\" ist keine Zeitangabe nach ISO 8601; es "
                             "wurde nichts eingelesen."));
}

}  // namespace impflugtest
