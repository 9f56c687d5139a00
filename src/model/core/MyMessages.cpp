/*
 * Keeps, for each exact message class, a map from subscription id to listener, and hands each sent
 * message synchronously to the listeners of its dynamic class. Ids come from one counter shared by
 * all classes, so no two subscriptions get the same id. MessageManager builds the single instance
 * with the standard classes already registered, so subscribing and sending work from the first
 * call.
 */
#include "MyMessages.h"

#include "MessagesBase.h"
#include "MessagesDetails.h"

#include <vector>

TMyMessageManager::TMyMessageManager() = default;
TMyMessageManager::~TMyMessageManager() = default;

void TMyMessageManager::RegisterMessageClass(std::type_index AMessageClass)
{
    // try_emplace leaves an existing class and its listeners untouched, so registering a class
    // twice changes nothing.
    FListeners.try_emplace(AMessageClass);
}

int TMyMessageManager::SubscribeToMessage(std::type_index AMessageClass, TMyMessageListener AListener)
{
    RegisterMessageClass(AMessageClass);
    auto it = FListeners.find(AMessageClass);
    if (it == FListeners.end())
        return -1;
    // FLastId starts at 1 and is incremented before use, so the first id is 2, the next 3, and so
    // on.
    ++FLastId;
    it->second[FLastId] = TListenerWithId{FLastId, std::move(AListener)};
    return FLastId;
}

void TMyMessageManager::Unsubscribe(std::type_index AMessageClass, int Id)
{
    auto it = FListeners.find(AMessageClass);
    if (it != FListeners.end())
        it->second.erase(Id);
}

void TMyMessageManager::SendMessage(QObject* Sender, TMyMessage* AMessage, bool ADispose)
{
    // Taking ownership before the null and lookup checks frees the message on every return path,
    // and also when a listener throws.
    std::unique_ptr<TMyMessage> owned(ADispose ? AMessage : nullptr);
    if (!AMessage)
        return;
    // typeid of the dereferenced object gives its dynamic class; a message whose class was never
    // registered or subscribed to reaches no one.
    auto it = FListeners.find(std::type_index(typeid(*AMessage)));
    if (it == FListeners.end())
        return;
    // A listener may subscribe or unsubscribe while we dispatch: walk a copy.
    std::vector<TMyMessageListener> listeners;
    listeners.reserve(it->second.size());
    // The inner map is ordered by id, so listeners run in the order they subscribed; empty
    // functions are skipped.
    for (const auto& [id, entry] : it->second)
        if (entry.Listener)
            listeners.push_back(entry.Listener);
    for (const auto& listener : listeners)
        listener(Sender, AMessage);
}

int TMyMessageManager::ListenerCount(std::type_index AMessageClass) const
{
    auto it = FListeners.find(AMessageClass);
    return it == FListeners.end() ? 0 : static_cast<int>(it->second.size());
}

TMyMessageManager& MessageManager()
{
    // Made on the first call and never deleted.
    static TMyMessageManager* manager = [] {
        auto* m = new TMyMessageManager;
        m->RegisterMessageClass<TReloadMessage>();
        m->RegisterMessageClass<TLayoverMessage>();
        m->RegisterMessageClass<THintMessage>();
        m->RegisterMessageClass<TProgressMessage>();
        m->RegisterMessageClass<TCheckUpdatesPending>();
        m->RegisterMessageClass<TMainShowMessage>();
        m->RegisterMessageClass<TInfoMessage>();
        m->RegisterMessageClass<TDirSelectMessage>();
        m->RegisterMessageClass<TScaleMessage>();
        m->RegisterMessageClass<TDetailMessage>();
        m->RegisterMessageClass<TDruckMessage>();
        return m;
    }();
    return *manager;
}
