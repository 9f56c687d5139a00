#pragma once
// A SELECT read one row at a time straight from the SQLite connection beneath
// a Qt connection. The values are taken as SQLite holds them: no variant per
// value and no conversion of every text to UTF-16 and back, which is most of
// the time the driver spends on a row. Each reader gives exactly what TQuery's
// reader of the same name gives for the driver's value of that field.
//
// For many rows read in one pass, as by the month views. The statement is
// prepared when the reader is made and kept until it goes; it holds no read
// lock once its last row was read.

#include "DataAccess.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace tarv::db {

class TSqliteReader {
public:
    // Prepares sql on the connection (a Qt SQLite connection, open). Throws
    // EDatabaseError with the database's text.
    TSqliteReader(const QSqlDatabase& db, const QString& sql);
    ~TSqliteReader();
    TSqliteReader(const TSqliteReader&) = delete;
    TSqliteReader& operator=(const TSqliteReader&) = delete;

    // Binds a text to a named parameter (":name"; the colon may be left out,
    // the case does not matter). A name the statement does not use is an error.
    void Bind(const QString& name, const QString& value);
    void Bind(const QString& name, qint64 value);

    // Runs the statement: its first row is current (Eof when there is none).
    // Throws EDatabaseError, also when a parameter has no value.
    void Open();
    bool Eof() const { return FEof; }
    void Next();

    // Names of the result's fields, in result order.
    QStringList FieldNames() const;
    // Column of the first field with that name in any case; -1 when none.
    int IndexOf(const QString& name) const;

    // The current row's field as the Qt driver gives it; null past the end.
    QVariant Field(int col) const;
    // SQLite's storage class of the current row's field (SQLITE_INTEGER ...
    // SQLITE_NULL); SQLITE_NULL past the end.
    int Type(int col) const;
    // ReadString, ReadInt and ReadDate of that value.
    QString AsString(int col) const;
    int AsInteger(int col) const;
    TDateTime AsDate(int col) const;
    // ReadBool and ReadTime of that value.
    bool AsBoolean(int col) const;
    TDateTime AsTime(int col) const;

    // By field name, as TQuery's readers of the same name: the column is looked
    // up once per name and remembered; a name the result lacks raises
    // EDatabaseError as TQuery::Field does.
    int Column(const QString& name) const;
    bool HasField(const QString& name) const { return KnownColumn(name) >= 0; }
    QVariant Field(const QString& name) const { return Field(Column(name)); }
    QString AsString(const QString& name) const { return AsString(Column(name)); }
    int AsInteger(const QString& name) const { return AsInteger(Column(name)); }
    bool AsBoolean(const QString& name) const { return AsBoolean(Column(name)); }
    TDateTime AsDate(const QString& name) const { return AsDate(Column(name)); }
    TDateTime AsTime(const QString& name) const { return AsTime(Column(name)); }
    double AsFloat(const QString& name) const { return ReadFloat(Field(Column(name))); }

private:
    void Step();
    void BindAs(const QString& name, const std::function<int(int)>& bind);
    int KnownColumn(const QString& name) const;  // -1 when none, remembered too
    bool Valid(int col) const { return !FEof && col >= 0 && col < FColumns; }
    EDatabaseError Error(const QString& what) const;
    QString Text(int col) const;

    // Per column the last ASCII text read and the last date read with the stored
    // bytes it came from: rows in order repeat their neighbours' flight, day and
    // route, and those come back shared instead of made anew.
    struct TColumnCache {
        QString Text;  // ASCII only
        std::string DateBytes;
        bool HasDate = false;
        TDateTime Date = 0;
    };

    sqlite3* FDb = nullptr;
    sqlite3_stmt* FStmt = nullptr;
    QString FText;
    int FColumns = 0;
    bool FEof = true;
    mutable QList<TColumnCache> FCache;
    mutable QStringList FNames;  // the result's field names, once asked for
    // Names asked for with their columns; a name is mostly the same literal every row.
    mutable QList<std::pair<QString, int>> FColumnOf;
    mutable qsizetype FNextKnown = 0;
    QList<bool> FBound;  // per parameter, from the first
};

// The state of a connection's database file as SQLite counts it: equal valid
// states hold equal rows. This connection's count of changed rows moves with every
// row it writes, committed or not; the file's data version with its commits; the
// version "PRAGMA data_version" gives with the commits of other connections (reading
// it starts a read, so that they are seen).
struct TFileState {
    const void* Db = nullptr;
    qint64 Changes = 0;
    unsigned DataVersion = 0;
    qint64 OtherVersion = 0;
    bool Valid = false;  // false when the connection is no SQLite one or not open

    bool operator==(const TFileState&) const = default;
};
TFileState FileStateOf(const QSqlDatabase& db);

// The connection holds no transaction and runs no statement, so that what it
// reads next is what another connection reads: the committed rows. False for a
// connection that is no SQLite one or not open.
bool IsIdle(const QSqlDatabase& db);

}  // namespace tarv::db
