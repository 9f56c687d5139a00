#pragma once
// The statements SQLite runs on a connection while a trace lives, by their first
// word (SELECT, INSERT, …): for tests of how many statements a write costs.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <map>

struct sqlite3;

namespace tarv::test {

class TStatementTrace {
public:
    // Every statement of the connection, or with aTable only those whose text
    // names that table, PRAGMAs left out; the triggers a statement starts are
    // part of it.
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

// The times SQLite asks the disk to make a file durable (each an fdatasync of it),
// by file, while a count lives. The count works through a file system of SQLite's
// that passes everything on to the default one and is SQLite's default while the
// count lives: only files opened after it is made are counted, so make the count
// before the database is opened (and let it outlive the connection).
class TSyncCount {
public:
    TSyncCount();
    ~TSyncCount();
    TSyncCount(const TSyncCount&) = delete;
    TSyncCount& operator=(const TSyncCount&) = delete;

    // The syncs of the file at the path (SQLite's name of it), 0 if none.
    int Of(const QString& path) const;

    std::map<QString, int> Syncs;  // by SQLite's name of the file
};

}  // namespace tarv::test
