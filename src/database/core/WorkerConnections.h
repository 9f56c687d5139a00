#pragma once
// Connections of worker threads. A Qt connection belongs to the thread that
// opened it, so a worker reads a database file through a connection of its own,
// opened and closed in its thread. The module that owns a file stops the workers
// on it (StopWorkers) before it closes the file or puts another in its place:
// each worker is asked to stop and waited for until its connections are closed.
//
// A worker reports back without waiting for the main thread (queued calls), so
// the main thread may wait for it here.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

namespace tarv::db {

// A worker's claim on database files: registered on the thread that starts the
// worker, before the worker runs, so a close that comes first stops it too.
class TWorkerTicket {
public:
    explicit TWorkerTicket(QStringList fileNames);
    ~TWorkerTicket();
    TWorkerTicket(const TWorkerTicket&) = delete;
    TWorkerTicket& operator=(const TWorkerTicket&) = delete;

    const QStringList& FileNames() const { return FFileNames; }
    bool StopRequested() const { return FStop.load(); }
    void RequestStop() { FStop.store(true); }
    // The worker is done with the files (its connections are closed); ends the
    // claim and wakes whoever waits for it. Called once, on the worker's thread.
    void Finished();
    // The thread the worker runs on (set when its connections are made).
    void SetThread(const void* aThread) { FThread.store(aThread); }
    const void* Thread() const { return FThread.load(); }

private:
    QStringList FFileNames;
    std::atomic<const void*> FThread{nullptr};
    std::atomic<bool> FStop{false};
    bool FFinished = false;
};

// Registers a new ticket for the files (absolute paths as the modules name them).
std::shared_ptr<TWorkerTicket> RegisterWorker(const QStringList& fileNames);
// Asks every worker on the file to stop and waits until each has finished. Never
// call it from a worker thread.
void StopWorkers(const QString& fileName);
// Workers registered on the file and not finished yet.
int RunningWorkers(const QString& fileName);

// The connections of one worker, opened in its thread for reading: one per file,
// each standing in for the main thread's connection of that file, so the
// look-ups that module offers read through the worker's connection on this
// thread. Closed (and the ticket finished) on destruction, in the same thread.
class TWorkerConnections {
public:
    explicit TWorkerConnections(std::shared_ptr<TWorkerTicket> ticket);
    ~TWorkerConnections();
    TWorkerConnections(const TWorkerConnections&) = delete;
    TWorkerConnections& operator=(const TWorkerConnections&) = delete;

    // Opens a reading connection on the file for the module connection
    // mainConnectionName. Throws EDatabaseError.
    QSqlDatabase Open(const QString& mainConnectionName, const QString& fileName);
    bool StopRequested() const { return FTicket->StopRequested(); }

private:
    std::shared_ptr<TWorkerTicket> FTicket;
    QStringList FOpened;  // connection names
};

// The connection the calling thread's worker opened for the module connection
// mainConnectionName; invalid when the thread has none.
QSqlDatabase WorkerSubstitute(const QString& mainConnectionName);

}  // namespace tarv::db
