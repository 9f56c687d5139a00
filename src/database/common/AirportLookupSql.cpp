#include "AirportLookupSql.h"

#include "WorkerConnections.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QVariant>
#include <atomic>

namespace {

// The copy of the connection a worker thread reads through; closed and removed
// when the thread ends.
struct TThreadConnection {
    QString Name;
    ~TThreadConnection()
    {
        if (Name.isEmpty())
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(Name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(Name);
    }
};

thread_local TThreadConnection tConnection;
std::atomic<int> gCloneCounter{0};

QString Text(const QSqlRecord& r, const char* field)
{
    const int i = r.indexOf(QLatin1String(field));
    return i < 0 ? QString() : r.value(i).toString();
}

double Number(const QSqlRecord& r, const char* field)
{
    const int i = r.indexOf(QLatin1String(field));
    if (i < 0)
        return 0;
    const QVariant v = r.value(i);
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok)
        d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? d : 0;
}

// Booleans of old rows: 1/0, "Y"/"N", "True"/"False".
bool Flag(const QSqlRecord& r, const char* field)
{
    const int i = r.indexOf(QLatin1String(field));
    if (i < 0)
        return false;
    const QString s = r.value(i).toString().trimmed().toUpper();
    bool ok = false;
    const int n = s.toInt(&ok);
    if (ok)
        return n != 0;
    return s == QLatin1String("Y") || s == QLatin1String("J") || s == QLatin1String("TRUE");
}

}  // namespace

TSqlAirportLookup::TSqlAirportLookup(const QString& aConnectionName)
    : FConnectionName(aConnectionName), FOwnerThread(QThread::currentThread())
{
}

TSqlAirportLookup::~TSqlAirportLookup() = default;

bool TSqlAirportLookup::FindAirport(const QString& aCode, TAirportRow& aRow)
{
    if (!QSqlDatabase::contains(FConnectionName))
        return false;

    QSqlDatabase db;
    if (QThread::currentThread() == FOwnerThread) {
        db = QSqlDatabase::database(FConnectionName);
    } else if (QSqlDatabase own = tarv::db::WorkerSubstitute(FConnectionName); own.isValid()) {
        // A worker that opened its own connection on the file reads through it.
        db = own;
    } else {
        if (tConnection.Name.isEmpty()) {
            const QString name = FConnectionName + QStringLiteral("@thread") + QString::number(++gCloneCounter);
            QSqlDatabase::cloneDatabase(FConnectionName, name);
            tConnection.Name = name;
        }
        db = QSqlDatabase::database(tConnection.Name);
    }
    if (!db.isValid() || !db.isOpen())
        return false;

    const QString sql = QStringLiteral("select * from airports where (AIRPLang=:pAir1) or (AIRPKurz=:pAir2)");
    std::unique_ptr<QSqlQuery> own;
    QSqlQuery* q = nullptr;
    const bool owner = QThread::currentThread() == FOwnerThread;
    // The owner's statement is used again; one that stopped working (its
    // connection was closed or replaced) is prepared anew.
    for (int versuch = 0; versuch < 2 && !q; ++versuch) {
        std::unique_ptr<QSqlQuery> stmt = owner && versuch == 0 ? std::move(FFind) : nullptr;
        if (stmt && stmt->driver() != db.driver())
            stmt.reset();  // made on a connection since replaced
        if (!stmt) {
            stmt = std::make_unique<QSqlQuery>(db);
            if (!stmt->prepare(sql))
                return false;
        }
        stmt->bindValue(QStringLiteral(":pAir1"), aCode);
        stmt->bindValue(QStringLiteral(":pAir2"), aCode);
        if (stmt->exec()) {
            own = std::move(stmt);
            q = own.get();
        }
    }
    if (!q)
        return false;
    const bool found = q->next();
    const QSqlRecord r = found ? q->record() : QSqlRecord();
    q->finish();  // no read lock between look-ups
    if (owner)
        FFind = std::move(own);
    if (!found)
        return false;
    aRow.AIRPKurz = Text(r, "AIRPKurz");
    aRow.AIRPLang = Text(r, "AIRPLang");
    aRow.Name = Text(r, "Name");
    aRow.Stadt = Text(r, "Stadt");
    aRow.Land = Text(r, "Land");
    aRow.ISO = Text(r, "ISO");
    aRow.Timezone = Text(r, "Timezone");
    aRow.Lat = Number(r, "Lat");
    aRow.Lon = Number(r, "Lon");
    aRow.Europa = Flag(r, "Europa");
    return true;
}
