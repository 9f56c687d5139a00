/*
 * Checks a SQLite database against the schema the program itself lays out. For each kind, the
 * program's own schema steps run once on an in-memory database, and the tables and columns this
 * yields are cached behind a mutex. SchemaShortfall compares an open database with that cached
 * schema and reports the first missing table, missing column or column of another type affinity.
 * OpenedSchemaProblem, when a shortfall was found, copies the file to a scratch folder, runs the
 * program's opening steps on the copy and checks it again, so a file the upgrades would complete
 * is accepted.
 */
#include "ProgramSchema.h"

#include "CommonSchema.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <exception>

namespace {

// SQLite's type affinity of a declared column type: what it makes of the
// values stored, so a spelling of the same type (VARCHAR(8), TEXT) counts alike.
QString TypeAffinity(const QString& aDeclared)
{
    // The order of the tests decides mixed spellings: "INT" is tested first, so "POINT" gives
    // INTEGER; "VARCHAR(8)" gives TEXT, an empty type gives BLOB, "DECIMAL" falls through to
    // NUMERIC.
    const QString t = aDeclared.toUpper();
    if (t.contains(QLatin1String("INT")))
        return QStringLiteral("INTEGER");
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return QStringLiteral("BLOB");
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return QStringLiteral("REAL");
    return QStringLiteral("NUMERIC");
}

struct TSchemaTable {
    QString Name;
    QList<tarv::db::TColumnInfo> Columns;
};
using TSchema = QList<TSchemaTable>;

// The tables and columns of the schema the program lays out on an empty file.
TSchema LayOutSchema(TProgramDatabase aKind)
{
    const QString connection =
        aKind == TProgramDatabase::Personal ? QStringLiteral("tarvschemapers") : QStringLiteral("tarvschemacomm");
    TSchema schema;
    // The exception is held rather than let out at once, so that the connection is closed in every
    // case before it is rethrown.
    std::exception_ptr fault;
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (!db.open())
            throw EDatabaseError(QStringLiteral("Das Schema des Programms kann nicht angelegt werden: ") +
                                 db.lastError().text());
        if (aKind == TProgramDatabase::Personal) {
            tarv::db::TQuery qry(db);
            TDataPriv::ApplySchemaSteps(db, qry);
        } else {
            tarv::db::CreateCommonSchema(db);
        }
        for (const QString& table : tarv::db::TableNames(db))
            schema.append({table, tarv::db::TableColumns(db, table)});
    } catch (...) {
        fault = std::current_exception();
    }
    tarv::db::CloseConnection(connection);
    if (fault)
        std::rethrow_exception(fault);
    return schema;
}

// Each kind is laid out at most once per process; the mutex keeps concurrent first calls from
// laying it out twice. When LayOutSchema throws, nothing is inserted and the next call tries
// again.
const TSchema& ProgramSchema(TProgramDatabase aKind)
{
    static QMutex mutex;
    static QMap<TProgramDatabase, TSchema> schemas;
    QMutexLocker lock(&mutex);
    auto it = schemas.find(aKind);
    if (it == schemas.end())
        it = schemas.insert(aKind, LayOutSchema(aKind));
    return *it;
}

// The program's opening steps on a copy of the file.
void ApplyOpeningSteps(const QSqlDatabase& db, TProgramDatabase aKind)
{
    if (aKind == TProgramDatabase::Personal) {
        tarv::db::TQuery qry(db);
        TDataPriv::ApplySchemaSteps(db, qry);
    } else {
        TDatacom::UpdateSchema(db);
    }
}

}  // namespace

QString SchemaShortfall(const QSqlDatabase& db, TProgramDatabase kind)
{
    // Tables come in the order TableNames gave them, and the first shortfall ends the check;
    // tables or columns the database has beyond the schema are never reported.
    for (const TSchemaTable& table : ProgramSchema(kind)) {
        if (!tarv::db::TableExists(db, table.Name))
            return QStringLiteral("Tabelle %1 fehlt").arg(table.Name);
        const QList<tarv::db::TColumnInfo> present = tarv::db::TableColumns(db, table.Name);
        for (const tarv::db::TColumnInfo& column : table.Columns) {
            const tarv::db::TColumnInfo* found = nullptr;
            // Column names are matched case-insensitively, as SQLite matches them.
            for (const tarv::db::TColumnInfo& p : present)
                if (p.Name.compare(column.Name, Qt::CaseInsensitive) == 0)
                    found = &p;
            if (!found)
                return QStringLiteral("Tabelle %1 ohne Spalte %2").arg(table.Name, column.Name);
            // Types are compared by affinity: a present "VARCHAR(8)" passes for a schema "TEXT",
            // but a present "TEXT" for a schema "INTEGER" yields "Spalte t.c vom Typ TEXT statt
            // INTEGER".
            if (TypeAffinity(found->Type) != TypeAffinity(column.Type))
                return QStringLiteral("Spalte %1.%2 vom Typ %3 statt %4")
                    .arg(table.Name, column.Name, found->Type.isEmpty() ? QStringLiteral("(ohne)") : found->Type,
                         column.Type);
        }
    }
    return QString();
}

QString OpenedSchemaProblem(const QString& file, TProgramDatabase kind, const QString& shortfall,
                            const QString& scratchDir)
{
    if (shortfall.isEmpty())
        return QString();
    // The scratch folder is emptied first, so that a copy left by an earlier check does not block
    // QFile::copy, which does not overwrite.
    QDir(scratchDir).removeRecursively();
    // Without a scratch folder the copy cannot be taken, so the shortfall found on the file is
    // reported as it is.
    if (!QDir().mkpath(scratchDir))
        return shortfall;
    const QString copy = QDir(scratchDir).filePath(QFileInfo(file).fileName());
    QString problem;
    const QString connection = QStringLiteral("tarvschemacheck");
    if (!QFile::copy(file, copy)) {
        problem = shortfall;
    } else {
        try {
            const QSqlDatabase db = tarv::db::OpenSqlite(connection, copy);
            ApplyOpeningSteps(db, kind);
            problem = SchemaShortfall(db, kind);
        } catch (const std::exception& e) {
            // A failure of the opening steps, such as an EDatabaseError, becomes the problem text.
            problem = QString::fromUtf8(e.what());
        }
        // The connection is closed before the scratch folder is removed, so the copy is not held
        // open while it is deleted.
        tarv::db::CloseConnection(connection);
    }
    QDir(scratchDir).removeRecursively();
    return problem;
}
