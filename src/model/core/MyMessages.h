#pragma once
// The process-wide publish/subscribe bus. Listeners subscribe to exactly one
// message class and are called synchronously by SendMessage; ancestors of a
// message's class are never consulted.

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

// Base of every bus message.
class TMyMessage {
public:
    virtual ~TMyMessage() = default;
};

using TMyMessageListener = std::function<void(QObject* Sender, const TMyMessage* M)>;

class TMyMessageManager {
public:
    TMyMessageManager();
    ~TMyMessageManager();
    TMyMessageManager(const TMyMessageManager&) = delete;
    TMyMessageManager& operator=(const TMyMessageManager&) = delete;

    void RegisterMessageClass(std::type_index AMessageClass);
    // Returns the subscription id (2 for the first subscription of the process).
    int SubscribeToMessage(std::type_index AMessageClass, TMyMessageListener AListener);
    void Unsubscribe(std::type_index AMessageClass, int Id);
    // Calls every listener of the message's exact class. With ADispose the bus
    // owns and frees the message afterwards, also when a listener throws.
    void SendMessage(QObject* Sender, TMyMessage* AMessage, bool ADispose = true);

    template <class M>
    void RegisterMessageClass()
    {
        RegisterMessageClass(std::type_index(typeid(M)));
    }

    // Typed subscription: the listener receives the message as its own class.
    template <class M>
    int SubscribeToMessage(std::function<void(QObject*, const M&)> listener)
    {
        return SubscribeToMessage(std::type_index(typeid(M)), [listener](QObject* s, const TMyMessage* m) {
            listener(s, static_cast<const M&>(*m));
        });
    }

    template <class M>
    void Unsubscribe(int Id)
    {
        Unsubscribe(std::type_index(typeid(M)), Id);
    }

    // For tests and diagnostics: listeners registered for a class.
    int ListenerCount(std::type_index AMessageClass) const;

private:
    struct TListenerWithId {
        int Id = 0;
        TMyMessageListener Listener;
    };
    std::map<std::type_index, std::map<int, TListenerWithId>> FListeners;
    int FLastId = 1;
};

// The one bus of the process, created on first use with the standard message
// classes registered.
TMyMessageManager& MessageManager();
