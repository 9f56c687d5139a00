#pragma once
// The one way the program talks to its SQLite files: queries built line by line
// with named parameters, rows written in one canonical form, readers that also
// accept the forms older files hold, texts written whole whatever their column's
// declared length, and a guard that rolls a transaction back unless it was committed.
//
// Stored forms written here: dates "yyyy-MM-dd", times "hh:mm:ss", date-times
// "yyyy-MM-dd hh:mm:ss" (whole seconds), booleans 1 and 0. Those texts sort in
// date order, so range conditions such as "Tag >= :pstart" work on them.

#include "CommonExceptions.h"
#include "DateTime.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

// A statement or connection failed.
class EDatabaseError : public ETarvException {
public:
    using ETarvException::ETarvException;
};

namespace tarv::db {

// ---- values as they are written ------------------------------------------------

QVariant DateValue(TDateTime value);      // "yyyy-MM-dd"; null for 0
QVariant TimeValue(TDateTime value);      // "hh:mm:ss" of the time of day
QVariant DateTimeValue(TDateTime value);  // "yyyy-MM-dd hh:mm:ss"; null for 0
QVariant BoolValue(bool value);           // 1 or 0
// The day of a range condition's bound ("Tag >= :pstart") as stored text; unlike
// DateValue, 0 and the days before it give a date, so the bound stays comparable.
QString RangeDay(TDateTime value);

// ---- values as they are read ---------------------------------------------------

// A stored date, time or date-time: canonical text, text with fractional seconds
// or "T", a Qt date/time value, or a day serial as number. 0 for null or unreadable.
TDateTime ReadDateTime(const QVariant& value);
// Only the day part, or only the time of day.
TDateTime ReadDate(const QVariant& value);
TDateTime ReadTime(const QVariant& value);
// The forms this layer writes ("yyyy-MM-dd", "hh:mm:ss", "yyyy-MM-dd hh:mm:ss")
// as ReadDateTime reads them from a text; false (out unchanged) for any other text.
bool ReadCanonicalDateTime(QLatin1String text, TDateTime& out);
// 1/0 (and any other number: not 0), "Y"/"N", "J", "True"/"False", "T"/"F",
// "yes"/"no" in any case; null, empty and anything else are false.
bool ReadBool(const QVariant& value);
int ReadInt(const QVariant& value, int fallback = 0);
double ReadFloat(const QVariant& value, double fallback = 0.0);
QString ReadString(const QVariant& value);

// ---- schema information --------------------------------------------------------

struct TColumnInfo {
    QString Name;
    QString Type;    // declared type in upper case, e.g. "VARCHAR(8)"
    int Length = 0;  // declared length of CHAR/VARCHAR columns, else 0
};

// Tables and views of the main schema, sorted.
QStringList TableNames(const QSqlDatabase& db);
// Case-insensitive.
bool TableExists(const QSqlDatabase& db, const QString& table);
QList<TColumnInfo> TableColumns(const QSqlDatabase& db, const QString& table);
// Field names of a table, sorted; compare them case-insensitively.
QStringList FieldNames(const QSqlDatabase& db, const QString& table);
bool FieldExists(const QSqlDatabase& db, const QString& table, const QString& field);
// The column information is cached per connection; call after changing a schema.
void ForgetColumns(const QSqlDatabase& db);

// A value brought into the stored form of its column: dates, times, date-times and
// booleans canonical. Texts stay whole: SQLite keeps them whatever length the
// column declares, and a limit the user must keep is shown where the text is typed.
QVariant ToColumnValue(const TColumnInfo& column, const QVariant& value);

// ---- connections ---------------------------------------------------------------

// The named SQLite connection, registered (closed) when it is not yet known.
QSqlDatabase SqliteConnection(const QString& connectionName);
// Opens (or re-opens) a named SQLite connection on a file. A file that does not exist yet is
// created empty for the owner only (rw-------, whatever the umask) before SQLite opens it;
// SQLite gives its journals the database file's mode. Throws EDatabaseError.
QSqlDatabase OpenSqlite(const QString& connectionName, const QString& fileName);
// Opens a file only to read it, as a file that does not change while it is open:
// SQLite takes no lock and makes no journal, log or shared-memory file beside it,
// and a log already beside it is not read. Throws EDatabaseError.
QSqlDatabase OpenSqliteUnchanged(const QString& connectionName, const QString& fileName);
// A reading connection of its own for a worker thread (Qt connections belong to
// the thread that made them). Close it with CloseConnection on the same thread.
QSqlDatabase OpenWorkerConnection(const QString& fileName, const QString& connectionName);
// The prepared statements kept for queries to come, of every connection. A
// connection another thread opened for its own reading is closed with
// CloseConnection, which drops its statements with it.
qsizetype KeptStatementCount();
void CloseConnection(const QString& connectionName);
// The SQLite connection beneath an open Qt connection; null when there is none.
sqlite3* SqliteOf(const QSqlDatabase& db);
// The same, or EDatabaseError when the connection is closed or not SQLite's.
sqlite3* HandleOf(const QSqlDatabase& db);
// Why a file cannot be read as an SQLite database before it is opened: the
// reason it cannot be read, aNoDatabase when it does not begin as one; empty
// when it does.
QString SqliteHeaderProblem(const QString& fileName, const QString& aNoDatabase);
// What SQLite's quick check of an open database finds wrong; empty when it
// answers "ok". Throws EDatabaseError when the check cannot run.
QString QuickCheckProblem(const QSqlDatabase& db);
// The same with SQLite's whole integrity check (the indexes against their
// tables too): for a file that is to take a database's place.
QString IntegrityCheckProblem(const QSqlDatabase& db);

// ---- queries -------------------------------------------------------------------

// A statement written line by line with named parameters (":pname"). Open reads
// the whole result, so RecordCount, First and Last work as on a client dataset.
// The statement stays prepared for the next run of the same text, so a query
// run in a loop with new parameter values is prepared once.
class TQuery {
public:
    explicit TQuery(QSqlDatabase db);
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    QStringList SQL;
    void Clear();
    TQuery& Add(const QString& line);
    QString Text() const { return SQL.join(QLatin1Char('\n')); }

    // Binds a parameter by name (with or without the colon). TDateTime values go
    // in as numbers: pass DateValue(...) and friends for stored forms.
    void ParamByName(const QString& name, const QVariant& value);

    void Open();  // runs a SELECT and keeps its rows
    // Runs a SELECT and holds only its current row: Next fetches the next one,
    // First and Last do not move back, RecordCount is 0 or 1. For one pass over
    // many rows while nothing writes the tables read.
    void OpenForward();
    void ExecSQL();  // runs anything else; RowsAffected afterwards
    void Close();
    bool Active() const { return FActive; }
    int RowsAffected() const { return FRowsAffected; }
    QVariant LastInsertId() const { return FLastInsertId; }

    int RecordCount() const { return static_cast<int>(FRows.size()); }
    bool IsEmpty() const { return FRows.isEmpty(); }
    bool Eof() const { return FPos >= FRows.size(); }
    void First() { FPos = 0; }
    void Next()
    {
        if (FForward)
            FetchForward();
        else
            ++FPos;
    }
    void Last() { FPos = FRows.isEmpty() ? 0 : FRows.size() - 1; }
    int RecNo() const { return static_cast<int>(FPos); }

    // Names of the result's fields, in result order.
    QStringList FieldNames() const;
    bool HasField(const QString& name) const;
    // The current row's field (names case-insensitive); null past the end.
    QVariant Field(const QString& name) const;
    QVariant Field(int index) const;
    QString AsString(const QString& name) const { return ReadString(Field(name)); }
    int AsInteger(const QString& name) const { return ReadInt(Field(name)); }
    double AsFloat(const QString& name) const { return ReadFloat(Field(name)); }
    bool AsBoolean(const QString& name) const { return ReadBool(Field(name)); }
    TDateTime AsDateTime(const QString& name) const { return ReadDateTime(Field(name)); }
    TDateTime AsDate(const QString& name) const { return ReadDate(Field(name)); }
    TDateTime AsTime(const QString& name) const { return ReadTime(Field(name)); }

    QSqlDatabase Connection() const { return FDb; }

private:
    void Run(bool select, bool forward = false);
    // A write run on the SQLite statement beneath q; false when it was not run
    // there (or failed) and goes through the driver.
    bool RunWrite(QSqlQuery& q);
    // The same for a SELECT read whole; the last run's field names and their
    // maps are kept when the names stay.
    bool RunRead(QSqlQuery& q, QStringList& aKept, QHash<QString, int>& aExact, QHash<QString, int>& aFolded);
    // Binds every parameter of stmt as the driver would; false when one has no
    // value under its exact name or a value the driver converts its own way.
    bool BindAll(sqlite3_stmt* stmt) const;
    void SetFieldNames(QStringList aNames, QStringList& aKept, QHash<QString, int>& aExact,
                       QHash<QString, int>& aFolded);
    void FetchForward();
    // Column of a field name (exact first, then without regard to case); -1 when none.
    int IndexOf(const QString& name) const;

    QSqlDatabase FDb;
    QList<QPair<QString, QVariant>> FParams;
    qsizetype FNextParam = 0;            // where ParamByName looks first
    QStringList FNames;                  // the result's field names
    mutable QHash<QString, int> FExact;  // field name as spelled -> column (-1: none), as asked for
    QHash<QString, int> FFolded;         // lower-case field name -> first column with it
    std::unique_ptr<QSqlQuery> FStmt;    // prepared for FStmtText
    QString FStmtText;
    QStringList FStmtParams;  // parameter names FStmtText uses, lower case, with colon
    QList<QList<QVariant>> FRows;
    qsizetype FPos = 0;
    bool FActive = false;
    bool FForward = false;  // OpenForward: FRows holds the current row only
    int FRowsAffected = 0;
    QVariant FLastInsertId;
};

// Runs one statement without parameters. Throws EDatabaseError.
void ExecSQL(const QSqlDatabase& db, const QString& sql);

// ---- writing rows --------------------------------------------------------------

// Field name and value, in the order they are written.
using TFieldValues = QList<QPair<QString, QVariant>>;

// Inserts one row; values are brought into their column's stored form. Fields the
// table does not have are an error. Throws EDatabaseError.
void InsertRow(const QSqlDatabase& db, const QString& table, const TFieldValues& values);
// The same insert for many rows: the statement is prepared once. Values come in
// the order of the fields and are brought into their column's stored form as
// by InsertRow. Throws EDatabaseError (also for fields the table does not have).
class TInsertQuery {
public:
    TInsertQuery(const QSqlDatabase& db, const QString& table, const QStringList& fields);
    ~TInsertQuery();
    TInsertQuery(const TInsertQuery&) = delete;
    TInsertQuery& operator=(const TInsertQuery&) = delete;
    void Insert(const QList<QVariant>& values);

private:
    QList<TColumnInfo> FColumns;  // of the fields, in their order
    QStringList FMarks;           // their parameter names, ":v0" on
    std::unique_ptr<TQuery> FQuery;
};
// Updates the rows whose key fields equal the given key values; returns how many.
int UpdateRows(const QSqlDatabase& db, const QString& table, const TFieldValues& values, const TFieldValues& keys);
// Updates the row with the given key, or inserts keys and values when there is
// none. True when a row was inserted.
bool UpsertRow(const QSqlDatabase& db, const QString& table, const TFieldValues& keys, const TFieldValues& values);

// UpsertRow for many rows of one table: its three statements are prepared once.
// Key and other values come in the order of their fields; a row whose key holds
// a null (matched with IS NULL) goes through UpsertRow. Throws EDatabaseError.
class TUpsertQuery {
public:
    TUpsertQuery(const QSqlDatabase& db, const QString& table, const QStringList& keyFields,
                 const QStringList& valueFields);
    ~TUpsertQuery();
    TUpsertQuery(const TUpsertQuery&) = delete;
    TUpsertQuery& operator=(const TUpsertQuery&) = delete;
    // True when a row was inserted.
    bool Upsert(const QList<QVariant>& keys, const QList<QVariant>& values);
    // Upsert for a row that is new as a rule, because the rows of its key were
    // deleted before in the same transaction: the insert comes first, and only
    // a row it left out (its key is taken) goes through Upsert. The rows are
    // those Upsert leaves as long as no row outside that deletion holds the key.
    bool UpsertNew(const QList<QVariant>& keys, const QList<QVariant>& values);

private:
    QSqlDatabase FDb;
    QString FTable;
    QStringList FKeyFields, FValueFields;
    QList<TColumnInfo> FKeyColumns, FValueColumns;
    QStringList FKeyMarks, FValueMarks;  // their parameter names, ":k0" and ":v0" on
    QList<bool> FValueIsKey;             // per value field: one of the key fields too
    std::unique_ptr<TQuery> FCount, FUpdate, FInsert, FInsertNew;
};

// ---- transactions --------------------------------------------------------------

// A transaction (or a savepoint) is open on the connection: what is written now
// commits with the rest of it. False for a closed connection.
bool InTransaction(const QSqlDatabase& db);

// Begins a transaction; the destructor rolls it back unless Commit was called.
class TTransactionGuard {
public:
    explicit TTransactionGuard(QSqlDatabase db);
    ~TTransactionGuard();
    TTransactionGuard(const TTransactionGuard&) = delete;
    TTransactionGuard& operator=(const TTransactionGuard&) = delete;
    void Commit();

private:
    QSqlDatabase FDb;
    bool FOpen = false;
};

// ---- progress of long database work --------------------------------------------

// Where the data layer reports a long operation (the program shows its progress
// window; without a sink nothing is shown).
class IProgressSink {
public:
    virtual ~IProgressSink() = default;
    virtual void Start(const QString& title, const QString& detail, int max) = 0;
    virtual void Position(int pos) = 0;
    virtual void Finish() = 0;
};
IProgressSink* ProgressSink();
void SetProgressSink(IProgressSink* sink);  // not owned; nullptr removes it

}  // namespace tarv::db
