#include "RepositoryBLZ68.h"

#include "DataAccess.h"
#include "LogCategories.h"

#include <QSqlDatabase>
#include <QVariant>
#include <QtDebug>

#include <atomic>

namespace {

// The block time is kept as a time of day (a number of days in the shipped
// table, a time text in older files); a value written with a date keeps only
// its time.
double ReadBlockTime(const QVariant& value)
{
    return RoundToSecond(tarv::db::ReadTime(value));
}

std::vector<TBlz68Item> ReadRows(const QSqlDatabase& db)
{
    std::vector<TBlz68Item> rows;
    tarv::db::TQuery qry(db);
    qry.Add(QStringLiteral("SELECT * FROM blz68")).Add(QStringLiteral("ORDER BY Von,Nach,Typ"));
    try {
        qry.Open();
    } catch (const EDatabaseError& e) {
        qCWarning(lcDb).noquote() << "blz68:" << e.Message();
        return rows;
    }
    rows.reserve(static_cast<size_t>(qry.RecordCount()));
    for (qry.First(); !qry.Eof(); qry.Next()) {
        TBlz68Item item;
        item.Von = qry.AsString(QStringLiteral("Von"));
        item.Nach = qry.AsString(QStringLiteral("Nach"));
        item.Typ = qry.AsInteger(QStringLiteral("Typ"));
        item.BLZ68 = ReadBlockTime(qry.Field(QStringLiteral("Blz68")));
        item.dvon = qry.AsDate(QStringLiteral("Datum"));
        item.dbis = qry.AsDate(QStringLiteral("DatumBis"));
        rows.push_back(std::move(item));
    }
    return rows;
}

}  // namespace

void StoreBlz68(const QSqlDatabase& db, const std::vector<TBlz68Item>& rows)
{
    using namespace tarv::db;
    {
        TTransactionGuard transaction(db);
        TQuery alte(db);
        alte.Add(QStringLiteral("SELECT rowid AS nr, Typ, Datum FROM blz68 WHERE Von = :pvon AND Nach = :pnach"));
        TQuery loesche(db);
        loesche.Add(QStringLiteral("DELETE FROM blz68 WHERE rowid = :pnr"));
        for (const TBlz68Item& row : rows) {
            try {
                // Dates of older files may be stored in another form: compared as days.
                alte.ParamByName(QStringLiteral("pvon"), row.Von);
                alte.ParamByName(QStringLiteral("pnach"), row.Nach);
                alte.Open();
                for (alte.First(); !alte.Eof(); alte.Next()) {
                    if (alte.AsInteger(QStringLiteral("Typ")) != row.Typ ||
                        alte.AsDate(QStringLiteral("Datum")) != DateOf(row.dvon))
                        continue;
                    loesche.ParamByName(QStringLiteral("pnr"), alte.Field(QStringLiteral("nr")));
                    loesche.ExecSQL();
                }
                InsertRow(db, QStringLiteral("blz68"),
                          {{QStringLiteral("Von"), row.Von},
                           {QStringLiteral("Nach"), row.Nach},
                           {QStringLiteral("Typ"), row.Typ},
                           {QStringLiteral("Blz68"), row.BLZ68},
                           {QStringLiteral("Datum"), DateValue(row.dvon)},
                           {QStringLiteral("DatumBis"), DateValue(row.dbis)}});
            } catch (const EDatabaseError& e) {
                throw EDatabaseError(
                    QStringLiteral("BLZ68 %1-%2 ab %3: %4").arg(row.Von, row.Nach, DateToStr(row.dvon), e.Message()));
            }
        }
        transaction.Commit();
    }
    ResetBlz68Cache();
}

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
    }
    // Closed with the statement the read keeps for its next run.
    tarv::db::CloseConnection(cloneName);
    return rows;
}
