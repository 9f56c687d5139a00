#include "DMPriv.h"

#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DataRoot.h"
#include "FlugdatVortrag.h"
#include "LogCategories.h"
#include "ModelProfil.h"
#include "RestoreJournal.h"
#include "Seams.h"
#include "WorkerConnections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tarv::db;

TDataPriv* DataPriv = nullptr;

TDataPriv& RequireDataPriv()
{
    if (!DataPriv)
        throw EDatabaseError(QStringLiteral("Die persönliche Datenbank ist nicht geöffnet."));
    return *DataPriv;
}

namespace {

TStammdatenEditor& Editor()
{
    static TStammdatenEditor editor;
    return editor;
}

void Run(TQuery& qry, const QStringList& lines)
{
    qry.Clear();
    for (const auto& l : lines)
        qry.Add(l);
    qry.ExecSQL();
}

// Why the personal database must not be opened: an interrupted restore may have
// taken the logbook away for the moment (an empty one must not take its place),
// or the file is no database (it is left as it is). Empty when it may.
QString OpenRefused(const QString& dataDir, const QString& file)
{
    const QFileInfo fi(file);
    QString leftover;
    if (!fi.exists() && RestoreLeftover(dataDir, ::TempDir, &leftover))
        return QStringLiteral(
                   "Das Flugbuch wird nicht neu angelegt, solange eine unterbrochene Wiederherstellung "
                   "nicht beendet ist:\n") +
               leftover;
    if (fi.isFile() && fi.size() > 0) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly) && f.read(16) != QByteArray("SQLite format 3\0", 16))
            return QStringLiteral("Die Datenbank ist beschädigt:\n") + file;
    }
    return QString();
}

}  // namespace

void SetStammdatenEditor(TStammdatenEditor editor)
{
    Editor() = std::move(editor);
}

bool AskStammdaten()
{
    if (!Editor() || !Editor()())
        return false;
    // The airline just chosen rules the new logbook from its first day.
    SelectProfil(tarv::Today());
    SeedAktProfilForNewThreads();
    return true;
}

const TStammdatenEditor& StammdatenEditor()
{
    return Editor();
}

TDataPriv::TDataPriv(const QString& dataDir, QObject* parent)
    : QObject(parent),
      FDataDir(WithSlash(!dataDir.isEmpty()     ? dataDir
                         : !::DataDir.isEmpty() ? ::DataDir
                                                : tarv::DataRoot() + QStringLiteral("/Data")))
{
    FDConnPriv = SqliteConnection(QString::fromLatin1(ConnectionName));
    FCreatedNew = QFileInfo(DatabaseFile()).size() == 0;
    connectdatabase();
}

TDataPriv::~TDataPriv()
{
    StopWorkers(DatabaseFile());
    // The kept birthday query holds the connection too: it goes first, so that
    // the connection is removed unused.
    FDGebQry.reset();
    FGebMonth = 0;
    FDConnPriv = QSqlDatabase();
    CloseConnection(QString::fromLatin1(ConnectionName));
    if (DataPriv == this)
        DataPriv = nullptr;
}

QString TDataPriv::Databasename()
{
    if (fdatabasename.isEmpty())
        fdatabasename = QStringLiteral("tarvpers.s3db");
    return fdatabasename;
}

QString TDataPriv::DatabaseFile()
{
    return FDataDir + Databasename();
}

bool TDataPriv::connectdatabase()
{
    // The file may be closed or replaced below: no worker may be reading it then.
    StopWorkers(DatabaseFile());
    const QString refused = OpenRefused(FDataDir, DatabaseFile());
    if (!refused.isEmpty()) {
        if (FDConnPriv.isValid() && FDConnPriv.isOpen())
            FDConnPriv.close();
        emit ConnectionChanged();
        ShowInfo(refused, QStringLiteral("Privat"));
        return false;
    }
    try {
        FDConnPriv = OpenSqlite(QString::fromLatin1(ConnectionName), DatabaseFile());
        FDConnPrivAfterConnect();
        auto qry = GetNewQry();
        CheckBuildDB(FDConnPriv, *qry);
        emit ConnectionChanged();
        return true;
    } catch (const ESchemaTooNew& e) {
        // Never downgraded: the file stays as the newer program left it.
        CloseAfterFailure();
        qCWarning(lcDb).noquote() << DatabaseFile() << "refused:" << e.Message();
        ShowInfo(e.Message(), QStringLiteral("Privat"));
        return false;
    } catch (const std::exception& e) {
        CloseAfterFailure();
        const QString cause = QString::fromUtf8(e.what());
        qCWarning(lcDb).noquote() << DatabaseFile() << "not opened:" << cause;
        if (QFileInfo(DatabaseFile()).isFile() &&
            (cause.contains(QLatin1String("not a database")) || cause.contains(QLatin1String("malformed"))))
            ShowInfo(QStringLiteral("Die Datenbank ist beschädigt:\n") + DatabaseFile() + QLatin1Char('\n') + cause,
                     QStringLiteral("Privat"));
        else
            ShowInfo(
                QStringLiteral("Datenbank nicht gefunden\n") + FDataDir + Databasename() + QStringLiteral("\n") + cause,
                QStringLiteral("Privat"));
        return false;
    }
}

void TDataPriv::CloseAfterFailure()
{
    if (FDConnPriv.isValid() && FDConnPriv.isOpen())
        FDConnPriv.close();
    emit ConnectionChanged();
}

void TDataPriv::FDConnPrivAfterConnect()
{
    // The logbook waits for the disk at every commit: a power cut or a crash of the system
    // loses at most the transaction under way, never the file.
    ExecSQL(FDConnPriv, QStringLiteral("PRAGMA synchronous = FULL"));
    // What a savepoint must be able to undo is kept in memory, not in a file of
    // its own: an import changes a few dozen pages inside its savepoints.
    ExecSQL(FDConnPriv, QStringLiteral("PRAGMA temp_store = MEMORY"));
    // A commit appends its pages to the write-ahead log and waits for the disk
    // once, where a rollback journal waits for it four times. The log goes into
    // the file when the last connection closes, so that a closed logbook, as the
    // backup and the transfer take it, is the one file.
    TQuery modus(FDConnPriv);
    modus.Add(QStringLiteral("PRAGMA journal_mode = WAL"));
    modus.Open();
    const QString gewaehlt = modus.Eof() ? QString() : modus.Field(0).toString();
    modus.Close();
    if (gewaehlt.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0 &&
        gewaehlt.compare(QLatin1String("memory"), Qt::CaseInsensitive) != 0)
        qCWarning(lcDb).noquote() << DatabaseFile() << "keeps its journal mode" << gewaehlt;
}

QSqlDatabase TDataPriv::Connection()
{
    if (!Connected())
        connectdatabase();
    return FDConnPriv;
}

bool TDataPriv::Connected() const
{
    return FDConnPriv.isValid() && FDConnPriv.isOpen();
}

void TDataPriv::SetConnected(bool value)
{
    // Before the file is closed or replaced, its workers end (also when this
    // connection is closed already).
    StopWorkers(DatabaseFile());
    if (value == Connected())
        return;
    if (!value) {
        FDConnPriv.close();
        emit ConnectionChanged();
        return;
    }
    const QString refused = OpenRefused(FDataDir, DatabaseFile());
    if (!refused.isEmpty())
        throw EDatabaseError(refused);
    FDConnPriv = OpenSqlite(QString::fromLatin1(ConnectionName), DatabaseFile());
    FDConnPrivAfterConnect();
    emit ConnectionChanged();
}

std::unique_ptr<TQuery> TDataPriv::GetNewQry()
{
    return std::make_unique<TQuery>(Connection());
}

// ---- the key-value table user ----------------------------------------------------

int TDataPriv::Version()
{
    int value = 0;
    QString info;
    GetUserValue(QStringLiteral("Version"), value, info);
    return value;
}

void TDataPriv::SetVersion(int value)
{
    SetUserValue(QStringLiteral("Version"), value, QString());
}

void TDataPriv::GetUserValue(const QString& name, int& value, QString& info)
{
    value = 0;
    info.clear();
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select * from user"));
    qry->Add(QStringLiteral("where Name = :pname"));
    qry->ParamByName(QStringLiteral("pname"), name);
    qry->Open();
    if (qry->IsEmpty())
        return;
    value = qry->AsInteger(QStringLiteral("Value"));
    info = qry->AsString(QStringLiteral("Info"));
}

void TDataPriv::SetUserValue(const QString& name, int value, const QString& info)
{
    try {
        TTransactionGuard guard(Connection());
        UpsertRow(FDConnPriv, QStringLiteral("user"), {{QStringLiteral("Name"), name}},
                  {{QStringLiteral("Value"), value}, {QStringLiteral("Info"), info}});
        guard.Commit();
    } catch (const std::exception& e) {
        qCWarning(lcDb).noquote() << "user value" << name << "not written:" << e.what();
        ShowInfo(QStringLiteral("Die Datenbank ist beschädigt!\nBitte reparieren\n") + QString::fromUtf8(e.what()),
                 QStringLiteral("Datenbank"));
    }
}

// ---- schema ----------------------------------------------------------------------

int TDataPriv::UserVersion(const QSqlDatabase& conn)
{
    TQuery qry(conn);
    qry.Add(QStringLiteral("PRAGMA user_version"));
    qry.Open();
    return qry.IsEmpty() ? 0 : ReadInt(qry.Field(0));
}

void TDataPriv::CheckBuildDB(QSqlDatabase conn, TQuery& qry)
{
    // A new file asks for the logbook's master data once, after its tables exist
    // and are committed: no write transaction waits on the user.
    if (ApplySchemaSteps(conn, qry))
        AskStammdaten();
}

bool TDataPriv::ApplySchemaSteps(QSqlDatabase conn, TQuery& qry)
{
    const int version = UserVersion(conn);
    if (version > SchemaVersion)
        throw ESchemaTooNew(QStringLiteral("Die persönliche Datenbank stammt von einer neueren Programmversion "
                                           "(Datenbank-Version %1, dieses Programm kennt Version %2).\n"
                                           "Sie wird nicht geöffnet und nicht verändert.")
                                .arg(version)
                                .arg(SchemaVersion));
    const bool isNew = TableNames(conn).isEmpty();
    for (int step = version + 1; step <= SchemaVersion; ++step) {
        TTransactionGuard guard(conn);
        try {
            UpgradeStep(conn, qry, step);
            ExecSQL(conn, QStringLiteral("PRAGMA user_version = %1").arg(step));
        } catch (const EDatabaseError& e) {
            qCWarning(lcDb).noquote() << "schema step" << step << "failed:" << e.Message();
            throw EDatabaseError(QStringLiteral("Aktualisierung der Datenbank (Schritt %1) fehlgeschlagen:\n%2")
                                     .arg(step)
                                     .arg(e.Message()));
        }
        guard.Commit();
        ForgetColumns(conn);
        qCDebug(lcDb) << "schema step" << step << "applied";
    }
    // A table lost from a file of the current version comes back empty.
    if (version == SchemaVersion) {
        TTransactionGuard guard(conn);
        const bool flugdatNeu = BuildMissingTables(conn, qry);
        FlugdatSummenAnlegen(conn, flugdatNeu);
        guard.Commit();
    }
    ForgetColumns(conn);
    return isNew;
}

void TDataPriv::UpgradeStep(QSqlDatabase conn, TQuery& qry, int step)
{
    switch (step) {
        case 1:  // every table of the logbook
            BuildMissingTables(conn, qry);
            break;
        case 2:  // crews carry the departure of their leg
            ConvertFlugcrew(conn, qry);
            break;
        case 3:  // a month's crews are read by date
            Run(qry, {QStringLiteral("CREATE INDEX IF NOT EXISTS idxdatum ON flugcrew ('Datum');")});
            break;
        case 4:  // the duties of a period are found by their end too
            // A logbook table lost from the file comes back with its index.
            BuildMissingTables(conn, qry);
            Run(qry, {QStringLiteral("CREATE INDEX IF NOT EXISTS idxenddatum ON flugbuch ('EndDatum');")});
            break;
        case 5:  // a printout takes the months before its period from their kept sums
            FlugdatSummenAnlegen(conn, true);
            break;
        default:
            throw EDatabaseError(QStringLiteral("Unbekannter Schritt %1 der Datenbank-Aktualisierung").arg(step));
    }
}

bool TDataPriv::BuildMissingTables(QSqlDatabase conn, TQuery& qry)
{
    const QStringList tables = TableNames(conn);
    auto has = [&](const char* name) { return tables.contains(QString::fromLatin1(name), Qt::CaseInsensitive); };

    if (!has("user"))
        BuildUserTable(qry);
    if (!has("uparam"))
        BuildUparamTable(qry);
    if (!has("crew"))
        BuildCrewTable(qry);
    if (!has("flugbuch"))
        BuildFlugbuchTable(qry);
    // An old crew table stays as it is; its migration needs the logbook table.
    if (!has("flugcrew"))
        BuildFlugcrewTable(qry);
    const bool flugdatNeu = !has("flugdat");
    if (flugdatNeu)
        BuildFlugdatTable(qry);
    if (!has("geburtstag"))
        BuildGeburtstagTable(qry);
    if (!has("kontoeuro"))
        BuildKontoeuroTable(qry);
    ForgetColumns(conn);
    return flugdatNeu;
}

void TDataPriv::BuildCrewTable(TQuery& qry)
{
    Run(qry,
        {QStringLiteral("CREATE TABLE crew ("), QStringLiteral("'PkNr' VARCHAR(8)"),
         QStringLiteral(",'Name' VARCHAR(30)"), QStringLiteral(",'Vorname' VARCHAR(30)"),
         QStringLiteral(",'Fkt' VARCHAR(6)"), QStringLiteral(",'Flotte' VARCHAR(20)"),
         QStringLiteral(",'Geburtstag' DATE"), QStringLiteral(",'SenDatum1' DATE"), QStringLiteral(",'SenDatum2' DATE"),
         QStringLiteral(",'SenRang' INTEGER"), QStringLiteral(",'Firma' VARCHAR(7)"),
         QStringLiteral(",'Kurs' VARCHAR(6)"), QStringLiteral(", PRIMARY KEY ('PkNr')"), QStringLiteral(");")});
}

void TDataPriv::BuildUserTable(TQuery& qry)
{
    Run(qry, {QStringLiteral("CREATE TABLE user ("), QStringLiteral("'Name' VARCHAR(50)"),
              QStringLiteral(",'Value' VARCHAR(50)"), QStringLiteral(",'Info' BLOB"),
              QStringLiteral(", PRIMARY KEY ('Name')"), QStringLiteral(");")});
}

void TDataPriv::BuildUparamTable(TQuery& qry)
{
    Run(qry, {QStringLiteral("CREATE TABLE uparam ("), QStringLiteral("cat VARCHAR(50)"),
              QStringLiteral(",subcat VARCHAR(50)"), QStringLiteral(",value BLOB"),
              QStringLiteral(", PRIMARY KEY (cat, subcat)"), QStringLiteral(");")});
}

void TDataPriv::BuildFlugbuchTable(TQuery& qry)
{
    Run(qry,
        {QStringLiteral("CREATE TABLE flugbuch ("), QStringLiteral("'Startdatum' DATE"),
         QStringLiteral(",'Startzeit' TIME"), QStringLiteral(",'UmlNr' VARCHAR(10)"),
         QStringLiteral(",'Bez' VARCHAR(4)"), QStringLiteral(",'EndDatum' DATE"), QStringLiteral(",'EndZeit' TIME"),
         QStringLiteral(",'Tage' FLOAT"), QStringLiteral(",'Legs' FLOAT"), QStringLiteral(",'BZWCOC' FLOAT"),
         QStringLiteral(",'BZWCOC2' FLOAT"), QStringLiteral(",'RZ' FLOAT"), QStringLiteral(",'Typ' SMALLINT"),
         QStringLiteral(", PRIMARY KEY ('Startdatum','Startzeit')"), QStringLiteral(");")});
    Run(qry, {QStringLiteral("CREATE INDEX idxenddatum ON flugbuch ('EndDatum');")});
}

void TDataPriv::BuildFlugcrewTable(TQuery& qry)
{
    Run(qry,
        {QStringLiteral("CREATE TABLE flugcrew ("), QStringLiteral("'FlugNr' VARCHAR(7)"),
         QStringLiteral(",'Start' VARCHAR(4)"), QStringLiteral(",'Datum' DATE"), QStringLiteral(",'Position' INTEGER"),
         QStringLiteral(",'Fkt' VARCHAR(6)"), QStringLiteral(",'PkNr' VARCHAR(8)"), QStringLiteral(",'Von' VARCHAR(8)"),
         QStringLiteral(",'Nach' VARCHAR(8)"), QStringLiteral(",'Platz' VARCHAR(5)"),
         QStringLiteral(", PRIMARY KEY ('FlugNr','Start','Datum','Position')"), QStringLiteral(");")});
    Run(qry, {QStringLiteral("CREATE INDEX idxpknr ON flugcrew ('PkNr');")});
    Run(qry, {QStringLiteral("CREATE INDEX idxdatum ON flugcrew ('Datum');")});
}

void TDataPriv::BuildFlugdatTable(TQuery& qry)
{
    Run(qry, {QStringLiteral("CREATE TABLE flugdat ("),
              QStringLiteral("'Tag' DATE"),
              QStringLiteral(",'Leg' FLOAT"),
              QStringLiteral(",'UmlNr' VARCHAR(10)"),
              QStringLiteral(",'Bez' VARCHAR(5)"),
              QStringLiteral(",'Flugnr' VARCHAR(7)"),
              QStringLiteral(",'Von' VARCHAR(4)"),
              QStringLiteral(",'Nach' VARCHAR(4)"),
              QStringLiteral(",'Ab' TIME"),
              QStringLiteral(",'An' TIME"),
              QStringLiteral(",'IstAb' TIME"),
              QStringLiteral(",'IstAn' TIME"),
              QStringLiteral(",'DH' BOOLEAN"),
              QStringLiteral(",'Muster' VARCHAR(4)"),
              QStringLiteral(",'KZ' VARCHAR(6)"),
              QStringLiteral(",'Gelandet' SMALLINT"),
              QStringLiteral(",'LVO' BOOLEAN"),
              QStringLiteral(",'Spesen' VARCHAR(1)"),
              QStringLiteral(",'Typ' SMALLINT"),
              QStringLiteral(",'Bemerkung' BLOB"),
              QStringLiteral(",'PIC' SMALLINT"),
              QStringLiteral(", PRIMARY KEY ('Tag','Leg')"),
              QStringLiteral(");")});
    Run(qry, {QStringLiteral("CREATE INDEX IdxVon ON flugdat ('Von');")});
    Run(qry, {QStringLiteral("CREATE INDEX IdxNach ON flugdat ('Nach');")});
    Run(qry, {QStringLiteral("CREATE INDEX Idxflugnr ON flugdat ('Flugnr');")});
}

void TDataPriv::BuildGeburtstagTable(TQuery& qry)
{
    Run(qry, {QStringLiteral("CREATE TABLE geburtstag ("), QStringLiteral("'Tag' VARCHAR(4)"),
              QStringLiteral(",'Jahr' INTEGER"), QStringLiteral(",'Name' VARCHAR(40)"),
              QStringLiteral(", PRIMARY KEY ('Tag','Jahr','Name')"), QStringLiteral(");")});
}

void TDataPriv::BuildKontoeuroTable(TQuery& qry)
{
    Run(qry,
        {QStringLiteral("CREATE TABLE kontoeuro ("), QStringLiteral("'Lauf' INTEGER PRIMARY KEY AUTOINCREMENT"),
         QStringLiteral(",'Datum' DATE"), QStringLiteral(",'Auto' BOOLEAN"), QStringLiteral(",'Text' VARCHAR(100)"),
         QStringLiteral(",'Detail' VARCHAR (100)"), QStringLiteral(",'Waehrung' VARCHAR(20)"),
         QStringLiteral(",'CoAlpha' VARCHAR(4)"), QStringLiteral(",'Numcode' INTEGER"),
         QStringLiteral(",'Betrag' FLOAT"), QStringLiteral(",'BetragEuro' FLOAT"), QStringLiteral(",'BetragDM' FLOAT"),
         QStringLiteral(",'Abgleich' BOOLEAN"), QStringLiteral(",'AbgleichEuro' FLOAT"),
         QStringLiteral(",'AbgleichDM' FLOAT"), QStringLiteral(");")});
    Run(qry, {QStringLiteral("CREATE INDEX IdxSpesenDatum ON kontoeuro ('Datum');")});
}

// The crew table of old installations has no departure airport. Each crew row
// takes the departure of the logbook leg with its flight number and date; rows
// without such a leg are dropped. It runs inside its upgrade step's transaction,
// so a crash half-way leaves the old table as it was.
void TDataPriv::ConvertFlugcrew(QSqlDatabase conn, TQuery& qry)
{
    if (FieldExists(conn, QStringLiteral("flugcrew"), QStringLiteral("Start")))
        return;

    Run(qry, {QStringLiteral("alter table flugcrew rename to fctmp")});
    Run(qry, {QStringLiteral("drop index if exists idxpknr")});
    BuildFlugcrewTable(qry);
    ForgetColumns(conn);

    qry.Clear();
    qry.Add(QStringLiteral("SELECT"));
    qry.Add(QStringLiteral("      fctmp.*,"));
    qry.Add(QStringLiteral("      flugdat.Von as Start"));
    qry.Add(QStringLiteral("FROM"));
    qry.Add(QStringLiteral("      fctmp"));
    qry.Add(QStringLiteral(
        "      INNER JOIN flugdat ON ((fctmp.FlugNr = flugdat.Flugnr) and (fctmp.Datum = flugdat.Tag))"));
    qry.Open();

    const auto target = TableColumns(conn, QStringLiteral("flugcrew"));
    const QStringList fields = qry.FieldNames();
    IProgressSink* progress = ProgressSink();
    if (progress)
        progress->Start(QStringLiteral("Update Datenbank"), QStringLiteral("flugcrew"), qry.RecordCount());

    int count = 0;
    for (qry.First(); !qry.Eof(); qry.Next(), ++count) {
        if (progress && count % 50 == 0)
            progress->Position(count);
        TFieldValues row;
        for (const auto& column : target) {
            // The joined row may name a field twice (an old Start column); the last wins.
            int index = -1;
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].compare(column.Name, Qt::CaseInsensitive) == 0)
                    index = i;
            if (index < 0)
                continue;
            const QVariant v = qry.Field(index);
            row.append({column.Name, v.isNull() ? v : QVariant(ReadString(v))});
        }
        try {
            InsertRow(conn, QStringLiteral("flugcrew"), row);
        } catch (const EDatabaseError& e) {
            // A duplicate or unreadable row is skipped.
            qCInfo(lcDb).noquote() << "flugcrew row" << count << "skipped in the migration:" << e.Message();
        }
    }
    if (progress)
        progress->Finish();
    qry.Close();
    Run(qry, {QStringLiteral("drop table fctmp")});
    ForgetColumns(conn);
}
