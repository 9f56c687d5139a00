#pragma once
// One running program per data root: a lock file in the data root marks the
// running instance, a local socket named after the data root lets a second
// start ask it to come to the front.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

class TSingleInstance : public QObject {
    Q_OBJECT
public:
    // dataRoot: the folder the instance works on (created when missing).
    explicit TSingleInstance(const QString& dataRoot, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // What TryBecomeFirst found.
    enum class TStart {
        First,    // this process holds the lock and answers later starts
        Running,  // the program runs on this host with the data root
        Refused,  // the lock cannot be taken; RefusedText says why
    };
    // Takes the lock file of the data root (the owner's only). A lock whose
    // process no longer runs on this host is left over from a program that
    // ended abnormally (or came with a copied data root): it is taken over.
    TStart TryBecomeFirst();
    // Why the lock could not be taken, in German, naming the data root.
    const QString& RefusedText() const { return FRefused; }
    // Said when the running program does not answer ActivateFirst.
    QString NoAnswerText() const;
    // Asks the running instance to show its window; true when it confirmed.
    // Waits up to timeoutMs for it to answer (it may still be starting).
    bool ActivateFirst(int timeoutMs = 5000);

    // What the first instance does on such a request.
    void SetOnActivate(std::function<void()> handler) { FOnActivate = std::move(handler); }

    // The socket name of a data root (the same for every spelling of the path).
    static QString ServerName(const QString& dataRoot);

private:
    void NewConnection();

    QString LockFileName() const;

    QString FRoot;
    QString FRefused;
    qint64 FHolder = 0;  // the process of a lock held by a running program
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
    std::function<void()> FOnActivate;
};
