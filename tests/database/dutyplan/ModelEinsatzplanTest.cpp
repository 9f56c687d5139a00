// Duty-plan queries, the per-diem account, the smaller personal-database
// services, the repair passes and the exchange rates, on temporary databases.

#include "CommonRebuild.h"
#include "CommonSchema.h"
#include "CommonSettingsFile.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "ModelEinsatzplan.h"
#include "ModelExceptions.h"
#include "ModelProfil.h"
#include "ModelSpesen.h"
#include "ModelWechselkurse.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "Spesensatz.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"

#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <functional>

namespace modeleinsatzplantest {

using namespace tarv::db;

namespace {

// Shorthand for EncodeDateTime whose time parts default to zero, so DT(2024, 5, 3) is midnight at
// the start of 3 May.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return EncodeDateTime(y, m, d, h, n, s);
}

// Rate source with fixed answers. Every airport is found and gets the same four rates, so a
// per-diem amount depends only on the days and the inland flag. FindJahr finds nothing for any
// table.
class TFesteSaetze : public ISpesenSource {
public:
    bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) override
    {
        // Only FRA and MUC count as German and European. Every other code, JFK and BOS among them,
        // is treated as a US airport.
        const bool inland = aIATA == QLatin1String("FRA") || aIATA == QLatin1String("MUC");
        aRow.Land = inland ? QStringLiteral("Deutschland") : QStringLiteral("USA");
        aRow.Landcode = inland ? QStringLiteral("DE") : QStringLiteral("US");
        aRow.Europa = inland;
        aRow.Rates = {40, 40, 60, 0};
        return true;
    }
    bool FindJahr(const QString&, const QString&, TSpesenRates&) override { return false; }
};

// Aircraft-type lookup with fixed answers. D-AIPA maps to A321 and any other registration to an
// empty type. D-BOOM throws, so a repair pass can be made to fail partway through.
class TFesteMuster : public IFlugbuchCommonLookup {
public:
    bool Available() override { return true; }
    QString FindMuster(const QString& aTailsign, TDateTime) override
    {
        // The throw reaches MusterPruefen in FailingPassLeavesNothingHalfDone, where the test
        // checks that the earlier row of the same pass is left unchanged.
        if (aTailsign == QLatin1String("D-BOOM"))
            throw EDatabaseError(QStringLiteral("common database gone"));
        return aTailsign == QLatin1String("D-AIPA") ? QStringLiteral("A321") : QString();
    }
    QString Finddelay(const QString&) override { return QString(); }
};

class DutyPlanTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
public:
    void SetUp() override
    {
        // The order matters. The database is opened first, the rotation store is built on it, and
        // only then are the global store, rate source and type lookup pointed at this fixture's
        // objects.
        OpenPersonalDb(Use::Global);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
        SetSpesenSource(&saetze);
        SetFlugbuchCommonLookup(&muster);
        // Every test starts as a CLH first officer since 1990, based in FRA on the A320. Tests
        // that need another history call Profile again.
        Profile({{1990, 1, 1, "FO"}});
        // The per-diem account start is cleared, so only tests that set Settings::Spesen::Start
        // get a start date.
        Settings::Spesen::Start = 0;
    }
    void TearDown() override
    {
        // Reset again so that a start date set by one test does not carry over into the next.
        Settings::Spesen::Start = 0;
        // The store was built on priv.get(), so it is released before the personal database it
        // points to is closed.
        store.reset();
        ClosePersonalDb();
    }

    // One profile entry: the date it starts from, the position, and the airline, which defaults to
    // CLH.
    struct TAb {
        int y, m, d;
        const char* position;
        const char* firma = "CLH";
    };
    // Replaces the whole profile history and then selects the entry valid on 1 June 2024. Each
    // entry gets homebase FRA and type A320, so GetSimOrt and the layover queries fall back to
    // FRA.
    void Profile(std::initializer_list<TAb> history)
    {
        ProfilListe.Clear();
        for (const TAb& a : history) {
            TProfil e;
            e.Datum = EncodeDate(a.y, a.m, a.d);
            e.Firma = QString::fromLatin1(a.firma);
            e.Position = QString::fromLatin1(a.position);
            e.Homebase = QStringLiteral("FRA");
            e.Muster = QStringLiteral("A320");
            ProfilListe.Add(e);
        }
        SelectProfil(EncodeDate(2024, 6, 1));
    }

    // Builds a planned logbook entry with flight number LH400. typ 1 is a flight, and the tests
    // pass 2, 3, 9 or DutyType::Sim for other duties.
    std::unique_ptr<TFlugbuchitem> Flug(TDateTime ab, TDateTime an, const char* von, const char* nach, int typ = 1)
    {
        return tarv::test::PlannedEntry(typ, QStringLiteral("LH400"), QString::fromLatin1(von),
                                        QString::fromLatin1(nach), ab, an);
    }
    // ASSERT_TRUE inside a void helper leaves only this helper on failure. The calling test goes
    // on, but gtest still records the failure.
    void Save(const std::unique_ptr<TFlugbuchitem>& f) { ASSERT_TRUE(priv->SaveNewFlug(f.get())); }
    // Writes a rotation straight into the flugbuch table, splitting start and end into separate
    // date and time columns. This bypasses the rebuild, so the rotation queries can be tested on
    // hand-made rows.
    void Umlauf(TDateTime start, TDateTime ende, int typ, const char* nr = "1")
    {
        InsertRow(priv->Connection(), QStringLiteral("flugbuch"),
                  {{QStringLiteral("Startdatum"), DateValue(DateOf(start))},
                   {QStringLiteral("Startzeit"), TimeValue(TimeOf(start))},
                   {QStringLiteral("UmlNr"), QString::fromLatin1(nr)},
                   {QStringLiteral("EndDatum"), DateValue(DateOf(ende))},
                   {QStringLiteral("EndZeit"), TimeValue(TimeOf(ende))},
                   {QStringLiteral("Typ"), typ}});
    }
    // Runs one statement and returns the first column of its first row. The tests use it for
    // counts and single values.
    QVariant Wert(const QString& sql)
    {
        auto q = priv->GetNewQry();
        q->Add(sql);
        q->Open();
        return q->Field(0);
    }

    // Everything the tests call "now" is 1 June 2024 10:00 unless a test moves it with now.Set.
    // LastUmlauf, NextUmlauf, FlightWithMissingLLEGs and NextLayover depend on it.
    tarv::test::FixedNow now{DT(2024, 6, 1, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    TFesteSaetze saetze;
    TFesteMuster muster;
    std::unique_ptr<TSqlUmlaufStore> store;
    // These members are constructed before SetUp installs the fixture's own objects, each with a
    // setter and a getter. Being declared last, they are destroyed before store, saetze and
    // muster.
    tarv::test::ScopedInstall<IUmlaufStore*> keepStore{SetUmlaufStore, UmlaufStore};
    tarv::test::ScopedInstall<ISpesenSource*> keepSpesen{SetSpesenSource, SpesenSource};
    tarv::test::ScopedInstall<IFlugbuchCommonLookup*> keepLookup{SetFlugbuchCommonLookup, FlugbuchCommonLookup};
};

}  // namespace

// ---- duty-plan queries ---------------------------------------------------------------------

TEST_F(DutyPlanTest, EntriesOfAMonthWithTheirNeighbours)
{
    // The 28 February flight is two days before the range and is expected to be left out. The 29
    // February flight, the day before the range, is expected in.
    Save(Flug(DT(2024, 2, 28, 8), DT(2024, 2, 28, 9), "FRA", "MUC"));
    Save(Flug(DT(2024, 2, 29, 8), DT(2024, 2, 29, 9), "FRA", "MUC"));
    Save(Flug(DT(2024, 3, 15, 8), DT(2024, 3, 15, 9), "FRA", "MUC"));
    Save(Flug(DT(2024, 3, 31, 23), DT(2024, 4, 1, 1), "FRA", "JFK"));
    Save(Flug(DT(2024, 4, 1, 8), DT(2024, 4, 1, 9), "JFK", "BOS"));  // same shift as 31 March
    Save(Flug(DT(2024, 4, 2, 8), DT(2024, 4, 2, 9), "BOS", "FRA"));
    // The result holds the day before the range and every entry whose shift date lies in the
    // range. The 1 April flight shares the 31 March shift, while the 2 April flight is outside.
    auto list = TEinsatzplan::AlleFluegeVonBis(EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 31), false);
    QList<TDateTime> tage;
    for (const TFlugbuchitem* f : list->Items())
        tage.append(f->SchichtDatum());
    EXPECT_EQ(tage, (QList<TDateTime>{EncodeDate(2024, 2, 29), EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 31),
                                      EncodeDate(2024, 3, 31)}));
}

TEST_F(DutyPlanTest, ImportedEntriesAreDeletedHandMadeOnesStay)
{
    struct Case {
        const char* what;
        std::function<void(TFlugbuchitem&)> edit;
        int typ;
        bool bleibt;
    };
    // Each case is saved on its own day from 1 May on, so counting by Tag isolates it.
    // Registration, landing, actual OUT and a custom duty type 9 mark an entry as hand-made.
    const std::vector<Case> cases = {
        {"flight with registration", [](TFlugbuchitem& f) { f.KZ = QStringLiteral("D-AIPA"); }, 1, true},
        {"flight with landing", [](TFlugbuchitem& f) { f.Gelandet = 1; }, 1, true},
        {"flight with actual OUT", [](TFlugbuchitem& f) { f.Ist()->SetUTCStart(f.Plan()->UTCStart()); }, 1, true},
        {"custom duty", [](TFlugbuchitem&) {}, 9, true},
        {"planned flight", [](TFlugbuchitem&) {}, 1, false},
        {"vacation", [](TFlugbuchitem&) {}, 2, false},
        {"layover day", [](TFlugbuchitem& f) { f.Bez = QStringLiteral("LAY"); }, 1, false},
    };
    // Row by row, each kept when it cannot go, and all in one savepoint as an import does.
    const std::vector<std::pair<const char*, std::function<void(TDateTime, TDateTime)>>> loeschen = {
        {"row by row",
         [](TDateTime von, TDateTime bis) { EXPECT_TRUE(TEinsatzplan::LoescheAutoEinsaetzeVonBis(von, bis)); }},
        {"at once", [](TDateTime von, TDateTime bis) { TEinsatzplan::LoescheAutoEinsaetze(von, bis); }},
    };
    // Both deletion paths run against the same set of entries, and each starts from an empty
    // flugdat table.
    for (const auto& [wie, loesche] : loeschen) {
        SCOPED_TRACE(wie);
        // Clears what the previous round left, so the kept entries of the first round are not
        // counted twice.
        ExecSQL(priv->Connection(), QStringLiteral("delete from flugdat"));
        int tag = 1;
        for (const Case& c : cases) {
            auto f = Flug(DT(2024, 5, tag, 8), DT(2024, 5, tag, 10), "FRA", "MUC", c.typ);
            ++tag;
            c.edit(*f);
            Save(f);
        }
        // This flight lies outside the 1–10 May range and must survive both deletion paths, even
        // though it is a plain planned flight.
        Save(Flug(DT(2024, 5, 20, 8), DT(2024, 5, 20, 9), "FRA", "MUC"));
        loesche(EncodeDate(2024, 5, 1), EncodeDate(2024, 5, 10));
        tag = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Tag holds ISO dates, so the day is compared as a 'YYYY-MM-DD' string.
            const int n = Wert(QStringLiteral("select count(*) from flugdat where Tag = '%1'")
                                   .arg(DateToIso(EncodeDate(2024, 5, tag++))))
                              .toInt();
            EXPECT_EQ(n, c.bleibt ? 1 : 0);
        }
        EXPECT_EQ(Wert(QStringLiteral("select count(*) from flugdat where Tag = '2024-05-20'")).toInt(), 1);
    }

    // Any day of the month selects the whole month. The hand-made entries and the 20 May flight go
    // as well, leaving the table empty.
    TEinsatzplan::LoescheFluegeimMonat(EncodeDate(2024, 5, 17));
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from flugdat")).toInt(), 0);
    // The connection is dropped and the table is removed through a new one. The month delete must
    // then throw EDatabaseError rather than return quietly.
    priv->SetConnected(false);
    ExecSQL(priv->Connection(), QStringLiteral("drop table flugdat"));
    EXPECT_THROW(TEinsatzplan::LoescheFluegeimMonat(EncodeDate(2024, 5, 17)), EDatabaseError);
}

TEST_F(DutyPlanTest, RotationsOfARangeAndTheLastAndNextOne)
{
    // A runs from 28 April to 2 May, so it overlaps the start of May and is counted in that month.
    Umlauf(DT(2024, 4, 28, 8), DT(2024, 5, 2, 10), 1, "A");
    Umlauf(DT(2024, 5, 10, 8), DT(2024, 5, 10, 10), 2, "B");
    Umlauf(DT(2024, 5, 20, 8), DT(2024, 5, 21, 10), 1, "C");
    Umlauf(DT(2024, 6, 3, 8), DT(2024, 6, 3, 10), 3, "D");
    Umlauf(DT(2024, 6, 5, 8), DT(2024, 6, 6, 10), 1, "E");
    // Collects the rotation numbers in the order the list holds them.
    auto nrs = [](const TUmlaufList& l) {
        QStringList s;
        for (const TUmlObj* u : l.Items())
            s << u->UmlNr;
        return s;
    };
    EXPECT_EQ(nrs(*TEinsatzplan::AlleEinsaetzeImMonat(EncodeDate(2024, 5, 15))), (QStringList{"A", "B", "C"}));
    // Only flight rotations, typ 1, are kept. B is typ 2 and drops out.
    EXPECT_EQ(nrs(*TEinsatzplan::AlleFlugEinsaetzeImMonat(EncodeDate(2024, 5, 15))), (QStringList{"A", "C"}));
    // An end of 0 leaves the range open, so every rotation from 15 May on is returned, including
    // those in June.
    EXPECT_EQ(nrs(*TEinsatzplan::AlleEinsaetzeVonBis(EncodeDate(2024, 5, 15), 0)), (QStringList{"C", "D", "E"}));
    // A rotation around the whole range is not found.
    EXPECT_TRUE(TEinsatzplan::AlleEinsaetzeVonBis(EncodeDate(2024, 4, 29), EncodeDate(2024, 5, 1))->Items().isEmpty());

    // With now at 1 June 10:00, C is the latest rotation that has ended. NextUmlauf skips D, of
    // typ 3, and returns E.
    auto last = TEinsatzplan::LastUmlauf();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->UmlNr, QStringLiteral("C"));
    auto next = TEinsatzplan::NextUmlauf();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->UmlNr, QStringLiteral("E"));
    // On 1 August neither is found, although E ended in June.
    now.Set(DT(2024, 8, 1, 10));
    EXPECT_FALSE(TEinsatzplan::LastUmlauf());
    EXPECT_FALSE(TEinsatzplan::NextUmlauf());
}

TEST_F(DutyPlanTest, EntitlementAndFreeDays)
{
    // April 2024 has 30 days.
    for (int d = 1; d <= 3; ++d)
        Umlauf(DT(2024, 4, d, 0), DT(2024, 4, d, 21, 59), 2, "U");
    // Counts the typ-2 days of April: 1, 2 and 3.
    EXPECT_EQ(TEinsatzplan::GetUTK(EncodeDate(2024, 4, 1)), 3);
    EXPECT_EQ(TEinsatzplan::GetAnspruch(EncodeDate(2024, 4, 1)), 9);  // LH-like: 10 per month
    // 30 days of April minus the 3 counted days gives 27.
    EXPECT_EQ(TEinsatzplan::GetFreieTage(EncodeDate(2024, 4, 1)), 27);

    // Twelve typ-11 days, 4 to 15 April, change the entitlement once the airline becomes CFG.
    for (int d = 4; d <= 15; ++d)
        Umlauf(DT(2024, 4, d, 0), DT(2024, 4, d, 21, 59), 11, "K");
    Profile({{1990, 1, 1, "FO", "CFG"}});
    EXPECT_EQ(TEinsatzplan::GetAnspruch(EncodeDate(2024, 4, 1)), 6);  // K 5, half of 11 to the even 6
}

TEST_F(DutyPlanTest, FlightsWaitingForTheirLandingReport)
{
    // Planned only, with no registration or actual times, and landed at 10:00 on 30 May, before
    // now. It is the only entry expected in the list.
    auto gelandet = Flug(DT(2024, 5, 30, 8), DT(2024, 5, 30, 10), "FRA", "MUC");
    auto komplett = Flug(DT(2024, 5, 31, 8), DT(2024, 5, 31, 10), "FRA", "MUC");
    // With a registration and both actual times, this entry has its landing data and must not be
    // listed.
    komplett->KZ = QStringLiteral("D-AIPA");
    komplett->Ist()->SetUTCStart(komplett->Plan()->UTCStart());
    komplett->Ist()->SetUTCEnde(komplett->Plan()->UTCEnde());
    auto spaeter = Flug(DT(2024, 6, 1, 9), DT(2024, 6, 1, 11), "FRA", "MUC");  // lands after "now"
    // An April flight is not expected in the list, although it also lacks its actual times.
    auto alt = Flug(DT(2024, 4, 20, 8), DT(2024, 4, 20, 10), "FRA", "MUC");
    for (const auto* f : {&gelandet, &komplett, &spaeter, &alt})
        Save(*f);
    auto list = TEinsatzplan::FlightWithMissingLLEGs();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items().first()->SchichtDatum(), EncodeDate(2024, 5, 30));
}

// ---- per-diem account ----------------------------------------------------------------------

TEST_F(DutyPlanTest, RunningTotalsChoicesAndDuplicates)
{
    TKontoList konto;
    struct Item {
        const char* text;
        double euro;
        bool autom;
    };
    // The running totals are expected to be rounded to cents. For example, -12 + -80.004 = -92.004
    // becomes -92, and each later total carries the same 0.004 away.
    for (const Item& i : {Item{"Taxi", -12, false}, Item{"Hotel", -80.004, false}, Item{"Taxi", -8, false},
                          Item{"Refund", 50, false}, Item{"Spesen FRA-JFK-FRA", 42, true}}) {
        TKontoItem* k = konto.AddNewKontoItem();
        k->Text = QString::fromLatin1(i.text);
        k->BetragEuro = i.euro;
        k->Auto = i.autom;
        (i.euro < 0 ? k->Soll : k->haben) = i.euro;
    }
    konto.Calc();
    QList<double> totals;
    for (const TKontoItem* k : konto.Items())
        totals << k->GesamtEuro;
    EXPECT_EQ(totals, (QList<double>{-12, -92, -100, -50, -8}));
    // The choice lists hold distinct texts in sorted order. The debit list has Hotel and Taxi once
    // each, and the credit list leaves out the automatic per-diem row.
    EXPECT_EQ(konto.GetAuswahlListe(false), (QStringList{"Hotel", "Taxi"}));
    EXPECT_EQ(konto.GetAuswahlListe(true), (QStringList{"Refund"}));

    TKontoItem* erstes = konto.Items().first();
    // Adding an item already in the list throws and adding null throws, and neither changes the
    // count.
    EXPECT_THROW(konto.AddKontoItem(erstes), EDuplicateCrewException);
    EXPECT_THROW(konto.AddKontoItem(nullptr), ENilParamException);
    EXPECT_EQ(konto.Count(), 5);
}

TEST_F(DutyPlanTest, AccountRowsSavedWithTheirNumber)
{
    TKontoList konto;
    TKontoItem* k = konto.AddNewKontoItem();
    k->Datum = EncodeDate(2024, 5, 3);
    k->Text = QStringLiteral("Taxi");
    k->fBetrag = -20;
    k->BetragEuro = -18.5;
    k->CoAlpha = QStringLiteral("USD");
    // The first save gives the row its number Lauf, which is used to find the row again later.
    ASSERT_TRUE(konto.SpeicherKontoItem(k));
    EXPECT_GT(k->Lauf, 0);
    // While the row is not reconciled, its AbgleichEuro is stored as NULL rather than zero.
    EXPECT_TRUE(Wert(QStringLiteral("select AbgleichEuro from kontoeuro")).isNull());

    k->Abgleich = true;
    k->AbgleichEuro = -18;
    ASSERT_TRUE(konto.SpeicherKontoItem(k));
    // The second save updates the same row, so Lauf must not change.
    const int lauf = k->Lauf;
    konto.LoadKontoList();
    ASSERT_EQ(konto.Count(), 1);
    const TKontoItem* r = konto.Items().first();
    EXPECT_EQ(r->Lauf, lauf);
    EXPECT_DOUBLE_EQ(r->AbgleichEuro, -18);
    EXPECT_TRUE(r->Abgleich);
    // Soll is filled from BetragEuro when the list is reloaded.
    EXPECT_DOUBLE_EQ(r->Soll, -18.5);
    // inEuro is the foreign amount per euro: 20 USD over 18.5 EUR ≈ 1.081.
    EXPECT_NEAR(r->inEuro, 20 / 18.5, 1e-9);

    EXPECT_TRUE(konto.Delete(konto.Items().first()));
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), 0);

    // A failing save is reported, not dropped.
    ExecSQL(priv->Connection(), QStringLiteral("drop table kontoeuro"));
    TKontoItem* neu = konto.AddNewKontoItem();
    neu->Text = QStringLiteral("Hotel");
    EXPECT_FALSE(konto.SpeicherKontoItem(neu));
    // The failure also appears as one message box with the caption "Datenbank".
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Datenbank"));
}

TEST_F(DutyPlanTest, AutomaticPerDiems)
{
    // Rotations before 15 March get no per-diem row, even after a full rebuild.
    Settings::Spesen::Start = EncodeDate(2024, 3, 15);
    auto save = [&](TDateTime ab, TDateTime an, const char* von, const char* nach) { Save(Flug(ab, an, von, nach)); };
    // The rotations are 2–5 March before the start, 3–6 May and 20–23 May to JFK, and 27 May, a
    // short FRA–MUC day trip.
    save(DT(2024, 3, 2, 10), DT(2024, 3, 2, 18), "FRA", "JFK");  // before the account's start
    save(DT(2024, 3, 4, 22), DT(2024, 3, 5, 6), "JFK", "FRA");
    save(DT(2024, 5, 3, 10), DT(2024, 5, 3, 18), "FRA", "JFK");
    save(DT(2024, 5, 5, 22), DT(2024, 5, 6, 6), "JFK", "FRA");
    save(DT(2024, 5, 20, 10), DT(2024, 5, 20, 18), "FRA", "JFK");
    save(DT(2024, 5, 22, 22), DT(2024, 5, 23, 6), "JFK", "FRA");
    save(DT(2024, 5, 27, 6), DT(2024, 5, 27, 7), "FRA", "MUC");  // a short day at home: no per diem
    save(DT(2024, 5, 27, 8), DT(2024, 5, 27, 9), "MUC", "FRA");
    // The rebuild enters the per diems itself, so the account rows exist before any explicit call.
    Rebuild(true, 0);
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro where Datum < '2024-03-15'")).toInt(), 0);
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro where Datum = '2024-05-27'")).toInt(), 0);
    ASSERT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro where Auto = 1")).toInt(), 2);
    // Detail holds the rotation's first and last day in dd.MM.yyyy form.
    EXPECT_EQ(Wert(QStringLiteral("select Detail from kontoeuro where Datum = '2024-05-03'")).toString(),
              QStringLiteral("03.05.2024 - 06.05.2024"));
    EXPECT_TRUE(Wert(QStringLiteral("select Text from kontoeuro where Datum = '2024-05-03'"))
                    .toString()
                    .startsWith(QStringLiteral("Spesen FRA-JFK")));

    // The 3 May row is reconciled with another amount: it survives and blocks a new row.
    ExecSQL(priv->Connection(), QStringLiteral("update kontoeuro set Abgleich = 'Y', BetragEuro = 1.5 "
                                               "where Datum = '2024-05-03'"));
    // The 20 May row keeps Abgleich unset and only gets a new amount. The next run must overwrite
    // that amount.
    ExecSQL(priv->Connection(), QStringLiteral("update kontoeuro set BetragEuro = 2.5 where Datum = '2024-05-20'"));
    // The run from 10 May rewrites the unreconciled 20 May row. The reconciled 3 May row keeps its
    // hand-set 1.5.
    SpesenEintragen(EncodeDate(2024, 5, 10));
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro where Datum = '2024-05-03'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(Wert(QStringLiteral("select BetragEuro from kontoeuro where Datum = '2024-05-03'")).toDouble(),
                     1.5);
    EXPECT_NE(Wert(QStringLiteral("select BetragEuro from kontoeuro where Datum = '2024-05-20'")).toDouble(), 2.5);
    // Running from the start leaves the reconciled row as it is and adds no second row for its
    // rotation, so two rows remain.
    AlleSpesenEintragen();
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), 2);

    // Without the rotation table the run throws ESpesenException. The existing account rows must
    // stay untouched.
    ExecSQL(priv->Connection(), QStringLiteral("drop table flugbuch"));
    EXPECT_THROW(AlleSpesenEintragen(), ESpesenException);
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), 2);  // nothing lost
}

// The logbook check rebuilds the rotations, which enters the per diems from the
// account's start, and then asks for all per diems: right after that run, with
// nothing changed, the rows stay as they are. Every change since makes the run
// write them again: a row written, a commit of another connection, a change of
// the schema, another source of rates, a rebuild begun, the logbook opened
// again, and a run whose transaction was undone.
TEST_F(DutyPlanTest, AllPerDiemsRightAfterARunFromTheStartAreNotWrittenAgain)
{
    Settings::Spesen::Start = EncodeDate(2024, 3, 1);
    Save(Flug(DT(2024, 5, 3, 10), DT(2024, 5, 3, 18), "FRA", "JFK"));
    Save(Flug(DT(2024, 5, 5, 22), DT(2024, 5, 6, 6), "JFK", "FRA"));
    // A rewritten row gets a new Lauf, so a change in this sorted list of Lauf numbers shows that
    // the rows were written again.
    const auto laeufe = [&] {
        return Wert(QStringLiteral("select group_concat(Lauf) from (select Lauf from kontoeuro order by Lauf)"))
            .toString();
    };
    TFesteSaetze andereSaetze;
    const QString andere = QStringLiteral("andere");
    const struct {
        const char* was;
        std::function<void()> aendern;
        bool neu;
    } faelle[] = {
        {"nothing", [] {}, false},
        {"a row written",
         [&] {
             ExecSQL(priv->Connection(),
                     QStringLiteral("insert into uparam (cat, subcat, value) values ('a', 'b', 'c')"));
         },
         true},
        {"a commit of another connection",
         [&] {
             // A second connection on the same file commits a row, and that connection is closed
             // again before the run.
             ExecSQL(tarv::db::OpenSqlite(andere, priv->DatabaseFile()),
                     QStringLiteral("insert into uparam (cat, subcat, value) values ('d', 'e', 'f')"));
             tarv::db::CloseConnection(andere);
         },
         true},
        {"the schema", [&] { ExecSQL(priv->Connection(), QStringLiteral("create table neu (x)")); }, true},
        {"another source of rates", [&] { SetSpesenSource(&andereSaetze); }, true},
        // A rebuild begins so: only its own run stands for the rows then.
        {"the run forgotten", [] { SpesenLaufVergessen(); }, true},
        // Counted anew by a new connection, also one at the same address.
        {"the logbook opened again",
         [&] {
             // The connection is dropped and reopened on the same file.
             priv->SetConnected(false);
             priv->Connection();
         },
         true},
    };
    // Each round starts from a fresh rebuild, so the first run is made from the account's start
    // with nothing changed since.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // The "another source of rates" round leaves andereSaetze installed, so the fixture's
        // source is set back at the start of each round.
        SetSpesenSource(&saetze);
        Rebuild(true, 0);
        const QString vorher = laeufe();
        ASSERT_FALSE(vorher.isEmpty());
        f.aendern();
        AlleSpesenEintragen();
        EXPECT_EQ(laeufe() != vorher, f.neu) << vorher.toStdString() << " / " << laeufe().toStdString();
        // Whether the row is rewritten or not, there is one rotation and so one row.
        EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), 1);
    }
    // Puts the fixture's source back for the last part of the test and for TearDown's restore.
    SetSpesenSource(&saetze);

    // A run inside a transaction that is then undone stands for nothing.
    Rebuild(true, 0);
    {
        TTransactionGuard t(priv->Connection());
        // No Commit is called, so the guard undoes this run when it leaves the block.
        SpesenEintragen(0);
    }
    const QString vorher = laeufe();
    AlleSpesenEintragen();
    // The undone run must not count as the latest run, so the full run writes the rows again.
    EXPECT_NE(laeufe(), vorher);
}

// The per diems of a whole logbook ask the rate tables once for each place, however many
// rotations go there, and each rotation is counted under the profile of its own date: a
// rotation flown for an airline without flat rates earns nothing.
TEST_F(DutyPlanTest, PerDiemsOfEveryRotationAskEachPlaceOnce)
{
    // Wraps another rate source and counts each airport and each table-and-country request before
    // passing it on.
    struct TZaehler : ISpesenSource {
        explicit TZaehler(ISpesenSource& aQuelle) : Quelle(aQuelle) {}
        bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) override
        {
            ++Flughafen[aIATA];
            return Quelle.FindAirport(aIATA, aRow);
        }
        bool FindJahr(const QString& aTable, const QString& aLandCode, TSpesenRates& aRates) override
        {
            ++Jahre[aTable + QLatin1Char(' ') + aLandCode];
            return Quelle.FindJahr(aTable, aLandCode, aRates);
        }
        ISpesenSource& Quelle;
        QMap<QString, int> Flughafen, Jahre;
    } zaehler(saetze);
    SetSpesenSource(&zaehler);
    // From May on the pilot flies for an airline that pays no flat rates.
    Profile({{1990, 1, 1, "FO", "CLH"}, {2024, 5, 1, "FO", "XX"}});
    // tag goes 1, 4, 7, … 25, which gives nine March rotations from FRA to JFK and back, each over
    // three days.
    for (int tag = 1; tag <= 25; tag += 3) {
        Save(Flug(DT(2024, 3, tag, 10), DT(2024, 3, tag, 18), "FRA", "JFK"));
        Save(Flug(DT(2024, 3, tag + 1, 22), DT(2024, 3, tag + 2, 6), "JFK", "FRA"));
    }
    Save(Flug(DT(2024, 5, 3, 10), DT(2024, 5, 3, 18), "FRA", "JFK"));
    Save(Flug(DT(2024, 5, 4, 22), DT(2024, 5, 5, 6), "JFK", "FRA"));
    // The rebuild also enters per diems and asks the source, so the counters are cleared below
    // before the measured run.
    Rebuild(true, 0);
    // Nine March rotations plus the May one make 10 flight rotations.
    ASSERT_EQ(Wert(QStringLiteral("select count(*) from flugbuch where typ = 1")).toInt(), 10);
    zaehler.Flughafen.clear();
    zaehler.Jahre.clear();

    AlleSpesenEintragen();
    // Each of the nine March rotations gets one row. The May rotation falls under the XX profile
    // and gets none.
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro where Datum < '2024-04-01'")).toInt(), 9);
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro where Datum >= '2024-05-01'")).toInt(), 0);
    EXPECT_FALSE(zaehler.Flughafen.isEmpty());
    // Each airport asked for must have been asked for exactly once, however many rotations reach
    // it.
    for (auto it = zaehler.Flughafen.cbegin(); it != zaehler.Flughafen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
    for (auto it = zaehler.Jahre.cbegin(); it != zaehler.Jahre.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
    // After the run the rates are read from the tables again.
    EXPECT_EQ(SpesenSource(), &zaehler);
}

// ---- other personal-database services -------------------------------------------------------

TEST_F(DutyPlanTest, ParametersOfTheKeyValueTable)
{
    QString v = QStringLiteral("alt");
    // A missing key returns false and leaves the output argument as it was.
    EXPECT_FALSE(priv->GetParamValue(QStringLiteral("Requesttermine"), QStringLiteral("2024-07"), v));
    EXPECT_EQ(v, QStringLiteral("alt"));
    priv->SetParamValue(QStringLiteral("Requesttermine"), QStringLiteral("2024-07"), QStringLiteral("15.06.2024"));
    // A second set on the same category and key replaces the value rather than adding a row.
    priv->SetParamValue(QStringLiteral("Requesttermine"), QStringLiteral("2024-07"), QStringLiteral("16.06.2024"));
    EXPECT_TRUE(priv->GetParamValue(QStringLiteral("Requesttermine"), QStringLiteral("2024-07"), v));
    EXPECT_EQ(v, QStringLiteral("16.06.2024"));
    // A successful set shows no message.
    EXPECT_TRUE(dialogs.Messages.isEmpty());

    ExecSQL(priv->Connection(), QStringLiteral("drop table uparam"));
    // With the table gone, the set reports through one dialog instead of throwing.
    priv->SetParamValue(QStringLiteral("Requesttermine"), QStringLiteral("2024-08"), QStringLiteral("x"));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    // The prescribed text, then the database's own.
    EXPECT_TRUE(dialogs.Messages[0].message.startsWith(
        QStringLiteral("Parameter \"Requesttermine\" konnten nicht eingetragen werden\rBitte reparieren\r")));
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("no such table")));
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Datenbank"));
}

TEST_F(DutyPlanTest, BirthdaysOfADay)
{
    // Tag is the month and day as "MMDD". Jahr is the birth year.
    auto geb = [&](const char* tag, int jahr, const char* name) {
        InsertRow(priv->Connection(), QStringLiteral("geburtstag"),
                  {{QStringLiteral("Tag"), QString::fromLatin1(tag)},
                   {QStringLiteral("Jahr"), jahr},
                   {QStringLiteral("Name"), QString::fromLatin1(name)}});
    };
    geb("0303", 1980, "Anna");
    // A birth year of 1000 is shown as "(--)" instead of an age. Anna's age in 2021 is 2021 − 1980
    // = 41.
    geb("0303", 1000, "Bernd");
    geb("0229", 1992, "Carla");
    EXPECT_EQ(priv->GetGeburtstag(EncodeDate(2021, 3, 3)), QStringLiteral("Anna (41)\rBernd (--)"));
    EXPECT_EQ(priv->GetHtmlGeburtstag(EncodeDate(2021, 3, 3)), QStringLiteral("<b>Anna</b> (41)<br><b>Bernd</b> (--)"));
    // A 29 February entry matches that day in a leap year.
    EXPECT_TRUE(priv->IsGeburtstag(EncodeDate(2024, 2, 29)));
    EXPECT_FALSE(priv->IsGeburtstag(EncodeDate(2024, 2, 28)));

    // The month stays loaded until another month is asked for or the file reconnects.
    EXPECT_TRUE(priv->IsGeburtstag(EncodeDate(2021, 3, 3)));
    // Dora is added while March is loaded, so 1 March still reads false until February is asked
    // for and March is loaded again.
    geb("0301", 1990, "Dora");
    EXPECT_FALSE(priv->IsGeburtstag(EncodeDate(2021, 3, 1)));
    EXPECT_TRUE(priv->IsGeburtstag(EncodeDate(2024, 2, 29)));
    EXPECT_TRUE(priv->IsGeburtstag(EncodeDate(2021, 3, 1)));
    geb("0302", 1990, "Emil");
    // Shrink reloads the birthdays, so Emil on 2 March is found without asking for another month.
    priv->Shrink();
    EXPECT_TRUE(priv->IsGeburtstag(EncodeDate(2021, 3, 2)));

    // When disconnected, the text is empty and no day is a birthday.
    priv->SetConnected(false);
    EXPECT_EQ(priv->GetGeburtstag(EncodeDate(2021, 3, 3)), QString());
    EXPECT_FALSE(priv->IsGeburtstag(EncodeDate(2021, 3, 3)));
}

// Compacting shrinks the logbook and keeps every row, its version and its
// journal mode, also with another connection open on the file, which goes on
// reading and writing the same logbook (a compacted copy renamed over the file
// would leave it on the old one: its reads then fail as a damaged file).
TEST_F(DutyPlanTest, CompactingShrinksTheLogbookAndKeepsEveryRow)
{
    const QString datei = priv->DatabaseFile();
    // Reads the first column of a one-row query on any connection as text.
    auto zahl = [&](QSqlDatabase db, const char* sql) {
        TQuery q(db);
        q.Add(QString::fromLatin1(sql));
        q.Open();
        return q.Field(0).toString();
    };
    const QString version = zahl(priv->Connection(), "PRAGMA user_version");
    // Runs once alone and once with a second connection open on the file.
    for (const bool andereVerbindung : {false, true}) {
        SCOPED_TRACE(andereVerbindung ? "another connection open" : "alone");
        {
            TTransactionGuard sp(priv->Connection());
            // 3000 names of about 190 bytes each, roughly 570 KB, go in one transaction. After
            // they are deleted, the file has far more free pages than the 100 × 4096-byte margin
            // checked below.
            for (int i = 0; i < 3000; ++i)
                InsertRow(priv->Connection(), QStringLiteral("geburtstag"),
                          {{QStringLiteral("Tag"), QStringLiteral("0101")},
                           {QStringLiteral("Jahr"), 1900 + i % 100},
                           {QStringLiteral("Name"), QStringLiteral("Name %1 ").arg(i).repeated(20)}});
            sp.Commit();
        }
        ExecSQL(priv->Connection(), QStringLiteral("delete from geburtstag where Tag = '0101'"));
        InsertRow(priv->Connection(), QStringLiteral("geburtstag"),
                  {{QStringLiteral("Tag"), QStringLiteral("0505")},
                   {QStringLiteral("Jahr"), 1970},
                   {QStringLiteral("Name"), QStringLiteral("Bleibt")}});
        // The checkpoint moves all logged pages into the file, so the size taken next is the real
        // file size.
        ExecSQL(priv->Connection(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const qint64 vorher = QFileInfo(datei).size();

        const QString andere = QStringLiteral("andere");
        if (andereVerbindung)
            tarv::db::OpenSqlite(andere, datei);
        priv->Shrink();

        // The compacted pages reach the file by the log's checkpoint.
        ExecSQL(priv->Connection(), QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        EXPECT_LT(QFileInfo(datei).size() + 100 * 4096, vorher);
        // The kept row survives the compaction. Its age is 2020 − 1970 = 50.
        EXPECT_EQ(priv->GetGeburtstag(EncodeDate(2020, 5, 5)), QStringLiteral("Bleibt (50)"));
        EXPECT_EQ(zahl(priv->Connection(), "PRAGMA user_version"), version);
        EXPECT_EQ(zahl(priv->Connection(), "PRAGMA journal_mode"), QStringLiteral("wal"));
        EXPECT_EQ(zahl(priv->Connection(), "PRAGMA quick_check"), QStringLiteral("ok"));
        if (andereVerbindung) {
            // The other connection reads the logbook as it now is, with what is written after.
            InsertRow(priv->Connection(), QStringLiteral("geburtstag"),
                      {{QStringLiteral("Tag"), QStringLiteral("0606")},
                       {QStringLiteral("Jahr"), 1970},
                       {QStringLiteral("Name"), QStringLiteral("Danach")}});
            EXPECT_EQ(zahl(QSqlDatabase::database(andere), "select Name from geburtstag where Tag = '0606'"),
                      QStringLiteral("Danach"));
            tarv::db::CloseConnection(andere);
        }
        // Empties the table so that the second round starts from the same state.
        ExecSQL(priv->Connection(), QStringLiteral("delete from geburtstag"));
    }
}

TEST_F(DutyPlanTest, PlaceOfASimulatorAndTheNextNightStop)
{
    auto sim = Flug(DT(2024, 5, 10, 8), DT(2024, 5, 10, 12), "MUC", "MUC", 3);
    sim->SetFlugNr(QStringLiteral("SIM1"));
    Save(sim);
    // On the simulator's own day, its place is its departure airport.
    EXPECT_EQ(priv->GetSimOrt(QStringLiteral("SIM1"), EncodeDate(2024, 5, 10)), QStringLiteral("MUC"));
    // On a day without that simulator, the place falls back to the profile's homebase FRA.
    EXPECT_EQ(priv->GetSimOrt(QStringLiteral("SIM1"), EncodeDate(2024, 5, 11)), QStringLiteral("FRA"));

    Save(Flug(DT(2024, 5, 30, 10), DT(2024, 5, 30, 18), "FRA", "JFK"));
    Save(Flug(DT(2024, 6, 2, 10), DT(2024, 6, 2, 12), "JFK", "BOS"));
    Save(Flug(DT(2024, 6, 4, 22), DT(2024, 6, 5, 6), "BOS", "FRA"));
    Rebuild(true, 0);
    // At 10:00 on 1 June, between the arrival at JFK and the 2 June departure, the crew is at JFK.
    EXPECT_EQ(priv->NextLayover(), QStringLiteral("JFK"));  // on 1 June the crew is in JFK
    now.Set(DT(2024, 6, 3, 10));
    EXPECT_EQ(priv->NextLayover(), QStringLiteral("BOS"));

    // Every shift of the rotation with its local date and night stop, in order.
    const auto stops = priv->NightStops(EncodeDate(2024, 5, 1), EncodeDate(2024, 7, 1));
    // (the days at the layover are shifts of their own)
    ASSERT_EQ(stops.size(), 6u);
    EXPECT_EQ(stops[0], std::make_pair(TDateTime(EncodeDate(2024, 5, 30)), QStringLiteral("JFK")));
    EXPECT_EQ(stops[3], std::make_pair(TDateTime(EncodeDate(2024, 6, 2)), QStringLiteral("BOS")));
    EXPECT_EQ(stops[5], std::make_pair(TDateTime(EncodeDate(2024, 6, 5)), QString()));  // home
    // A range beginning after the rotation has started reports none of its stops.
    EXPECT_TRUE(priv->NightStops(EncodeDate(2024, 6, 1), EncodeDate(2024, 7, 1)).empty());
}

// ---- repair passes ---------------------------------------------------------------------------

TEST_F(DutyPlanTest, PICMinutesByPosition)
{
    // The pilot is a first officer until 31 January, a captain from 1 February, and a first
    // officer again from 1 April.
    Profile({{1990, 1, 1, "FO"}, {2024, 2, 1, "CPT"}, {2024, 4, 1, "FO"}});
    auto flug = [&](int m, int d, int pic, bool dh) {
        auto f = Flug(DT(2024, m, d, 8), DT(2024, m, d, 10), "FRA", "MUC");
        f->Ist()->SetUTCStart(DT(2024, m, d, 8));
        // The actual block time is 1 h 59 min 30 s. The 15 February result of 120 shows that it is
        // rounded to whole minutes.
        f->Ist()->SetUTCEnde(DT(2024, m, d, 9, 59, 30));
        f->PIC = pic;
        f->DH = dh;
        Save(f);
    };
    flug(1, 15, 30, false);  // as FO
    flug(2, 15, 0, false);   // as captain
    flug(2, 20, 0, true);    // deadhead as captain
    flug(2, 25, 45, false);  // as captain, already set
    flug(4, 15, 40, false);  // as FO again
    // Simulators starting just after local midnight: stored under their local day,
    // each is under the profile of its UTC day before, the last as captain, the
    // first as FO.
    auto sim = [&](int m, int d, int h) {
        // 4.0 / 24 of a day is four hours, so a simulator counted as captain gets 240 PIC minutes.
        auto s = Flug(DT(2024, m, d, h, 30), DT(2024, m, d, h, 30) + 4.0 / 24, "FRA", "FRA", DutyType::Sim);
        s->Ist()->SetUTCStart(DT(2024, m, d, h, 30));
        s->Ist()->SetUTCEnde(DT(2024, m, d, h, 30) + 4.0 / 24);
        s->SetFlugNr(QStringLiteral("SIM%1").arg(m));
        Save(s);
    };
    sim(1, 31, 23);  // 00:30 CET
    sim(3, 31, 22);  // 00:30 CEST
    auto pic = [&](int m, int d) {
        return Wert(QStringLiteral("select PIC from flugdat where Tag = '%1'").arg(DateToIso(EncodeDate(2024, m, d))))
            .toInt();
    };
    // These checks confirm the local-day storage the sims case depends on: SIM3 is stored on 1
    // April while its UTC day, 31 March, is still a captain day.
    ASSERT_EQ(Wert(QStringLiteral("select Tag from flugdat where Flugnr = 'SIM3'")).toString(),
              QStringLiteral("2024-04-01"));
    ASSERT_EQ(Wert(QStringLiteral("select Tag from flugdat where Flugnr = 'SIM1'")).toString(),
              QStringLiteral("2024-02-01"));
    // Only captain flights with no PIC yet are filled. The first-officer flight, the deadhead and
    // the preset 45 keep their values.
    PICPruefen();
    EXPECT_EQ(pic(1, 15), 30);
    EXPECT_EQ(pic(2, 15), 120);
    EXPECT_EQ(pic(2, 20), 0);
    EXPECT_EQ(pic(2, 25), 45);
    EXPECT_EQ(Wert(QStringLiteral("select PIC from flugdat where Flugnr = 'SIM3'")).toInt(), 240);
    EXPECT_EQ(Wert(QStringLiteral("select PIC from flugdat where Flugnr = 'SIM1'")).toInt(), 0);
    // Clears PIC from 1 March on. The 15 April first-officer flight loses its 40 minutes, while
    // January and February keep theirs.
    PICLoeschen(EncodeDate(2024, 3, 1));
    EXPECT_EQ(pic(1, 15), 30);
    EXPECT_EQ(pic(2, 15), 120);
    EXPECT_EQ(pic(4, 15), 0);
}

TEST_F(DutyPlanTest, AircraftTypesAndCustomDuties)
{
    auto vergangen = Flug(DT(2024, 5, 10, 8), DT(2024, 5, 10, 10), "FRA", "MUC");
    vergangen->KZ = QStringLiteral("D-AIPA");
    vergangen->Muster = QStringLiteral("A320");
    auto morgen = Flug(DT(2024, 6, 2, 8), DT(2024, 6, 2, 10), "FRA", "MUC");
    morgen->KZ = QStringLiteral("D-AIPA");
    morgen->Muster = QStringLiteral("A320");
    auto frei = Flug(DT(2024, 5, 12, 8), DT(2024, 5, 12, 20), "FRA", "FRA", 9);
    frei->SetFlugNr(QStringLiteral("OFF"));
    auto unbekannt = Flug(DT(2024, 5, 13, 8), DT(2024, 5, 13, 20), "FRA", "FRA", 9);
    unbekannt->SetFlugNr(QStringLiteral("QQQ"));
    for (const auto* f : {&vergangen, &morgen, &frei, &unbekannt})
        Save(*f);

    // Only the past flight takes the looked-up A321. The 2 June flight, after now, keeps A320.
    MusterPruefen(false);
    EXPECT_EQ(Wert(QStringLiteral("select Muster from flugdat where Tag = '2024-05-10'")).toString(),
              QStringLiteral("A321"));
    EXPECT_EQ(Wert(QStringLiteral("select Muster from flugdat where Tag = '2024-06-02'")).toString(),
              QStringLiteral("A320"));
    // The custom duty OFF is corrected to typ 6. The unknown QQQ stays typ 9.
    EintraegeKorrigieren(false);
    EXPECT_EQ(Wert(QStringLiteral("select Typ from flugdat where Flugnr = 'OFF'")).toInt(), 6);
    EXPECT_EQ(Wert(QStringLiteral("select Typ from flugdat where Flugnr = 'QQQ'")).toInt(), 9);

    EXPECT_EQ(NormalizeAC(QStringLiteral("320")), QStringLiteral("A320"));
    EXPECT_EQ(NormalizeAC(QStringLiteral("737")), QStringLiteral("B737"));
    // A type the function cannot place gives an empty string.
    EXPECT_EQ(NormalizeAC(QStringLiteral("CRJ")), QString());
}

// The function check fills the missing function of a crew member from the crew master data,
// at most six letters, and leaves the flight's own row, a function already set and a staff
// number the master data does not know as they are.
TEST_F(DutyPlanTest, MissingCrewFunctionsComeFromTheMasterData)
{
    // The function check reads the master data through DataCrew, so it is pointed at a crew table
    // on this personal database.
    crew = std::make_unique<TDataCrew>(priv.get());
    DataCrew = crew.get();
    auto stamm = [&](const char* pknr, const char* fkt) {
        InsertRow(priv->Connection(), QStringLiteral("crew"),
                  {{QStringLiteral("PkNr"), QString::fromLatin1(pknr)},
                   {QStringLiteral("Name"), QStringLiteral("MUSTER")},
                   {QStringLiteral("Fkt"), QString::fromLatin1(fkt)}});
    };
    stamm("111", "CPT");
    stamm("222", "PURSERIN");
    stamm("333", "FO");
    struct Fall {
        int position;
        QVariant fkt;
        const char* pknr;
        const char* danach;
    };
    // Each crew row gets its own Position, so the check result can be read back row by row.
    const std::vector<Fall> faelle = {
        {1, QString(), "111", "CPT"},              // filled
        {2, QVariant(), "222", "PURSER"},          // null, filled with six letters
        {0, QString(), "111", ""},                 // the flight's own row
        {3, QStringLiteral("SFO"), "333", "SFO"},  // already set
        {4, QString(), "999", ""},                 // unknown staff number
    };
    for (size_t i = 0; i < faelle.size(); ++i)
        InsertRow(priv->Connection(), QStringLiteral("flugcrew"),
                  {{QStringLiteral("FlugNr"), QStringLiteral("LH400")},
                   {QStringLiteral("Start"), QStringLiteral("1000")},
                   {QStringLiteral("Datum"), DateValue(EncodeDate(2024, 5, 10))},
                   {QStringLiteral("Position"), faelle[i].position},
                   {QStringLiteral("Fkt"), faelle[i].fkt},
                   {QStringLiteral("PkNr"), QString::fromLatin1(faelle[i].pknr)}});
    FktPruefen(false);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.position);
        // coalesce makes a NULL function compare as an empty string.
        EXPECT_EQ(Wert(QStringLiteral("select coalesce(Fkt, '') from flugcrew where Position = %1").arg(f.position))
                      .toString(),
                  QString::fromLatin1(f.danach));
    }
}

TEST_F(DutyPlanTest, LogbookCheckCompactsAndRepairs)
{
    auto frei = Flug(DT(2024, 5, 12, 8), DT(2024, 5, 12, 20), "FRA", "FRA", 9);
    frei->SetFlugNr(QStringLiteral("OFF"));
    Save(frei);
    // The full check also applies the entry corrections, so OFF becomes typ 6, and the connection
    // stays open afterwards.
    priv->CheckDatabase();
    EXPECT_TRUE(priv->Connected());
    EXPECT_EQ(Wert(QStringLiteral("select Typ from flugdat")).toInt(), 6);
}

// ---- exchange rates ------------------------------------------------------------------------

class ExchangeRateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The common database lives in Data/tarvcomm.s3db under the temporary root and is opened
        // under TDatacom's connection name.
        QDir().mkpath(root.File(QStringLiteral("Data")));
        QSqlDatabase db =
            OpenSqlite(QString::fromLatin1(TDatacom::ConnectionName), root.File(QStringLiteral("Data/tarvcomm.s3db")));
        CreateCommonSchema(db);
        // Maps an airport to its country code.
        auto airport = [&](const char* iata, const char* country) {
            InsertRow(db, QStringLiteral("airports"),
                      {{QStringLiteral("AIRPKurz"), QString::fromLatin1(iata)},
                       {QStringLiteral("country"), QString::fromLatin1(country)}});
        };
        // Maps a country code to the numeric code and the country name used by the rate rows.
        auto land = [&](const char* country, int num, const char* landwuk) {
            InsertRow(db, QStringLiteral("countrywukcode"),
                      {{QStringLiteral("country"), QString::fromLatin1(country)},
                       {QStringLiteral("Numcode"), num},
                       {QStringLiteral("landwuk"), QString::fromLatin1(landwuk)}});
        };
        // One monthly rate: how many units of the currency equal one euro, in the given year and
        // month.
        auto wuk = [&](int num, int jahr, int monat, const char* landwuk, const char* name, const char* co,
                       double rate) {
            InsertRow(db, QStringLiteral("wuk"),
                      {{QStringLiteral("Numcode"), num},
                       {QStringLiteral("Jahr"), jahr},
                       {QStringLiteral("Monat"), monat},
                       {QStringLiteral("DEZ"), 2},
                       {QStringLiteral("Land"), QString::fromLatin1(landwuk)},
                       {QStringLiteral("Waehrung"), QString::fromLatin1(name)},
                       {QStringLiteral("CoAlpha"), QString::fromLatin1(co)},
                       {QStringLiteral("InEuro"), rate}});
        };
        airport("JFK", "US");
        airport("NRT", "JP");
        airport("LHR", "GB");
        // MUC has no country row, so it falls back to the euro, just as an empty code does.
        airport("MUC", "DE");
        land("US", 840, "USA");
        land("JP", 392, "Japan");
        land("GB", 826, "Grossbritannien");
        wuk(840, 2018, 12, "USA", "US-Dollar", "USD", 1.15);
        // USD has two months, and the newer May 2019 rate of 1.1234 is the one used.
        wuk(840, 2019, 5, "USA", "US-Dollar", "USD", 1.1234);
        wuk(392, 2020, 1, "Japan", "Yen", "JPY", 120);
        wuk(826, 2016, 12, "Grossbritannien", "Pfund", "GBP", 0.85);
    }
    void TearDown() override { CloseConnection(QString::fromLatin1(TDatacom::ConnectionName)); }

    tarv::test::TempRoot root;
    tarv::test::FixedNow now{DT(2024, 6, 1, 10, 0)};
};

TEST_F(ExchangeRateTest, RatesAndTheirTexts)
{
    struct Case {
        const char* iata;
        const char* coalpha;
        const char* euroWaehr;
        const char* waehrEuro;
        double hundertInEuro;
    };
    const std::vector<Case> cases = {
        {"JFK", "USD", "1 EUR = 1,12 US-Dollar (USD)", "1 USD = 0,89 EUR", 89.02},
        {"NRT", "JPY", "1 EUR = 120,00 Yen (JPY)", "100 JPY = 0,83 EUR", 0.83},
        {"LHR", "GBP", "", "", 117.65},  // dated December 2016: converts, no texts
        {"MUC", "EUR", "", "", 100},
        {"", "EUR", "", "", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iata);
        std::unique_ptr<TWUK> w = TWUK::GetActualWuk(QString::fromLatin1(c.iata));
        EXPECT_EQ(w->Coalpha, QString::fromLatin1(c.coalpha));
        EXPECT_EQ(w->EuroWaehrText(), QString::fromUtf8(c.euroWaehr));
        EXPECT_EQ(w->WaehrEuroText(), QString::fromUtf8(c.waehrEuro));
        EXPECT_DOUBLE_EQ(w->ConvertInEuro(100), c.hundertInEuro);
    }
    // LastUpdate is the first day of the newest rate's month, and without an airport it is today's
    // date.
    EXPECT_EQ(TWUK::GetActualWuk(QStringLiteral("JFK"))->LastUpdate(), EncodeDate(2019, 5, 1));
    EXPECT_EQ(TWUK::GetActualWuk(QString())->LastUpdate(), EncodeDate(2024, 6, 1));
    // 10 × 1.1234 = 11.234, which rounds to 11.23.
    EXPECT_DOUBLE_EQ(TWUK::GetActualWuk(QStringLiteral("JFK"))->ConvertInWaehrung(10), 11.23);
}

TEST_F(ExchangeRateTest, CurrencyList)
{
    TWukList list;
    // An unknown currency code gives no item.
    EXPECT_FALSE(list.GetWukFromCoAlpha(QStringLiteral("XXX")));
    auto usd = list.GetWukFromCoAlpha(QStringLiteral("USD"));
    ASSERT_TRUE(usd);
    EXPECT_DOUBLE_EQ(usd->inEuro, 1.1234);
    // An item taken from the list has no euro text.
    EXPECT_EQ(usd->EuroWaehrText(), QString());
    list.LoadWukListe();
    // Each load adds one item per currency, so two loads of the three currencies give 6.
    list.LoadWukListe();  // appends
    ASSERT_EQ(list.Count(), 6);
    // Grossbritannien, which sorts before Japan and USA, is expected first.
    EXPECT_EQ(list.Items().first()->Land, QStringLiteral("Grossbritannien"));
    EXPECT_DOUBLE_EQ(list.Items().first()->inEuro, 1.0);
    // A new item defaults to the euro and is added to the list.
    TWUK* euro = list.NewItem();
    EXPECT_EQ(euro->Coalpha, QStringLiteral("EUR"));
    EXPECT_EQ(list.Count(), 7);
}

TEST_F(DutyPlanTest, FailingPassLeavesNothingHalfDone)
{
    auto a = Flug(DT(2024, 5, 10, 8), DT(2024, 5, 10, 10), "FRA", "MUC");
    a->KZ = QStringLiteral("D-AIPA");
    a->Muster = QStringLiteral("A320");
    auto b = Flug(DT(2024, 5, 11, 8), DT(2024, 5, 11, 10), "FRA", "MUC");
    b->KZ = QStringLiteral("D-BOOM");
    b->Muster = QStringLiteral("A320");
    Save(a);
    Save(b);
    // The lookup throws on the second flight, so the pass raises EDatabaseError.
    EXPECT_THROW(MusterPruefen(false), EDatabaseError);
    // The first flight's type change is undone along with the failed pass.
    EXPECT_EQ(Wert(QStringLiteral("select Muster from flugdat where Tag = '2024-05-10'")).toString(),
              QStringLiteral("A320"));
    // No transaction is left open: a rebuild afterwards stores its rotations.
    ExecSQL(priv->Connection(), QStringLiteral("update flugdat set KZ = '' where Tag = '2024-05-11'"));
    Rebuild(true, 0);
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from flugbuch")).toInt(), 2);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(DutyPlanTest, AccountRowMovedToAnotherDayIsNotBookedTwice)
{
    TKontoList konto;
    TKontoItem* k = konto.AddNewKontoItem();
    k->Datum = EncodeDate(2024, 5, 3);
    k->Text = QStringLiteral("Hotel");
    k->fBetrag = -120;
    k->BetragEuro = -120;
    ASSERT_TRUE(konto.SpeicherKontoItem(k));
    const int lauf = k->Lauf;

    // The booking was on the 4th: the same row changes its date.
    k->Datum = EncodeDate(2024, 5, 4);
    // Saving the row with a new date updates it in place. Lauf stays the same and no second row
    // appears.
    ASSERT_TRUE(konto.SpeicherKontoItem(k));
    EXPECT_EQ(k->Lauf, lauf);
    EXPECT_EQ(Wert(QStringLiteral("select count(*) from kontoeuro")).toInt(), 1);
    EXPECT_EQ(Wert(QStringLiteral("select Datum from kontoeuro")).toString(), QStringLiteral("2024-05-04"));
}

TEST_F(ExchangeRateTest, MonthlyRatesOfACountryOldestFirst)
{
    const std::vector<TWukMonat> usa = TWukList::LoadKurse(QStringLiteral("USA"));
    // Only the two USA months are returned, oldest first: December 2018, then May 2019.
    ASSERT_EQ(usa.size(), 2u);
    EXPECT_EQ(usa[0].Jahr, 2018);
    EXPECT_EQ(usa[0].Monat, 12);
    EXPECT_EQ(usa[1].Monat, 5);
    EXPECT_DOUBLE_EQ(usa[1].InEuro, 1.1234);
    EXPECT_EQ(usa[1].Waehrung, QStringLiteral("US-Dollar"));
    EXPECT_EQ(usa[1].CoAlpha, QStringLiteral("USD"));
    // The country is a value, not part of the statement.
    EXPECT_TRUE(TWukList::LoadKurse(QStringLiteral("USA' or '1'='1")).empty());
    // A run of dashes also matches nothing.
    EXPECT_TRUE(TWukList::LoadKurse(QStringLiteral("-------------------")).empty());
}

}  // namespace modeleinsatzplantest
