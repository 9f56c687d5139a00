#pragma once
// The totals scan on a worker thread. Each run reads the logbook through a
// source made on the worker's thread (the database source opens connections of
// its own there and closes them when done); it reports to the runner on the
// main thread without waiting for it. A new start supersedes the run going on:
// that one is asked to stop and only the newest run's result arrives. A module
// that closes or replaces a database file stops the runs on it first
// (WorkerConnections.h); such a run ends as "abgebrochen".
//
// With the night calculation on, a second thread works out the night time of the
// entries read so far while the worker reads on (the night calculation is called
// from both threads, under the starting thread's profile); the entries are added
// in the order read, so the sums are those of one thread.

#include "FlugCalc.h"
#include "ModelProfil.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>

namespace tarv::db {
class TWorkerConnections;
class TWorkerTicket;
}  // namespace tarv::db

// The entries a scan reads, in logbook order (day, leg).
class IFlugCalcQuelle {
public:
    virtual ~IFlugCalcQuelle() = default;
    // The distinct type codes of flights and simulator duties (no deadheads).
    virtual QStringList Muster() = 0;
    // The number of entries Naechster will give.
    virtual int Anzahl() = 0;
    // The next entry, nullptr at the end. An entry that cannot be read raises;
    // the next call goes on with the entry after it.
    virtual std::unique_ptr<TFlugbuchitem> Naechster() = 0;
};

// Makes the source on the worker thread; connections it opens go through aConn.
using TFlugCalcQuellenFabrik = std::function<std::unique_ptr<IFlugCalcQuelle>(tarv::db::TWorkerConnections& aConn)>;

// The source on the program's personal and common database files: reads the
// logbook's flights, simulator and training duties through connections of its own.
struct TFlugCalcDatenbank {
    QString PersonalFile;  // the personal database file
    QString CommonFile;    // the common database file (type and airport look-ups); may be empty
    // The files of the running program's modules (main thread).
    static TFlugCalcDatenbank OfProgram();
    QStringList Files() const;
    TFlugCalcQuellenFabrik Fabrik() const;
};

struct TFlugCalcAuftrag {
    TFlugCalcQuellenFabrik Quelle;
    QStringList Files;  // the database files the run reads (to be stopped before they close)
    TStartwerte Start;
    TDateTime Today = 0;
    TNachtRechner Nacht;  // empty: no night calculation
};

class TFlugCalcThread : public QThread {
    Q_OBJECT
public:
    using TFortschritt = std::function<void(int aLauf, int aGes)>;
    using TErgebnisFn = std::function<void(const TFlugCalcErgebnis&)>;

    TFlugCalcThread(TFlugCalcAuftrag aAuftrag, std::shared_ptr<tarv::db::TWorkerTicket> aTicket,
                    TFortschritt aFortschritt, TErgebnisFn aErgebnis);
    ~TFlugCalcThread() override;
    // Asks the run to stop; it reports nothing afterwards.
    void Cancel();

protected:
    void run() override;

private:
    TFlugCalcAuftrag FAuftrag;
    std::shared_ptr<tarv::db::TWorkerTicket> FTicket;
    TFortschritt FFortschritt;  // called on the worker thread
    TErgebnisFn FErgebnis;      // called on the worker thread
    std::atomic<bool> FCancelled{false};
    TAktProfilState FProfil;  // the starting thread's current profile
};

// Starts the runs and hands the newest run's progress and result to the main
// thread. Lives on the main thread.
class TFlugCalcRunner : public QObject {
    Q_OBJECT
public:
    explicit TFlugCalcRunner(QObject* parent = nullptr);
    // Cancels the runs and waits for their threads.
    ~TFlugCalcRunner() override;

    // Starts a run; a run still going is superseded (stopped, its result dropped).
    void Start(TFlugCalcAuftrag aAuftrag);
    // Stops the run going on; nothing of it arrives any more.
    void Cancel();
    bool Running() const;
    // Runs whose threads have not ended yet (a superseded one may still be ending).
    int Threads() const;

signals:
    // Every 50 entries while the night calculation is on.
    void Fortschritt(int aLauf, int aGes);
    // The newest run ended (also when it was stopped from outside: Abgebrochen).
    void Fertig(const TFlugCalcErgebnis& aErgebnis);

private:
    quint64 FGeneration = 0;
    QList<QPointer<TFlugCalcThread>> FThreads;
    QPointer<TFlugCalcThread> FCurrent;
};
