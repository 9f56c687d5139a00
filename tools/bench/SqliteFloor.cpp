/*
 * Measures what SQLite's C interface alone needs for a logbook change. TChange compares a database
 * file before and after an operation, table by table. It keeps the rows that left and those that
 * came in as duplicated values, each list with the statement that applies it again. Replay opens a
 * file through OpenFloorDb with a transaction open, runs the deletes, then the inserts, and
 * commits. Snapshot copies a database through the backup interface, so the starting file can be
 * made again before each run. Any SQLite result other than the expected one prints the message and
 * ends the process through Check.
 */
#include "SqliteFloor.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>
#include <cstdlib>

namespace floor_c {

void Check(sqlite3* db, int rc, int ok)
{
    if (rc != ok) {
        std::fprintf(stderr, "tarv_bench: floor: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

void Exec(sqlite3* db, const char* sql)
{
    Check(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    Check(db, sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
    return st;
}

// Reads every value of every row into a sum. Text and blobs add their byte count plus one when the
// pointer is set, so "abc" adds 4; NULL adds nothing.
size_t ReadAll(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = Prepare(db, sql);
    const int cols = sqlite3_column_count(st);
    size_t sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < cols; ++c) {
            switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER:
                    sum += size_t(sqlite3_column_int64(st, c));
                    break;
                case SQLITE_FLOAT:
                    sum += size_t(sqlite3_column_double(st, c));
                    break;
                case SQLITE_TEXT:
                    sum += size_t(sqlite3_column_bytes(st, c)) + (sqlite3_column_text(st, c) ? 1 : 0);
                    break;
                case SQLITE_BLOB:
                    sum += size_t(sqlite3_column_bytes(st, c)) + (sqlite3_column_blob(st, c) ? 1 : 0);
                    break;
                default:
                    break;
            }
        }
    }
    sqlite3_finalize(st);
    return sum;
}

// TRows owns the duplicated values and frees each one.
TRows::~TRows()
{
    for (sqlite3_value* v : Values)
        sqlite3_value_free(v);
}

// Values holds the rows one after another, Cols values each; 3 columns and 2 rows give 6 values.
// Column names are quoted in the insert statement.
void Keep(sqlite3* db, const char* sql, const char* table, TRows& rows)
{
    sqlite3_stmt* st = Prepare(db, sql);
    rows.Cols = sqlite3_column_count(st);
    rows.Insert = std::string("insert into ") + table + " (";
    for (int c = 0; c < rows.Cols; ++c)
        rows.Insert += std::string(c ? ",\"" : "\"") + sqlite3_column_name(st, c) + "\"";
    rows.Insert += ") values (";
    for (int c = 0; c < rows.Cols; ++c)
        rows.Insert += c ? ",?" : "?";
    rows.Insert += ")";
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < rows.Cols; ++c)
            rows.Values.push_back(sqlite3_value_dup(sqlite3_column_value(st, c)));
    }
    sqlite3_finalize(st);
}

// One prepared statement is reset and bound again for each row; Cols 0 writes nothing.
void InsertAll(sqlite3* db, const TRows& rows)
{
    sqlite3_stmt* st = Prepare(db, rows.Insert.c_str());
    for (size_t at = 0; rows.Cols > 0 && at < rows.Values.size(); at += size_t(rows.Cols)) {
        sqlite3_reset(st);
        for (int c = 0; c < rows.Cols; ++c)
            sqlite3_bind_value(st, c + 1, rows.Values[at + size_t(c)]);
        Check(db, sqlite3_step(st), SQLITE_DONE);
    }
    sqlite3_finalize(st);
}

// Full sync and WAL apply to the replay; a negative cache size is in KiB, here 32 MiB. The
// transaction stays open, and the caller commits it.
sqlite3* OpenFloorDb(const QString& dbFile)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(dbFile).constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "tarv_bench: floor: cannot open %s\n", qPrintable(dbFile));
        std::exit(1);
    }
    Exec(db, "pragma synchronous = full");
    Exec(db, "pragma journal_mode = wal");
    Exec(db, "pragma cache_size = -32768");
    Exec(db, "begin");
    return db;
}

// Removes the file together with its journal, WAL and shared-memory files, so no leftover state
// joins the next copy.
void RemoveDatabase(const QString& aFile)
{
    for (const char* endung : {"", "-journal", "-wal", "-shm"})
        QFile::remove(aFile + QLatin1String(endung));
}

// Copies every page in one step; removing aTo first leaves no older WAL beside the copy.
void Snapshot(const QString& aFrom, const QString& aTo)
{
    RemoveDatabase(aTo);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    Check(from, sqlite3_open_v2(QFile::encodeName(aFrom).constData(), &from, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    Check(to, sqlite3_open(QFile::encodeName(aTo).constData(), &to), SQLITE_OK);
    sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        Check(to, SQLITE_ERROR, SQLITE_OK);
    Check(to, sqlite3_backup_step(b, -1), SQLITE_DONE);
    Check(to, sqlite3_backup_finish(b), SQLITE_OK);
    sqlite3_close(to);
    sqlite3_close(from);
}

namespace {

// Doubles each quote inside the name: a"b becomes "a""b".
std::string Quoted(const char* aName)
{
    std::string q = "\"";
    for (const char* c = aName; *c; ++c)
        q += *c == '"' ? std::string("\"\"") : std::string(1, *c);
    return q + "\"";
}

}  // namespace

// The after file is main, opened read-only, and the before file is attached as vor; the tables
// compared are those of the after file.
TChange::TChange(const QString& aBefore, const QString& aAfter)
{
    sqlite3* db = nullptr;
    Check(db, sqlite3_open_v2(QFile::encodeName(aAfter).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* attach = Prepare(db, "attach database ? as vor");
    const QByteArray before = QFile::encodeName(aBefore);
    sqlite3_bind_text(attach, 1, before.constData(), int(before.size()), SQLITE_TRANSIENT);
    Check(db, sqlite3_step(attach), SQLITE_DONE);
    sqlite3_finalize(attach);
    std::vector<std::string> tables;
    {
        sqlite3_stmt* st =
            Prepare(db,
                    "select name from main.sqlite_master where type = 'table' and name not like 'sqlite%' "
                    "order by name");
        while (sqlite3_step(st) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // What the schema's triggers write follows from the rows written: those
    // tables are left to the triggers, as in the operation itself.
    QSet<QString> folgen;
    {
        // Captures the table after INSERT INTO, UPDATE or DELETE FROM, allowing an OR clause and
        // an opening quote, backtick or bracket.
        static const QRegularExpression ziel(
            QStringLiteral(
                "\\b(?:INSERT(?:\\s+OR\\s+\\w+)?\\s+INTO|UPDATE(?:\\s+OR\\s+\\w+)?|DELETE\\s+FROM)\\s+[\"`\\[]?(\\w+)"),
            QRegularExpression::CaseInsensitiveOption);
        sqlite3_stmt* st = Prepare(db, "select sql from main.sqlite_master where type = 'trigger'");
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            // The body only: the head names the table the trigger watches.
            const qsizetype body = sql.indexOf(QLatin1String("BEGIN"), 0, Qt::CaseInsensitive);
            // With no BEGIN, the whole text is searched.
            for (const auto& m : ziel.globalMatch(sql.mid(body < 0 ? 0 : body)))
                folgen.insert(m.captured(1).toLower());
        }
        sqlite3_finalize(st);
    }
    // Tables that triggers write are skipped; replaying the rows that fire those triggers fills
    // them.
    for (const std::string& name : tables) {
        if (folgen.contains(QString::fromStdString(name).toLower()))
            continue;
        const std::string t = Quoted(name.c_str());
        // A row rewritten in place counts as taken out and written again.
        auto weg = std::make_unique<TRows>();
        // Rowids in vor whose row is missing or different in main. The query's single column makes
        // each value one row, so FDeleted adds Values.size(); the insert text is replaced by a
        // delete by rowid.
        Keep(db,
             ("select r from (select rowid as r, * from vor." + t + " except select rowid as r, * from main." + t + ")")
                 .c_str(),
             name.c_str(), *weg);
        weg->Insert = "delete from " + t + " where rowid = ?";
        auto neu = std::make_unique<TRows>();
        // Whole rows with their rowid, so inserting them again keeps the rowid; an edited row is
        // both deleted and inserted.
        Keep(db,
             ("select rowid as \"rowid\", * from main." + t + " except select rowid as \"rowid\", * from vor." + t)
                 .c_str(),
             name.c_str(), *neu);
        FDeleted += int(weg->Values.size());
        // Values divided by columns gives rows: 12 values of 4 columns count 3.
        FInserted += neu->Cols > 0 ? int(neu->Values.size()) / neu->Cols : 0;
        // Tables without changes keep no list, so Replay prepares no statement for them.
        if (!weg->Values.empty())
            FDeletes.push_back(std::move(weg));
        if (!neu->Values.empty())
            FInserts.push_back(std::move(neu));
    }
    sqlite3_close(db);
}

// Deletes run first, so the rowid of an edited row is free again when its new version is inserted.
void TChange::Replay(const QString& aDbFile) const
{
    sqlite3* db = OpenFloorDb(aDbFile);
    for (const auto& rows : FDeletes)
        InsertAll(db, *rows);
    for (const auto& rows : FInserts)
        InsertAll(db, *rows);
    Exec(db, "commit");
    sqlite3_close(db);
}

}  // namespace floor_c
