#include "SqliteReader.h"

#include <sqlite3.h>
#include <QByteArray>
#include <QMetaType>
#include <QSqlDriver>

#include <cmath>
#include <limits>

namespace tarv::db {

namespace {

bool IsAsciiBytes(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if ((static_cast<unsigned char>(p[i]) & 0x80) != 0)
            return false;
    return true;
}

}  // namespace

TSqliteReader::TSqliteReader(const QSqlDatabase& db, const QString& sql) : FDb(HandleOf(db)), FText(sql)
{
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(FDb, text.constData(), static_cast<int>(text.size()) + 1, &FStmt, &tail) != SQLITE_OK) {
        const EDatabaseError e = Error(FText);
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
        throw e;
    }
    if (!FStmt || (tail && !QByteArray(tail).trimmed().isEmpty())) {
        sqlite3_finalize(FStmt);
        FStmt = nullptr;
        throw EDatabaseError(FText + QStringLiteral(": nur eine Anweisung erlaubt"));
    }
    FColumns = sqlite3_column_count(FStmt);
    FCache.resize(FColumns);
    FBound.resize(sqlite3_bind_parameter_count(FStmt));
}

TSqliteReader::~TSqliteReader()
{
    sqlite3_finalize(FStmt);
}

EDatabaseError TSqliteReader::Error(const QString& what) const
{
    return EDatabaseError(what + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(FDb)));
}

void TSqliteReader::Bind(const QString& name, const QString& value)
{
    // A null text is written as NULL, as the driver does.
    BindAs(name, [&](int i) {
        return value.isNull() ? sqlite3_bind_null(FStmt, i)
                              : sqlite3_bind_text16(FStmt, i, value.utf16(),
                                                    static_cast<int>(value.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    });
}

void TSqliteReader::Bind(const QString& name, qint64 value)
{
    // A whole number, as the driver binds an integer.
    BindAs(name, [&](int i) { return sqlite3_bind_int64(FStmt, i, value); });
}

void TSqliteReader::BindAs(const QString& name, const std::function<int(int)>& bind)
{
    const QString key = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    const int n = sqlite3_bind_parameter_count(FStmt);
    bool found = false;
    for (int i = 1; i <= n; ++i) {
        const char* p = sqlite3_bind_parameter_name(FStmt, i);
        if (!p || QString::fromUtf8(p).compare(key, Qt::CaseInsensitive) != 0)
            continue;
        found = true;
        if (bind(i) != SQLITE_OK)
            throw Error(FText);
        FBound[i - 1] = true;
    }
    if (!found)
        throw EDatabaseError(FText + QStringLiteral(": Parameter '%1' nicht gefunden").arg(name));
}

void TSqliteReader::Open()
{
    for (int i = 0; i < FBound.size(); ++i)
        if (!FBound.at(i))
            throw EDatabaseError(FText + QStringLiteral(": Parameter '%1' ohne Wert")
                                             .arg(QString::fromUtf8(sqlite3_bind_parameter_name(FStmt, i + 1))));
    sqlite3_reset(FStmt);
    Step();
}

void TSqliteReader::Next()
{
    if (!FEof)
        Step();
}

void TSqliteReader::Step()
{
    const int rc = sqlite3_step(FStmt);
    FEof = rc != SQLITE_ROW;
    if (rc == SQLITE_ROW)
        return;
    if (rc == SQLITE_DONE) {
        sqlite3_reset(FStmt);  // no read lock past the last row
        return;
    }
    const EDatabaseError e = Error(FText);
    sqlite3_reset(FStmt);
    throw e;
}

QStringList TSqliteReader::FieldNames() const
{
    // As the driver names them: without quotes and without a table's prefix.
    if (FNames.size() == FColumns)
        return FNames;
    QStringList names;
    names.reserve(FColumns);
    for (int i = 0; i < FColumns; ++i) {
        QString n = QString::fromUtf8(sqlite3_column_name(FStmt, i)).remove(QLatin1Char('"'));
        const qsizetype dot = n.lastIndexOf(QLatin1Char('.'));
        names << (dot < 0 ? n : n.mid(dot + 1));
    }
    FNames = names;
    return names;
}

int TSqliteReader::IndexOf(const QString& name) const
{
    const QStringList names = FieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TSqliteReader::KnownColumn(const QString& name) const
{
    // A row is read field by field in the same order as the row before: the
    // name after the last one asked is tried first.
    const qsizetype n = FColumnOf.size();
    for (qsizetype k = 0; k < n; ++k) {
        const qsizetype i = (FNextKnown + k) % n;
        const auto& [known, col] = FColumnOf.at(i);
        if (known.constData() == name.constData() && known.size() == name.size()) {
            FNextKnown = i + 1;
            return col;
        }
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (FColumnOf.at(i).first == name) {
            FNextKnown = i + 1;
            return FColumnOf.at(i).second;
        }
    }
    const int col = IndexOf(name);
    FColumnOf.append({name, col});
    FNextKnown = FColumnOf.size();
    return col;
}

int TSqliteReader::Column(const QString& name) const
{
    const int col = KnownColumn(name);
    if (col < 0)
        throw EDatabaseError(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
    return col;
}

// A text value as the driver reads it. Plain ASCII is the same in either
// encoding and is taken as it stands; anything else goes through SQLite's own
// conversion to UTF-16, as in the driver, so that even a malformed stored text
// reads alike.
QString TSqliteReader::Text(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
    const int n = sqlite3_column_bytes(FStmt, col);
    if (p && n > 0) {
        // The column's last text when the bytes are its characters (it holds
        // ASCII only, so the bytes are too).
        TColumnCache& c = FCache[col];
        if (c.Text.size() == n) {
            const char16_t* t = reinterpret_cast<const char16_t*>(c.Text.constData());
            int i = 0;
            while (i < n && t[i] == static_cast<unsigned char>(p[i]))
                ++i;
            if (i == n)
                return c.Text;
        }
    }
    if (p && IsAsciiBytes(p, n)) {
        if (n == 0)
            return QString(QLatin1String(""));
        TColumnCache& c = FCache[col];
        c.Text = QString::fromLatin1(p, n);
        return c.Text;
    }
    const auto* w = static_cast<const QChar*>(sqlite3_column_text16(FStmt, col));
    return QString(w, sqlite3_column_bytes16(FStmt, col) / static_cast<int>(sizeof(QChar)));
}

QVariant TSqliteReader::Field(int col) const
{
    if (!Valid(col))
        return QVariant();
    switch (sqlite3_column_type(FStmt, col)) {
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(FStmt, col)),
                              sqlite3_column_bytes(FStmt, col));
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(FStmt, col)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(FStmt, col));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default:
            return Text(col);
    }
}

int TSqliteReader::Type(int col) const
{
    return Valid(col) ? sqlite3_column_type(FStmt, col) : SQLITE_NULL;
}

QString TSqliteReader::AsString(int col) const
{
    if (!Valid(col))
        return QString();
    switch (sqlite3_column_type(FStmt, col)) {
        case SQLITE_TEXT:
            return Text(col);
        case SQLITE_NULL:
            return QString();
        default:
            return ReadString(Field(col));
    }
}

int TSqliteReader::AsInteger(int col) const
{
    // A stored whole number that fits is the driver's value as it stands.
    if (Valid(col) && sqlite3_column_type(FStmt, col) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(FStmt, col);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return static_cast<int>(v);
    }
    return ReadInt(Field(col));
}

bool TSqliteReader::AsBoolean(int col) const
{
    // A stored whole number: true when it is not 0, as ReadBool has it.
    if (Valid(col) && sqlite3_column_type(FStmt, col) == SQLITE_INTEGER)
        return sqlite3_column_int64(FStmt, col) != 0;
    return ReadBool(Field(col));
}

TDateTime TSqliteReader::AsTime(int col) const
{
    // A time as this layer writes it, read from the stored bytes without a text
    // made of them (its characters are plain ASCII, so the same in either encoding).
    if (Valid(col) && sqlite3_column_type(FStmt, col) == SQLITE_TEXT) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
        const int n = sqlite3_column_bytes(FStmt, col);
        TDateTime v = 0;
        if (p && ReadCanonicalDateTime(QLatin1String(p, n), v))
            return v - std::floor(v);
    }
    return ReadTime(Field(col));
}

TDateTime TSqliteReader::AsDate(int col) const
{
    if (!Valid(col))
        return ReadDate(Field(col));
    const int type = sqlite3_column_type(FStmt, col);
    if (type == SQLITE_NULL)
        return 0;  // ReadDate of the driver's null
    if (type != SQLITE_TEXT)
        return ReadDate(Field(col));
    // The same stored bytes as the last date of this column give the same date.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, col));
    const int n = sqlite3_column_bytes(FStmt, col);
    const std::string_view bytes(p ? p : "", p ? static_cast<size_t>(n) : 0);
    TColumnCache& c = FCache[col];
    if (p && c.HasDate && c.DateBytes == bytes)
        return c.Date;
    // The bytes are kept first: reading the text as UTF-16 frees them.
    c.HasDate = false;
    if (p)
        c.DateBytes.assign(bytes);
    // A date as this layer writes it is read from its bytes; any other text as
    // ReadDate reads the driver's value.
    TDateTime v = 0;
    const TDateTime date = p && IsAsciiBytes(p, n) && ReadCanonicalDateTime(QLatin1String(p, n), v)
                               ? std::floor(v)
                               : ReadDate(QVariant(Text(col)));
    if (p) {
        c.HasDate = true;
        c.Date = date;
    }
    return date;
}

TFileState FileStateOf(const QSqlDatabase& db)
{
    TFileState s;
    sqlite3* handle = SqliteOf(db);
    if (!handle)
        return s;
    TSqliteReader version(db, QStringLiteral("PRAGMA data_version"));
    version.Open();
    if (version.Eof())
        return s;
    s.OtherVersion = version.AsInteger(0);
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_DATA_VERSION, &s.DataVersion) != SQLITE_OK)
        return s;
    s.Db = handle;
    s.Changes = sqlite3_total_changes64(handle);
    s.Valid = true;
    return s;
}

bool IsIdle(const QSqlDatabase& db)
{
    sqlite3* handle = SqliteOf(db);
    if (!handle || !sqlite3_get_autocommit(handle))
        return false;
    for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        if (sqlite3_stmt_busy(s))
            return false;
    return true;
}

}  // namespace tarv::db
