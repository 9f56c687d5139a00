/*
 * Tests the message bus. A subscriber registers one callback for one exact message class and gets
 * back a numeric id. SendMessage calls each callback of the message's class with the sender and
 * the message, then frees the message unless told to keep it. Ids come from one counter shared by
 * all classes, and unsubscribing needs both the class and the id. The last tests push each
 * standard message class through the process-wide bus and check the rules the message constructors
 * keep.
 */
#include "MessagesBase.h"
#include "MessagesDetails.h"
#include "MyMessages.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction, so tests can see whether the bus freed it.
class TTrackedMessage : public TMyMessage {
public:
    explicit TTrackedMessage(int* deaths) : FDeaths(deaths) {}
    // Increments the caller's counter on destruction, so the counter must outlive the message.
    ~TTrackedMessage() override { ++*FDeaths; }
    // Mutable, so a listener, which only gets a const reference, can write an answer back.
    mutable QString Answer;

private:
    int* FDeaths;
};

}  // namespace

TEST(MessageBus, IdsStartAtTwoAndAreSharedByAllClasses)
{
    TMyMessageManager bus;
    // Ids begin at 2 and keep counting across classes: the second TReloadMessage subscription gets
    // 4, not 3.
    EXPECT_EQ(bus.SubscribeToMessage<TReloadMessage>([](QObject*, const TReloadMessage&) {}), 2);
    EXPECT_EQ(bus.SubscribeToMessage<TInfoMessage>([](QObject*, const TInfoMessage&) {}), 3);
    EXPECT_EQ(bus.SubscribeToMessage<TReloadMessage>([](QObject*, const TReloadMessage&) {}), 4);
}

TEST(MessageBus, DispatchesByExactClassOnly)
{
    TMyMessageManager bus;
    int reloads = 0, pendings = 0;
    bus.SubscribeToMessage<TReloadMessage>([&](QObject*, const TReloadMessage&) { ++reloads; });
    bus.SubscribeToMessage<TCheckUpdatesPending>([&](QObject*, const TCheckUpdatesPending& m) {
        ++pendings;
        EXPECT_DOUBLE_EQ(m.RebuildDate(), 44000);
    });
    // Dispatch goes by the exact class. The pending-updates message does not reach the reload
    // listener, and the reverse holds as well.
    bus.SendMessage(nullptr, new TCheckUpdatesPending(44000));
    EXPECT_EQ(reloads, 0);
    EXPECT_EQ(pendings, 1);
    bus.SendMessage(nullptr, new TReloadMessage(44000));
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(pendings, 1);
}

TEST(MessageBus, SenderReachesTheListenerUnchanged)
{
    TMyMessageManager bus;
    QObject sender;
    QObject* seen = nullptr;
    bus.SubscribeToMessage<TInfoMessage>([&](QObject* s, const TInfoMessage&) { seen = s; });
    // The sender reaches the listener as the same pointer that was given.
    bus.SendMessage(&sender, new TInfoMessage("Start"));
    EXPECT_EQ(seen, &sender);
}

TEST(MessageBus, UnsubscribeIgnoresUnknownIdsAndClasses)
{
    TMyMessageManager bus;
    int calls = 0;
    const int id = bus.SubscribeToMessage<TInfoMessage>([&](QObject*, const TInfoMessage&) { ++calls; });
    // An id registered under another class is ignored, because Unsubscribe needs the class the id
    // was subscribed with.
    bus.Unsubscribe<TReloadMessage>(id);  // wrong class: nothing happens
    bus.SendMessage(nullptr, new TInfoMessage("a"));
    EXPECT_EQ(calls, 1);
    bus.Unsubscribe<TInfoMessage>(id);
    // Repeated or unknown ids are ignored without error.
    bus.Unsubscribe<TInfoMessage>(id);  // twice: harmless
    bus.Unsubscribe<TInfoMessage>(999);
    bus.SendMessage(nullptr, new TInfoMessage("b"));
    EXPECT_EQ(calls, 1);
}

TEST(MessageBus, MessageIsFreedWhenAListenerThrows)
{
    TMyMessageManager bus;
    int deaths = 0;
    bus.SubscribeToMessage<TTrackedMessage>([](QObject*, const TTrackedMessage&) { throw std::runtime_error("boom"); });
    // The listener's exception comes out of SendMessage, yet the message has still been destroyed.
    EXPECT_THROW(bus.SendMessage(nullptr, new TTrackedMessage(&deaths)), std::runtime_error);
    EXPECT_EQ(deaths, 1);
}

TEST(MessageBus, KeptMessageCarriesTheAnswerBack)
{
    TMyMessageManager bus;
    int deaths = 0;
    bus.SubscribeToMessage<TTrackedMessage>([](QObject*, const TTrackedMessage& m) { m.Answer = "chosen"; });
    auto* m = new TTrackedMessage(&deaths);
    // Passing false keeps the message after dispatch. The caller can then read what the listener
    // wrote and must delete the message itself.
    bus.SendMessage(nullptr, m, false);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(m->Answer, "chosen");
    delete m;

    // unregistered class, disposed: freed, nothing called
    bus.SendMessage(nullptr, new TTrackedMessage(&deaths));
    EXPECT_EQ(deaths, 2);
}

TEST(MessageBus, ListenerMayUnsubscribeItselfDuringDispatch)
{
    TMyMessageManager bus;
    int calls = 0;
    int id = 0;
    id = bus.SubscribeToMessage<TInfoMessage>([&](QObject*, const TInfoMessage&) {
        ++calls;
        // A callback may unsubscribe its own id during dispatch, so the second send finds no
        // listener.
        bus.Unsubscribe<TInfoMessage>(id);
    });
    bus.SendMessage(nullptr, new TInfoMessage("x"));
    bus.SendMessage(nullptr, new TInfoMessage("x"));
    EXPECT_EQ(calls, 1);
}

namespace {

// Subscribes to M on the process-wide bus, sends m and counts what arrives there.
template <class M>
void ExpectDelivered(M* m, const char* name)
{
    QObject sender;
    int calls = 0;
    QObject* seen = nullptr;
    // Subscribes on the process-wide bus and unsubscribes right after the send, so later tests
    // find no listener left over.
    const int id = MessageManager().SubscribeToMessage<M>(
        std::function<void(QObject*, const M&)>([&](QObject* s, const M& received) {
            ++calls;
            seen = s;
            // The listener gets the very object that was sent, not a copy.
            EXPECT_EQ(&received, m) << name;
        }));
    // Sent with the default disposal, so the bus frees m; after this the helper never reads
    // through m.
    MessageManager().SendMessage(&sender, m);
    MessageManager().Unsubscribe<M>(id);
    EXPECT_EQ(calls, 1) << name;
    EXPECT_EQ(seen, &sender) << name;
}

}  // namespace

TEST(MessageBus, GlobalBusDeliversEveryStandardClass)
{
    ExpectDelivered(new TReloadMessage(1), "TReloadMessage");
    ExpectDelivered(new TLayoverMessage(ly_Check, QString()), "TLayoverMessage");
    ExpectDelivered(new THintMessage(nullptr, QString()), "THintMessage");
    ExpectDelivered(new TProgressMessage(QString(), 0, 0), "TProgressMessage");
    ExpectDelivered(new TCheckUpdatesPending(1), "TCheckUpdatesPending");
    ExpectDelivered(new TMainShowMessage(sh_Termine), "TMainShowMessage");
    ExpectDelivered(new TInfoMessage(QString()), "TInfoMessage");
    ExpectDelivered(new TDirSelectMessage(QStringList(), QString()), "TDirSelectMessage");
    ExpectDelivered(new TScaleMessage(TScaleData()), "TScaleMessage");
    ExpectDelivered(new TDetailMessage(nullptr), "TDetailMessage");
    ExpectDelivered(new TDruckMessage(nullptr), "TDruckMessage");
}

TEST(Messages, ConstructorsKeepTheirRules)
{
    struct Case {
        int pos, total, expectPos;
    };
    // TProgressMessage caps pos at total, so 7 of 5 becomes 5 while total stays 5.
    for (const Case c : {Case{7, 5, 5}, Case{3, 5, 3}, Case{0, 0, 0}}) {
        TProgressMessage m("x", c.pos, c.total);
        EXPECT_EQ(m.pos(), c.expectPos);
        EXPECT_EQ(m.total(), c.total);
    }
    EXPECT_TRUE(TProgressMessage("", 1, 2).Hide());

    QObject control;
    // HideHint is true when the control is null or the text is empty; only with both present is
    // the hint shown.
    EXPECT_TRUE(THintMessage(&control, "").HideHint());
    EXPECT_TRUE(THintMessage(nullptr, "text").HideHint());
    EXPECT_FALSE(THintMessage(&control, "text").HideHint());

    QStringList dirs{"Privat", "Dienst"};
    TDirSelectMessage sel(dirs, "Privat");
    // The message holds its own copy of the list, so clearing the caller's list does not change
    // it.
    dirs.clear();
    EXPECT_EQ(sel.Dirs(), QStringList({"Privat", "Dienst"}));
    sel.SetSelected("Dienst");
    EXPECT_EQ(sel.Selected(), "Dienst");
}
