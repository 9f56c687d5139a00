#include "DataAccess.h"

#include <sqlite3.h>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlResult>
#include <QTime>
#include <QUrl>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tarv::db {

// ---- values ----------------------------------------------------------------------

QVariant DateValue(TDateTime value)
{
    if (value == 0)
        return QVariant(QMetaType(QMetaType::QString));
    return DateToIso(value);
}

QString RangeDay(TDateTime value)
{
    return DateToIso(DateOf(value));
}

QVariant TimeValue(TDateTime value)
{
    return TimeToIso(value);
}

QVariant DateTimeValue(TDateTime value)
{
    if (value == 0)
        return QVariant(QMetaType(QMetaType::QString));
    return DateTimeToIso(value);
}

QVariant BoolValue(bool value)
{
    return value ? 1 : 0;
}

namespace {

// Digits at text[at, at + n) as a number; -1 when any is no digit.
template <class TText>
int Digits(const TText& text, qsizetype at, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = text.at(at + i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The forms this layer writes ("yyyy-MM-dd", "hh:mm:ss", "yyyy-MM-dd hh:mm:ss")
// without the general parser, with the same result; false for anything else.
// For a QString or, straight from the stored bytes, a Latin-1 view.
template <class TText>
bool ReadCanonical(const TText& text, TDateTime& out)
{
    const qsizetype n = text.size();
    TDateTime date = 0;
    qsizetype timeAt = -1;
    if (n == 10 || n == 19) {
        if (text.at(4).unicode() != u'-' || text.at(7).unicode() != u'-')
            return false;
        const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
        if (y < 0 || m < 0 || d < 0 || !TryEncodeDate(y, m, d, date))
            return false;
        if (n == 19) {
            if (text.at(10).unicode() != u' ')
                return false;
            timeAt = 11;
        }
    } else if (n == 8) {
        timeAt = 0;
    } else {
        return false;
    }
    TDateTime time = 0;
    if (timeAt >= 0) {
        if (text.at(timeAt + 2).unicode() != u':' || text.at(timeAt + 5).unicode() != u':')
            return false;
        const int h = Digits(text, timeAt, 2), mi = Digits(text, timeAt + 3, 2), sec = Digits(text, timeAt + 6, 2);
        if (h < 0 || mi < 0 || sec < 0 || h > 24 || mi > 59 || sec > 60)
            return false;
        const double secs = h * 3600.0 + mi * 60.0 + sec + 0 / 1000.0;
        time = secs / SecsPerDay;
    }
    out = date + time;
    return true;
}

}  // namespace

bool ReadCanonicalDateTime(QLatin1String text, TDateTime& out)
{
    return ReadCanonical(text, out);
}

TDateTime ReadDateTime(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    switch (value.typeId()) {
        case QMetaType::QDate:
            return FromQDate(value.toDate());
        case QMetaType::QTime:
            return FromQTime(value.toTime());
        case QMetaType::QDateTime:
            return FromQDateTime(value.toDateTime());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return value.toDouble();
        default:
            break;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    TDateTime out = 0;
    if (ReadCanonical(text, out))
        return out;
    if (TryIsoToDateTime(text, out))
        return out;
    // German display forms of old rows: "dd.mm.yyyy" with an optional time.
    static const QRegularExpression german(
        QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    const auto m = german.match(text);
    if (m.hasMatch()) {
        TDateTime d = 0;
        if (!TryEncodeDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt(), d))
            return 0;
        if (!m.captured(4).isEmpty())
            d += (m.captured(4).toInt() * 3600.0 + m.captured(5).toInt() * 60.0 + m.captured(6).toInt()) / SecsPerDay;
        return d;
    }
    bool ok = false;
    const double serial = text.toDouble(&ok);
    return ok ? serial : 0;
}

TDateTime ReadDate(const QVariant& value)
{
    return std::floor(ReadDateTime(value));
}

TDateTime ReadTime(const QVariant& value)
{
    const TDateTime v = ReadDateTime(value);
    return v - std::floor(v);
}

bool ReadBool(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
        case QMetaType::Bool:
            return value.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return value.toDouble() != 0;
        default:
            break;
    }
    const QString text = value.toString().trimmed().toUpper();
    if (text == QLatin1String("Y") || text == QLatin1String("J") || text == QLatin1String("T") ||
        text == QLatin1String("TRUE") || text == QLatin1String("YES") || text == QLatin1String("JA"))
        return true;
    bool ok = false;
    const double number = text.toDouble(&ok);
    return ok && number != 0;
}

int ReadInt(const QVariant& value, int fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    if (value.typeId() == QMetaType::Double)
        return static_cast<int>(value.toDouble());
    bool ok = false;
    const int i = value.toInt(&ok);
    if (ok)
        return i;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<int>(d) : fallback;
}

double ReadFloat(const QVariant& value, double fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok)
        return d;
    // An old row may hold a German decimal comma.
    const double g = value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok ? g : fallback;
}

QString ReadString(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

// ---- schema information --------------------------------------------------------

namespace {

QMutex& CacheMutex()
{
    static QMutex m;
    return m;
}

QHash<QString, QList<TColumnInfo>>& ColumnCache()
{
    static QHash<QString, QList<TColumnInfo>> cache;
    return cache;
}

// The statement text of a row write and the columns of its fields in their
// order, kept per connection, table and field names (forgotten with the columns).
struct TRowWrite {
    QString Text;
    QList<TColumnInfo> Columns;
    QStringList Marks;
};

QHash<QString, TRowWrite>& RowWrites()
{
    static QHash<QString, TRowWrite> writes;
    return writes;
}

QString CacheKey(const QSqlDatabase& db, const QString& table)
{
    return db.connectionName() + QLatin1Char('\x1f') + db.databaseName() + QLatin1Char('\x1f') + table.toLower();
}

// ---- statements kept prepared ------------------------------------------------------

// A prepared statement and the parameter names it uses (lower case, with colon).
// With the field names of its last result, which the next query of the text
// keeps when its result has the same.
struct TPrepared {
    std::unique_ptr<QSqlQuery> Stmt;
    QStringList Params;
    QStringList Names;
    QHash<QString, int> Exact, Folded;
};

// Statements a query has finished with, kept per connection and text for the next
// query of the same text: SQLite parses and plans a text once per connection.
// A statement is used by one query at a time and only on its connection's thread;
// it is dropped with its connection's column information (ForgetColumns, called
// when a connection opens, closes or changes its schema).
class TStatementPool {
public:
    // A statement of this text for this connection, or none.
    TPrepared Take(const QSqlDatabase& db, const QString& text)
    {
        const QString key = KeyOf(db) + text;
        TPrepared found;
        {
            QMutexLocker lock(&FLock);
            auto it = FStmts.find(key);
            if (it == FStmts.end() || it->second.empty())
                return {};
            found = std::move(it->second.back());
            it->second.pop_back();
            if (it->second.empty())
                FStmts.erase(it);
            --FCount;
        }
        // A statement whose connection was closed meanwhile is finalized: it is dropped.
        if (found.Stmt->driver() != db.driver() || !db.isOpen() || !IsLive(*found.Stmt))
            return {};
        return found;
    }

    // Back after use; dropped when the pool is full.
    void Give(const QSqlDatabase& db, const QString& text, TPrepared aPrepared)
    {
        // A statement of a closed connection is finalized and stays out.
        if (!aPrepared.Stmt || !db.isValid() || !db.isOpen())
            return;
        aPrepared.Stmt->finish();
        QMutexLocker lock(&FLock);
        auto& list = FStmts[KeyOf(db) + text];
        if (FCount >= kMaxStatements || list.size() >= kMaxPerText)
            return;  // the statement is finalized on return, on this thread
        list.push_back(std::move(aPrepared));
        ++FCount;
    }

    // Drops the statements of a connection (finalized on the calling thread,
    // which owns the connection).
    void Forget(const QSqlDatabase& db)
    {
        const QString prefix = db.connectionName() + QLatin1Char('\x1f');
        std::vector<TPrepared> dropped;
        {
            QMutexLocker lock(&FLock);
            for (auto it = FStmts.begin(); it != FStmts.end();) {
                if (it->first.startsWith(prefix)) {
                    FCount -= static_cast<qsizetype>(it->second.size());
                    for (auto& p : it->second)
                        dropped.push_back(std::move(p));
                    it = FStmts.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    qsizetype Count()
    {
        QMutexLocker lock(&FLock);
        return FCount;
    }

private:
    static constexpr qsizetype kMaxStatements = 256;
    static constexpr size_t kMaxPerText = 4;

    static QString KeyOf(const QSqlDatabase& db)
    {
        return db.connectionName() + QLatin1Char('\x1f') + db.databaseName() + QLatin1Char('\x1f');
    }

    // The SQLite statement beneath is still there (closing a connection finalizes them).
    static bool IsLive(const QSqlQuery& q)
    {
        if (!q.result())
            return false;
        const QVariant h = q.result()->handle();
        return h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0 &&
               *static_cast<void* const*>(h.constData()) != nullptr;
    }

    QMutex FLock;
    std::unordered_map<QString, std::vector<TPrepared>> FStmts;
    qsizetype FCount = 0;
};

TStatementPool& Statements()
{
    // Never destroyed: a query may end after the static objects of the program.
    static TStatementPool* const pool = new TStatementPool;
    return *pool;
}

EDatabaseError ErrorOf(const QString& what, const QSqlError& error)
{
    return EDatabaseError(what + QStringLiteral(": ") + error.text());
}

QString QuoteIdent(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

}  // namespace

QStringList TableNames(const QSqlDatabase& db)
{
    QStringList names;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                               "AND name NOT LIKE 'sqlite_%'")))
        throw ErrorOf(QStringLiteral("Tabellen lesen"), q.lastError());
    while (q.next())
        names << q.value(0).toString();
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool TableExists(const QSqlDatabase& db, const QString& table)
{
    return TableNames(db).contains(table, Qt::CaseInsensitive);
}

QList<TColumnInfo> TableColumns(const QSqlDatabase& db, const QString& table)
{
    const QString key = CacheKey(db, table);
    {
        QMutexLocker lock(&CacheMutex());
        auto it = ColumnCache().constFind(key);
        if (it != ColumnCache().constEnd())
            return *it;
    }
    QList<TColumnInfo> columns;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteIdent(table))))
        throw ErrorOf(QStringLiteral("Spalten lesen"), q.lastError());
    static const QRegularExpression lengthRe(QStringLiteral(R"(CHAR\s*\(\s*(\d+)\s*\))"));
    while (q.next()) {
        TColumnInfo c;
        c.Name = q.value(1).toString();
        c.Type = q.value(2).toString().trimmed().toUpper();
        const auto m = lengthRe.match(c.Type);
        if (m.hasMatch())
            c.Length = m.captured(1).toInt();
        columns << c;
    }
    if (!columns.isEmpty()) {
        QMutexLocker lock(&CacheMutex());
        ColumnCache().insert(key, columns);
    }
    return columns;
}

QStringList FieldNames(const QSqlDatabase& db, const QString& table)
{
    QStringList names;
    for (const auto& c : TableColumns(db, table))
        names << c.Name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

bool FieldExists(const QSqlDatabase& db, const QString& table, const QString& field)
{
    return FieldNames(db, table).contains(field, Qt::CaseInsensitive);
}

void ForgetColumns(const QSqlDatabase& db)
{
    Statements().Forget(db);
    const QString prefix = db.connectionName() + QLatin1Char('\x1f');
    QMutexLocker lock(&CacheMutex());
    for (auto it = ColumnCache().begin(); it != ColumnCache().end();) {
        if (it.key().startsWith(prefix))
            it = ColumnCache().erase(it);
        else
            ++it;
    }
    for (auto it = RowWrites().begin(); it != RowWrites().end();) {
        if (it.key().startsWith(prefix))
            it = RowWrites().erase(it);
        else
            ++it;
    }
}

namespace {

enum class TKind { Other, Date, Time, DateTime, Bool, Text };

// Asked for every value written: the first letter tells which prefixes can match.
TKind KindOf(const QString& type)
{
    const char16_t first = type.isEmpty() ? 0 : type.front().unicode();
    if (first == u'D') {
        if (type.startsWith(QLatin1String("DATETIME")))
            return TKind::DateTime;
        if (type.startsWith(QLatin1String("DATE")))
            return TKind::Date;
    } else if (first == u'T') {
        if (type.startsWith(QLatin1String("TIMESTAMP")))
            return TKind::DateTime;
        if (type.startsWith(QLatin1String("TIME")))
            return TKind::Time;
    } else if (first == u'B') {
        if (type.startsWith(QLatin1String("BOOL")))
            return TKind::Bool;
    }
    for (qsizetype i = type.indexOf(u'C'); i >= 0 && i + 4 <= type.size(); i = type.indexOf(u'C', i + 1))
        if (QStringView(type).sliced(i, 4) == QLatin1String("CHAR"))
            return TKind::Text;
    return TKind::Other;
}

bool IsNumber(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace {

// Text already in the stored form of a date, time or date-time column (a valid
// day, a time of day below 24:00:00): writing it again would give the same text.
bool IsStoredForm(TKind kind, const QString& text)
{
    const qsizetype n = text.size();
    qsizetype timeAt = -1;
    if (kind == TKind::Date || kind == TKind::DateTime) {
        if (n != (kind == TKind::Date ? 10 : 19) || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
            return false;
        const int y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
        TDateTime date = 0;
        if (y < 1 || m < 0 || d < 0 || !TryEncodeDate(y, m, d, date))
            return false;
        if (kind == TKind::DateTime) {
            if (text.at(10) != QLatin1Char(' '))
                return false;
            timeAt = 11;
        }
    } else {
        if (n != 8)
            return false;
        timeAt = 0;
    }
    if (timeAt < 0)
        return true;
    if (text.at(timeAt + 2) != QLatin1Char(':') || text.at(timeAt + 5) != QLatin1Char(':'))
        return false;
    const int h = Digits(text, timeAt, 2), mi = Digits(text, timeAt + 3, 2), sec = Digits(text, timeAt + 6, 2);
    return h >= 0 && mi >= 0 && sec >= 0 && h < 24 && mi < 60 && sec < 60;
}

}  // namespace

QVariant ToColumnValue(const TColumnInfo& column, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return value;
    switch (KindOf(column.Type)) {
        case TKind::Date:
        case TKind::DateTime:
        case TKind::Time: {
            const bool text = value.typeId() == QMetaType::QString;
            if (text && IsStoredForm(KindOf(column.Type), value.toString()))
                return value;
            if (text && value.toString().trimmed().isEmpty())
                return QVariant(QMetaType(QMetaType::QString));
            TDateTime v = 0;
            if (text) {
                if (!TryIsoToDateTime(value.toString(), v)) {
                    v = ReadDateTime(value);
                    if (v == 0)
                        return value;  // not a date: kept as given
                }
            } else if (IsNumber(value) || value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QTime ||
                       value.typeId() == QMetaType::QDateTime) {
                v = ReadDateTime(value);
            } else {
                return value;
            }
            const TKind kind = KindOf(column.Type);
            if (kind == TKind::Date)
                return DateToIso(v);
            if (kind == TKind::Time)
                return TimeToIso(v);
            return DateTimeToIso(v);
        }
        case TKind::Bool:
            return BoolValue(ReadBool(value));
        case TKind::Text:
        case TKind::Other:
            break;
    }
    return value;
}

// ---- connections ---------------------------------------------------------------

QSqlDatabase SqliteConnection(const QString& connectionName)
{
    return QSqlDatabase::contains(connectionName)
               ? QSqlDatabase::database(connectionName, false)
               : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
}

namespace {

// SQLite would create a missing file with the umask's mode, as a rule readable by everyone.
// A file that cannot be made here is left to SQLite, which then reports why.
void CreateOwnerOnly(const QString& fileName)
{
    if (fileName.isEmpty() || fileName.startsWith(QLatin1Char(':')) || fileName.startsWith(QLatin1String("file:")) ||
        QFileInfo::exists(fileName))
        return;
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
        return;
    file.close();
    QFile::setPermissions(fileName, ownerOnly);
}

}  // namespace

QSqlDatabase OpenSqlite(const QString& connectionName, const QString& fileName)
{
    QSqlDatabase db = SqliteConnection(connectionName);
    if (db.isOpen())
        db.close();
    ForgetColumns(db);
    CreateOwnerOnly(fileName);
    db.setConnectOptions(QString());  // a plain name, read and written
    db.setDatabaseName(fileName);
    if (!db.open())
        throw ErrorOf(fileName, db.lastError());
    return db;
}

QSqlDatabase OpenSqliteUnchanged(const QString& connectionName, const QString& fileName)
{
    QSqlDatabase db = SqliteConnection(connectionName);
    if (db.isOpen())
        db.close();
    ForgetColumns(db);
    QUrl url = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
    url.setQuery(QStringLiteral("immutable=1"));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    if (!db.open())
        throw ErrorOf(fileName, db.lastError());
    return db;
}

QSqlDatabase OpenWorkerConnection(const QString& fileName, const QString& connectionName)
{
    QSqlDatabase db = OpenSqlite(connectionName, fileName);
    ExecSQL(db, QStringLiteral("PRAGMA query_only = 1"));
    return db;
}

QString SqliteHeaderProblem(const QString& fileName, const QString& aNoDatabase)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        return aNoDatabase;
    return {};
}

namespace {

// The first answer of a checking pragma: empty for "ok", else what it found.
QString PragmaCheckProblem(const QSqlDatabase& db, const QString& aPragma)
{
    TQuery qry(db);
    qry.Add(aPragma);
    qry.Open();
    const QString check = qry.Eof() ? QString() : qry.Field(0).toString();
    qry.Close();
    if (check == QLatin1String("ok"))
        return {};
    return check.isEmpty() ? QStringLiteral("Prüfung fehlgeschlagen") : check;
}

}  // namespace

QString IntegrityCheckProblem(const QSqlDatabase& db)
{
    return PragmaCheckProblem(db, QStringLiteral("PRAGMA integrity_check(1)"));
}

QString QuickCheckProblem(const QSqlDatabase& db)
{
    return PragmaCheckProblem(db, QStringLiteral("PRAGMA quick_check"));
}

qsizetype KeptStatementCount()
{
    return Statements().Count();
}

void CloseConnection(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        ForgetColumns(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

sqlite3* SqliteOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant h = db.driver()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(h.constData());
    return nullptr;
}

sqlite3* HandleOf(const QSqlDatabase& db)
{
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank"));
    sqlite3* handle = SqliteOf(db);
    if (!handle)
        throw EDatabaseError(QStringLiteral("Keine SQLite-Verbindung: ") + db.driverName());
    return handle;
}

// ---- queries -------------------------------------------------------------------

TQuery::TQuery(QSqlDatabase db) : FDb(std::move(db)) {}

TQuery::~TQuery()
{
    if (FStmt)
        Statements().Give(
            FDb, FStmtText,
            {std::move(FStmt), std::move(FStmtParams), std::move(FNames), std::move(FExact), std::move(FFolded)});
}

void TQuery::Clear()
{
    Close();
    SQL.clear();
    FParams.clear();
    FNextParam = 0;
}

TQuery& TQuery::Add(const QString& line)
{
    SQL << line;
    return *this;
}

void TQuery::ParamByName(const QString& name, const QVariant& value)
{
    // The stored names carry the colon; a name given without it is compared
    // after it, without making the key.
    const bool colon = name.startsWith(QLatin1Char(':'));
    const auto same = [&](const QString& key, Qt::CaseSensitivity cs) {
        if (colon)
            return key.size() == name.size() && key.compare(name, cs) == 0;
        return key.size() == name.size() + 1 && QStringView(key).sliced(1).compare(name, cs) == 0;
    };
    const auto set = [&](qsizetype i) {
        FParams[i].second = value;
        FNextParam = i + 1;
    };
    // A loop binds the same spellings in the same order run after run: the
    // parameter after the last one bound is tried first, then the others
    // without folding case, then with.
    if (FNextParam < FParams.size() && same(FParams.at(FNextParam).first, Qt::CaseSensitive))
        return set(FNextParam);
    for (qsizetype i = 0; i < FParams.size(); ++i)
        if (same(FParams.at(i).first, Qt::CaseSensitive))
            return set(i);
    for (qsizetype i = 0; i < FParams.size(); ++i)
        if (same(FParams.at(i).first, Qt::CaseInsensitive))
            return set(i);
    FParams.append({colon ? name : QLatin1Char(':') + name, value});
    FNextParam = FParams.size();
}

void TQuery::Close()
{
    if (FForward && FStmt)
        FStmt->finish();
    FForward = false;
    FActive = false;
    FRows.clear();
    FNames.clear();
    FExact.clear();
    FFolded.clear();
    FPos = 0;
}

namespace {

// The named parameters a statement uses (":name" not followed by a letter,
// digit or underscore), lower case.
QStringList ParameterNames(const QString& text)
{
    QStringList names;
    const auto isName = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char(':'))
            continue;
        qsizetype end = i + 1;
        while (end < text.size() && text.at(end).unicode() < 128 && isName(text.at(end)))
            ++end;
        if (end > i + 1) {
            const QString name = text.mid(i, end - i).toLower();
            if (!names.contains(name))
                names << name;
        }
        i = end - 1;
    }
    return names;
}

// The SQLite statement beneath a prepared Qt statement; null when there is none
// (another driver, or finalized because its connection closed).
sqlite3_stmt* SqliteStatementOf(const QSqlQuery& q)
{
    const QSqlResult* r = q.result();
    if (!r)
        return nullptr;
    const QVariant h = r->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// Binds a value as the Qt driver binds it; false for a type it converts in a way
// of its own (left to the driver).
bool BindAsDriver(sqlite3_stmt* stmt, int i, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, i);
    } else {
        switch (value.typeId()) {
            case QMetaType::QString: {
                const QString* s = static_cast<const QString*>(value.constData());
                // The text lives in the query's parameters until the bindings are
                // cleared; its characters as they stand, as the driver passes them.
                rc = s->isNull() ? sqlite3_bind_null(stmt, i)
                                 : sqlite3_bind_text16(stmt, i, s->unicode(),
                                                       static_cast<int>(s->size() * sizeof(QChar)), SQLITE_STATIC);
                break;
            }
            case QMetaType::Int:
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, i, value.toInt());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(stmt, i, value.toDouble());
                break;
            case QMetaType::UInt:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(stmt, i, value.toLongLong());
                break;
            default:
                return false;
        }
    }
    return rc == SQLITE_OK;
}

bool IsAscii(const char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}

// A field of the current row as the Qt driver gives it.
QVariant DriverValue(sqlite3_stmt* stmt, int col)
{
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, col)),
                              sqlite3_column_bytes(stmt, col));
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(stmt, col)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, col));
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        default:
            break;
    }
    // Plain ASCII reads alike in either encoding; anything else goes through
    // SQLite's conversion to UTF-16, as in the driver.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    const int n = sqlite3_column_bytes(stmt, col);
    if (p && IsAscii(p, n))
        return n == 0 ? QString(QLatin1String("")) : QString::fromLatin1(p, n);
    const auto* w = static_cast<const QChar*>(sqlite3_column_text16(stmt, col));
    return QString(w, sqlite3_column_bytes16(stmt, col) / static_cast<int>(sizeof(QChar)));
}

}  // namespace

bool TQuery::BindAll(sqlite3_stmt* stmt) const
{
    const int n = sqlite3_bind_parameter_count(stmt);
    const qsizetype given = FParams.size();
    for (int i = 1; i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(stmt, i);
        if (!name)
            return false;
        // Parameters are mostly given in the order the statement uses them.
        const QLatin1String wanted(name);
        bool bound = false;
        for (qsizetype k = 0; k < given && !bound; ++k) {
            const auto& p = FParams.at((i - 1 + k) % given);
            if (p.first == wanted) {
                if (!BindAsDriver(stmt, i, p.second))
                    return false;
                bound = true;
            }
        }
        if (!bound)
            return false;
    }
    return true;
}

void TQuery::SetFieldNames(QStringList aNames, QStringList& aKept, QHash<QString, int>& aExact,
                           QHash<QString, int>& aFolded)
{
    // The maps of the last run's names serve as long as the names stay.
    if (aNames == aKept) {
        FNames = std::move(aKept);
        FExact = std::move(aExact);
        FFolded = std::move(aFolded);
        return;
    }
    FNames = std::move(aNames);
    for (int i = 0; i < FNames.size(); ++i) {
        const QString& name = FNames.at(i);
        const QString folded = name.toLower();
        if (!FFolded.contains(folded)) {
            FFolded.insert(folded, i);
            FExact.insert(name, i);
        }
    }
}

bool TQuery::RunRead(QSqlQuery& q, QStringList& aKept, QHash<QString, int>& aExact, QHash<QString, int>& aFolded)
{
    // As RunWrite: a query the driver would run alike, read straight from the
    // statement beneath; the driver takes over for anything else.
    sqlite3_stmt* stmt = SqliteStatementOf(q);
    if (!stmt || sqlite3_column_count(stmt) == 0)
        return false;
    sqlite3_reset(stmt);
    int rc = BindAll(stmt) ? sqlite3_step(stmt) : SQLITE_MISUSE;
    // The columns as they are after the first step: SQLite prepares a statement
    // anew there when the schema changed since it was kept.
    const int n = sqlite3_column_count(stmt);
    QStringList names;
    names.reserve(n);
    for (int i = 0; i < n && (rc == SQLITE_ROW || rc == SQLITE_DONE); ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        if (name && !std::strchr(name, '.'))
            names << QString::fromUtf8(name).remove(QLatin1Char('"'));
        else
            rc = SQLITE_MISUSE;  // a name the driver might shorten: left to it
    }
    QList<QList<QVariant>> rows;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        QList<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << DriverValue(stmt, i);
        rows << std::move(row);
    }
    sqlite3_reset(stmt);  // no read lock until the next run
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE || n == 0)
        return false;
    sqlite3* db = sqlite3_db_handle(stmt);
    FRowsAffected = sqlite3_changes(db);
    const qint64 id = sqlite3_last_insert_rowid(db);
    FLastInsertId = id != 0 ? QVariant(id) : QVariant();
    SetFieldNames(std::move(names), aKept, aExact, aFolded);
    FRows = std::move(rows);
    FActive = true;
    FPos = 0;
    return true;
}

bool TQuery::RunWrite(QSqlQuery& q)
{
    // Only a statement that gives no rows, with a value for each of its
    // parameters under the name it is written with and of a type bound here.
    // Everything else, and every failure, is left to the driver, which runs the
    // statement again and reports the cause as it always does.
    sqlite3_stmt* stmt = SqliteStatementOf(q);
    if (!stmt || sqlite3_column_count(stmt) != 0)
        return false;
    sqlite3_reset(stmt);
    const bool ok = BindAll(stmt);
    const int rc = ok ? sqlite3_step(stmt) : SQLITE_MISUSE;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (!ok || rc != SQLITE_DONE)
        return false;
    sqlite3* db = sqlite3_db_handle(stmt);
    FRowsAffected = sqlite3_changes(db);
    const qint64 id = sqlite3_last_insert_rowid(db);
    FLastInsertId = id != 0 ? QVariant(id) : QVariant();
    return true;
}

void TQuery::Run(bool select, bool forward)
{
    // The field names of the last run, kept when this run's result has the same.
    QStringList namen = std::move(FNames);
    QHash<QString, int> exact = std::move(FExact);
    QHash<QString, int> gefaltet = std::move(FFolded);
    Close();
    if (!FDb.isOpen())
        throw EDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank"));
    const QString text = Text();
    // The statement of the last run is used again for the same text when every
    // parameter it uses has a value now; a statement that stopped working (its
    // connection was closed and opened again) is prepared anew.
    bool reuse = FStmt && FStmtText == text;
    if (!reuse) {
        // The last text's statement goes back for another query; one of this
        // text that another query finished with is taken.
        if (FStmt)
            Statements().Give(
                FDb, FStmtText,
                {std::move(FStmt), std::move(FStmtParams), std::move(namen), std::move(exact), std::move(gefaltet)});
        FStmtText.clear();
        namen.clear();
        exact.clear();
        gefaltet.clear();
        TPrepared kept = Statements().Take(FDb, text);
        if (kept.Stmt) {
            FStmt = std::move(kept.Stmt);
            FStmtParams = std::move(kept.Params);
            FStmtText = text;
            namen = std::move(kept.Names);
            exact = std::move(kept.Exact);
            gefaltet = std::move(kept.Folded);
            reuse = true;
        }
    }
    for (;;) {
        if (!reuse) {
            FStmt = std::make_unique<QSqlQuery>(FDb);
            FStmt->setForwardOnly(true);
            if (!FStmt->prepare(text)) {
                const QSqlError error = FStmt->lastError();
                FStmt.reset();
                FStmtText.clear();
                throw ErrorOf(text, error);
            }
            FStmtText = text;
            FStmtParams = ParameterNames(text);
        }
        QSqlQuery& q = *FStmt;
        // A write runs straight on the statement beneath, without the driver's
        // work per run (its result set, its copy of the bound values).
        if (!select && RunWrite(q)) {
            FPos = 0;
            return;
        }
        if (select && !forward && RunRead(q, namen, exact, gefaltet))
            return;
        // Bind only the names the statement uses; SQLite refuses unknown ones.
        int bound = 0;
        for (const auto& p : FParams) {
            if (FStmtParams.contains(p.first) || FStmtParams.contains(p.first.toLower())) {
                q.bindValue(p.first, p.second);
                ++bound;
            }
        }
        if (reuse && bound < FStmtParams.size()) {
            reuse = false;  // an unbound parameter fails as on a new statement
            continue;
        }
        if (q.exec())
            break;
        if (reuse) {
            reuse = false;
            continue;
        }
        const QSqlError error = q.lastError();
        FStmt.reset();
        FStmtText.clear();
        throw ErrorOf(text, error);
    }
    QSqlQuery& q = *FStmt;
    FRowsAffected = q.numRowsAffected();
    FLastInsertId = q.lastInsertId();
    if (select || q.isSelect()) {
        const QSqlRecord header = q.record();
        const int n = header.count();
        QStringList names;
        names.reserve(n);
        for (int i = 0; i < n; ++i)
            names << header.fieldName(i);
        SetFieldNames(std::move(names), namen, exact, gefaltet);
        if (forward) {
            FForward = true;
            FActive = true;
            FPos = 0;
            FetchForward();
            return;
        }
        while (q.next()) {
            QList<QVariant> row;
            row.reserve(n);
            for (int i = 0; i < n; ++i)
                row << q.value(i);
            FRows << row;
        }
        FActive = true;
    }
    q.finish();  // the statement keeps no read lock until its next run
    FPos = 0;
}

void TQuery::FetchForward()
{
    if (!FStmt)
        return;
    if (!FStmt->next()) {
        FRows.clear();
        FStmt->finish();  // no read lock past the last row
        return;
    }
    const int n = static_cast<int>(FNames.size());
    if (FRows.isEmpty())
        FRows.append(QList<QVariant>(n));
    QList<QVariant>& row = FRows.first();
    for (int i = 0; i < n; ++i)
        row[i] = FStmt->value(i);
}

void TQuery::Open()
{
    Run(true);
}

void TQuery::OpenForward()
{
    Run(true, true);
}

void TQuery::ExecSQL()
{
    Run(false);
}

QStringList TQuery::FieldNames() const
{
    return FNames;
}

int TQuery::IndexOf(const QString& name) const
{
    const auto exact = FExact.constFind(name);
    if (exact != FExact.constEnd())
        return *exact;
    // Remembered under this spelling, found or not, until the fields change.
    const int i = FFolded.value(name.toLower(), -1);
    FExact.insert(name, i);
    return i;
}

bool TQuery::HasField(const QString& name) const
{
    return IndexOf(name) >= 0;
}

QVariant TQuery::Field(const QString& name) const
{
    const int i = IndexOf(name);
    if (i >= 0)
        return Field(i);
    throw EDatabaseError(QStringLiteral("Feld '%1' nicht gefunden").arg(name));
}

QVariant TQuery::Field(int index) const
{
    if (FPos < 0 || FPos >= FRows.size() || index < 0 || index >= FRows[FPos].size())
        return QVariant();
    return FRows[FPos][index];
}

void ExecSQL(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw ErrorOf(sql, q.lastError());
}

// ---- writing rows --------------------------------------------------------------

namespace {

const TColumnInfo& ColumnOf(const QList<TColumnInfo>& columns, const QString& table, const QString& field)
{
    for (const auto& c : columns)
        if (c.Name.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    throw EDatabaseError(QStringLiteral("Feld '%1' fehlt in Tabelle %2").arg(field, table));
}

QList<TColumnInfo> ColumnsOrThrow(const QSqlDatabase& db, const QString& table)
{
    const auto columns = TableColumns(db, table);
    if (columns.isEmpty())
        throw EDatabaseError(QStringLiteral("Tabelle %1 nicht gefunden").arg(table));
    return columns;
}

QString KeyCondition(const QList<TColumnInfo>& columns, const QString& table, const TFieldValues& keys, int& n,
                     QList<QVariant>& binds)
{
    QStringList parts;
    for (const auto& k : keys) {
        const auto& c = ColumnOf(columns, table, k.first);
        const QVariant v = ToColumnValue(c, k.second);
        if (v.isNull()) {
            parts << QStringLiteral("%1 IS NULL").arg(QuoteIdent(c.Name));
        } else {
            parts << QStringLiteral("%1 = :k%2").arg(QuoteIdent(c.Name)).arg(n++);
            binds << v;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

}  // namespace

namespace {

// The kept write of that key, or one made by make and kept (when it does not throw).
TRowWrite RowWrite(const QString& key, const std::function<TRowWrite()>& make)
{
    {
        QMutexLocker lock(&CacheMutex());
        const auto it = RowWrites().constFind(key);
        if (it != RowWrites().constEnd())
            return *it;
    }
    TRowWrite w = make();
    QMutexLocker lock(&CacheMutex());
    RowWrites().insert(key, w);
    return w;
}

}  // namespace

void InsertRow(const QSqlDatabase& db, const QString& table, const TFieldValues& values)
{
    QString key = CacheKey(db, table) + QStringLiteral("\x1fINSERT");
    for (const auto& v : values)
        key += QLatin1Char('\x1f') + v.first;
    const TRowWrite w = RowWrite(key, [&] {
        const auto columns = ColumnsOrThrow(db, table);
        TRowWrite made;
        QStringList names;
        for (int i = 0; i < values.size(); ++i) {
            const auto& c = ColumnOf(columns, table, values[i].first);
            made.Columns << c;
            names << QuoteIdent(c.Name);
            made.Marks << QStringLiteral(":v%1").arg(i);
        }
        made.Text = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(QuoteIdent(table), names.join(QLatin1Char(',')), made.Marks.join(QLatin1Char(',')));
        return made;
    });
    TQuery q(db);
    q.Add(w.Text);
    for (int i = 0; i < values.size(); ++i)
        q.ParamByName(w.Marks.at(i), ToColumnValue(w.Columns.at(i), values[i].second));
    q.ExecSQL();
}

TInsertQuery::TInsertQuery(const QSqlDatabase& db, const QString& table, const QStringList& fields)
    : FQuery(std::make_unique<TQuery>(db))
{
    const auto columns = ColumnsOrThrow(db, table);
    QStringList names, marks;
    for (int i = 0; i < fields.size(); ++i) {
        const auto& c = ColumnOf(columns, table, fields[i]);
        FColumns << c;
        names << QuoteIdent(c.Name);
        marks << QStringLiteral(":v%1").arg(i);
    }
    FMarks = marks;
    FQuery->Add(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(QuoteIdent(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
}

TInsertQuery::~TInsertQuery() = default;

void TInsertQuery::Insert(const QList<QVariant>& values)
{
    if (values.size() != FColumns.size())
        throw EDatabaseError(QStringLiteral("%1 Werte für %2 Felder").arg(values.size()).arg(FColumns.size()));
    for (int i = 0; i < values.size(); ++i)
        FQuery->ParamByName(FMarks.at(i), ToColumnValue(FColumns[i], values[i]));
    FQuery->ExecSQL();
}

int UpdateRows(const QSqlDatabase& db, const QString& table, const TFieldValues& values, const TFieldValues& keys)
{
    if (values.isEmpty())
        return 0;
    // Keys that are no nulls and no empty texts (which a date column would
    // match as null) always give the same statement: it is kept.
    bool plain = !keys.isEmpty();
    for (const auto& k : keys)
        plain = plain && !k.second.isNull() &&
                !(k.second.typeId() == QMetaType::QString && k.second.toString().trimmed().isEmpty());
    if (plain) {
        QString key = CacheKey(db, table) + QStringLiteral("\x1fUPDATE");
        for (const auto& v : values)
            key += QLatin1Char('\x1f') + v.first;
        key += QStringLiteral("\x1fWHERE");
        for (const auto& k : keys)
            key += QLatin1Char('\x1f') + k.first;
        const TRowWrite w = RowWrite(key, [&] {
            const auto columns = ColumnsOrThrow(db, table);
            TRowWrite made;
            QStringList sets, where;
            for (int i = 0; i < values.size(); ++i) {
                const auto& c = ColumnOf(columns, table, values[i].first);
                made.Columns << c;
                made.Marks << QStringLiteral(":v%1").arg(i);
                sets << QStringLiteral("%1 = %2").arg(QuoteIdent(c.Name), made.Marks.last());
            }
            for (int i = 0; i < keys.size(); ++i) {
                const auto& c = ColumnOf(columns, table, keys[i].first);
                made.Columns << c;
                made.Marks << QStringLiteral(":k%1").arg(i);
                where << QStringLiteral("%1 = %2").arg(QuoteIdent(c.Name), made.Marks.last());
            }
            made.Text = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(QuoteIdent(table), sets.join(QLatin1Char(',')), where.join(QStringLiteral(" AND ")));
            return made;
        });
        TQuery q(db);
        q.Add(w.Text);
        for (int i = 0; i < values.size(); ++i)
            q.ParamByName(w.Marks.at(i), ToColumnValue(w.Columns.at(i), values[i].second));
        for (int i = 0; i < keys.size(); ++i) {
            const int at = static_cast<int>(values.size()) + i;
            q.ParamByName(w.Marks.at(at), ToColumnValue(w.Columns.at(at), keys[i].second));
        }
        q.ExecSQL();
        return q.RowsAffected();
    }
    const auto columns = ColumnsOrThrow(db, table);
    QStringList sets;
    QList<QPair<QString, QVariant>> binds;
    for (int i = 0; i < values.size(); ++i) {
        const auto& c = ColumnOf(columns, table, values[i].first);
        sets << QStringLiteral("%1 = :v%2").arg(QuoteIdent(c.Name)).arg(i);
        binds.append({QStringLiteral(":v%1").arg(i), ToColumnValue(c, values[i].second)});
    }
    int n = 0;
    QList<QVariant> keyBinds;
    const QString where = KeyCondition(columns, table, keys, n, keyBinds);
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(QuoteIdent(table), sets.join(QLatin1Char(',')));
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    TQuery q(db);
    q.Add(sql);
    for (const auto& b : binds)
        q.ParamByName(b.first, b.second);
    for (int i = 0; i < keyBinds.size(); ++i)
        q.ParamByName(QStringLiteral(":k%1").arg(i), keyBinds[i]);
    q.ExecSQL();
    return q.RowsAffected();
}

bool UpsertRow(const QSqlDatabase& db, const QString& table, const TFieldValues& keys, const TFieldValues& values)
{
    const auto columns = ColumnsOrThrow(db, table);
    int n = 0;
    QList<QVariant> keyBinds;
    const QString where = KeyCondition(columns, table, keys, n, keyBinds);
    // The keyed row's update tells by its count whether there is one: a row
    // is inserted only when none was changed (without values, a count tells).
    bool exists = false;
    if (!where.isEmpty() && !values.isEmpty()) {
        exists = UpdateRows(db, table, values, keys) > 0;
        if (exists)
            return false;
    } else {
        TQuery q(db);
        q.Add(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QuoteIdent(table), where));
        for (int i = 0; i < keyBinds.size(); ++i)
            q.ParamByName(QStringLiteral(":k%1").arg(i), keyBinds[i]);
        q.Open();
        if (q.Eof())
            throw EDatabaseError(q.Text() + QStringLiteral(": keine Zeile"));
        exists = q.Field(0).toInt() > 0;
    }
    if (exists) {
        UpdateRows(db, table, values, keys);
        return false;
    }
    TFieldValues all = keys;
    for (const auto& v : values) {
        bool isKey = false;
        for (const auto& k : keys)
            isKey = isKey || k.first.compare(v.first, Qt::CaseInsensitive) == 0;
        if (!isKey)
            all << v;
    }
    InsertRow(db, table, all);
    return true;
}

TUpsertQuery::TUpsertQuery(const QSqlDatabase& db, const QString& table, const QStringList& keyFields,
                           const QStringList& valueFields)
    : FDb(db), FTable(table), FKeyFields(keyFields), FValueFields(valueFields)
{
    const auto columns = ColumnsOrThrow(db, table);
    QStringList where, sets, names, marks;
    for (int i = 0; i < keyFields.size(); ++i) {
        const auto& c = ColumnOf(columns, table, keyFields[i]);
        FKeyColumns << c;
        FKeyMarks << QStringLiteral(":k%1").arg(i);
        where << QuoteIdent(c.Name) + QStringLiteral(" = ") + FKeyMarks.last();
        names << QuoteIdent(c.Name);
        marks << FKeyMarks.last();
    }
    for (int i = 0; i < valueFields.size(); ++i) {
        const auto& c = ColumnOf(columns, table, valueFields[i]);
        FValueColumns << c;
        FValueMarks << QStringLiteral(":v%1").arg(i);
        sets << QuoteIdent(c.Name) + QStringLiteral(" = ") + FValueMarks.last();
        bool isKey = false;
        for (const QString& k : keyFields)
            isKey = isKey || k.compare(valueFields[i], Qt::CaseInsensitive) == 0;
        FValueIsKey << isKey;
        if (!isKey) {
            names << QuoteIdent(c.Name);
            marks << FValueMarks.last();
        }
    }
    const QString condition = where.join(QStringLiteral(" AND "));
    FCount = std::make_unique<TQuery>(db);
    FCount->Add(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QuoteIdent(table), condition));
    FUpdate = std::make_unique<TQuery>(db);
    FUpdate->Add(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(QuoteIdent(table), sets.join(QLatin1Char(',')), condition));
    FInsert = std::make_unique<TQuery>(db);
    FInsert->Add(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(QuoteIdent(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    FInsertNew = std::make_unique<TQuery>(db);
    FInsertNew->Add(QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                        .arg(QuoteIdent(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
}

bool TUpsertQuery::UpsertNew(const QList<QVariant>& keys, const QList<QVariant>& values)
{
    if (keys.size() != FKeyColumns.size() || values.size() != FValueColumns.size())
        return Upsert(keys, values);  // refused there
    // A key the table stores otherwise than given (a date in another form, a
    // null) may match rows the deletion left: the general way.
    QList<QVariant> k;
    k.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        k << ToColumnValue(FKeyColumns[i], keys[i]);
        if (k.last().isNull() || k.last() != keys[i])
            return Upsert(keys, values);
    }
    for (int i = 0; i < k.size(); ++i)
        FInsertNew->ParamByName(FKeyMarks.at(i), k[i]);
    for (int i = 0; i < values.size(); ++i)
        if (!FValueIsKey[i])
            FInsertNew->ParamByName(FValueMarks.at(i), ToColumnValue(FValueColumns[i], values[i]));
    FInsertNew->ExecSQL();
    if (FInsertNew->RowsAffected() > 0)
        return true;
    // Left out: the key is taken (the row is updated), or another rule of the
    // table refused it (the insert there fails with its cause).
    return Upsert(keys, values);
}

TUpsertQuery::~TUpsertQuery() = default;

bool TUpsertQuery::Upsert(const QList<QVariant>& keys, const QList<QVariant>& values)
{
    if (keys.size() != FKeyColumns.size() || values.size() != FValueColumns.size())
        throw EDatabaseError(QStringLiteral("%1 und %2 Werte für %3 und %4 Felder")
                                 .arg(keys.size())
                                 .arg(values.size())
                                 .arg(FKeyColumns.size())
                                 .arg(FValueColumns.size()));
    QList<QVariant> k;
    for (int i = 0; i < keys.size(); ++i) {
        k << ToColumnValue(FKeyColumns[i], keys[i]);
        if (k.last().isNull()) {
            // IS NULL instead of "=": the general path writes that statement.
            TFieldValues kv, vv;
            for (int j = 0; j < keys.size(); ++j)
                kv.append({FKeyFields[j], keys[j]});
            for (int j = 0; j < values.size(); ++j)
                vv.append({FValueFields[j], values[j]});
            return UpsertRow(FDb, FTable, kv, vv);
        }
    }
    for (int i = 0; i < k.size(); ++i)
        FCount->ParamByName(FKeyMarks.at(i), k[i]);
    // As UpsertRow: the update first, the insert only when it changed no row.
    QList<QVariant> v;
    v.reserve(values.size());
    for (int i = 0; i < values.size(); ++i)
        v << ToColumnValue(FValueColumns[i], values[i]);
    bool exists = false;
    if (!v.isEmpty()) {
        for (int i = 0; i < k.size(); ++i)
            FUpdate->ParamByName(FKeyMarks.at(i), k[i]);
        for (int i = 0; i < v.size(); ++i)
            FUpdate->ParamByName(FValueMarks.at(i), v[i]);
        FUpdate->ExecSQL();
        exists = FUpdate->RowsAffected() > 0;
    } else {
        for (int i = 0; i < k.size(); ++i)
            FCount->ParamByName(FKeyMarks.at(i), k[i]);
        FCount->Open();
        exists = !FCount->Eof() && FCount->Field(0).toInt() > 0;
        FCount->Close();
    }
    if (exists)
        return false;
    for (int i = 0; i < k.size(); ++i)
        FInsert->ParamByName(FKeyMarks.at(i), k[i]);
    for (int i = 0; i < v.size(); ++i)
        if (!FValueIsKey[i])
            FInsert->ParamByName(FValueMarks.at(i), v[i]);
    FInsert->ExecSQL();
    return true;
}

// ---- transactions --------------------------------------------------------------

bool InTransaction(const QSqlDatabase& db)
{
    sqlite3* handle = SqliteOf(db);
    return handle && sqlite3_get_autocommit(handle) == 0;
}

TTransactionGuard::TTransactionGuard(QSqlDatabase db) : FDb(std::move(db))
{
    if (!FDb.transaction())
        throw ErrorOf(QStringLiteral("Transaktion"), FDb.lastError());
    FOpen = true;
}

TTransactionGuard::~TTransactionGuard()
{
    if (FOpen)
        FDb.rollback();
}

void TTransactionGuard::Commit()
{
    if (!FOpen)
        return;
    if (!FDb.commit())
        throw ErrorOf(QStringLiteral("Commit"), FDb.lastError());
    FOpen = false;
}

// ---- progress ------------------------------------------------------------------

namespace {
IProgressSink* gSink = nullptr;
}

IProgressSink* ProgressSink()
{
    return gSink;
}
void SetProgressSink(IProgressSink* sink)
{
    gSink = sink;
}

}  // namespace tarv::db
