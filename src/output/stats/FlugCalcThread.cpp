#include "FlugCalcThread.h"

#include "DMComm.h"
#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "LogCategories.h"
#include "SqliteReader.h"
#include "WorkerConnections.h"

#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

using namespace tarv::db;

namespace {

// The logbook of a personal database file, read through the worker's own
// connection straight from SQLite (the driver's conversion of every value would
// be most of the scan).
class TDatenbankQuelle : public IFlugCalcQuelle {
public:
    TDatenbankQuelle(const TDataPriv* aPriv, QSqlDatabase aDb) : FPriv(aPriv), FDb(std::move(aDb)) {}

    QStringList Muster() override
    {
        TSqliteReader q(FDb, QStringLiteral("SELECT DISTINCT Muster FROM flugdat\n"
                                            "WHERE ((Typ = 1) or (Typ = 3)) and ((DH = :pdhtext) or (DH = 0) or (DH "
                                            "is null))\n"
                                            "ORDER BY Muster"));
        q.Bind(QStringLiteral("pdhtext"), QStringLiteral("N"));
        QStringList result;
        for (q.Open(); !q.Eof(); q.Next())
            result << q.AsString(0);
        return result;
    }

    int Anzahl() override
    {
        TSqliteReader q(
            FDb, QStringLiteral("SELECT COUNT(*) AS Anz FROM flugdat WHERE (Typ = 1) or (Typ = 3) or (Typ = 14)"));
        q.Open();
        return q.AsInteger(0);
    }

    std::unique_ptr<TFlugbuchitem> Naechster() override
    {
        if (!FQry) {
            FQry = std::make_unique<TSqliteReader>(
                FDb, QStringLiteral("SELECT * FROM flugdat WHERE (Typ = 1) or (Typ = 3) or (Typ = 14)\n"
                                    "ORDER BY Tag, Leg"));
            FQry->Open();
        } else {
            FQry->Next();
        }
        if (FQry->Eof())
            return nullptr;
        return FPriv->ReadFlug(*FQry);
    }

private:
    const TDataPriv* FPriv;
    QSqlDatabase FDb;
    std::unique_ptr<TSqliteReader> FQry;
};

}  // namespace

TFlugCalcDatenbank TFlugCalcDatenbank::OfProgram()
{
    TFlugCalcDatenbank d;
    d.PersonalFile = RequireDataPriv().DatabaseFile();
    if (Datacom)
        d.CommonFile = Datacom->DatabaseFile();
    return d;
}

QStringList TFlugCalcDatenbank::Files() const
{
    QStringList f{PersonalFile};
    if (!CommonFile.isEmpty())
        f << CommonFile;
    return f;
}

TFlugCalcQuellenFabrik TFlugCalcDatenbank::Fabrik() const
{
    const TDataPriv* priv = &RequireDataPriv();
    return [priv, self = *this](TWorkerConnections& aConn) -> std::unique_ptr<IFlugCalcQuelle> {
        QSqlDatabase db = aConn.Open(QString::fromLatin1(TDataPriv::ConnectionName), self.PersonalFile);
        if (!self.CommonFile.isEmpty())
            aConn.Open(QString::fromLatin1(TDatacom::ConnectionName), self.CommonFile);
        return std::make_unique<TDatenbankQuelle>(priv, db);
    };
}

// ---- the thread ------------------------------------------------------------------------

TFlugCalcThread::TFlugCalcThread(TFlugCalcAuftrag aAuftrag, std::shared_ptr<TWorkerTicket> aTicket,
                                 TFortschritt aFortschritt, TErgebnisFn aErgebnis)
    : FAuftrag(std::move(aAuftrag)),
      FTicket(std::move(aTicket)),
      FFortschritt(std::move(aFortschritt)),
      FErgebnis(std::move(aErgebnis)),
      FProfil(CaptureAktProfil())
{
}

TFlugCalcThread::~TFlugCalcThread()
{
    Cancel();
    wait();
}

void TFlugCalcThread::Cancel()
{
    FCancelled.store(true);
    FTicket->RequestStop();
}

namespace {

// One entry of the scan as read, with its night time once worked out.
struct TPosten {
    std::unique_ptr<TFlugbuchitem> Flug;  // null: could not be read (Fehler says why)
    std::exception_ptr Fehler;
    bool Rechnen = false;  // the night time is worked out beforehand
    double Nacht = 0;
    bool NachtLandung = false;
};

// The night time of the entries, worked out in blocks on a second thread and on
// the scan's own while it waits: the night time of a leg is most of the scan's
// work. The blocks are added in the order they were read, so the sums are
// exactly those of a scan on one thread.
class TNachtHelfer {
public:
    TNachtHelfer(const TNachtRechner& aNacht, const TAktProfilState& aProfil)
        : FNacht(aNacht), FThread([this, aProfil] { Laufe(aProfil); })
    {
    }
    ~TNachtHelfer()
    {
        {
            std::lock_guard lock(FMutex);
            FEnde = true;
        }
        FWach.notify_all();
        FThread.join();
    }
    TNachtHelfer(const TNachtHelfer&) = delete;
    TNachtHelfer& operator=(const TNachtHelfer&) = delete;

    struct TBlock {
        std::vector<TPosten> Posten;
        bool Fertig = false;  // under the helper's lock
    };

    // Hands a block to the threads.
    void Gib(TBlock* aBlock)
    {
        {
            std::lock_guard lock(FMutex);
            FOffen.push_back(aBlock);
        }
        FWach.notify_all();
    }
    // The blocks not begun yet are given up (a stopped scan adds none of them).
    void GibAuf()
    {
        std::lock_guard lock(FMutex);
        for (TBlock* b : FOffen)
            b->Fertig = true;
        FOffen.clear();
    }
    // Waits until the block is worked out, working out open blocks meanwhile.
    void Warte(TBlock* aBlock)
    {
        std::unique_lock lock(FMutex);
        while (!aBlock->Fertig) {
            if (!FOffen.empty()) {
                RechneNaechsten(lock);
            } else {
                FWach.wait(lock);
            }
        }
    }

private:
    void Laufe(const TAktProfilState& aProfil)
    {
        RestoreAktProfil(aProfil);
        std::unique_lock lock(FMutex);
        while (true) {
            FWach.wait(lock, [this] { return FEnde || !FOffen.empty(); });
            if (FEnde)
                return;
            RechneNaechsten(lock);
        }
    }
    // Works out the first open block, with the lock held while the list
    // changes and released while it computes.
    void RechneNaechsten(std::unique_lock<std::mutex>& aLock)
    {
        TBlock* b = FOffen.front();
        FOffen.pop_front();
        aLock.unlock();
        Rechne(*b);
        aLock.lock();
        b->Fertig = true;
        FWach.notify_all();
    }
    void Rechne(TBlock& aBlock)
    {
        for (TPosten& p : aBlock.Posten) {
            if (!p.Rechnen)
                continue;
            try {
                p.Nacht = FNacht(*p.Flug, p.NachtLandung);
            } catch (...) {
                p.Fehler = std::current_exception();
            }
        }
    }

    const TNachtRechner& FNacht;
    std::mutex FMutex;
    std::condition_variable FWach;
    std::deque<TBlock*> FOffen;
    bool FEnde = false;
    std::thread FThread;  // last: starts when the rest is ready
};

constexpr size_t kBlockGroesse = 64;
// Blocks read ahead of the one added.
constexpr size_t kVoraus = 3;

}  // namespace

void TFlugCalcThread::run()
{
    // The airline rules of the scan are those of the window's thread.
    RestoreAktProfil(FProfil);
    TFlugCalcErgebnis ergebnis;
    {
        TWorkerConnections conn(FTicket);
        try {
            if (conn.StopRequested()) {
                ergebnis.Abgebrochen = true;
            } else {
                std::unique_ptr<IFlugCalcQuelle> quelle = FAuftrag.Quelle(conn);
                TFlugCalc calc(quelle->Muster(), FAuftrag.Start, FAuftrag.Today, FAuftrag.Nacht);
                TFlugCalcErgebnis& e = calc.Ergebnis();
                e.Ges = quelle->Anzahl();
                // Adds an entry (or counts it as left out) in the order read.
                const auto nimm = [&](TPosten& p) {
                    try {
                        if (p.Fehler)
                            std::rethrow_exception(p.Fehler);
                        if (p.Rechnen)
                            calc.Add(*p.Flug, p.Nacht, p.NachtLandung);
                        else
                            calc.Add(*p.Flug);
                    } catch (const std::exception& ex) {
                        // This entry is left out and the page says so; the rest still counts.
                        if (e.Fehler++ == 0)
                            e.ErsterFehler = QString::fromUtf8(ex.what());
                        qCWarning(lcDb).noquote() << "totals: entry" << e.Lauf + 1 << "skipped:" << ex.what();
                    }
                    if (FAuftrag.Nacht && e.Lauf % 50 == 0 && FFortschritt && !FCancelled.load())
                        FFortschritt(e.Lauf, e.Ges);
                    ++e.Lauf;
                };
                // The blocks read and not added yet (they outlive the helper).
                std::deque<std::unique_ptr<TNachtHelfer::TBlock>> laufend;
                // The night time is worked out on two threads; without it one reads and adds.
                std::optional<TNachtHelfer> helfer;
                if (FAuftrag.Nacht)
                    helfer.emplace(calc.Nacht(), FProfil);
                std::unique_ptr<TFlugbuchitem> prevHalter;  // the last entry added, for the next one read
                const TFlugbuchitem* prev = nullptr;
                bool amEnde = false;
                while (!amEnde || !laufend.empty()) {
                    if (conn.StopRequested()) {
                        e.Abgebrochen = true;
                        break;
                    }
                    if (!amEnde) {
                        auto block = std::make_unique<TNachtHelfer::TBlock>();
                        block->Posten.reserve(kBlockGroesse);
                        while (block->Posten.size() < kBlockGroesse) {
                            TPosten p;
                            try {
                                p.Flug = quelle->Naechster();
                                if (!p.Flug) {
                                    amEnde = true;
                                    break;
                                }
                                p.Flug->ZeitenKorrigieren(prev);
                                p.Rechnen = helfer && calc.RechnetNacht(*p.Flug);
                            } catch (...) {
                                p.Fehler = std::current_exception();
                            }
                            if (p.Flug)
                                prev = p.Flug.get();
                            block->Posten.push_back(std::move(p));
                        }
                        if (helfer)
                            helfer->Gib(block.get());
                        laufend.push_back(std::move(block));
                    }
                    // A few blocks are worked out while the next is read; at the end all of them.
                    while (laufend.size() > (amEnde ? 0 : kVoraus)) {
                        TNachtHelfer::TBlock& vorn = *laufend.front();
                        if (helfer)
                            helfer->Warte(&vorn);
                        for (TPosten& p : vorn.Posten) {
                            nimm(p);
                            if (p.Flug && p.Flug.get() == prev)
                                prevHalter = std::move(p.Flug);
                        }
                        laufend.pop_front();
                    }
                }
                if (helfer) {
                    // A stopped scan waits only for the blocks begun, before their entries go.
                    helfer->GibAuf();
                    for (const auto& b : laufend)
                        helfer->Warte(b.get());
                    helfer.reset();
                }
                ergebnis = std::move(e);
            }
        } catch (const std::exception& ex) {
            // The source could not be opened: nothing was read.
            ergebnis.Fehler += 1;
            ergebnis.ErsterFehler = QString::fromUtf8(ex.what());
            qCWarning(lcDb).noquote() << "totals not read:" << ex.what();
        }
    }  // the connections are closed here, on this thread
    if (!FCancelled.load() && FErgebnis)
        FErgebnis(ergebnis);
}

// ---- the runner ------------------------------------------------------------------------

TFlugCalcRunner::TFlugCalcRunner(QObject* parent) : QObject(parent) {}

TFlugCalcRunner::~TFlugCalcRunner()
{
    for (const auto& t : FThreads)
        if (t)
            t->Cancel();
    for (const auto& t : FThreads)
        delete t.data();
}

void TFlugCalcRunner::Start(TFlugCalcAuftrag aAuftrag)
{
    Cancel();
    const quint64 gen = ++FGeneration;
    auto ticket = RegisterWorker(aAuftrag.Files);
    // The runner outlives its threads (its destructor waits for them), so they
    // may post to it; what arrives for an older run is dropped.
    auto fortschritt = [this, gen](int aLauf, int aGes) {
        QMetaObject::invokeMethod(
            this,
            [this, gen, aLauf, aGes] {
                if (FGeneration == gen)
                    emit Fortschritt(aLauf, aGes);
            },
            Qt::QueuedConnection);
    };
    auto fertig = [this, gen](const TFlugCalcErgebnis& aErgebnis) {
        QMetaObject::invokeMethod(
            this,
            [this, gen, aErgebnis] {
                if (FGeneration == gen) {
                    FCurrent = nullptr;
                    emit Fertig(aErgebnis);
                }
            },
            Qt::QueuedConnection);
    };
    auto* t = new TFlugCalcThread(std::move(aAuftrag), std::move(ticket), fortschritt, fertig);
    connect(t, &QThread::finished, this, [this, t] {
        FThreads.removeAll(QPointer<TFlugCalcThread>(t));
        t->deleteLater();
    });
    FThreads << t;
    FCurrent = t;
    t->start();
}

void TFlugCalcRunner::Cancel()
{
    ++FGeneration;
    if (FCurrent)
        FCurrent->Cancel();
    FCurrent = nullptr;
}

bool TFlugCalcRunner::Running() const
{
    return !FCurrent.isNull();
}

int TFlugCalcRunner::Threads() const
{
    int n = 0;
    for (const auto& t : FThreads)
        if (t)
            ++n;
    return n;
}
