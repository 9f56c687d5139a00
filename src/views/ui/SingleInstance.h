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

    // True when this process is the first on the data root (it then answers
    // later starts); false when another one runs.
    bool TryBecomeFirst();
    // Asks the running instance to show its window; true when it confirmed.
    // Waits up to timeoutMs for it to answer (it may still be starting).
    bool ActivateFirst(int timeoutMs = 5000);

    // What the first instance does on such a request.
    void SetOnActivate(std::function<void()> handler) { FOnActivate = std::move(handler); }

    // The socket name of a data root (the same for every spelling of the path).
    static QString ServerName(const QString& dataRoot);

private:
    void NewConnection();

    QString FRoot;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
    std::function<void()> FOnActivate;
};
