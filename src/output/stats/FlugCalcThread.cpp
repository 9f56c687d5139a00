#include "FlugCalcThread.h"

#include "DMComm.h"
#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "LogCategories.h"
#include "WorkerConnections.h"

#include <QMetaObject>

using namespace tarv::db;

namespace {

// The logbook of a personal database file, read through the worker's own connection.
class TDatenbankQuelle : public IFlugCalcQuelle {
public:
    TDatenbankQuelle(const TDataPriv* aPriv, QSqlDatabase aDb) : FPriv(aPriv), FDb(std::move(aDb)), FQry(FDb) {}

    QStringList Muster() override
    {
        TQuery q(FDb);
        q.Add(QStringLiteral("SELECT DISTINCT Muster FROM flugdat"));
        q.Add(QStringLiteral("WHERE ((Typ = 1) or (Typ = 3)) and ((DH = :pdhtext) or (DH = 0) or (DH is null))"));
        q.Add(QStringLiteral("ORDER BY Muster"));
        q.ParamByName(QStringLiteral("pdhtext"), QStringLiteral("N"));
        q.Open();
        QStringList result;
        for (q.First(); !q.Eof(); q.Next())
            result << q.AsString(QStringLiteral("Muster"));
        return result;
    }

    int Anzahl() override
    {
        TQuery q(FDb);
        q.Add(QStringLiteral("SELECT COUNT(*) AS Anz FROM flugdat WHERE (Typ = 1) or (Typ = 3) or (Typ = 14)"));
        q.Open();
        return q.AsInteger(QStringLiteral("Anz"));
    }

    std::unique_ptr<TFlugbuchitem> Naechster() override
    {
        if (!FOpen) {
            FQry.Add(QStringLiteral("SELECT * FROM flugdat WHERE (Typ = 1) or (Typ = 3) or (Typ = 14)"));
            FQry.Add(QStringLiteral("ORDER BY Tag, Leg"));
            FQry.OpenForward();
            FOpen = true;
        } else {
            FQry.Next();
        }
        if (FQry.Eof())
            return nullptr;
        return FPriv->ReadFlug(FQry);
    }

private:
    const TDataPriv* FPriv;
    QSqlDatabase FDb;
    TQuery FQry;
    bool FOpen = false;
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
                std::unique_ptr<TFlugbuchitem> prev;
                while (true) {
                    if (conn.StopRequested()) {
                        e.Abgebrochen = true;
                        break;
                    }
                    std::unique_ptr<TFlugbuchitem> flug;
                    try {
                        flug = quelle->Naechster();
                        if (!flug)
                            break;
                        flug->ZeitenKorrigieren(prev.get());
                        calc.Add(*flug);
                    } catch (const std::exception& ex) {
                        // This entry is left out and the page says so; the rest still counts.
                        if (e.Fehler++ == 0)
                            e.ErsterFehler = QString::fromUtf8(ex.what());
                        qCWarning(lcDb).noquote() << "totals: entry" << e.Lauf + 1 << "skipped:" << ex.what();
                    }
                    if (FAuftrag.Nacht && e.Lauf % 50 == 0 && FFortschritt && !FCancelled.load())
                        FFortschritt(e.Lauf, e.Ges);
                    ++e.Lauf;
                    if (flug)
                        prev = std::move(flug);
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
