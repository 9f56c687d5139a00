// The rebuild of rotations on a temporary personal database: grouping, layover
// days, numbers, the month it starts from, re-entrance, a failing store, and the
// batches stored while grouping against all rotations grouped first.

#include "CommonRebuild.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "Flugbuchitem.h"
#include "LogbookDump.h"
#include "LogbookEntries.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelEinsatzplan.h"
#include "ModelHinweis.h"
#include "ModelProfil.h"
#include "ModelSpesen.h"
#include "MyMessages.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "ScriptedDialogs.h"
#include "Spesensatz.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"

#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSqlQuery>
#include <optional>

using namespace tarv::db;

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// Every airport abroad with the same rates.
class TFesteSaetze : public ISpesenSource {
public:
    bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) override
    {
        aRow.Land = aIATA == QLatin1String("FRA") ? QStringLiteral("Deutschland") : QStringLiteral("USA");
        aRow.Country = aRow.Land;
        aRow.Landcode = aIATA == QLatin1String("FRA") ? QStringLiteral("DE") : QStringLiteral("US");
        aRow.Europa = aIATA == QLatin1String("FRA");
        aRow.Rates = {40, 40, 60, 0};
        return true;
    }
    bool FindJahr(const QString&, const QString&, TSpesenRates&) override { return false; }
};

class RebuildTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
public:
    void SetUp() override
    {
        OpenPersonalDb(Use::Global);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
        SetSpesenSource(&saetze);
        profile.emplace("CLH");
        Settings::Spesen::Start = 0;
        HinweisListe.Clear();
        GAktuell().SetLastModified(0);
        checkId = MessageManager().SubscribeToMessage<TCheckUpdatesPending>(
            std::function<void(QObject*, const TCheckUpdatesPending&)>([this](QObject*, const TCheckUpdatesPending&) {
                ++checks;
                if (onCheck)
                    onCheck();
            }));
        reloadId =
            MessageManager().SubscribeToMessage<TReloadMessage>(std::function<void(QObject*, const TReloadMessage&)>(
                [this](QObject*, const TReloadMessage&) { ++reloads; }));
    }
    void TearDown() override
    {
        MessageManager().Unsubscribe<TCheckUpdatesPending>(checkId);
        MessageManager().Unsubscribe<TReloadMessage>(reloadId);
        Settings::Spesen::Start = 0;
        HinweisListe.Clear();
        profile.reset();
        store.reset();
        ClosePersonalDb();
    }

    void Flug(TDateTime ab, TDateTime an, const char* von, const char* nach, const char* umlnr = "", int typ = 1)
    {
        const auto f = tarv::test::PlannedEntry(typ, typ == 1 ? QStringLiteral("LH400") : QStringLiteral("U"),
                                                QString::fromLatin1(von), QString::fromLatin1(nach), ab, an);
        f->umlnr = QString::fromLatin1(umlnr);
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    }

    struct TUml {
        TDateTime start;
        QString nr;
        QString route;
        int typ;
    };
    std::vector<TUml> Umlaeufe()
    {
        std::vector<TUml> v;
        auto list = TEinsatzplan::AlleEinsaetzeVonBis(0, 0);
        for (TUmlObj* u : list->Items()) {
            // The airports flown, layover days left out: "FRA-JFK-FRA".
            QString route;
            for (const TFlugbuchitem* f : u->FlugList()->Items()) {
                if (f->Layover)
                    continue;
                if (route.isEmpty())
                    route = f->Von();
                route += QLatin1Char('-') + f->Nach();
            }
            v.push_back({u->Datum()->UTCStartdatum(), u->UmlNr, route, u->Typ});
        }
        return v;
    }
    // Tag and UmlNr of the layover rows.
    // The database refuses to store a rotation that starts on day ("yyyy-MM-dd"),
    // with the cause "gesperrt".
    void RefuseRotationsFrom(const char* day)
    {
        ExecSQL(priv->Connection(), QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON flugbuch WHEN "
                                                   "new.Startdatum = '%1' BEGIN SELECT RAISE(ABORT, 'gesperrt'); END")
                                        .arg(QLatin1String(day)));
    }
    std::vector<std::pair<TDateTime, QString>> LayRows()
    {
        std::vector<std::pair<TDateTime, QString>> v;
        auto q = priv->GetNewQry();
        q->Add(QStringLiteral("select * from flugdat where Bez = 'LAY' order by Tag"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            v.emplace_back(q->AsDate(QStringLiteral("Tag")), q->AsString(QStringLiteral("UmlNr")));
        return v;
    }
    int Count(const QString& sql)
    {
        auto q = priv->GetNewQry();
        q->Add(sql);
        q->Open();
        return q->AsInteger(QStringLiteral("n"));
    }

    tarv::test::FixedNow now{DT(2024, 6, 1, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    TFesteSaetze saetze;
    std::optional<tarv::test::ProfileScope> profile;
    std::unique_ptr<TSqlUmlaufStore> store;
    int checkId = 0, reloadId = 0, checks = 0, reloads = 0;
    std::function<void()> onCheck;
    tarv::test::ScopedInstall<IUmlaufStore*> keepStore{SetUmlaufStore, UmlaufStore};
    tarv::test::ScopedInstall<ISpesenSource*> keepSpesen{SetSpesenSource, SpesenSource};
};

}  // namespace

TEST_F(RebuildTest, LayoverDayBetweenTwoShiftsAway)
{
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK", "4711");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA", "4711");
    Rebuild(true, 0);

    const auto u = Umlaeufe();
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].route, QStringLiteral("FRA-JFK-FRA"));
    EXPECT_EQ(u[0].nr, QStringLiteral("4711"));
    const auto lay = LayRows();
    ASSERT_EQ(lay.size(), 1u);
    EXPECT_EQ(lay[0].first, EncodeDate(2024, 3, 2));
    EXPECT_EQ(lay[0].second, QStringLiteral("4711"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugdat where Bez='LAY' and Von='JFK' and Leg=0")), 1);

    // Rebuilt again, the layover day is replaced, not doubled, and still reads as part of the rotation.
    Rebuild(true, 0);
    EXPECT_EQ(LayRows().size(), 1u);
    auto list = TEinsatzplan::AlleEinsaetzeVonBis(0, 0);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items().first()->SchichtList()->Count(), 3);
}

TEST_F(RebuildTest, TheRebuildMakesTheSumsOfTheMonthsChangedSinceTheLast)
{
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK", "4711");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA", "4711");
    ExecSQL(priv->Connection(), QStringLiteral("update flugdat set Gelandet = 1"));
    const auto offen = [this] {
        return tarv::test::SqlRows(priv->Connection(), QStringLiteral("select Monat from flugdatoffen"));
    };
    const auto summen = [this] {
        return tarv::test::SqlRows(priv->Connection(),
                                   QStringLiteral("select Monat, Art, Landungen from flugdatsumme order by 1, 2"));
    };
    EXPECT_EQ(offen(), QStringList{"2024-03"});
    EXPECT_TRUE(summen().isEmpty());

    Rebuild(true, 0);
    ASSERT_EQ(LayRows().size(), 1u);
    EXPECT_TRUE(offen().isEmpty());
    const QStringList kept{"2024-03|0|0", "2024-03|1|2"};
    EXPECT_EQ(summen(), kept);

    // Rebuilt again (its layover day deleted and written anew), the sums are the same.
    GAktuell().MarkModified(EncodeDate(2024, 3, 1));
    Rebuild(true, 0);
    EXPECT_EQ(LayRows().size(), 1u);
    EXPECT_TRUE(offen().isEmpty());
    EXPECT_EQ(summen(), kept);

    // Sums that cannot be written fail the rebuild with what failed; the month stays open.
    ExecSQL(priv->Connection(), QStringLiteral("update flugdat set Gelandet = 2 where Gelandet = 1"));
    ExecSQL(priv->Connection(), QStringLiteral("CREATE TRIGGER voll BEFORE INSERT ON flugdatsumme "
                                               "BEGIN SELECT RAISE(ABORT, 'voll'); END"));
    dialogs.Messages.clear();
    GAktuell().MarkModified(EncodeDate(2024, 3, 1));
    Rebuild(true, 0);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(
        dialogs.Messages[0].message.contains(QStringLiteral("Die Summen des Flugbuchs wurden nicht geschrieben: voll")))
        << dialogs.Messages[0].message.toStdString();
    EXPECT_EQ(offen(), QStringList{"2024-03"});
}

TEST_F(RebuildTest, DayWithARowGetsNoLayover)
{
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK");
    Flug(DT(2024, 3, 2, 15), DT(2024, 3, 2, 16), "JFK", "BOS");  // day 2 has a row
    Flug(DT(2024, 3, 4, 22), DT(2024, 3, 5, 6), "BOS", "FRA");
    Rebuild(true, 0);
    ASSERT_EQ(Umlaeufe().size(), 1u);
    const auto lay = LayRows();
    ASSERT_EQ(lay.size(), 1u);
    EXPECT_EQ(lay[0].first, EncodeDate(2024, 3, 3));
}

TEST_F(RebuildTest, WhereRotationsEnd)
{
    struct Case {
        const char* what;
        std::function<void(RebuildTest&)> legs;
        std::vector<QString> routes;
    };
    const std::vector<Case> cases = {
        {"departure from the home base starts a new rotation",
         [](RebuildTest& t) {
             t.Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK");
             t.Flug(DT(2024, 3, 3, 14), DT(2024, 3, 3, 16), "JFK", "BOS");
             t.Flug(DT(2024, 3, 4, 22), DT(2024, 3, 5, 6), "BOS", "FRA");
             t.Flug(DT(2024, 3, 6, 8), DT(2024, 3, 6, 9), "FRA", "MUC");
         },
         {QStringLiteral("FRA-JFK-BOS-FRA"), QStringLiteral("FRA-MUC")}},
        {"216 hours between two legs away",
         [](RebuildTest& t) {
             t.Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK");
             t.Flug(DT(2024, 3, 10, 10), DT(2024, 3, 10, 12), "JFK", "BOS");
         },
         {QStringLiteral("FRA-JFK"), QStringLiteral("JFK-BOS")}},
        {"215:59 hours between two legs away",
         [](RebuildTest& t) {
             t.Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK");
             t.Flug(DT(2024, 3, 10, 9, 59), DT(2024, 3, 10, 12), "JFK", "BOS");
         },
         {QStringLiteral("FRA-JFK-BOS")}},
        {"departure from the rotation's own start airport",
         [](RebuildTest& t) {
             t.Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 12), "MUC", "JFK");
             t.Flug(DT(2024, 3, 3, 10), DT(2024, 3, 3, 18), "JFK", "MUC");
             t.Flug(DT(2024, 3, 5, 10), DT(2024, 3, 5, 12), "MUC", "BOS");
         },
         {QStringLiteral("MUC-JFK-MUC"), QStringLiteral("MUC-BOS")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExecSQL(priv->Connection(), QStringLiteral("delete from flugdat"));
        c.legs(*this);
        Rebuild(true, 0);
        std::vector<QString> routes;
        for (const TUml& u : Umlaeufe())
            routes.push_back(u.route);
        EXPECT_EQ(routes, c.routes);
    }
}

TEST_F(RebuildTest, NumbersOfRotations)
{
    // Each case: the rotation numbers of one-day rotations FRA-MUC-FRA on
    // consecutive days, and the numbers they are stored with. The clock stands at
    // 10:00 (36,000,000 ms) and the counter starts at 5.
    struct Case {
        const char* what;
        std::vector<const char*> given;
        std::vector<QString> stored;
    };
    const std::vector<Case> cases = {
        {"a duplicate gets one letter, the next free one",
         {"4711", "4711", "4711"},
         {QStringLiteral("4711"), QStringLiteral("4711A"), QStringLiteral("4711B")}},
        {"a letter already taken is skipped",
         {"4711", "4711A", "4711"},
         {QStringLiteral("4711"), QStringLiteral("4711A"), QStringLiteral("4711B")}},
        {"rotations without a number get numbers of their own",
         {"", "", "0"},
         {QStringLiteral("36000005"), QStringLiteral("36000006"), QStringLiteral("36000007")}},
        {"a number with a duplicate after one without",
         {"", "4711", "4711"},
         {QStringLiteral("36000005"), QStringLiteral("4711"), QStringLiteral("4711A")}},
        {"a full number makes room for its letter",
         {"1234567890", "1234567890"},
         {QStringLiteral("1234567890"), QStringLiteral("123456789A")}},
        {"a number longer than the column is stored cut, the same on every row",
         {"12345678901234", "12345678901234"},
         {QStringLiteral("1234567890"), QStringLiteral("123456789A")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExecSQL(priv->Connection(), QStringLiteral("delete from flugdat"));
        ExecSQL(priv->Connection(), QStringLiteral("delete from flugbuch"));
        for (size_t i = 0; i < c.given.size(); ++i) {
            const int day = 1 + int(i);
            Flug(DT(2024, 3, day, 10), DT(2024, 3, day, 12), "FRA", "MUC", c.given[i]);
            Flug(DT(2024, 3, day, 14), DT(2024, 3, day, 16), "MUC", "FRA", c.given[i]);
        }
        UmlNrZaehler = 5;
        Rebuild(true, 0);

        std::vector<QString> nr;
        for (const TUml& u : Umlaeufe())
            nr.push_back(u.nr);
        EXPECT_EQ(nr, c.stored);
        // Every row of a rotation carries the number its rotation row holds.
        QStringList expected;
        for (const QString& n : c.stored)
            expected << n << n;
        EXPECT_EQ(Rows(QStringLiteral("select UmlNr from flugdat order by Tag, Leg")), expected);
        QStringList rotations;
        for (const QString& n : c.stored)
            rotations << n;
        EXPECT_EQ(Rows(QStringLiteral("select UmlNr from flugbuch order by Startdatum")), rotations);
    }
}

TEST_F(RebuildTest, NumberWithoutRotationIsKeptAcrossRebuilds)
{
    Flug(DT(2024, 3, 12, 10), DT(2024, 3, 12, 18), "FRA", "JFK", "");
    Flug(DT(2024, 3, 14, 10), DT(2024, 3, 14, 18), "JFK", "FRA", "");
    UmlNrZaehler = 5;
    Rebuild(true, 0);
    EXPECT_EQ(UmlNrZaehler, 6);
    // The legs and the layover day carry the number the rotation is stored with.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugdat where UmlNr = '36000005'")), 3);
    now.Set(DT(2024, 6, 1, 11, 0));
    Rebuild(true, 0);
    ASSERT_EQ(Umlaeufe().size(), 1u);
    EXPECT_EQ(Umlaeufe()[0].nr, QStringLiteral("36000005"));
}

TEST(UniqueUmlNr, OneLetterForATakenNumber)
{
    tarv::test::FixedNow now{EncodeDateTime(2024, 6, 1, 10, 0)};
    struct Case {
        QStringList taken;
        QString nr;
        QString result;
    };
    QStringList allLetters{QStringLiteral("4711")};
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        allLetters << QStringLiteral("4711") + QChar(c);
    const std::vector<Case> cases = {
        {{}, QStringLiteral("4711"), QStringLiteral("4711")},
        {{QStringLiteral("4711")}, QStringLiteral("4711"), QStringLiteral("4711A")},
        {{QStringLiteral("4711"), QStringLiteral("4711A")}, QStringLiteral("4711"), QStringLiteral("4711B")},
        {{QStringLiteral("4711A")}, QStringLiteral("4711"), QStringLiteral("4711")},
        {{QStringLiteral("1234567890")}, QStringLiteral("1234567890"), QStringLiteral("123456789A")},
        {{}, QStringLiteral("12345678901"), QStringLiteral("1234567890")},
        // every letter taken: a number of its own
        {allLetters, QStringLiteral("4711"), QStringLiteral("36000005")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken.join(QLatin1Char(',')).toStdString() + " / " + c.nr.toStdString());
        TUmlaufList list;
        for (const QString& t : c.taken) {
            auto* u = new TUmlObj();
            u->UmlNr = t;
            list.Add(u);
        }
        UmlNrZaehler = 5;
        EXPECT_EQ(UniqueUmlNr(c.nr, &list), c.result);
    }
}

TEST_F(RebuildTest, WholeDayDutyStoredUnderItsLocalDay)
{
    TFlugbuchitem f;
    f.Typ = 2;
    f.SetFlugNr(QStringLiteral("U"));
    f.Plan()->SetLTStart(EncodeDate(2024, 5, 14));
    f.Plan()->SetLTEnde(EncodeDate(2024, 5, 14) + GanzerTag);
    f.SetSchichtDatum(EncodeDate(2024, 5, 14));
    ASSERT_TRUE(priv->SaveNewFlug(&f));
    Rebuild(true, 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch where Startdatum = '2024-05-14' and Typ = 2")),
              1);
}

TEST_F(RebuildTest, ChangeInMarchRegroupsFromFebruaryOnly)
{
    Flug(DT(2024, 1, 10, 10), DT(2024, 1, 10, 12), "FRA", "MUC", "100");
    Flug(DT(2024, 1, 10, 14), DT(2024, 1, 10, 16), "MUC", "FRA", "100");
    Flug(DT(2024, 2, 10, 10), DT(2024, 2, 10, 12), "FRA", "MUC", "200");
    Flug(DT(2024, 2, 10, 14), DT(2024, 2, 10, 16), "MUC", "FRA", "200");
    Rebuild(true, 0);
    ASSERT_EQ(Umlaeufe().size(), 2u);
    // Marks in the stored rows tell which were written again.
    ExecSQL(priv->Connection(), QStringLiteral("update flugbuch set Legs = 99"));

    GAktuell().MarkModified(EncodeDate(2024, 3, 15));
    Rebuild(true, EncodeDate(2024, 3, 15));
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch where Startdatum < '2024-02-01' and Legs = 99")),
              1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch where Startdatum >= '2024-02-01' and Legs = 2")),
              1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch")), 2);
    EXPECT_EQ(GAktuell().LastModified(), 0);
}

TEST_F(RebuildTest, RotationOverTheStartIsRedoneWhole)
{
    // A rotation from 30 January to 2 February with a rebuild from 1 February on:
    // it stays one rotation, not a stored January part and a new February part.
    Flug(DT(2024, 1, 30, 10), DT(2024, 1, 30, 18), "FRA", "JFK");
    Flug(DT(2024, 2, 1, 22), DT(2024, 2, 2, 6), "JFK", "FRA");
    Rebuild(true, 0);
    ASSERT_EQ(Umlaeufe().size(), 1u);
    Rebuild(true, EncodeDate(2024, 3, 15));
    const auto u = Umlaeufe();
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].start, EncodeDate(2024, 1, 30));
    EXPECT_EQ(u[0].route, QStringLiteral("FRA-JFK-FRA"));
    EXPECT_EQ(LayRows().size(), 1u);
}

TEST_F(RebuildTest, SecondRebuildWhileOneRunsSendsNothing)
{
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 12), "FRA", "MUC");
    int inner = -1;
    onCheck = [&] {
        const int before = checks + reloads;
        Rebuild(true, 0);  // e.g. from a view reloading on the first message
        inner = checks + reloads - before;
    };
    Rebuild(true, 0);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(RebuildLaeuft);
    EXPECT_EQ(Umlaeufe().size(), 1u);
}

TEST_F(RebuildTest, FailureKeepsTheOldRotationsAndSaysSo)
{
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK", "4711");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA", "4711");
    Rebuild(true, 0);
    ASSERT_EQ(Umlaeufe().size(), 1u);
    // Removing the layover days fails after the rotations were deleted.
    ExecSQL(priv->Connection(), QStringLiteral("CREATE TRIGGER nolay BEFORE DELETE ON flugdat WHEN old.Bez = 'LAY' "
                                               "BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"));
    checks = reloads = 0;
    GAktuell().MarkModified(EncodeDate(2024, 3, 1));
    Rebuild(true, 0);

    EXPECT_EQ(Umlaeufe().size(), 1u);
    EXPECT_EQ(LayRows().size(), 1u);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Datenbank"));
    EXPECT_FALSE(RebuildLaeuft);
    EXPECT_EQ(reloads, 1);
    // Nothing was rebuilt, so the change is still pending.
    EXPECT_EQ(GAktuell().LastModified(), EncodeDate(2024, 3, 1));
    // The connection is usable afterwards.
    ExecSQL(priv->Connection(), QStringLiteral("DROP TRIGGER nolay"));
    Rebuild(true, 0);
    EXPECT_EQ(Umlaeufe().size(), 1u);
}

TEST_F(RebuildTest, ARotationThatCannotBeStoredIsLeftOutWithANotice)
{
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK", "4711");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA", "4711");
    Flug(DT(2024, 3, 6, 8), DT(2024, 3, 6, 9), "FRA", "MUC", "4712");
    RefuseRotationsFrom("2024-03-06");
    Rebuild(true, 0);

    // The other rotation is stored; the left-out one is named with its cause.
    const auto u = Umlaeufe();
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].route, QStringLiteral("FRA-JFK-FRA"));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    ASSERT_EQ(HinweisListe.Count(), 1);
    const THinweis* h = HinweisListe.Objects(0);
    EXPECT_EQ(h->Titel(), QStringLiteral("Umlauf nicht gespeichert"));
    EXPECT_TRUE(h->Detail().contains(DateToStr(EncodeDate(2024, 3, 6)))) << h->Detail().toStdString();
    EXPECT_TRUE(h->Detail().contains(QStringLiteral("gesperrt"))) << h->Detail().toStdString();
}

TEST_F(RebuildTest, ALeftOutRotationTakesItsLayoverDaysWithIt)
{
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK", "4711");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA", "4711");
    Flug(DT(2024, 3, 6, 10), DT(2024, 3, 6, 18), "FRA", "BOS", "4712");
    Flug(DT(2024, 3, 8, 22), DT(2024, 3, 9, 6), "BOS", "FRA", "4712");
    RefuseRotationsFrom("2024-03-01");
    Rebuild(true, 0);
    ASSERT_EQ(Umlaeufe().size(), 1u);
    const auto lay = LayRows();
    ASSERT_EQ(lay.size(), 1u);
    EXPECT_EQ(lay[0].first, EncodeDate(2024, 3, 7));
    EXPECT_EQ(lay[0].second, QStringLiteral("4712"));

    // The next rebuild stores it with its layover day.
    ExecSQL(priv->Connection(), QStringLiteral("DROP TRIGGER nein"));
    HinweisListe.Clear();
    Rebuild(true, 0);
    EXPECT_EQ(Umlaeufe().size(), 2u);
    EXPECT_EQ(LayRows().size(), 2u);
    EXPECT_EQ(HinweisListe.Count(), 0);
}

TEST_F(RebuildTest, ALeftOutRotationCostsTheOthersNoNumber)
{
    // The rotations are stored again one by one after one fails: the rotation
    // without a number gets one number, counted once, and its layover day carries it.
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA");
    Flug(DT(2024, 3, 6, 8), DT(2024, 3, 6, 9), "FRA", "MUC", "4712");
    RefuseRotationsFrom("2024-03-06");
    const int zaehler = UmlNrZaehler;
    Rebuild(true, 0);
    const QString nummer = QString::number(10 * 3600 * 1000 + zaehler);
    const auto u = Umlaeufe();
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].nr, nummer);
    EXPECT_EQ(UmlNrZaehler, zaehler + 1);
    const auto lay = LayRows();
    ASSERT_EQ(lay.size(), 1u);
    EXPECT_EQ(lay[0].second, nummer);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugdat where UmlNr = '%1'").arg(nummer)), 3);
    ASSERT_EQ(HinweisListe.Count(), 1);
    EXPECT_EQ(HinweisListe.Objects(0)->Titel(), QStringLiteral("Umlauf nicht gespeichert"));
}

TEST_F(RebuildTest, ARotationStartingAtAKeptRowIsReportedNotStored)
{
    // Rows of type -1 stay through a rebuild; a rotation starting at one of them
    // is reported with the stored row's type, and its layover days are written.
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK", "4711");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA", "4711");
    Flug(DT(2024, 3, 6, 8), DT(2024, 3, 6, 9), "FRA", "MUC", "4712");
    ExecSQL(priv->Connection(), QStringLiteral("INSERT INTO flugbuch (Startdatum, Startzeit, UmlNr, Typ) "
                                               "VALUES ('2024-03-01', '10:00:00', 'alt', -1)"));
    Rebuild(true, 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch where typ <> -1")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch where UmlNr = 'alt'")), 1);
    const auto lay = LayRows();
    ASSERT_EQ(lay.size(), 1u);
    EXPECT_EQ(lay[0].second, QStringLiteral("4711"));
    ASSERT_EQ(HinweisListe.Count(), 1);
    const THinweis* h = HinweisListe.Objects(0);
    EXPECT_EQ(h->Titel(), QStringLiteral("Doppelter Eintrag"));
    EXPECT_EQ(h->Detail(), QStringLiteral(" Datum :") + DateToStr(EncodeDate(2024, 3, 1)) + QStringLiteral(" -1 1"));
}

TEST_F(RebuildTest, AmongManyRotationsAFailureLeavesOutThatOneOnly)
{
    // Day trips FRA-MUC-FRA on 100 days from 1 January, numbered by their day,
    // enough for the rotations to be stored in more than one go. 7 March opens a
    // rotation to JFK back on 9 March (layover day 8 March); 5 January starts at a
    // kept row; 11 March is refused; 13 March has no number.
    ExecSQL(priv->Connection(), QStringLiteral("INSERT INTO flugbuch (Startdatum, Startzeit, UmlNr, Typ) "
                                               "VALUES ('2024-01-05', '10:00:00', 'alt', -1)"));
    const TDateTime erster = EncodeDate(2024, 1, 1);
    for (int i = 0; i < 100; ++i) {
        const TDateTime tag = erster + i;
        const QByteArray nr = tag == EncodeDate(2024, 3, 13) ? QByteArray() : QByteArray::number(1000 + i);
        if (tag == EncodeDate(2024, 3, 7)) {
            Flug(tag + 10 / 24.0, tag + 18 / 24.0, "FRA", "JFK", nr.constData());
            Flug(tag + 2 + 8 / 24.0, tag + 2 + 16 / 24.0, "JFK", "FRA", nr.constData());
        } else if (tag != EncodeDate(2024, 3, 8) && tag != EncodeDate(2024, 3, 9)) {
            Flug(tag + 10 / 24.0, tag + 12 / 24.0, "FRA", "MUC", nr.constData());
            Flug(tag + 14 / 24.0, tag + 16 / 24.0, "MUC", "FRA", nr.constData());
        }
    }
    RefuseRotationsFrom("2024-03-11");
    const int zaehler = UmlNrZaehler;
    Rebuild(true, 0);

    // 98 rotations, less the refused one and the one at the kept row.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch where typ <> -1")), 96);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch where Startdatum = '2024-03-11'")), 0);
    EXPECT_EQ(Rows(QStringLiteral("select UmlNr from flugbuch where Startdatum in ('2024-01-04', '2024-03-12', "
                                  "'2024-04-09') order by Startdatum")),
              (QStringList{"1003", "1071", "1099"}));
    // The rotation without a number takes one number, counted once, on every row.
    const QString nummer = QString::number(10 * 3600 * 1000 + zaehler);
    EXPECT_EQ(UmlNrZaehler, zaehler + 1);
    EXPECT_EQ(Rows(QStringLiteral("select UmlNr from flugbuch where Startdatum = '2024-03-13'")), QStringList{nummer});
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugdat where UmlNr = '%1'").arg(nummer)), 2);
    // The rotation to JFK keeps its one layover day.
    const auto lay = LayRows();
    ASSERT_EQ(lay.size(), 1u);
    EXPECT_EQ(lay[0].first, EncodeDate(2024, 3, 8));
    EXPECT_EQ(lay[0].second, QStringLiteral("1066"));
    // Each notice once (the list shows the latest first).
    ASSERT_EQ(HinweisListe.Count(), 2);
    EXPECT_EQ(HinweisListe.Objects(0)->Titel(), QStringLiteral("Umlauf nicht gespeichert"));
    EXPECT_TRUE(HinweisListe.Objects(0)->Detail().contains(DateToStr(EncodeDate(2024, 3, 11))));
    EXPECT_EQ(HinweisListe.Objects(1)->Titel(), QStringLiteral("Doppelter Eintrag"));
    EXPECT_EQ(HinweisListe.Objects(1)->Detail(),
              QStringLiteral(" Datum :") + DateToStr(EncodeDate(2024, 1, 5)) + QStringLiteral(" -1 1"));
}

TEST_F(RebuildTest, ManyRotationsWithoutNumbersAtMidnight)
{
    // At midnight with the counter at 0 the first rotation without a number is
    // given "0", which counts as none when it is stored: it gets the number after
    // those of all other rotations, however many there are.
    now.Set(EncodeDate(2024, 6, 1));
    for (int i = 0; i < 70; ++i) {
        const TDateTime tag = EncodeDate(2024, 1, 1) + i;
        Flug(tag + 10 / 24.0, tag + 12 / 24.0, "FRA", "MUC");
        Flug(tag + 14 / 24.0, tag + 16 / 24.0, "MUC", "FRA");
    }
    UmlNrZaehler = 0;
    Rebuild(true, 0);
    QStringList expected{QStringLiteral("70")};
    for (int i = 1; i < 70; ++i)
        expected << QString::number(i);
    EXPECT_EQ(Rows(QStringLiteral("select UmlNr from flugbuch order by Startdatum")), expected);
    EXPECT_EQ(UmlNrZaehler, 71);
}

TEST_F(RebuildTest, NotConnectedClearsTheFlag)
{
    priv->SetConnected(false);
    Rebuild(true, 0);
    EXPECT_FALSE(RebuildLaeuft);
    EXPECT_EQ(checks, 1);
}

TEST_F(RebuildTest, PerDiemsFromTheRealStart)
{
    Settings::Spesen::Start = EncodeDate(2024, 1, 1);
    Flug(DT(2024, 2, 27, 10), DT(2024, 2, 27, 18), "FRA", "JFK");
    Flug(DT(2024, 3, 1, 22), DT(2024, 3, 2, 6), "JFK", "FRA");
    Rebuild(true, 0);
    ASSERT_EQ(Count(QStringLiteral("select count(*) as n from kontoeuro where Auto = 1 and Datum = '2024-02-27'")), 1);

    // The rotation is removed; a rebuild for a change in March takes its row away too.
    ExecSQL(priv->Connection(), QStringLiteral("delete from flugdat"));
    Rebuild(true, EncodeDate(2024, 3, 15));
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from kontoeuro")), 0);
}

TEST_F(RebuildTest, NoPerDiemsWithoutAccountStart)
{
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK", "4711");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA", "4711");
    Rebuild(true, 0);
    // The rotation is built and stored with its layover day ...
    const auto u = Umlaeufe();
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0].route, QStringLiteral("FRA-JFK-FRA"));
    EXPECT_EQ(u[0].nr, QStringLiteral("4711"));
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch")), 1);
    EXPECT_EQ(LayRows().size(), 1u);
    // ... only its per diem is missing.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from kontoeuro")), 0);
}

TEST_F(RebuildTest, PerDiemRowNamesTheRouteWithoutLayoverDays)
{
    Settings::Spesen::Start = EncodeDate(2024, 1, 1);
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK", "4711");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA", "4711");
    Rebuild(true, 0);
    ASSERT_EQ(LayRows().size(), 1u);
    auto q = priv->GetNewQry();
    q->Add(QStringLiteral("select Text from kontoeuro where Auto = 1"));
    q->Open();
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->AsString(QStringLiteral("Text")), QStringLiteral("Spesen FRA-JFK-FRA"));
}

TEST_F(RebuildTest, DeletingARotation)
{
    Settings::Spesen::Start = EncodeDate(2024, 1, 1);
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA");
    Flug(DT(2024, 3, 10, 10), DT(2024, 3, 10, 12), "FRA", "MUC");
    Rebuild(true, 0);
    auto list = TEinsatzplan::AlleEinsaetzeVonBis(0, 0);
    ASSERT_EQ(list->Count(), 2);
    ASSERT_EQ(Count(QStringLiteral("select count(*) as n from kontoeuro where Datum = '2024-03-01'")), 1);
    auto qry = priv->GetNewQry();
    EXPECT_TRUE(Loeschen(list->Items().first(), *qry));
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugdat where Tag < '2024-03-05'")), 0);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from kontoeuro where Datum = '2024-03-01'")), 0);
}

TEST_F(RebuildTest, DeletingARotationWhoseEntryCannotBeDeletedChangesNothing)
{
    Flug(DT(2024, 3, 1, 10), DT(2024, 3, 1, 18), "FRA", "JFK");
    Flug(DT(2024, 3, 3, 22), DT(2024, 3, 4, 6), "JFK", "FRA");
    Rebuild(true, 0);
    auto list = TEinsatzplan::AlleEinsaetzeVonBis(0, 0);
    ASSERT_EQ(list->Count(), 1);
    const int zeilen = Count(QStringLiteral("select count(*) as n from flugdat"));
    QSqlQuery q(priv->Connection());
    ASSERT_TRUE(
        q.exec("create trigger keep before delete on flugdat when old.Von = 'JFK' and coalesce(old.Bez, '') <> 'LAY' "
               "begin select raise(abort, 'locked'); end"));

    auto qry = priv->GetNewQry();
    EXPECT_THROW(Loeschen(list->Items().first(), *qry), EDatabaseError);
    // Neither the rotation nor its other entries are gone.
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugbuch")), 1);
    EXPECT_EQ(Count(QStringLiteral("select count(*) as n from flugdat")), zeilen);
}

namespace {

// A logbook of some 150 rotations from 1 January 2024 for comparing the two ways
// of storing: three batches of rotations over five pieces read (the first piece
// begins on the first row's day, so the second ends on 4 March). Day trips
// FRA-MUC-FRA numbered by their day (two on the first days); trips to JFK over
// the piece boundaries of 2 February and 6 April (layover days); the 64th
// rotation, FRA-JFK-BOS-FRA, ends on 4 March with a return stored under its UTC
// day but leaving after local midnight, so that it counts on 5 March with its
// stored leg 5: when it carries another number, its rotation's number goes to
// the row of 5 March leg 5, the first leg of the day trip of the next piece (as
// it always did). Two days off on 4 March close the rotation without reading on.
struct TGemischt {
    const char* what;
    const char* rueckNr;  // the late return's rotation number ("1061": its rotation's)
    bool alteTage;        // every ninth day and the late return's day stored as "yyyy-MM-dd 00:00:00"
    int ohneNummerAb;     // from this day on every fifth day trip has no number (0: none)
    bool mitternacht;     // clock at midnight and counter at 0: the first number made is "0"
    int extra;            // day trips added on day 0, shifting all rotations against the batches
    // JFK-BOS at 13:00 UTC on 4 March and the late return's actual departure at
    // 12:00, before it: the return counts a day later still (6 March), and its
    // layover day 5 March lies in the next piece, whose rows are stored as
    // "yyyy-MM-dd 00:00:00" (a day without rows in the stored day text).
    bool fruehAb = false;
};

}  // namespace

TEST_F(RebuildTest, BatchesStoreTheSameRowsAsAllGroupedFirst)
{
    const std::vector<TGemischt> cases = {
        {"aligned, return numbered as its rotation", "1061", false, 0, false, 0},
        {"aligned, return carrying another number", "4711", false, 0, false, 0},
        {"aligned, return without number", "", false, 0, false, 0},
        {"another number, older day texts, rotations without numbers", "4711", true, 40, false, 0},
        {"another number, rotations without numbers at midnight after the first batch", "4711", false, 70, true, 0},
        {"another number, rotations without numbers at midnight from the start", "4711", true, 2, true, 0},
        {"shifted by one rotation", "4711", true, 0, false, 1},
        {"shifted by two rotations", "4711", false, 40, false, 2},
        {"return leaving before the leg before it, numbered as its rotation", "1061", false, 0, false, 0, true},
        {"return leaving before the leg before it, another number", "4711", false, 0, false, 0, true},
    };
    const TDateTime erster = EncodeDate(2024, 1, 1);
    const auto aufbauen = [&](const TGemischt& c) {
        ExecSQL(priv->Connection(), QStringLiteral("delete from flugdat"));
        ExecSQL(priv->Connection(), QStringLiteral("delete from flugbuch"));
        // A kept row where a rotation starts: a notice in both ways.
        ExecSQL(priv->Connection(), QStringLiteral("INSERT INTO flugbuch (Startdatum, Startzeit, UmlNr, Typ) "
                                                   "VALUES ('2024-03-20', '06:00:00', 'alt', -1)"));
        const auto zeile = [&](int typ, const char* von, const char* nach, TDateTime ab, TDateTime an, int tag, int leg,
                               const QString& nr, TDateTime istAb = 0) {
            auto f = tarv::test::PlannedEntry(typ, typ == 1 ? QStringLiteral("LH400") : QStringLiteral("U"),
                                              QString::fromLatin1(von), QString::fromLatin1(nach), ab, an, leg,
                                              erster + tag);
            f->umlnr = nr;
            if (istAb > 0) {
                f->Ist()->SetUTCStart(istAb);
                f->Ist()->SetUTCEnde(istAb + 8 / 24.0);
            }
            ASSERT_TRUE(priv->SaveFlug(f.get()));
        };
        int fuenfte = 0;
        const auto nummer = [&](int tag, int leg) {
            if (c.ohneNummerAb > 0 && tag >= c.ohneNummerAb && leg == 1 && ++fuenfte % 5 == 0)
                return QString();
            return QString::number(1000 + tag) + (leg > 2 ? QStringLiteral("B") : QString());
        };
        const auto tagesTour = [&](int tag, int leg, int stunde) {
            const TDateTime t = erster + tag;
            const QString nr = nummer(tag, leg);
            zeile(1, "FRA", "MUC", t + stunde / 24.0, t + (stunde + 1) / 24.0, tag, leg, nr);
            zeile(1, "MUC", "FRA", t + (stunde + 2) / 24.0, t + (stunde + 3) / 24.0, tag, leg + 1, nr);
        };
        // Rotations 1 to 63 on days 0 to 60: day trips, some days two, and JFK from day 30 to 33.
        const int doppelt = 63 - (61 - 3) + c.extra;
        for (int tag = 0; tag <= 60; ++tag) {
            if (tag == 30) {
                const TDateTime t = erster + tag;
                zeile(1, "FRA", "JFK", t + 10 / 24.0, t + 18 / 24.0, tag, 1, QStringLiteral("1030"));
                zeile(1, "JFK", "FRA", t + 3 + 12 / 24.0, t + 3 + 20 / 24.0, tag + 3, 1, QStringLiteral("1030"));
                continue;
            }
            if (tag > 30 && tag <= 33)
                continue;
            tagesTour(tag, 1, 6);
            if (tag < doppelt)
                tagesTour(tag, 3, 18);  // nine hours after the first: a shift of its own
        }
        // Rotation 64, ending on day 63, the last of the second piece: FRA-JFK on day
        // 61, JFK-BOS early on day 63, BOS-FRA at 23:30 UTC on day 63 (local day 64).
        {
            const TDateTime t = erster + 61;
            const QString nr = QStringLiteral("1061");
            zeile(1, "FRA", "JFK", t + 10 / 24.0, t + 18 / 24.0, 61, 1, nr);
            const double p = c.fruehAb ? 13 : 2;
            zeile(1, "JFK", "BOS", t + 2 + p / 24.0, t + 2 + (p + 2) / 24.0, 63, 1, nr);
            zeile(1, "BOS", "FRA", t + 2 + 23.5 / 24.0, t + 3 + 7.5 / 24.0, 63, 5, QString::fromLatin1(c.rueckNr),
                  c.fruehAb ? t + 2 + 12 / 24.0 : 0);
            zeile(2, "FRA", "FRA", t + 2, t + 3, 63, 6, QStringLiteral("1063"));
            zeile(2, "FRA", "FRA", t + 2, t + 3, 63, 7, QStringLiteral("1063"));
        }
        tagesTour(64, 5, 6);
        // Day trips to day 150, with JFK from day 94 to 97 over the next piece boundary.
        for (int tag = 65; tag <= 150; ++tag) {
            if (tag == 94) {
                const TDateTime t = erster + tag;
                zeile(1, "FRA", "JFK", t + 10 / 24.0, t + 18 / 24.0, tag, 1, QStringLiteral("1094"));
                zeile(1, "JFK", "FRA", t + 3 + 12 / 24.0, t + 3 + 20 / 24.0, tag + 3, 1, QString());
                continue;
            }
            if (tag > 94 && tag <= 97)
                continue;
            tagesTour(tag, 1, 6);
        }
        if (c.fruehAb)
            ExecSQL(priv->Connection(),
                    QStringLiteral("update flugdat set Tag = Tag || ' 00:00:00' where Tag = '2024-03-05'"));
        if (c.alteTage) {
            ExecSQL(priv->Connection(), QStringLiteral("update flugdat set Tag = Tag || ' 00:00:00' where "
                                                       "(julianday(Tag) - julianday('2024-01-01')) % 9 = 0 or "
                                                       "(Tag = '2024-03-04' and Leg = 5)"));
        }
    };
    struct TErgebnis {
        QString dump;
        QStringList hinweise;
        int zaehler;
    };
    const auto lauf = [&](const TGemischt& c, bool stueckweise) {
        aufbauen(c);
        now.Set(c.mitternacht ? EncodeDate(2024, 6, 1) : DT(2024, 6, 1, 10, 0));
        UmlNrZaehler = 0;
        HinweisListe.Clear();
        ExecSQL(priv->Connection(), QStringLiteral("delete from kontoeuro"));
        ExecSQL(priv->Connection(), QStringLiteral("delete from sqlite_sequence where name = 'kontoeuro'"));
        Settings::Spesen::Start = EncodeDate(2024, 1, 1);  // the per diems of the rotations compared too
        struct TZurueck {
            ~TZurueck() { RebuildStueckweise = true; }
        } zurueck;
        RebuildStueckweise = stueckweise;
        Rebuild(true, 0);
        TErgebnis e{tarv::test::DumpLogbook(priv->Connection()), {}, UmlNrZaehler};
        for (int i = 0; i < HinweisListe.Count(); ++i)
            e.hinweise << HinweisListe.Objects(i)->Titel() + HinweisListe.Objects(i)->Detail();
        return e;
    };
    for (const TGemischt& c : cases) {
        SCOPED_TRACE(c.what);
        const TErgebnis zuerst = lauf(c, false);
        const TErgebnis stueckweise = lauf(c, true);
        EXPECT_GT(Count(QStringLiteral("select count(*) as n from flugbuch where typ <> -1")), 140);
        EXPECT_EQ(stueckweise.dump.toStdString(), zuerst.dump.toStdString());
        EXPECT_EQ(stueckweise.hinweise, zuerst.hinweise);
        EXPECT_EQ(stueckweise.zaehler, zuerst.zaehler);
        EXPECT_TRUE(dialogs.Messages.isEmpty());
        // The fixture reaches what it is for: the kept row, the second day off (the
        // list shows the latest first) and the row of the next piece.
        EXPECT_EQ(zuerst.hinweise, (QStringList{QStringLiteral("Doppelter Eintrag Datum :") +
                                                    DateToStr(EncodeDate(2024, 3, 20)) + QStringLiteral(" -1 1"),
                                                QStringLiteral("Doppelter Eintrag Datum :") +
                                                    DateToStr(EncodeDate(2024, 3, 3)) + QStringLiteral(" 2 2")}));
        if (c.fruehAb) {
            EXPECT_EQ(Rows(QStringLiteral("select UmlNr from flugdat where Tag = '2024-03-05' and Bez = 'LAY'")),
                      QStringList{QStringLiteral("1061")});
        } else if (QLatin1String(c.rueckNr) != QLatin1String("1061")) {
            EXPECT_EQ(Rows(QStringLiteral("select UmlNr from flugdat where Tag = '2024-03-05' and Leg = 5")),
                      QStringList{QStringLiteral("1061")});
        }
    }
}
