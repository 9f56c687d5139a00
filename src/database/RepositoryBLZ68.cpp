#include "RepositoryBLZ68.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtDebug>

#include <atomic>

namespace {

// A date-time column: ISO text, or a day serial stored as a number.
bool ReadDateTime(const QVariant& value, TDateTime& out)
{
    if (value.isNull())
        return false;
    const int type = value.metaType().id();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
        type == QMetaType::UInt || type == QMetaType::ULongLong) {
        out = value.toDouble();
        return true;
    }
    return TryIsoToDateTime(value.toString().trimmed(), out);
}

TDateTime ReadDate(const QVariant& value)
{
    TDateTime d = 0;
    return ReadDateTime(value, d) ? DateOf(d) : 0;
}

// The block time is kept as a time of day; a value written with a date keeps
// only its time.
double ReadBlockTime(const QVariant& value)
{
    TDateTime t = 0;
    if (!ReadDateTime(value, t))
        return 0;
    if (t < 0 || t >= 1)
        t = TimeOf(t);
    return RoundToSecond(t);
}

std::vector<TBlz68Item> ReadRows(QSqlDatabase db)
{
    std::vector<TBlz68Item> rows;
    QSqlQuery qry(db);
    qry.setForwardOnly(true);
    if (!qry.exec(QStringLiteral("SELECT * FROM blz68 ORDER BY Von,Nach,Typ"))) {
        qWarning() << "blz68:" << qry.lastError().text();
        return rows;
    }
    while (qry.next()) {
        TBlz68Item item;
        item.Von = qry.value(QStringLiteral("Von")).toString();
        item.Nach = qry.value(QStringLiteral("Nach")).toString();
        item.Typ = qry.value(QStringLiteral("Typ")).toInt();
        item.BLZ68 = ReadBlockTime(qry.value(QStringLiteral("Blz68")));
        item.dvon = ReadDate(qry.value(QStringLiteral("Datum")));
        item.dbis = ReadDate(qry.value(QStringLiteral("DatumBis")));
        rows.push_back(std::move(item));
    }
    return rows;
}

}  // namespace

TBlz68SqlSource::TBlz68SqlSource(const QString& connectionName)
    : FConnectionName(connectionName), FOwnerThread(QThread::currentThread())
{
}

std::vector<TBlz68Item> TBlz68SqlSource::LoadBlz68()
{
    if (QThread::currentThread() == FOwnerThread) {
        if (!QSqlDatabase::contains(FConnectionName))
            return {};
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        if (!db.isOpen())
            return {};
        return ReadRows(db);
    }

    // A connection belongs to the thread that made it: another thread reads the
    // same file through a copy of its own.
    static std::atomic<int> counter{0};
    const QString cloneName = QStringLiteral("%1_blz68_%2").arg(FConnectionName).arg(++counter);
    std::vector<TBlz68Item> rows;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(FConnectionName, cloneName);
        if (db.isValid() && db.open())
            rows = ReadRows(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(cloneName);
    return rows;
}

void InstallBlz68Source()
{
    SetBlz68Source(std::make_shared<TBlz68SqlSource>());
}
