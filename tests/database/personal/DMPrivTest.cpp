// The personal database: schema from an empty folder, migration of the old crew
// table, a second connect, the user values.

#include "DMPriv.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace tarv::db;

namespace {

class DMPrivTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir().mkpath(root.File(QStringLiteral("Data")));
        SetStammdatenEditor([this] {
            ++asked;
            return true;
        });
    }
    void TearDown() override { SetStammdatenEditor({}); }

    static QStringList Rows(const QSqlDatabase& db, const QString& sql) { return tarv::test::SqlRows(db, sql); }

    // Writes an old personal database with sqlite directly, before the module sees it.
    void WriteOldDatabase(const QStringList& statements)
    {
        {
            QSqlDatabase db = OpenSqlite(QStringLiteral("old"), root.File(QStringLiteral("Data/tarvpers.s3db")));
            for (const auto& s : statements)
                ExecSQL(db, s);
        }
        CloseConnection(QStringLiteral("old"));
    }

    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    int asked = 0;
};

}  // namespace

TEST_F(DMPrivTest, EmptyFolderGetsEveryTableAndIndexAndAsksForTheHeaderOnce)
{
    TDataPriv priv(root.File(QStringLiteral("Data")));
    ASSERT_TRUE(priv.Connected());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    const auto db = priv.Connection();
    EXPECT_EQ(TableNames(db),
              (QStringList{"crew", "flugbuch", "flugcrew", "flugdat", "geburtstag", "kontoeuro", "uparam", "user"}));
    EXPECT_EQ(
        Rows(db, QStringLiteral("select name from sqlite_master where type='index' and sql is not null order by name")),
        (QStringList{"IdxNach", "IdxSpesenDatum", "IdxVon", "Idxflugnr", "idxpknr"}));
    EXPECT_EQ(FieldNames(db, QStringLiteral("flugcrew")),
              (QStringList{"Datum", "Fkt", "FlugNr", "Nach", "PkNr", "Platz", "Position", "Start", "Von"}));
    EXPECT_EQ(FieldNames(db, QStringLiteral("flugdat")).size(), 20);
    EXPECT_EQ(FieldNames(db, QStringLiteral("kontoeuro")).size(), 14);
    const auto crew = TableColumns(db, QStringLiteral("crew"));
    ASSERT_EQ(crew.size(), 11);
    EXPECT_EQ(crew[1].Name, QStringLiteral("Name"));
    EXPECT_EQ(crew[1].Length, 30);

    // A second connect changes nothing and asks nothing.
    const QStringList before = Rows(db, QStringLiteral("select type, name, sql from sqlite_master order by name"));
    EXPECT_TRUE(priv.connectdatabase());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("select type, name, sql from sqlite_master order by name")),
              before);
}

TEST_F(DMPrivTest, MissingTableIsAddedWithoutAskingAndTextsAreCutToTheColumn)
{
    {
        TDataPriv first(root.File(QStringLiteral("Data")));
        ExecSQL(first.Connection(), QStringLiteral("drop table kontoeuro"));
    }
    asked = 0;
    TDataPriv priv(root.File(QStringLiteral("Data")));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(TableExists(priv.Connection(), QStringLiteral("kontoeuro")));
    EXPECT_EQ(
        Rows(priv.Connection(), QStringLiteral("select name from sqlite_master where name='IdxSpesenDatum'")).size(),
        1);

    InsertRow(priv.Connection(), QStringLiteral("crew"),
              {{QStringLiteral("PkNr"), QStringLiteral("123456789")},
               {QStringLiteral("Name"), QString(40, QLatin1Char('X'))}});
    EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("select PkNr, Name from crew")),
              QStringList{QStringLiteral("12345678|") + QString(30, QLatin1Char('X'))});
}

TEST_F(DMPrivTest, OldCrewTableIsMigratedInOneGo)
{
    WriteOldDatabase({
        QStringLiteral(
            "CREATE TABLE user ('Name' VARCHAR(50), 'Value' VARCHAR(50), 'Info' BLOB, PRIMARY KEY ('Name'))"),
        QStringLiteral("CREATE TABLE flugdat ('Tag' DATE, 'Leg' FLOAT, 'Flugnr' VARCHAR(7), 'Von' VARCHAR(4), "
                       "'Nach' VARCHAR(4), PRIMARY KEY ('Tag','Leg'))"),
        QStringLiteral(
            "CREATE TABLE flugcrew ('FlugNr' VARCHAR(7), 'Datum' DATE, 'Position' INTEGER, 'Fkt' VARCHAR(6), "
            "'PkNr' VARCHAR(8), 'Von' VARCHAR(8), 'Nach' VARCHAR(8), 'Platz' VARCHAR(5), "
            "PRIMARY KEY ('FlugNr','Datum','Position'))"),
        QStringLiteral("CREATE INDEX idxpknr ON flugcrew ('PkNr')"),
        QStringLiteral("INSERT INTO flugdat VALUES ('2010-05-01', 1, 'LH400', 'FRA', 'JFK')"),
        QStringLiteral("INSERT INTO flugdat VALUES ('2010-05-03', 1, 'LH401', 'JFK', 'FRA')"),
        QStringLiteral("INSERT INTO flugcrew VALUES ('LH400', '2010-05-01', 0, '', '', '', 'A346', '')"),
        QStringLiteral("INSERT INTO flugcrew VALUES ('LH400', '2010-05-01', 1, 'CP', '111', '', '', '1A')"),
        QStringLiteral("INSERT INTO flugcrew VALUES ('LH401', '2010-05-03', 1, 'CP', '111', '', '', '')"),
        // No logbook leg for this one: it is dropped.
        QStringLiteral("INSERT INTO flugcrew VALUES ('LH999', '2010-05-01', 1, 'FO', '222', '', '', '')"),
    });
    TDataPriv priv(root.File(QStringLiteral("Data")));
    ASSERT_TRUE(priv.Connected());
    EXPECT_EQ(asked, 0);
    const auto db = priv.Connection();
    EXPECT_FALSE(TableExists(db, QStringLiteral("fctmp")));
    EXPECT_TRUE(FieldExists(db, QStringLiteral("flugcrew"), QStringLiteral("start")));
    EXPECT_EQ(
        Rows(db, QStringLiteral("select FlugNr, Start, Datum, Position, PkNr, Nach from flugcrew "
                                "order by Datum, Position")),
        (QStringList{"LH400|FRA|2010-05-01|0||A346", "LH400|FRA|2010-05-01|1|111|", "LH401|JFK|2010-05-03|1|111|"}));
    EXPECT_EQ(Rows(db, QStringLiteral("select name from sqlite_master where name='idxpknr'")).size(), 1);

    // Connecting again leaves the migrated table alone.
    EXPECT_TRUE(priv.connectdatabase());
    EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("select count(*) from flugcrew")), QStringList{"3"});
}

TEST_F(DMPrivTest, FailedMigrationLeavesTheOldTableUntouched)
{
    // A logbook table without departures makes the join fail half-way: nothing of
    // the migration may remain.
    WriteOldDatabase({
        QStringLiteral(
            "CREATE TABLE user ('Name' VARCHAR(50), 'Value' VARCHAR(50), 'Info' BLOB, PRIMARY KEY ('Name'))"),
        QStringLiteral("CREATE TABLE flugdat ('Tag' DATE, 'Leg' FLOAT, 'Flugnr' VARCHAR(7))"),
        QStringLiteral(
            "CREATE TABLE flugcrew ('FlugNr' VARCHAR(7), 'Datum' DATE, 'Position' INTEGER, 'PkNr' VARCHAR(8))"),
        QStringLiteral("INSERT INTO flugcrew VALUES ('LH400', '2010-05-01', 1, '111')"),
    });
    {
        TDataPriv priv(root.File(QStringLiteral("Data")));
        EXPECT_FALSE(priv.Connected());
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Privat"));
        EXPECT_TRUE(dialogs.Messages[0].message.startsWith(QStringLiteral("Datenbank nicht gefunden\n")));
    }
    QSqlDatabase db = OpenSqlite(QStringLiteral("check"), root.File(QStringLiteral("Data/tarvpers.s3db")));
    EXPECT_FALSE(TableExists(db, QStringLiteral("fctmp")));
    EXPECT_FALSE(FieldExists(db, QStringLiteral("flugcrew"), QStringLiteral("Start")));
    EXPECT_EQ(Rows(db, QStringLiteral("select PkNr from flugcrew")), QStringList{"111"});
    db = QSqlDatabase();
    CloseConnection(QStringLiteral("check"));
}

TEST_F(DMPrivTest, OldCrewTableWithoutLogbookTableIsMigratedToEmpty)
{
    WriteOldDatabase({
        QStringLiteral(
            "CREATE TABLE user ('Name' VARCHAR(50), 'Value' VARCHAR(50), 'Info' BLOB, PRIMARY KEY ('Name'))"),
        QStringLiteral(
            "CREATE TABLE flugcrew ('FlugNr' VARCHAR(7), 'Datum' DATE, 'Position' INTEGER, 'PkNr' VARCHAR(8))"),
        QStringLiteral("INSERT INTO flugcrew VALUES ('LH400', '2010-05-01', 1, '111')"),
    });
    TDataPriv priv(root.File(QStringLiteral("Data")));
    ASSERT_TRUE(priv.Connected());
    EXPECT_TRUE(FieldExists(priv.Connection(), QStringLiteral("flugcrew"), QStringLiteral("Start")));
    EXPECT_TRUE(TableExists(priv.Connection(), QStringLiteral("flugdat")));
    EXPECT_FALSE(TableExists(priv.Connection(), QStringLiteral("fctmp")));
}

TEST_F(DMPrivTest, VersionAndUserValues)
{
    TDataPriv priv(root.File(QStringLiteral("Data")));
    EXPECT_EQ(priv.Version(), 0);
    priv.SetVersion(1);
    priv.SetVersion(1);
    EXPECT_EQ(priv.Version(), 1);
    priv.SetUserValue(QStringLiteral("O'Brien"), 42, QStringLiteral("info"));
    int value = -1;
    QString info;
    priv.GetUserValue(QStringLiteral("O'Brien"), value, info);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(info, QStringLiteral("info"));
    priv.GetUserValue(QStringLiteral("fehlt"), value, info);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(info.isEmpty());
    EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("select count(*) from user")), QStringList{"2"});
}

// A file in the database's place that is no database is reported as damaged,
// with its path, and left byte for byte as it is.
TEST_F(DMPrivTest, FileThatIsNoDatabaseIsReportedAsDamagedAndLeftAsItIs)
{
    QByteArray sqliteHeaderThenJunk("SQLite format 3\0", 16);
    sqliteHeaderThenJunk += QByteArray(8192, '\xA5');
    const QList<QPair<const char*, QByteArray>> cases = {
        {"text", "Dies ist eine Notiz, kein Flugbuch.\n"},
        {"binary junk", QByteArray(4096, '\x01')},
        {"header, then junk", sqliteHeaderThenJunk},
    };
    const QString file = root.File(QStringLiteral("Data/tarvpers.s3db"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.second);
        }
        dialogs.Messages.clear();
        {
            TDataPriv priv(root.File(QStringLiteral("Data")));
            EXPECT_FALSE(priv.Connected());
        }
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_TRUE(dialogs.Messages[0].message.startsWith(QStringLiteral("Die Datenbank ist beschädigt:\n") + file))
            << dialogs.Messages[0].message.toStdString();
        EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Privat"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.second);
        EXPECT_EQ(QDir(root.File(QStringLiteral("Data"))).entryList(QDir::Files), QStringList{"tarvpers.s3db"});
        EXPECT_EQ(asked, 0);
    }
}

TEST_F(DMPrivTest, MissingDataFolderIsReportedAndRetriedOnNextUse)
{
    TDataPriv priv(root.File(QStringLiteral("gibtsnicht")));
    EXPECT_FALSE(priv.Connected());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message,
              QStringLiteral("Datenbank nicht gefunden\n") + root.File(QStringLiteral("gibtsnicht/tarvpers.s3db")));
    auto qry = priv.GetNewQry();
    EXPECT_EQ(dialogs.Messages.size(), 2);
    EXPECT_THROW(qry->Add(QStringLiteral("select 1")).Open(), EDatabaseError);
}
