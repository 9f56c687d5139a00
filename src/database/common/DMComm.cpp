/*
 * Manages the connection to the common database file tarvcomm.s3db in the data folder through
 * TDatacom, whose instance the global Datacom points at. The constructor lays out the file from
 * the shipped copy when it is missing, connects, and adds what older files lack. It also gives the
 * layover repository a query on that connection. Later access goes through Connection, which
 * reconnects when needed, and each close or reopen first stops the workers reading the file.
 * FindMuster answers a registration's aircraft type on a day, and a TMusterPass held around many
 * lookups caches those answers while it lives.
 */
#include "DMComm.h"

#include "CommonSchema.h"
#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DataRoot.h"
#include "LogCategories.h"
#include "MessagesBase.h"
#include "RepositoryLayover.h"
#include "Seams.h"
#include "WorkerConnections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

using namespace tarv::db;

TDatacom* Datacom = nullptr;

namespace {

void Info(const QString& text)
{
    MessageManager().SendMessage(nullptr, new TInfoMessage(text));
}

const TCommonTable& TableDef(const QString& name)
{
    for (const auto& t : CommonTables())
        if (t.Name == name)
            return t;
    throw EDatabaseError(name);
}

// Why a copy of the shipped database cannot serve: empty when it is an SQLite
// database whose pages pass the quick check and which holds the airports.
QString CheckCommonCopy(const QString& file)
{
    // The header test needs no connection and rejects a file that is not SQLite at all before any
    // open is tried.
    if (const QString kopf = SqliteHeaderProblem(file, QStringLiteral("keine SQLite-Datenbank")); !kopf.isEmpty())
        return kopf;
    // A connection of its own keeps the check away from the main connection; it is closed on every
    // path, also after an exception.
    const QString connection = QStringLiteral("tarvcommcheck");
    QString problem;
    try {
        QSqlDatabase db = OpenSqlite(connection, file);
        problem = QuickCheckProblem(db);
        if (problem.isEmpty() && !TableExists(db, QStringLiteral("airports")))
            problem = QStringLiteral("keine Tabelle airports");
    } catch (const std::exception& e) {
        problem = QString::fromUtf8(e.what());
    }
    CloseConnection(connection);
    return problem;
}

}  // namespace

bool LayOutCommonDatabase(const QString& dataDir, const QString& seedFile)
{
    const QString target = WithSlash(dataDir) + QStringLiteral("tarvcomm.s3db");
    if (QFileInfo::exists(target))
        return true;
    if (seedFile.isEmpty() || !QFileInfo::exists(seedFile) || !QFileInfo(dataDir).isDir())
        return false;
    // The seed is copied under a temporary name and renamed into place only once checked, so
    // tarvcomm.s3db never exists half copied or damaged; a leftover part file is removed first
    // because QFile::copy does not overwrite.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(seedFile, part))
        return false;
    // QFile::copy carries the source's permissions over, so the copy is made readable and writable
    // for the owner.
    QFile(part).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A damaged shipped file never takes the place of the Data folder's copy: every
    // later start would fail on it, even after the shipped file is repaired.
    const QString problem = CheckCommonCopy(part);
    if (!problem.isEmpty()) {
        QFile::remove(part);
        throw ECommonSeedDamaged(QStringLiteral("Die Datenbank ist beschädigt!\nDatabase=") + seedFile +
                                 QStringLiteral("\n") + problem);
    }
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        return QFileInfo::exists(target);
    }
    return true;
}

// The data folder falls back from the argument to the global DataDir and then to Data under the
// data root. The seed falls back from the argument to the shared tarvcomm.s3db. Both stay fixed
// for the object's life.
TDatacom::TDatacom(const QString& dataDir, const QString& seedFile, QObject* parent)
    : QObject(parent),
      FDataDir(WithSlash(!dataDir.isEmpty()     ? dataDir
                         : !::DataDir.isEmpty() ? ::DataDir
                                                : tarv::DataRoot() + QStringLiteral("/Data"))),
      FSeedFile(seedFile.isEmpty() ? tarv::SharedFile(QStringLiteral("tarvcomm.s3db")) : seedFile)
{
    FDConnCom = SqliteConnection(QString::fromLatin1(ConnectionName));
    Info(QStringLiteral("Connect CommonDB..."));
    ConnectDatabase();
    Info(QStringLiteral("Connect CommonDB...Speedup"));
    Info(QStringLiteral("Check Tables..."));
    // Without a connection (already reported) there is nothing to check; the next
    // access tries to connect again.
    if (Connected())
        CheckCreateTables();
    Info(QStringLiteral("Check Tables..Done."));
    // The global repository is replaced, its old instance deleted first, by one bound to this
    // object's connection.
    delete RepositoryLayover;
    RepositoryLayover = new TRepositoryLayover(std::make_unique<TQuery>(FDConnCom));
}

TDatacom::~TDatacom()
{
    // Workers stop before the file closes. The repository, the shared query and the member
    // connection all release the connection before CloseConnection removes it, since Qt warns when
    // a connection still in use is removed.
    tarv::db::StopWorkers(DatabaseFile());
    delete RepositoryLayover;
    RepositoryLayover = nullptr;
    FCommQry.reset();
    FDConnCom = QSqlDatabase();
    CloseConnection(QString::fromLatin1(ConnectionName));
    if (Datacom == this)
        Datacom = nullptr;
}

QString TDatacom::DatabaseFile() const
{
    return FDataDir + QStringLiteral("tarvcomm.s3db");
}

bool TDatacom::ConnectDatabase()
{
    // The file may be laid out anew or reopened: no worker may be reading it then.
    tarv::db::StopWorkers(DatabaseFile());
    try {
        // A missing file is laid out from the shipped one, never created empty.
        if (!LayOutCommonDatabase(FDataDir, FSeedFile))
            throw EDatabaseError(DatabaseFile());
        FDConnCom = OpenSqlite(QString::fromLatin1(ConnectionName), DatabaseFile());
        FDConnComAfterConnect();
        return true;
    } catch (const ECommonSeedDamaged& e) {
        qCWarning(lcDb).noquote() << DatabaseFile() << "not laid out:" << e.Message();
        ShowInfo(e.Message(), QStringLiteral("Common"));
        return false;
    } catch (const std::exception& e) {
        if (FDConnCom.isValid() && FDConnCom.isOpen())
            FDConnCom.close();
        const QString cause = QString::fromUtf8(e.what());
        qCWarning(lcDb).noquote() << DatabaseFile() << "not opened:" << cause;
        // A file that is there and readable but no sound database is not "not found".
        const QString damage = QFileInfo(DatabaseFile()).isReadable() ? CheckCommonCopy(DatabaseFile()) : QString();
        if (!damage.isEmpty())
            ShowInfo(QStringLiteral("Die Datenbank ist beschädigt!\nDatabase=") + DatabaseFile() +
                         QStringLiteral("\n") + damage,
                     QStringLiteral("Common"));
        else
            ShowInfo(QStringLiteral("Datenbank nicht gefunden\nDatabase=") + DatabaseFile() +
                         (cause == DatabaseFile() ? QString() : QStringLiteral("\n") + cause),
                     QStringLiteral("Common"));
        return false;
    }
}

void TDatacom::FDConnComAfterConnect()
{
    // With synchronous off, SQLite hands writes to the operating system without waiting for the
    // disk; the setting is per connection, hence it runs after every open.
    ExecSQL(FDConnCom, QStringLiteral("PRAGMA synchronous = 0"));
}

bool TDatacom::Connected() const
{
    return FDConnCom.isValid() && FDConnCom.isOpen();
}

QSqlDatabase TDatacom::Connection()
{
    if (!Connected())
        ConnectDatabase();
    return FDConnCom;
}

void TDatacom::SetConnected(bool value)
{
    // Before the file is closed or replaced, its workers end (also when this
    // connection is closed already).
    tarv::db::StopWorkers(DatabaseFile());
    if (value == Connected())
        return;
    if (!value) {
        FDConnCom.close();
        return;
    }
    // Unlike ConnectDatabase, this reopen does not lay out the file and does not catch an open
    // failure.
    FDConnCom = OpenSqlite(QString::fromLatin1(ConnectionName), DatabaseFile());
    FDConnComAfterConnect();
}

std::unique_ptr<TQuery> TDatacom::GetNewQry()
{
    return std::make_unique<TQuery>(Connection());
}

TQuery& TDatacom::FDCommQry()
{
    if (!FCommQry)
        FCommQry = std::make_unique<TQuery>(Connection());
    if (!Connected())
        Connection();
    return *FCommQry;
}

bool TDatacom::isTableVorhanden(const QString& name)
{
    return TableExists(Connection(), name);
}

void TDatacom::CheckCreateTables()
{
    if (!Connected() && !ConnectDatabase())
        throw EDatabaseError(DatabaseFile());
    UpdateSchema(FDConnCom);
}

void TDatacom::UpdateSchema(const QSqlDatabase& db)
{
    // Only layinfo and flags are created here, and the Pending column is added only when layover
    // exists.
    for (const QString& name : {QStringLiteral("layinfo"), QStringLiteral("flags")})
        if (!TableExists(db, name)) {
            ExecSQL(db, CreateStatement(TableDef(name)));
            ForgetColumns(db);
        }
    if (TableExists(db, QStringLiteral("layover")) &&
        !FieldExists(db, QStringLiteral("layover"), QStringLiteral("Pending"))) {
        ExecSQL(db, QStringLiteral("alter table layover add column Pending boolean"));
        ForgetColumns(db);
    }
}

void TDatacom::CreateTableLayinfo()
{
    ExecSQL(Connection(), CreateStatement(TableDef(QStringLiteral("layinfo"))));
    ForgetColumns(FDConnCom);
}

void TDatacom::CreateTableFlags()
{
    ExecSQL(Connection(), CreateStatement(TableDef(QStringLiteral("flags"))));
    ForgetColumns(FDConnCom);
}

void TDatacom::CheckLayoverPending()
{
    if (!FieldExists(Connection(), QStringLiteral("layover"), QStringLiteral("Pending"))) {
        ExecSQL(FDConnCom, QStringLiteral("alter table layover add column Pending boolean"));
        ForgetColumns(FDConnCom);
    }
}

QString TDatacom::Finddelay(const QString& code)
{
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select * from delaycodes"));
    qry->Add(QStringLiteral("where (code = :pcode)"));
    qry->ParamByName(QStringLiteral("pcode"), code.trimmed());
    qry->Open();
    return qry->IsEmpty() ? QString() : qry->AsString(QStringLiteral("Bezeichnung"));
}

QString TDatacom::FindMuster(const QString& tailsign, TDateTime date)
{
    if (!FMusterMerker)
        return FindMusterIn(Connection(), tailsign, date);
    // Inside a pass, a registration without a typed row is answered empty without a query; when
    // the pre-read failed the set is absent and every registration is looked up.
    if (FMusterKennzeichen && !FMusterKennzeichen->contains(tailsign))
        return QString();
    // The cache key is the registration and the whole day, so two lookups of one registration on
    // the same date cost one query; an empty answer is cached too.
    const QPair<QString, qint64> schluessel(tailsign, static_cast<qint64>(DateOf(date)));
    auto it = FMusterMerker->constFind(schluessel);
    if (it == FMusterMerker->constEnd())
        it = FMusterMerker->insert(schluessel, FindMusterIn(Connection(), tailsign, date));
    return *it;
}

TDatacom::TMusterPass::TMusterPass(TDatacom* aModule)
{
    // A pass does nothing when the module is missing or unconnected, when it is used from a thread
    // other than the module's, or when another pass is running; FModule then stays null and the
    // destructor does nothing.
    if (!aModule || !aModule->Connected() || QThread::currentThread() != aModule->thread() || aModule->FMusterMerker)
        return;
    // The savepoint keeps the lookups of the pass inside one read, released in the destructor.
    FLesen = std::make_unique<tarv::db::TSavepoint>(aModule->Connection(), QStringLiteral("musterpass"));
    aModule->FMusterMerker = std::make_unique<QHash<QPair<QString, qint64>, QString>>();
    FModule = aModule;
    // The registrations with a type on at least one row, each as its text, as the
    // lookup compares them: any other registration is answered without a type on
    // every day. Without them every registration is looked up, and a table that
    // cannot be read fails there as it always did.
    try {
        auto kennzeichen = std::make_unique<QSet<QString>>();
        TQuery qry(aModule->Connection());
        // length(Type) is NULL for a null Type, so rows with a null or an empty Type both drop
        // out.
        qry.Add(QStringLiteral("SELECT DISTINCT Tailsign FROM aircraft WHERE length(Type) > 0"));
        qry.Open();
        for (; !qry.Eof(); qry.Next())
            kennzeichen->insert(qry.AsString(QStringLiteral("Tailsign")));
        aModule->FMusterPassOhneMuster = kennzeichen->isEmpty();
        aModule->FMusterKennzeichen = std::move(kennzeichen);
    } catch (const EDatabaseError& e) {
        qCWarning(lcDb).noquote() << "registrations not read ahead:" << e.Message();
    }
}

TDatacom::TMusterPass::~TMusterPass()
{
    if (!FModule)
        return;
    FModule->FMusterMerker.reset();
    FModule->FMusterKennzeichen.reset();
    FModule->FMusterPassOhneMuster = false;
    // Nothing was written: the end of the read needs no undo.
    try {
        FLesen->Release();
    } catch (const EDatabaseError& e) {
        qCWarning(lcDb).noquote() << "read of the aircraft types not ended:" << e.Message();
    }
}

QString TDatacom::FindMusterIn(QSqlDatabase db, const QString& tailsign, TDateTime date)
{
    auto qry = std::make_unique<TQuery>(std::move(db));
    qry->Add(QStringLiteral("SELECT * FROM aircraft"));
    qry->Add(QStringLiteral("WHERE (Tailsign = :ptail) and (Von <= :pvon) and (Bis >= :pbis)"));
    // The last row wins: the registration's latest assignment that covers the date.
    qry->Add(QStringLiteral("ORDER BY Von, Bis, rowid"));
    qry->ParamByName(QStringLiteral("ptail"), tailsign);
    // Dates compare as ISO text, which sorts like the dates themselves, and a row with a null Bis
    // never matches. Take two open rows, one from 2010-01-01 with A320 and one from 2015-05-01
    // with A321: a date in 2016 matches both, and the last one, A321, is returned.
    qry->ParamByName(QStringLiteral("pvon"), DateValue(DateOf(date)));
    qry->ParamByName(QStringLiteral("pbis"), DateValue(DateOf(date)));
    qry->Open();
    if (qry->IsEmpty())
        return QString();
    qry->Last();
    return qry->AsString(QStringLiteral("Type"));
}

bool TDatacom::IsMusterVorhanden(const QString& type)
{
    TQuery& qry = FDCommQry();
    // The shared query keeps its SQL between uses, so it is cleared before new text is added and
    // closed after reading.
    qry.Clear();
    qry.Add(QStringLiteral("select * from aircrafttypes"));
    qry.Add(QStringLiteral("where Type = :ptype"));
    qry.ParamByName(QStringLiteral("ptype"), type.toUpper());
    qry.Open();
    const bool found = !qry.IsEmpty();
    qry.Close();
    return found;
}

QStringList TDatacom::GetLOAIATAList()
{
    QStringList list;
    auto qry = GetNewQry();
    qry->Add(QStringLiteral("select AIRPKurz from airports"));
    // Only airports with status 1 are listed, sorted by short code and with empty codes skipped;
    // with no match the list is empty.
    qry->Add(QStringLiteral("where status = 1"));
    qry->Add(QStringLiteral("order by AirpKurz"));
    qry->Open();
    for (; !qry->Eof(); qry->Next()) {
        const QString code = qry->AsString(QStringLiteral("AIRPKurz"));
        if (!code.isEmpty())
            list << code;
    }
    return list;
}
