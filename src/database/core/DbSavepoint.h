#pragma once
// A savepoint on a connection: a transaction of its own when none runs, or a
// part of the caller's transaction. Rolled back unless released.

#include "DataAccess.h"

namespace tarv::db {

class TSavepoint {
public:
    TSavepoint(QSqlDatabase db, const QString& name) : FDb(std::move(db)), FName(name)
    {
        Run(QStringLiteral("SAVEPOINT ") + FName);
        FOpen = true;
    }
    ~TSavepoint() { Rollback(); }
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    void Release()
    {
        if (!FOpen)
            return;
        Run(QStringLiteral("RELEASE ") + FName);
        FOpen = false;
    }
    // Undoes everything since the savepoint; errors of the undo are not raised.
    void Rollback() noexcept
    {
        if (!FOpen)
            return;
        FOpen = false;
        try {
            Run(QStringLiteral("ROLLBACK TO ") + FName);
            Run(QStringLiteral("RELEASE ") + FName);
        } catch (...) {
        }
    }

private:
    // Through a query: the statements of a savepoint's name stay prepared.
    void Run(const QString& sql)
    {
        if (!FDb.isOpen()) {
            ExecSQL(FDb, sql);  // fails with the driver's own words
            return;
        }
        TQuery q(FDb);
        q.Add(sql);
        q.ExecSQL();
    }

    QSqlDatabase FDb;
    QString FName;
    bool FOpen = false;
};

}  // namespace tarv::db
