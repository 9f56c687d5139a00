#include "StatementTrace.h"

#include <sqlite3.h>
#include <QSqlDriver>
#include <QVariant>

namespace tarv::test {

TStatementTrace::TStatementTrace(const QSqlDatabase& db, QString aTable) : FTable(std::move(aTable))
{
    const QVariant h = db.driver()->handle();
    FHandle = *static_cast<sqlite3* const*>(h.constData());
    sqlite3_trace_v2(
        FHandle, SQLITE_TRACE_STMT,
        [](unsigned, void* self, void* stmt, void*) {
            auto* trace = static_cast<TStatementTrace*>(self);
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
            const QString word = sql.section(QLatin1Char(' '), 0, 0).toUpper();
            if (trace->FTable.isEmpty() ||
                (sql.contains(trace->FTable, Qt::CaseInsensitive) && word != QLatin1String("PRAGMA")))
                trace->Words << word;
            return 0;
        },
        this);
}

TStatementTrace::~TStatementTrace()
{
    sqlite3_trace_v2(FHandle, 0, nullptr, nullptr);
}

TCommitCount::TCommitCount(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    FHandle = *static_cast<sqlite3* const*>(h.constData());
    sqlite3_commit_hook(
        FHandle,
        [](void* self) {
            ++static_cast<TCommitCount*>(self)->Commits;
            return 0;
        },
        this);
}

TCommitCount::~TCommitCount()
{
    sqlite3_commit_hook(FHandle, nullptr, nullptr);
}

}  // namespace tarv::test
