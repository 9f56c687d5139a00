#include "AirportLookupSql.h"

#include "DataAccess.h"
#include "LogCategories.h"
#include "WorkerConnections.h"

#include <QSqlDatabase>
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
        // Its statements kept for the next look-up go with it.
        if (!Name.isEmpty())
            tarv::db::CloseConnection(Name);
    }
};

thread_local TThreadConnection tConnection;
std::atomic<int> gCloneCounter{0};

// A field of the row found, read as the driver gives it; a field an older
// common database lacks reads as empty.
QVariant Value(const tarv::db::TQuery& q, const char* field)
{
    const QString name = QLatin1String(field);
    return q.HasField(name) ? q.Field(name) : QVariant();
}

QString Text(const tarv::db::TQuery& q, const char* field)
{
    const QVariant v = Value(q, field);
    return v.isNull() ? QString() : v.toString();
}

double Number(const tarv::db::TQuery& q, const char* field)
{
    const QVariant v = Value(q, field);
    if (v.isNull())
        return 0;
    bool ok = false;
    double d = v.toDouble(&ok);
    if (!ok)
        d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? d : 0;
}

// Booleans of old rows: 1/0, "Y"/"N", "True"/"False".
bool Flag(const tarv::db::TQuery& q, const char* field)
{
    const QVariant v = Value(q, field);
    if (v.isNull())
        return false;
    const QString s = v.toString().trimmed().toUpper();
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

    // The statement is kept prepared per connection by the query layer, which
    // also reads its row without the driver's work per run.
    tarv::db::TQuery q(db);
    q.Add(QStringLiteral("select * from airports where (AIRPLang=:pAir1) or (AIRPKurz=:pAir2)"));
    q.ParamByName(QStringLiteral("pAir1"), aCode);
    q.ParamByName(QStringLiteral("pAir2"), aCode);
    try {
        q.Open();
    } catch (const EDatabaseError& e) {
        // A common database without its airports table finds no airport; the
        // callers show the code without its place.
        qCWarning(lcDb).noquote() << "airports:" << e.Message();
        return false;
    }
    if (q.IsEmpty())
        return false;
    aRow.AIRPKurz = Text(q, "AIRPKurz");
    aRow.AIRPLang = Text(q, "AIRPLang");
    aRow.Name = Text(q, "Name");
    aRow.Stadt = Text(q, "Stadt");
    aRow.Land = Text(q, "Land");
    aRow.ISO = Text(q, "ISO");
    aRow.Timezone = Text(q, "Timezone");
    aRow.Lat = Number(q, "Lat");
    aRow.Lon = Number(q, "Lon");
    aRow.Europa = Flag(q, "Europa");
    return true;
}
