#pragma once
// A personal database on a fresh data root, for fixtures that read and write
// real tables. Mixed into a fixture beside ::testing::Test: the fixture's SetUp
// calls OpenPersonalDb, its TearDown ClosePersonalDb.

#include "DMPriv.h"
#include "DataCrew.h"
#include "TestEnvironment.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

namespace tarv::test {

// The rows a query returns, each one line with the columns joined by "|".
QStringList SqlRows(const QSqlDatabase& db, const QString& sql);

class PersonalDbFixture {
protected:
    // How the opened database is known to the program.
    enum class Use {
        Own,            // only through priv: the globals stay as they are
        Global,         // as DataPriv
        GlobalWithCrew  // as DataPriv, with crew opened on it as DataCrew
    };

    // Opens (and creates) the personal database in the root's Data folder.
    void OpenPersonalDb(Use use);
    // Closes crew, then priv; the globals that pointed at them are cleared.
    void ClosePersonalDb();

    // Rows of a query on the personal database (see SqlRows).
    QStringList Rows(const QString& sql) const { return SqlRows(priv->Connection(), sql); }
    static QStringList Rows(const QSqlDatabase& db, const QString& sql) { return SqlRows(db, sql); }

    TempRoot root;
    std::unique_ptr<TDataPriv> priv;
    std::unique_ptr<TDataCrew> crew;
};

}  // namespace tarv::test
