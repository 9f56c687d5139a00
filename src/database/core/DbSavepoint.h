#pragma once
// A savepoint on a connection: a transaction of its own when none runs, or a
// part of the caller's transaction. Rolled back unless released.

#include "DataAccess.h"

namespace tarv::db {

class TSavepoint {
public:
    TSavepoint(QSqlDatabase db, const QString& name) : FDb(std::move(db)), FName(name)
    {
        ExecSQL(FDb, QStringLiteral("SAVEPOINT ") + FName);
        FOpen = true;
    }
    ~TSavepoint() { Rollback(); }
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    void Release()
    {
        if (!FOpen)
            return;
        ExecSQL(FDb, QStringLiteral("RELEASE ") + FName);
        FOpen = false;
    }
    // Undoes everything since the savepoint; errors of the undo are not raised.
    void Rollback() noexcept
    {
        if (!FOpen)
            return;
        FOpen = false;
        try {
            ExecSQL(FDb, QStringLiteral("ROLLBACK TO ") + FName);
            ExecSQL(FDb, QStringLiteral("RELEASE ") + FName);
        } catch (...) {
        }
    }

private:
    QSqlDatabase FDb;
    QString FName;
    bool FOpen = false;
};

}  // namespace tarv::db
