/*
 * Keeps a registry of worker tickets, each naming the files one worker reads, guarded by one mutex
 * with a condition variable that Finished signals. StopWorkers sets the stop flag of every ticket
 * on a file and then blocks until those tickets finish. The only ones it skips belong to the
 * calling thread. On its worker thread, TWorkerConnections opens connections under unique names
 * and records them in a thread-local map, which WorkerSubstitute reads. Its destruction removes
 * those map entries, closes the connections and finishes the ticket.
 */
#include "WorkerConnections.h"

#include "DataAccess.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>
#include <vector>

namespace tarv::db {

namespace {

// Function-local statics are built on first use, so calls from any thread or static initialiser
// find them ready.
QMutex& RegistryMutex()
{
    static QMutex m;
    return m;
}

QWaitCondition& RegistryChanged()
{
    static QWaitCondition c;
    return c;
}

// The tickets not finished yet; guarded by RegistryMutex.
std::vector<TWorkerTicket*>& Tickets()
{
    static std::vector<TWorkerTicket*> t;
    return t;
}

// Keeps connection names unique across threads, e.g. "main@worker1", then "main@worker2".
std::atomic<int> gWorkerCounter{0};

// Module connection name -> this thread's worker connection name.
thread_local QHash<QString, QString> tSubstitutes;

// An exact string match, so every caller must spell a file's path the same way.
bool Covers(const TWorkerTicket* t, const QString& fileName)
{
    return t->FileNames().contains(fileName);
}

}  // namespace

TWorkerTicket::TWorkerTicket(QStringList fileNames) : FFileNames(std::move(fileNames)) {}

TWorkerTicket::~TWorkerTicket()
{
    // FFinished makes a second call a no-op, and the registry never keeps a pointer to a destroyed
    // ticket.
    Finished();
}

void TWorkerTicket::Finished()
{
    QMutexLocker lock(&RegistryMutex());
    if (FFinished)
        return;
    FFinished = true;
    auto& t = Tickets();
    std::erase(t, this);
    RegistryChanged().wakeAll();
}

std::shared_ptr<TWorkerTicket> RegisterWorker(const QStringList& fileNames)
{
    auto ticket = std::make_shared<TWorkerTicket>(fileNames);
    QMutexLocker lock(&RegistryMutex());
    // A raw pointer; the ticket's Finished, at the latest in its destructor, removes it again.
    Tickets().push_back(ticket.get());
    return ticket;
}

void StopWorkers(const QString& fileName)
{
    QMutexLocker lock(&RegistryMutex());
    for (TWorkerTicket* t : Tickets())
        if (Covers(t, fileName))
            t->RequestStop();
    // A worker that itself closes the file is not waited for (it would wait for itself).
    const void* self = QThread::currentThread();
    auto running = [&] {
        for (TWorkerTicket* t : Tickets())
            if (Covers(t, fileName) && t->Thread() != self)
                return true;
        return false;
    };
    while (running())
        RegistryChanged().wait(&RegistryMutex());
}

int RunningWorkers(const QString& fileName)
{
    QMutexLocker lock(&RegistryMutex());
    int n = 0;
    for (TWorkerTicket* t : Tickets())
        if (Covers(t, fileName))
            ++n;
    return n;
}

TWorkerConnections::TWorkerConnections(std::shared_ptr<TWorkerTicket> ticket) : FTicket(std::move(ticket))
{
    FTicket->SetThread(QThread::currentThread());
}

TWorkerConnections::~TWorkerConnections()
{
    // The map entries go before the connections close, so WorkerSubstitute never names a closed
    // connection.
    for (auto it = tSubstitutes.begin(); it != tSubstitutes.end();) {
        if (FOpened.contains(it.value()))
            it = tSubstitutes.erase(it);
        else
            ++it;
    }
    for (const QString& name : FOpened)
        CloseConnection(name);
    FTicket->Finished();
}

QSqlDatabase TWorkerConnections::Open(const QString& mainConnectionName, const QString& fileName)
{
    const QString name = mainConnectionName + QStringLiteral("@worker") + QString::number(++gWorkerCounter);
    // Recorded before opening, so the destructor closes it even when OpenWorkerConnection throws.
    FOpened << name;
    QSqlDatabase db = OpenWorkerConnection(fileName, name);
    // A second Open for the same module connection replaces the earlier substitute.
    tSubstitutes.insert(mainConnectionName, name);
    return db;
}

QSqlDatabase WorkerSubstitute(const QString& mainConnectionName)
{
    const auto it = tSubstitutes.constFind(mainConnectionName);
    if (it == tSubstitutes.constEnd())
        return QSqlDatabase();
    return QSqlDatabase::database(it.value(), false);
}

}  // namespace tarv::db
