#pragma once
// The personal database tarvpers.s3db: its one connection, the schema check that
// creates missing tables and migrates the old crew table, and the key-value
// table `user` with the logbook version.

#include "DataAccess.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>
#include <memory>

// Asks the user for the logbook's master data (airline, staff number, name) and
// stores them in the settings; true when confirmed. The program installs its
// dialog; without one a new database is created without asking.
using TStammdatenEditor = std::function<bool()>;
void SetStammdatenEditor(TStammdatenEditor editor);

class TDataPriv : public QObject {
    Q_OBJECT
public:
    // The Data folder (with or without trailing "/"); empty means the program's
    // Data folder (DataDir, or <data root>/Data/ before the folders are set).
    // Connects at once (the module's creation).
    explicit TDataPriv(const QString& dataDir = QString(), QObject* parent = nullptr);
    ~TDataPriv() override;

    static constexpr const char* ConnectionName = "tarvpers";

    QString Databasename();
    QString DataDir() const { return FDataDir; }
    QString DatabaseFile();

    bool connectdatabase();
    // The connection, after connectdatabase when it is closed.
    QSqlDatabase Connection();
    bool Connected() const;
    // Opens or closes the file directly (only the after-connect step runs).
    void SetConnected(bool value);
    // A new query on the connection; the caller owns it.
    std::unique_ptr<tarv::db::TQuery> GetNewQry();

    int Version();
    void SetVersion(int value);
    // Value 0 and an empty info when the row is missing.
    void GetUserValue(const QString& name, int& value, QString& info);
    void SetUserValue(const QString& name, int value, const QString& info);

    // The schema check of every connect: creates missing tables, migrates flugcrew.
    static void CheckBuildDB(QSqlDatabase conn, tarv::db::TQuery& qry);
    static void BuildCrewTable(tarv::db::TQuery& qry);
    static void BuildUserTable(tarv::db::TQuery& qry, bool isNew);
    static void BuildUparamTable(tarv::db::TQuery& qry);
    static void BuildFlugbuchTable(tarv::db::TQuery& qry);
    static void BuildFlugcrewTable(tarv::db::TQuery& qry);
    static void BuildFlugdatTable(tarv::db::TQuery& qry);
    static void BuildGeburtstagTable(tarv::db::TQuery& qry);
    static void BuildKontoeuroTable(tarv::db::TQuery& qry);
    static void ConvertFlugcrew(QSqlDatabase conn, tarv::db::TQuery& qry);

private:
    void FDConnPrivAfterConnect();

    QString FDataDir;
    QString fdatabasename;
    QSqlDatabase FDConnPriv;
};

// The one personal-database module of the running program (null before start-up).
extern TDataPriv* DataPriv;
