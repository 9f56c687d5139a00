#pragma once
// The floors written against SQLite's C interface alone (no container or string
// of ours beyond what holds the statements): a logbook file opened as the
// program opens it, rows kept as SQLite's own values and written back, and the
// change one operation made to a logbook file, replayed on a copy of it.

#include <sqlite3.h>
#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace floor_c {

// Stops the benchmark with SQLite's message when rc is not ok.
void Check(sqlite3* db, int rc, int ok);
void Exec(sqlite3* db, const char* sql);
sqlite3_stmt* Prepare(sqlite3* db, const char* sql);

// Steps through every row, touching every column as its type is stored; returns a
// sum of what was read so that nothing is left out.
size_t ReadAll(sqlite3* db, const char* sql);

// The rows of a query as copies of SQLite's values, row after row, and the
// statement that writes one row back (a bound value per column of the query).
struct TRows {
    TRows() = default;
    TRows(const TRows&) = delete;
    TRows& operator=(const TRows&) = delete;
    ~TRows();
    int Cols = 0;
    std::vector<sqlite3_value*> Values;
    std::string Insert;
};

// The rows of sql, to be inserted into table under the query's column names.
void Keep(sqlite3* db, const char* sql, const char* table, TRows& rows);
// Runs rows.Insert once per row kept.
void InsertAll(sqlite3* db, const TRows& rows);

// The logbook file opened as the program opens it (its pragmas and page cache),
// in a transaction begun.
sqlite3* OpenFloorDb(const QString& dbFile);

// A copy of the database file aFrom at aTo, page by page as it stands now (an
// open program's writes included), its rowids as they are.
void Snapshot(const QString& aFrom, const QString& aTo);
// Removes a database file with its journal, WAL and shared-memory files.
void RemoveDatabase(const QString& aFile);

// What an operation changed in a logbook file, table by table: the rows it took
// out or rewrote (by rowid) and the rows it wrote (with their rowids).
class TChange {
public:
    // The difference of aAfter against aBefore (two copies of one logbook).
    TChange(const QString& aBefore, const QString& aAfter);
    // The same change on a file that holds aBefore's rows: in one transaction,
    // opened and synced as the program does.
    void Replay(const QString& aDbFile) const;
    int Deleted() const { return FDeleted; }
    int Inserted() const { return FInserted; }

private:
    std::vector<std::unique_ptr<TRows>> FDeletes;  // a rowid each, Insert holds the delete
    std::vector<std::unique_ptr<TRows>> FInserts;
    int FDeleted = 0;
    int FInserted = 0;
};

}  // namespace floor_c
