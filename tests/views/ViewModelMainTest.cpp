// The view models of the main window: the current-day base that follows
// GAktuell and passes rebuild announcements on, and the main view model's
// reset, logbook check, duty-plan dispatch and layover request.

#include "DMPriv.h"
#include "InstallPoint.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelAktuell.h"
#include "ViewModelMain.h"

#include <gtest/gtest.h>
#include <QDir>

namespace {

// Fixed "now" for the month test; SetAktMonth(0) is expected to land on this day.
const TDateTime Jan31 = EncodeDate(2020, 1, 31);

// Records the rebuild calls; a fake in place of the real rebuild.
struct FakeRebuild {
    // Silent flag and start date of each rebuild call, in the order they came.
    QList<QPair<bool, TDateTime>> calls;
    // Runs inside each fake rebuild after its call is recorded, so a test can act or throw in the
    // middle of a rebuild.
    std::function<void()> during;
    // As a member it is constructed before the constructor body runs, so it is built from the
    // services before Rebuild is replaced below.
    tarv::test::ScopedValue<TLogbookServices> services{LogbookServices()};
    FakeRebuild()
    {
        // The lambda captures this, so the FakeRebuild must stay alive while its Rebuild is
        // installed.
        LogbookServices().Rebuild = [this](bool silent, TDateTime d) {
            calls.append({silent, d});
            if (during)
                during();
        };
    }
};

// Records every date that reaches the DoRebuild hook instead of rebuilding anything.
class TestAktuellViewModel : public TAktuellViewModel {
public:
    QList<TDateTime> rebuilds;

protected:
    void DoRebuild(TDateTime aDate) override { rebuilds.append(aDate); }
};

}  // namespace

TEST(AktuellViewModel, FollowsTheCurrentDayAndReportsMonthChangesOnce)
{
    // Set before the view model is built, so it starts on a known day in May.
    GAktuell().SetAktDay(EncodeDate(2020, 5, 10));
    TAktuellViewModel vm;
    QList<TDateTime> monthChanges;
    QList<TDateTime> dayWhenRaised;
    int notifications = 0;
    // Records both the new date and the day the view model still reports at that moment, which
    // shows the order of the two changes.
    vm.SetOnAktMonthChanged([&](TDateTime d) {
        monthChanges.append(d);
        dayWhenRaised.append(vm.AktDay());
    });
    QObject::connect(&vm, &TModelBase::propertyChanged, [&] { ++notifications; });

    // A day change within the month must notify listeners but must not raise the month-change
    // callback.
    GAktuell().SetAktDay(EncodeDate(2020, 5, 20));  // same month
    EXPECT_EQ(vm.AktDay(), EncodeDate(2020, 5, 20));
    EXPECT_TRUE(monthChanges.isEmpty());
    const int afterSameMonth = notifications;
    EXPECT_GT(afterSameMonth, 0);

    // Setting the same day again must raise no further property change.
    GAktuell().SetAktDay(EncodeDate(2020, 5, 20));  // same day again
    EXPECT_EQ(notifications, afterSameMonth);

    GAktuell().SetAktDay(EncodeDate(2020, 7, 3));  // another month
    ASSERT_EQ(monthChanges.size(), 1);
    EXPECT_EQ(monthChanges.first(), EncodeDate(2020, 7, 3));
    // The old day seen in the callback shows that it ran before AktDay was updated.
    EXPECT_EQ(dayWhenRaised.first(), EncodeDate(2020, 5, 20));  // raised before the day changed
    EXPECT_EQ(vm.AktDay(), EncodeDate(2020, 7, 3));
}

TEST(AktuellViewModel, ReloadReachesTheHookButThePendingCheckDoesNot)
{
    TestAktuellViewModel vm;
    // Both messages are sent with a null sender; only the reload is expected to reach DoRebuild,
    // the pending-updates check is not.
    MessageManager().SendMessage(nullptr, new TReloadMessage(EncodeDate(2021, 2, 3)));
    MessageManager().SendMessage(nullptr, new TCheckUpdatesPending(EncodeDate(2021, 4, 5)));
    ASSERT_EQ(vm.rebuilds.size(), 1);
    EXPECT_EQ(vm.rebuilds.first(), EncodeDate(2021, 2, 3));

    TAktuellViewModel plain;
    QList<TDateTime> seen;
    plain.SetOnRebuild([&](TDateTime d) { seen.append(d); });
    // Without an overridden hook, the base class hands the reload date to the callback set by
    // SetOnRebuild.
    MessageManager().SendMessage(nullptr, new TReloadMessage(7));
    EXPECT_EQ(seen, QList<TDateTime>{7});
}

TEST(AktuellViewModel, StopsListeningWhenFreed)
{
    // Compared with the count before, not with zero, so the check holds whatever else is
    // listening.
    const int before = MessageManager().ListenerCount(typeid(TReloadMessage));
    {
        TAktuellViewModel vm;
        EXPECT_EQ(MessageManager().ListenerCount(typeid(TReloadMessage)), before + 1);
    }
    // Leaving the scope destroys vm and must remove its listener again.
    EXPECT_EQ(MessageManager().ListenerCount(typeid(TReloadMessage)), before);
}

TEST(MainViewModel, MonthFollowsTheCurrentDayAndStartsAtToday)
{
    tarv::test::FixedNow now(Jan31);
    GAktuell().SetAktDay(EncodeDate(2019, 3, 4));
    TMainViewModel vm;
    // The month starts from the current day and then follows every change of it.
    EXPECT_EQ(vm.AktMonth(), EncodeDate(2019, 3, 4));
    GAktuell().SetAktDay(EncodeDate(2019, 8, 1));
    EXPECT_EQ(vm.AktMonth(), EncodeDate(2019, 8, 1));
    // A month of 0 falls back to today, here the fixed Jan31.
    vm.SetAktMonth(0);
    EXPECT_EQ(vm.AktMonth(), Jan31);
}

TEST(MainViewModel, ResetRebuildsFromTheEarliestChangeOnlyWhenOneIsRecorded)
{
    FakeRebuild rebuild;
    TMainViewModel vm;
    GAktuell().SetLastModified(0);
    // With LastModified at 0 no change is recorded, so the reset must not rebuild.
    vm.Flugbuchreset();
    EXPECT_TRUE(rebuild.calls.isEmpty());

    GAktuell().MarkModified(EncodeDate(2020, 4, 9));
    vm.Flugbuchreset();
    ASSERT_EQ(rebuild.calls.size(), 1);
    EXPECT_FALSE(rebuild.calls.first().first);  // with the progress window
    // The rebuild starts at the marked date.
    EXPECT_EQ(rebuild.calls.first().second, EncodeDate(2020, 4, 9));
    // Cleared again because GAktuell is shared with later tests.
    GAktuell().SetLastModified(0);
}

TEST(MainViewModel, ResetRunsOnceAtATimeAndClearsItsGuardOnFailure)
{
    FakeRebuild rebuild;
    TMainViewModel vm;
    // The view model's own address, reinterpreted, serves as a recognisable non-null value for the
    // CurrentUml checks.
    auto* marker = reinterpret_cast<TUmlObj*>(&vm);
    // While the rebuild runs, the guard must be set and the current object cleared; a nested reset
    // must change neither.
    rebuild.during = [&] {
        EXPECT_TRUE(vm.Resetting());
        EXPECT_EQ(vm.CurrentUml(), nullptr);
        vm.SetCurrentUml(marker);
        vm.Flugbuchreset(EncodeDate(2020, 1, 1));  // from inside: no effect
        EXPECT_EQ(vm.CurrentUml(), marker);
    };
    vm.SetCurrentUml(marker);
    vm.Flugbuchreset(EncodeDate(2020, 6, 1));
    // The nested call added no rebuild of its own.
    EXPECT_EQ(rebuild.calls.size(), 1);
    EXPECT_FALSE(vm.Resetting());

    // The fake records the call before it throws, so this failed attempt counts as a call too.
    rebuild.during = [] { throw ETarvException(QStringLiteral("kaputt")); };
    EXPECT_THROW(vm.Flugbuchreset(EncodeDate(2020, 6, 1)), ETarvException);
    EXPECT_FALSE(vm.Resetting());
    rebuild.during = {};
    vm.Flugbuchreset(EncodeDate(2020, 6, 2));
    // One call from the first reset, one from the failed one and one from this one make 3.
    EXPECT_EQ(rebuild.calls.size(), 3);
}

TEST(MainViewModel, DutyPlanFilesGoToTheirImportByExtension)
{
    QStringList api, page;
    tarv::test::ScopedValue<TImportServices> imports(ImportServices());
    // Each import service is replaced by a recorder of the file names it receives.
    ImportServices().DutyplanAPIEinlesen = [&](const QString& f) { api << f; };
    ImportServices().DutyplanPageEinlesen = [&](const QString& f) { page << f; };
    TMainViewModel vm;
    // Lower, upper and mixed case .json all go to the API import.
    for (const char* f : {"/x/dutyplan1.json", "/x/DUTYPLAN2.JSON", "/x/dutyplan3.Json"})
        vm.DutyplanEinlesen(QString::fromLatin1(f));
    // Only a final .json counts: .json.html and a name without an extension go to the page import.
    for (const char* f : {"/x/dutyplan4.html", "/x/dutyplan5.json.html", "/x/dutyplan6"})
        vm.DutyplanEinlesen(QString::fromLatin1(f));
    EXPECT_EQ(api.size(), 3);
    EXPECT_EQ(page, (QStringList{"/x/dutyplan4.html", "/x/dutyplan5.json.html", "/x/dutyplan6"}));
    // With default services the BDFL import is absent.
    ImportServices() = TImportServices();
    // An import that this installation does not have is an error, not a silent no-op.
    EXPECT_THROW(vm.BDFLEinlesen(QStringLiteral("/x/bdfl.txt")), ETarvException);
}

TEST(MainViewModel, LogbookCheckAsksFirstAndOnlyThenChangesAnything)
{
    // A temporary data directory with its own private data, installed as DataPriv for the length
    // of the test.
    tarv::test::TempRoot root;
    QDir().mkpath(root.File(QStringLiteral("Data")));
    TDataPriv priv(root.File(QStringLiteral("Data")));
    tarv::test::ScopedValue<TDataPriv*> installed(DataPriv, &priv);
    tarv::test::ScriptedDialogs dialogs;
    FakeRebuild rebuild;
    QStringList steps;
    LogbookServices().CheckDatabase = [&] { steps << "check"; };
    // Records how many rebuilds had run when the per-diem step starts, which proves the order of
    // the steps.
    LogbookServices().AlleSpesenEintragen = [&] { steps << "spesen:" + QString::number(rebuild.calls.size()); };
    TMainViewModel vm;

    // The question is declined: nothing may run and the private data version must stay 0.
    dialogs.Answer(false);
    vm.FlugbuchPruefen();
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(rebuild.calls.isEmpty());
    EXPECT_EQ(priv.Version(), 0);
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions.first().message.contains("Flugbuch auf Fehler überprüfen und korrigieren?"));

    dialogs.Answer(true);
    vm.FlugbuchPruefen();
    EXPECT_EQ(steps, (QStringList{"check", "spesen:1"}));  // check, rebuild of everything, per diems
    ASSERT_EQ(rebuild.calls.size(), 1);
    // A start date of 0 rebuilds the whole logbook.
    EXPECT_EQ(rebuild.calls.first().second, 0.0);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages.first().message, "Flugbuch überprüft.");
    EXPECT_EQ(dialogs.Messages.first().caption, "Flugbuch prüfen");
    // A confirmed check raises the private data version from 0 to 1.
    EXPECT_EQ(priv.Version(), 1);
}

TEST(MainViewModel, NextLayoverIsRequestedWithItsAirportOrEmpty)
{
    QList<QPair<int, QString>> seen;
    QObject* sender = nullptr;
    // The handler writes into locals of this test; it records each message's state and name as
    // well as the sender.
    const int id = MessageManager().SubscribeToMessage<TLayoverMessage>([&](QObject* s, const TLayoverMessage& m) {
        seen.append({m.State(), m.Name()});
        sender = s;
    });
    TMainViewModel vm;
    tarv::test::ScopedValue<TLogbookServices> services(LogbookServices());
    // An empty airport still sends a message, with an empty name.
    LogbookServices().NextLayover = [] { return QString(); };
    vm.ShowNextLayover();
    LogbookServices().NextLayover = [] { return QStringLiteral("JFK"); };
    vm.ShowNextLayover();
    // Without the service the request is an error that names it; nothing is sent.
    LogbookServices().NextLayover = nullptr;
    try {
        vm.ShowNextLayover();
        ADD_FAILURE() << "no error without the service";
    } catch (const ENotInstalled& e) {
        EXPECT_TRUE(e.Service().contains(QStringLiteral("NextLayover")));
    }
    // Unsubscribed before the assertions, so no later message can reach a handler whose captured
    // locals end with this test.
    MessageManager().Unsubscribe<TLayoverMessage>(id);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0], qMakePair(int(ly_Show), QString()));
    EXPECT_EQ(seen[1], qMakePair(int(ly_Show), QStringLiteral("JFK")));
    // The messages are expected to name the view model as their sender.
    EXPECT_EQ(sender, &vm);
}
