#pragma once
// The statements SQLite runs on a connection while a trace lives, by their first
// word (SELECT, INSERT, …): for tests of how many statements a write costs.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace tarv::test {

class TStatementTrace {
public:
    // Every statement of the connection, or with aTable only those whose text
    // names that table, PRAGMAs left out.
    explicit TStatementTrace(const QSqlDatabase& db, QString aTable = QString());
    ~TStatementTrace();
    TStatementTrace(const TStatementTrace&) = delete;
    TStatementTrace& operator=(const TStatementTrace&) = delete;

    QStringList Words;  // in upper case, in the order run

private:
    sqlite3* FHandle = nullptr;
    QString FTable;
};

// The transactions a connection commits while a count lives, its own and those
// SQLite opens around a single write (each is a wait for the disk under
// synchronous = FULL); read-only statements commit nothing.
class TCommitCount {
public:
    explicit TCommitCount(const QSqlDatabase& db);
    ~TCommitCount();
    TCommitCount(const TCommitCount&) = delete;
    TCommitCount& operator=(const TCommitCount&) = delete;

    int Commits = 0;

private:
    sqlite3* FHandle = nullptr;
};

}  // namespace tarv::test
