#pragma once
// The common database tarvcomm.s3db: master data shipped with the program
// (airports, time zones, aircraft types, delay codes, per-diem rates) and what
// imports add to it. The module owns its one connection, adds the tables the
// program needs beyond older shipped files, creates the layover store and
// answers a few look-ups.

#include "DataAccess.h"
#include "DbSavepoint.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>
#include <memory>

class TDatacom : public QObject {
    Q_OBJECT
public:
    // dataDir: the Data folder (empty: the program's Data folder); seedFile: the shipped
    // database laid out there when the file is missing (empty: the shared one).
    // Connects, checks the tables and creates the layover store (the module's creation).
    explicit TDatacom(const QString& dataDir = QString(), const QString& seedFile = QString(),
                      QObject* parent = nullptr);
    ~TDatacom() override;

    static constexpr const char* ConnectionName = "tarvcomm";

    QString DataDir() const { return FDataDir; }
    QString DatabaseFile() const;

    bool ConnectDatabase();
    QSqlDatabase Connection();
    bool Connected() const;
    void SetConnected(bool value);
    std::unique_ptr<tarv::db::TQuery> GetNewQry();
    // The shared query for short statements; every user replaces its text.
    tarv::db::TQuery& FDCommQry();

    void CheckCreateTables();
    // What CheckCreateTables adds to an open common database: the tables and
    // columns that older shipped files lack.
    static void UpdateSchema(const QSqlDatabase& db);
    void CreateTableLayinfo();
    void CreateTableFlags();
    void CheckLayoverPending();
    // Compared without regard to case.
    bool isTableVorhanden(const QString& name);

    // Description of a delay code; empty when unknown.
    QString Finddelay(const QString& code);
    // Aircraft type of a registration on a date; empty when unknown.
    QString FindMuster(const QString& tailsign, TDateTime date);
    // For a pass that looks up the aircraft type of every flight: while one
    // lives, the common database is read in one transaction (its lock and
    // journal check taken once, not per flight) and each registration and day
    // is looked up once, a registration the table holds with no type not at all.
    // Made on another thread than the module's, or without a connected module,
    // it does nothing.
    class TMusterPass {
    public:
        explicit TMusterPass(TDatacom* aModule);
        ~TMusterPass();
        TMusterPass(const TMusterPass&) = delete;
        TMusterPass& operator=(const TMusterPass&) = delete;

    private:
        TDatacom* FModule = nullptr;
        std::unique_ptr<tarv::db::TSavepoint> FLesen;
    };
    // While a TMusterPass lives: no registration of the aircraft table has a type
    // (the table is empty, or its rows are without one).
    bool MusterPassOhneMuster() const { return FMusterPassOhneMuster; }
    // The same on any connection to the common database (a worker's own).
    static QString FindMusterIn(QSqlDatabase db, const QString& tailsign, TDateTime date);
    bool IsMusterVorhanden(const QString& type);
    // IATA codes of the airports with a briefing (Status 1), ordered.
    QStringList GetLOAIATAList();

private:
    void FDConnComAfterConnect();

    QString FDataDir;
    QString FSeedFile;
    // The types a TMusterPass found, by registration and day.
    std::unique_ptr<QHash<QPair<QString, qint64>, QString>> FMusterMerker;
    // While a TMusterPass lives: every registration the aircraft table holds with
    // a type. One that is not among them has no type on any day and needs no query.
    std::unique_ptr<QSet<QString>> FMusterKennzeichen;
    bool FMusterPassOhneMuster = false;
    QSqlDatabase FDConnCom;
    std::unique_ptr<tarv::db::TQuery> FCommQry;
};

// The shipped database is no sound database; its message names the file and why.
class ECommonSeedDamaged : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// Copies the shipped database into the Data folder when the file is not there
// (written beside it, checked, and renamed into place only when sound). True when
// the file exists afterwards, False when there is nothing to copy; a damaged
// shipped file raises ECommonSeedDamaged and leaves nothing behind.
bool LayOutCommonDatabase(const QString& dataDir, const QString& seedFile);

extern TDatacom* Datacom;
