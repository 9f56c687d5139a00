// The duty-plan view model on a temporary personal database: the rotations and
// deadlines it loads, the messages of the bar menu, and deleting a rotation
// (asked first, pending edits saved before the rows go, the rotation found
// again after the save's rebuild).

#include "CommonRebuild.h"
#include "CommonSettingsFile.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "MessagesDetails.h"
#include "ModelAktuell.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "ScriptedDialogs.h"
#include "UmlaufKennung.h"
#include "UmlaufStoreSql.h"
#include "ViewModelEinsatzplan.h"
#include "ViewModelFlugbuch.h"

#include <gtest/gtest.h>
#include <optional>

namespace viewmodeleinsatzplantest {

namespace {

// A date at a whole hour in UTC, with minutes zero.
TDateTime DT(int y, int m, int d, int h = 0)
{
    return EncodeDateTime(y, m, d, h, 0);
}

class ViewModelEinsatzplanTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
public:
    void SetUp() override
    {
        // The database must be open first, because the store is built on its connection.
        OpenPersonalDb(Use::Global);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
        profile.emplace("CLH");
        Settings::Spesen::Start = 0;
        // Rebuilds are only recorded here. Tests that need the rotations regrouped replace this
        // hook with one that also calls the real Rebuild.
        LogbookServices().Rebuild = [this](bool silent, TDateTime d) { rebuilds.append({silent, d}); };
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The store is unregistered before it is destroyed, so no global
        // keeps a pointer to it, and the database is closed last.
        LogbookServices() = TLogbookServices();
        SetUmlaufStore(nullptr);
        profile.reset();
        store.reset();
        ClosePersonalDb();
    }
    // Stores one planned leg with flight number LH400 between the given UTC times.
    void Flug(TDateTime ab, TDateTime an, const char* von, const char* nach)
    {
        const auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QString::fromLatin1(von),
                                                QString::fromLatin1(nach), ab, an);
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    }
    // Reads the single count(*) value from the first result row.
    int Count(const QString& table) { return Rows(QStringLiteral("select count(*) from ") + table).value(0).toInt(); }

    std::unique_ptr<TSqlUmlaufStore> store;
    std::optional<tarv::test::ProfileScope> profile;
    tarv::test::ScriptedDialogs dialogs;
    // One (silent, date) pair for each call of the Rebuild hook, in call order.
    QList<QPair<bool, TDateTime>> rebuilds;
};

// Subscribes for its whole lifetime and unsubscribes by id in the destructor, so the lambda that
// captures this cannot outlive it.
template <class M>
struct Listener {
    QList<M> got;
    // Runs inside the delivery of each message, so a test can inspect state at the moment the
    // message arrives.
    std::function<void()> during;
    int id;
    Listener()
    {
        id = MessageManager().SubscribeToMessage<M>(
            std::function<void(QObject*, const M&)>([this](QObject*, const M& m) {
                got.append(m);
                if (during)
                    during();
            }));
    }
    ~Listener() { MessageManager().Unsubscribe<M>(id); }
};

}  // namespace

TEST_F(ViewModelEinsatzplanTest, LoadsTheRotationsAndTheNextMonthsDeadlines)
{
    Flug(DT(2020, 3, 1, 10), DT(2020, 3, 1, 18), "FRA", "JFK");
    Flug(DT(2020, 3, 3, 22), DT(2020, 3, 4, 6), "JFK", "FRA");
    Flug(DT(2021, 4, 2, 10), DT(2021, 4, 2, 12), "FRA", "MUC");  // after the range
    // Groups the stored legs into rotations; the two March legs form one FRA-JFK-FRA rotation.
    Rebuild(true, 0);
    // The deadlines are stored under the day number of 1 April 2020 as tab-separated name/value
    // pairs. With the current day set to 17 March, the view model reads the next month's entry.
    priv->SetParamValue(QStringLiteral("Requesttermine"), QString::number(static_cast<int>(EncodeDate(2020, 4, 1))),
                        QStringLiteral("STREICHSCHLUSS\t15.03.2020 12:00\tREQUESTSCHLUSS\t10.03.2020\t"));
    GAktuell().SetAktDay(EncodeDate(2020, 3, 17));
    TEinsatzPlanViewModel vm;
    Listener<TCheckUpdatesPending> checks;
    // Each reload announces itself with exactly one TCheckUpdatesPending.
    vm.ReloadUmlaeufe(0);
    EXPECT_EQ(checks.got.size(), 1);
    ASSERT_EQ(vm.UmlaufList()->Count(), 1);
    // The stored "15.03.2020 12:00" compares equal to the bare date, so the time part is dropped.
    EXPECT_EQ(vm.Streichschluss(), EncodeDate(2020, 3, 15));
    EXPECT_EQ(vm.Requestschluss(), EncodeDate(2020, 3, 10));
    EXPECT_EQ(vm.FixPunkt(), 0);
}

TEST_F(ViewModelEinsatzplanTest, MenuCommandsSendTheirMessages)
{
    Flug(DT(2020, 3, 1, 10), DT(2020, 3, 1, 18), "FRA", "JFK");
    Rebuild(true, 0);
    GAktuell().SetAktDay(EncodeDate(2020, 3, 17));
    TEinsatzPlanViewModel vm;
    Listener<TDetailMessage> details;
    Listener<TDruckMessage> drucke;
    Listener<TLayoverMessage> layovers;
    // Nothing clicked: nothing sent, nothing asked.
    vm.ShowDetail();
    vm.Drucken();
    // With no current rotation there is nothing to delete, and the result is false.
    EXPECT_FALSE(vm.Loeschen());
    EXPECT_TRUE(details.got.isEmpty());
    EXPECT_TRUE(drucke.got.isEmpty());
    vm.SetCurrent(vm.UmlaufList()->Items().first());
    vm.ShowDetail();
    ASSERT_EQ(details.got.size(), 1);
    EXPECT_EQ(details.got.first().Umlauf(), vm.Current());
    EXPECT_TRUE(drucke.got.isEmpty());
    // The print request goes to its own listeners only.
    vm.Drucken();
    ASSERT_EQ(drucke.got.size(), 1);
    EXPECT_EQ(drucke.got.first().Umlauf(), vm.Current());
    EXPECT_EQ(details.got.size(), 1);
    // The name is the text after "Layoverinfo ": "Layoverinfo JFK" yields "JFK", sent with the
    // state ly_Show.
    vm.ShowLayover(QStringLiteral("Layoverinfo JFK"));
    ASSERT_EQ(layovers.got.size(), 1);
    EXPECT_EQ(layovers.got.first().Name(), QStringLiteral("JFK"));
    EXPECT_EQ(layovers.got.first().State(), ly_Show);
}

// A logbook line names its rotation; a rotation is named by its identity past
// a reload, which frees every rotation of the old list.
TEST_F(ViewModelEinsatzplanTest, ALogbookLineFindsItsRotationAndAnIdentityOutlivesTheReload)
{
    Flug(DT(2020, 3, 1, 10), DT(2020, 3, 1, 18), "FRA", "JFK");
    Flug(DT(2020, 3, 3, 22), DT(2020, 3, 4, 6), "JFK", "FRA");
    const auto sim = tarv::test::PlannedEntry(DutyType::Sim, QStringLiteral("SIM1"), QStringLiteral("FRA"),
                                              QStringLiteral("FRA"), DT(2020, 3, 10, 8), DT(2020, 3, 10, 12));
    ASSERT_TRUE(priv->SaveNewFlug(sim.get()));
    Rebuild(true, 0);
    GAktuell().SetAktDay(EncodeDate(2020, 3, 17));
    TEinsatzPlanViewModel vm;
    const TUmlaufList& liste = *vm.UmlaufList();
    // The two legs make one travel rotation and the simulator entry makes a second. The travel
    // rotation is listed first.
    ASSERT_EQ(liste.Count(), 2);
    TUmlObj* reise = liste.Items().at(0);
    TUmlObj* simulator = liste.Items().at(1);
    ASSERT_EQ(reise->Typ, DutyType::Flug);
    ASSERT_EQ(simulator->Typ, DutyType::Sim);

    // An entry with the stored return leg's times but flight number LH401 instead of the stored
    // LH400. It still finds the travel rotation.
    const auto rueck = tarv::test::PlannedEntry(1, QStringLiteral("LH401"), QStringLiteral("JFK"),
                                                QStringLiteral("FRA"), DT(2020, 3, 3, 22), DT(2020, 3, 4, 6));
    struct Fall {
        const char* zeile;
        const TFlugbuchitem* flug;
        TDateTime tag;
        TUmlObj* umlauf;
    } faelle[] = {
        {"the return leg", rueck.get(), 0, reise},
        {"the simulator entry", sim.get(), 0, simulator},
        {"the day line of the layover day", nullptr, EncodeDate(2020, 3, 2), reise},
        {"the day line of the simulator day", nullptr, EncodeDate(2020, 3, 10), simulator},
        {"a free day", nullptr, EncodeDate(2020, 3, 6), nullptr},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TEinsatzPlanViewModel::UmlaufAm(liste, f.flug, f.tag), f.umlauf) << f.zeile;

    // The identity is taken, and the description copied, before the reload frees the object they
    // come from.
    const TUmlaufKennung kennung = TUmlaufKennung::Von(reise);
    const QString route = reise->Beschreibung();
    vm.SetCurrent(reise);
    vm.ReloadUmlaeufe(0);  // frees reise
    EXPECT_EQ(vm.Current(), nullptr);
    // In looks the identity up in the reloaded list. Laden reads it back from the store into an
    // object the caller owns.
    TUmlObj* neu = kennung.In(*vm.UmlaufList());
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->Beschreibung(), route);
    const std::unique_ptr<TUmlObj> gelesen = kennung.Laden();
    ASSERT_NE(gelesen, nullptr);
    EXPECT_EQ(TUmlaufKennung::Von(gelesen.get()), kennung);
    EXPECT_EQ(gelesen->Beschreibung(), route);
    // Another kind at the same start, or a start nothing is stored at, is none.
    EXPECT_EQ((TUmlaufKennung{kennung.UTCStart, DutyType::Sim}.Laden()), nullptr);
    EXPECT_EQ((TUmlaufKennung{kennung.UTCStart + 1, DutyType::Flug}.Laden()), nullptr);
    // A default identity matches nothing stored.
    EXPECT_EQ(TUmlaufKennung().Laden(), nullptr);
}

TEST_F(ViewModelEinsatzplanTest, DeletingAsksAndSavesPendingEditsFirst)
{
    // The real rebuild: saving the logbook's edits regroups and reloads the
    // rotations, the one clicked among them.
    LogbookServices().Rebuild = [this](bool silent, TDateTime d) {
        rebuilds.append({silent, d});
        Rebuild(silent, d);
    };
    Flug(DT(2020, 3, 1, 10), DT(2020, 3, 1, 18), "FRA", "JFK");
    Flug(DT(2020, 3, 3, 22), DT(2020, 3, 4, 6), "JFK", "FRA");
    Rebuild(true, 0);
    GAktuell().SetAktDay(EncodeDate(2020, 3, 17));
    TEinsatzPlanViewModel vm;
    vm.SetCurrent(vm.UmlaufList()->Items().first());
    // Loads the logbook month holding the rotation's legs, so the deletion has pending edits to
    // deal with.
    TFlugbuchViewModel logbuch;  // the logbook page's month, with an unsaved edit
    ASSERT_GT(logbuch.FlugList()->Count(), 0);
    logbuch.FlugList()->Items().first()->SetOnlyBemerkung(QStringLiteral("geändert"));
    logbuch.SetModified(true);

    // A refused delete question leaves the database untouched. The question names the rotation's
    // start date.
    dialogs.Answer(false);
    EXPECT_FALSE(vm.Loeschen());
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions.first().message.contains(QStringLiteral("01.03.2020")));
    EXPECT_EQ(Count("flugbuch"), 1);

    const int rowsBefore = Count("flugdat");
    ASSERT_GT(rowsBefore, 0);
    Listener<TCheckUpdatesPending> checks;
    int rowsAtCheck = -1;
    // Records the flugdat count only at the first check message. That message comes from the
    // reload that the save's rebuild triggers.
    checks.during = [&] {
        if (rowsAtCheck < 0)
            rowsAtCheck = Count("flugdat");
    };
    // Answers are used in the order the questions come: first the delete, then saving the logbook.
    dialogs.Answer(true);  // delete
    dialogs.Answer(true);  // save the logbook first
    EXPECT_TRUE(vm.Loeschen());
    EXPECT_EQ(rowsAtCheck, rowsBefore);  // the legs were still there when edits were saved
    // Three questions in all: the refused delete, the accepted delete, and the save prompt.
    ASSERT_EQ(dialogs.Questions.size(), 3);
    EXPECT_TRUE(dialogs.Questions[2].message.contains(QStringLiteral("Jetzt Speichern")));
    EXPECT_FALSE(logbuch.Modified());
    EXPECT_EQ(Count("flugbuch"), 0);
    EXPECT_EQ(Count("flugdat"), 0);
    ASSERT_EQ(rebuilds.size(), 2);  // the save's, then the deletion's
    // The deletion's rebuild starts at the deleted rotation's first day.
    EXPECT_EQ(rebuilds.last().second, EncodeDate(2020, 3, 1));
    EXPECT_EQ(vm.Current(), nullptr);
    EXPECT_EQ(vm.UmlaufList()->Count(), 0);
}

TEST_F(ViewModelEinsatzplanTest, DeletingARotationTheSaveRegroupedDeletesNothing)
{
    // The edit saved first moves the rotation's start: what the user was asked
    // about is no longer there.
    LogbookServices().Rebuild = [this](bool silent, TDateTime d) {
        rebuilds.append({silent, d});
        Rebuild(silent, d);
    };
    Flug(DT(2020, 3, 1, 10), DT(2020, 3, 1, 18), "FRA", "JFK");
    Flug(DT(2020, 3, 3, 22), DT(2020, 3, 4, 6), "JFK", "FRA");
    Rebuild(true, 0);
    GAktuell().SetAktDay(EncodeDate(2020, 3, 17));
    TEinsatzPlanViewModel vm;
    vm.SetCurrent(vm.UmlaufList()->Items().first());
    TFlugbuchViewModel logbuch;
    TFlugbuchitem* erster = logbuch.FlugList()->Items().first();
    ASSERT_EQ(erster->Plan()->UTCStart(), DT(2020, 3, 1, 10));
    // Moving the first leg from 10:00 to 11:00 makes the save's rebuild regroup the rotation under
    // a new start. The identity taken at 10:00 then finds nothing to delete.
    erster->Plan()->SetUTCStart(DT(2020, 3, 1, 11));
    logbuch.SetModified(true);
    const int rows = Count("flugdat");
    dialogs.Answer(true);
    dialogs.Answer(true);
    EXPECT_FALSE(vm.Loeschen());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("nicht gelöscht")));
    EXPECT_EQ(Count("flugbuch"), 1);
    EXPECT_EQ(Count("flugdat"), rows);
    // The saved edit stays: the leg now starts at 11:00.
    EXPECT_EQ(Rows("select Ab from flugdat where Tag = '2020-03-01'"), QStringList{"11:00:00"});
}

}  // namespace viewmodeleinsatzplantest
