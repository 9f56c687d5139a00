// The personal database: schema from an empty folder, the numbered upgrades from
// every earlier version, migration of the old crew table, a file of a newer
// program, a second connect, the user values.

#include "DMPriv.h"
#include "FlugdatVortrag.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace dmprivtest {

using namespace tarv::db;

namespace {

// Fixture shared by every test: a temporary root, scripted dialogs that record each message
// instead of showing it, and a counter of editor calls.
class DMPrivTest : public ::testing::Test {
protected:
    // The Data folder is created before any TDataPriv is built, because the tests connect to it.
    // The installed editor counts each call in `asked` and accepts, so the question for a new
    // logbook's header is answered yes and can be checked by count.
    void SetUp() override
    {
        QDir().mkpath(root.File(QStringLiteral("Data")));
        SetStammdatenEditor([this] {
            ++asked;
            return true;
        });
    }
    // Clearing the editor stops the lambda that captures `this` from being called after the
    // fixture is gone.
    void TearDown() override { SetStammdatenEditor({}); }

    // The expectations below show that each row of a query comes back as one string with its
    // columns joined by '|'.
    static QStringList Rows(const QSqlDatabase& db, const QString& sql) { return tarv::test::SqlRows(db, sql); }

    // Writes an old personal database with sqlite directly, before the module sees it.
    void WriteOldDatabase(const QStringList& statements)
    {
        {
            // The handle lives only inside this block, so nothing refers to the connection named
            // "old" when CloseConnection removes it.
            QSqlDatabase db = OpenSqlite(QStringLiteral("old"), root.File(QStringLiteral("Data/tarvpers.s3db")));
            for (const auto& s : statements)
                ExecSQL(db, s);
        }
        CloseConnection(QStringLiteral("old"));
    }

    // Each test gets its own root, so the database file of one test never reaches another.
    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    // Counts calls of the header editor. Tests that reopen an existing file reset it to 0 first
    // and then expect it to stay 0.
    int asked = 0;
};

}  // namespace

// A new Data folder yields the full schema in one connect: the editor runs exactly once and no
// message is shown. user_version is set to SchemaVersion. A later connectdatabase on the same
// instance must leave the stored SQL text of every schema object identical and must not call the
// editor again.
TEST_F(DMPrivTest, EmptyFolderGetsEveryTableAndIndexAndAsksForTheHeaderOnce)
{
    TDataPriv priv(root.File(QStringLiteral("Data")));
    ASSERT_TRUE(priv.Connected());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    const auto db = priv.Connection();
    EXPECT_EQ(TableNames(db), (QStringList{"crew", "flugbuch", "flugcrew", "flugdat", "flugdatoffen", "flugdatsumme",
                                           "geburtstag", "kontoeuro", "uparam", "user"}));
    // The filter on sql excludes the automatic indexes SQLite builds for primary keys, whose sql
    // is null, so only the named indexes are listed.
    EXPECT_EQ(
        Rows(db, QStringLiteral("select name from sqlite_master where type='index' and sql is not null order by name")),
        (QStringList{"IdxNach", "IdxSpesenDatum", "IdxTagAnders", "IdxVon", "Idxflugnr", "idxdatum", "idxenddatum",
                     "idxpknr"}));
    EXPECT_EQ(Rows(db, QStringLiteral("select name from sqlite_master where type='trigger' order by name")),
              (QStringList{"flugdatsumme_anders", "flugdatsumme_neu", "flugdatsumme_weg"}));
    EXPECT_EQ(Rows(db, QStringLiteral("PRAGMA user_version")), QStringList{QString::number(TDataPriv::SchemaVersion)});
    EXPECT_EQ(FieldNames(db, QStringLiteral("flugcrew")),
              (QStringList{"Datum", "Fkt", "FlugNr", "Nach", "PkNr", "Platz", "Position", "Start", "Von"}));
    // For these two tables only the column count is fixed: 20 for flugdat and 14 for kontoeuro.
    EXPECT_EQ(FieldNames(db, QStringLiteral("flugdat")).size(), 20);
    EXPECT_EQ(FieldNames(db, QStringLiteral("kontoeuro")).size(), 14);
    // Columns come in table order, so crew[1] is the second column, declared VARCHAR(30).
    const auto crew = TableColumns(db, QStringLiteral("crew"));
    ASSERT_EQ(crew.size(), 11);
    EXPECT_EQ(crew[1].Name, QStringLiteral("Name"));
    EXPECT_EQ(crew[1].Length, 30);

    // A second connect changes nothing and asks nothing.
    const QStringList before = Rows(db, QStringLiteral("select type, name, sql from sqlite_master order by name"));
    // The instance is already connected here, so this is the second connect.
    EXPECT_TRUE(priv.connectdatabase());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("select type, name, sql from sqlite_master order by name")),
              before);
}

// The header of a new logbook is asked with nothing held open: its tables are
// committed and another connection sees the whole schema while the dialog waits
// (no journal beside the file, no write transaction across the dialog).
TEST_F(DMPrivTest, TheHeaderOfANewLogbookIsAskedAfterItsSchemaIsCommitted)
{
    // The editor below replaces the fixture's for this test. It records, at the moment the dialog
    // would be shown, what is on disk and what another connection can read.
    const QString file = root.File(QStringLiteral("Data/tarvpers.s3db"));
    QStringList seen;
    bool journal = true;
    qint64 size = 0;
    SetStammdatenEditor([&] {
        ++asked;
        journal = QFileInfo::exists(file + QStringLiteral("-journal"));
        size = QFileInfo(file).size();
        {
            // The second connection lives in its own block and is closed by name before the editor
            // returns, so it never overlaps the module's work after the dialog.
            const QSqlDatabase other = OpenSqlite(QStringLiteral("waehrend"), file);
            seen = TableNames(other);
            // user_version is appended to the table names, so the expected list ends with the
            // schema number.
            seen << Rows(other, QStringLiteral("PRAGMA user_version"));
        }
        CloseConnection(QStringLiteral("waehrend"));
        return true;
    });
    TDataPriv priv(root.File(QStringLiteral("Data")));
    ASSERT_TRUE(priv.Connected());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(journal);
    // A size above zero shows that the schema already reached the file itself.
    EXPECT_GT(size, 0);
    EXPECT_EQ(seen,
              (QStringList{"crew", "flugbuch", "flugcrew", "flugdat", "flugdatoffen", "flugdatsumme", "geburtstag",
                           "kontoeuro", "uparam", "user", QString::number(TDataPriv::SchemaVersion)}));
}

// A new logbook and the log and shared index SQLite writes beside it are the
// owner's only, whatever the umask.
TEST_F(DMPrivTest, ANewLogbookAndTheFilesBesideItAreTheOwnersOnly)
{
    // These are all the group and other bits; the file must carry none of them.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // A umask of 022 would leave group and others read access by default, so the owner-only mode
    // cannot come from the environment. The previous umask is put back at the end.
    const mode_t umaskBefore = ::umask(022);
    TDataPriv priv(root.File(QStringLiteral("Data")));
    ASSERT_TRUE(priv.Connected());
    const QString file = priv.DatabaseFile();
    EXPECT_EQ(QFile::permissions(file) & others, QFileDevice::Permissions());
    EXPECT_TRUE(QFile::permissions(file) & QFileDevice::WriteOwner);

    QSqlDatabase db = priv.Connection();
    // An open write transaction with an insert makes sure the -wal and -shm files exist at the
    // moment they are checked. The rollback afterwards leaves no test row behind.
    ASSERT_TRUE(db.transaction());
    ExecSQL(db, QStringLiteral("insert into user (Name, Value) values ('Probe', '1')"));
    for (const char* seite : {"-wal", "-shm"}) {
        const QString beiDatei = file + QLatin1String(seite);
        ASSERT_TRUE(QFileInfo::exists(beiDatei)) << seite;
        EXPECT_EQ(QFile::permissions(beiDatei) & others, QFileDevice::Permissions()) << seite;
    }
    db.rollback();
    ::umask(umaskBefore);
}

// The logbook waits for the disk at every commit, through its write-ahead log,
// keeps what a savepoint may undo in memory,
// after every kind of connect; closed, it is the one file again.
TEST_F(DMPrivTest, TheLogbookIsWrittenWithFullSyncThroughItsLog)
{
    TDataPriv priv(root.File(QStringLiteral("Data")));
    ASSERT_TRUE(priv.Connected());
    const auto pruefe = [&] {
        // synchronous 2 is FULL: each commit waits until the data is on disk.
        EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("PRAGMA synchronous")), QStringList{"2"});
        EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});
        // temp_store 2 keeps temporary tables and indexes in memory.
        EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("PRAGMA temp_store")), QStringList{"2"});
    };
    pruefe();
    ASSERT_TRUE(priv.connectdatabase());
    pruefe();
    ExecSQL(priv.Connection(), QStringLiteral("insert into user (Name, Value) values ('Probe', '1')"));
    // After disconnecting, none of the three side files may remain. The read of 'Probe' after
    // reconnecting shows that the row written through the log reached the main file.
    priv.SetConnected(false);
    for (const char* seite : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(priv.DatabaseFile() + QLatin1String(seite))) << seite;
    priv.SetConnected(true);
    pruefe();
    EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("select Value from user where Name = 'Probe'")), QStringList{"1"});
}

// Losing a table from an existing file repairs it silently. A second test in the same method
// stores texts longer than their declared VARCHAR width and reads them back whole.
TEST_F(DMPrivTest, MissingTableIsAddedWithoutAskingAndTextsAreStoredWhole)
{
    {
        // The first instance drops kontoeuro and is destroyed at the end of the block, so the
        // second one opens a file that lacks it.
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

    // The PkNr of 9 digits is longer than its declared width of 8, and the name of 40 characters
    // is longer than its width of 30. Both must come back unchanged.
    InsertRow(priv.Connection(), QStringLiteral("crew"),
              {{QStringLiteral("PkNr"), QStringLiteral("123456789")},
               {QStringLiteral("Name"), QString(40, QLatin1Char('X'))}});
    EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("select PkNr, Name from crew")),
              QStringList{QStringLiteral("123456789|") + QString(40, QLatin1Char('X'))});
}

// A file of this version that lost a part of its month sums gets it back at the
// next opening: without a table or a trigger the sums may have missed a change
// and are made anew; a lost index only comes back; a whole file is left as it is.
TEST_F(DMPrivTest, LostPartsOfTheMonthSumsComeBackAtTheNextOpening)
{
    // `was` names the case, `weg` is the statement that removes a part (nullptr removes nothing),
    // and `landungen` holds the expected sums.
    struct Fall {
        const char* was;
        const char* weg;
        QStringList landungen;  // the flights' landings by month after the opening
    };
    // Kept: with the sum no row gives; made anew: without it.
    const QStringList behalten{"1999-01|42", "2024-03|1"}, neu{"2024-03|1"};
    const Fall faelle[] = {
        {"nothing lost", nullptr, behalten},
        {"the index of other day forms", "drop index IdxTagAnders", behalten},
        {"a trigger", "drop trigger flugdatsumme_weg", neu},
        {"the open months", "drop table flugdatoffen", neu},
        {"the logbook table (back empty)", "drop table flugdat", {}},
    };
    // Only rows with Art = 1 are read, ordered by month, as "Monat|Landungen".
    const auto landungen = [this](const QSqlDatabase& db) {
        return Rows(db, QStringLiteral("select Monat, Landungen from flugdatsumme where Art = 1 order by 1"));
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Every case starts from an empty folder, so what one case removed cannot carry over to
        // the next.
        QDir(root.File(QStringLiteral("Data"))).removeRecursively();
        QDir().mkpath(root.File(QStringLiteral("Data")));
        {
            TDataPriv first(root.File(QStringLiteral("Data")));
            const QSqlDatabase db = first.Connection();
            ExecSQL(db, QStringLiteral("insert into flugdat (Tag, Leg, Typ, Flugnr, Gelandet) values "
                                       "('2024-03-05', 1, 1, 'LH400', 1)"));
            // This builds the sums for the one flight inserted above, which has Gelandet = 1.
            FlugdatSummenAuffrischen(db);
            // A sum no row of the file gives: gone when the sums are made anew.
            ExecSQL(db, QStringLiteral("insert into flugdatsumme values ('1999-01', 1, 0, 42, 0, 0)"));
            if (f.weg)
                ExecSQL(db, QString::fromLatin1(f.weg));
        }
        TDataPriv priv(root.File(QStringLiteral("Data")));
        const QSqlDatabase db = priv.Connection();
        // All six objects must exist again after reopening, whichever one was removed.
        EXPECT_EQ(Rows(db, QStringLiteral("select count(*) from sqlite_master where name in ('flugdatsumme', "
                                          "'flugdatoffen', 'flugdatsumme_neu', 'flugdatsumme_weg', "
                                          "'flugdatsumme_anders', 'IdxTagAnders')")),
                  QStringList{"6"});
        EXPECT_EQ(landungen(db), f.landungen);
    }
}

TEST_F(DMPrivTest, OldCrewTableIsMigratedInOneGo)
{
    // The old file has no user_version, and its flugcrew lacks the Start column that is now part
    // of the key.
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
    // The migration may leave no table named fctmp behind.
    EXPECT_FALSE(TableExists(db, QStringLiteral("fctmp")));
    EXPECT_TRUE(FieldExists(db, QStringLiteral("flugcrew"), QStringLiteral("start")));
    // Start comes from flugdat.Von of the leg with the same flight number and day: LH400 on
    // 2010-05-01 gets FRA and LH401 on 2010-05-03 gets JFK. The header row at position 0 keeps its
    // Nach value of A346, and LH999 is gone.
    EXPECT_EQ(
        Rows(db, QStringLiteral("select FlugNr, Start, Datum, Position, PkNr, Nach from flugcrew "
                                "order by Datum, Position")),
        (QStringList{"LH400|FRA|2010-05-01|0||A346", "LH400|FRA|2010-05-01|1|111|", "LH401|JFK|2010-05-03|1|111|"}));
    // The PkNr index is created again on the new table.
    EXPECT_EQ(Rows(db, QStringLiteral("select name from sqlite_master where name='idxpknr'")).size(), 1);

    // Connecting again leaves the migrated table alone.
    EXPECT_TRUE(priv.connectdatabase());
    // Three rows: the migrated table is not migrated a second time.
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
        // The instance is destroyed at the end of the block before the file is inspected over a
        // separate connection.
        TDataPriv priv(root.File(QStringLiteral("Data")));
        EXPECT_FALSE(priv.Connected());
        // A single message with caption "Privat" reports the failure, and the instance stays
        // disconnected.
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Privat"));
        EXPECT_TRUE(dialogs.Messages[0].message.startsWith(QStringLiteral("Datenbank nicht gefunden\n")));
        // The cause is named: the step and the database's own text.
        EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("Schritt 2")));
        EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("Von")))
            << dialogs.Messages[0].message.toStdString();
    }
    // The file is opened directly to show what the failed connect left on disk.
    QSqlDatabase db = OpenSqlite(QStringLiteral("check"), root.File(QStringLiteral("Data/tarvpers.s3db")));
    // The first step stands; the failed one left nothing behind.
    EXPECT_EQ(Rows(db, QStringLiteral("PRAGMA user_version")), QStringList{"1"});
    EXPECT_FALSE(TableExists(db, QStringLiteral("fctmp")));
    EXPECT_FALSE(FieldExists(db, QStringLiteral("flugcrew"), QStringLiteral("Start")));
    EXPECT_EQ(Rows(db, QStringLiteral("select PkNr from flugcrew")), QStringList{"111"});
    // Assigning an empty handle releases the connection before it is removed by name.
    db = QSqlDatabase();
    CloseConnection(QStringLiteral("check"));
}

// With no flugdat table there are no legs to join, yet the migration completes: flugcrew gains
// Start, flugdat is created, and fctmp is gone.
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

// A new file reads version 0. Writing the same version twice and reading a missing name are the
// edge cases here.
TEST_F(DMPrivTest, VersionAndUserValues)
{
    TDataPriv priv(root.File(QStringLiteral("Data")));
    EXPECT_EQ(priv.Version(), 0);
    priv.SetVersion(1);
    // A second write of the same value must not add a row. The final count of 2 is the Version row
    // plus the one user value.
    priv.SetVersion(1);
    EXPECT_EQ(priv.Version(), 1);
    // The apostrophe in the name must survive the round trip through SQL.
    priv.SetUserValue(QStringLiteral("O'Brien"), 42, QStringLiteral("info"));
    int value = -1;
    QString info;
    priv.GetUserValue(QStringLiteral("O'Brien"), value, info);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(info, QStringLiteral("info"));
    // For a missing name, GetUserValue overwrites both outputs: the earlier 42 becomes 0 and info
    // becomes empty.
    priv.GetUserValue(QStringLiteral("fehlt"), value, info);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(info.isEmpty());
    EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("select count(*) from user")), QStringList{"2"});
}

// A file in the database's place that is no database is reported as damaged,
// with its path, and left byte for byte as it is.
TEST_F(DMPrivTest, FileThatIsNoDatabaseIsReportedAsDamagedAndLeftAsItIs)
{
    // The explicit length 16 keeps the terminating NUL of the SQLite magic header; built from the
    // literal alone the array would stop before that NUL. 8192 filler bytes follow.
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
            // Each case overwrites the same file with its bytes, truncating what the previous case
            // wrote.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.second);
        }
        // Messages from the previous case are cleared, so exactly one is expected per case.
        dialogs.Messages.clear();
        {
            // The instance is destroyed before the file is read, so no connection holds it during
            // the check.
            TDataPriv priv(root.File(QStringLiteral("Data")));
            EXPECT_FALSE(priv.Connected());
        }
        ASSERT_EQ(dialogs.Messages.size(), 1);
        // The message starts with the fixed text followed by the file's full path.
        EXPECT_TRUE(dialogs.Messages[0].message.startsWith(QStringLiteral("Die Datenbank ist beschädigt:\n") + file))
            << dialogs.Messages[0].message.toStdString();
        EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Privat"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.second);
        // Only the damaged file remains in Data: no -wal, -shm or -journal file and no copy was
        // made.
        EXPECT_EQ(QDir(root.File(QStringLiteral("Data"))).entryList(QDir::Files), QStringList{"tarvpers.s3db"});
        // A damaged file is not treated as a new logbook, so the header editor is not called.
        EXPECT_EQ(asked, 0);
    }
}

TEST_F(DMPrivTest, MissingDataFolderIsReportedAndRetriedOnNextUse)
{
    // The folder "gibtsnicht" is never created.
    TDataPriv priv(root.File(QStringLiteral("gibtsnicht")));
    EXPECT_FALSE(priv.Connected());
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_TRUE(dialogs.Messages[0].message.startsWith(QStringLiteral("Datenbank nicht gefunden\n") +
                                                       root.File(QStringLiteral("gibtsnicht/tarvpers.s3db\n"))))
        << dialogs.Messages[0].message.toStdString();
    // GetNewQry on a disconnected instance produces a second message. Opening its query then
    // throws EDatabaseError instead of returning rows.
    auto qry = priv.GetNewQry();
    EXPECT_EQ(dialogs.Messages.size(), 2);
    EXPECT_THROW(qry->Add(QStringLiteral("select 1")).Open(), EDatabaseError);
}

// ---- numbered upgrades ----

namespace {

// The tables every version shares, as the program of that time created them.
const QStringList CommonTablesWithoutFlugbuch{
    QStringLiteral("CREATE TABLE user ('Name' VARCHAR(50),'Value' VARCHAR(50),'Info' BLOB, PRIMARY KEY ('Name'))"),
    QStringLiteral("CREATE TABLE uparam (cat VARCHAR(50),subcat VARCHAR(50),value BLOB, PRIMARY KEY (cat, subcat))"),
    QStringLiteral("CREATE TABLE crew ('PkNr' VARCHAR(8),'Name' VARCHAR(30),'Vorname' VARCHAR(30),'Fkt' VARCHAR(6),"
                   "'Flotte' VARCHAR(20),'Geburtstag' DATE,'SenDatum1' DATE,'SenDatum2' DATE,'SenRang' INTEGER,"
                   "'Firma' VARCHAR(7),'Kurs' VARCHAR(6), PRIMARY KEY ('PkNr'))"),
    QStringLiteral("CREATE TABLE flugdat ('Tag' DATE,'Leg' FLOAT,'UmlNr' VARCHAR(10),'Bez' VARCHAR(5),"
                   "'Flugnr' VARCHAR(7),'Von' VARCHAR(4),'Nach' VARCHAR(4),'Ab' TIME,'An' TIME,'IstAb' TIME,"
                   "'IstAn' TIME,'DH' BOOLEAN,'Muster' VARCHAR(4),'KZ' VARCHAR(6),'Gelandet' SMALLINT,'LVO' BOOLEAN,"
                   "'Spesen' VARCHAR(1),'Typ' SMALLINT,'Bemerkung' BLOB,'PIC' SMALLINT, PRIMARY KEY ('Tag','Leg'))"),
    QStringLiteral("CREATE INDEX IdxVon ON flugdat ('Von')"),
    QStringLiteral("CREATE INDEX IdxNach ON flugdat ('Nach')"),
    QStringLiteral("CREATE INDEX Idxflugnr ON flugdat ('Flugnr')"),
    QStringLiteral("CREATE TABLE geburtstag ('Tag' VARCHAR(4),'Jahr' INTEGER,'Name' VARCHAR(40), "
                   "PRIMARY KEY ('Tag','Jahr','Name'))"),
    QStringLiteral("INSERT INTO user VALUES ('Version', 1, '')"),
    QStringLiteral("INSERT INTO crew (PkNr, Name) VALUES ('111', 'MEIER')"),
    QStringLiteral("INSERT INTO flugdat (Tag, Leg, Flugnr, Von, Nach, Typ) VALUES ('2010-05-01', 1, 'LH400', 'FRA', "
                   "'JFK', 1)"),
    QStringLiteral("INSERT INTO flugdat (Tag, Leg, Flugnr, Von, Nach, Typ) VALUES ('2010-05-03', 1, 'LH401', 'JFK', "
                   "'FRA', 1)"),
    QStringLiteral("INSERT INTO geburtstag VALUES ('0501', 1970, 'Meier')"),
};
// Kept apart from the other tables so that one upgrade case can build a file without flugbuch.
const QStringList Flugbuch{
    QStringLiteral("CREATE TABLE flugbuch ('Startdatum' DATE,'Startzeit' TIME,'UmlNr' VARCHAR(10),'Bez' VARCHAR(4),"
                   "'EndDatum' DATE,'EndZeit' TIME,'Tage' FLOAT,'Legs' FLOAT,'BZWCOC' FLOAT,'BZWCOC2' FLOAT,"
                   "'RZ' FLOAT,'Typ' SMALLINT, PRIMARY KEY ('Startdatum','Startzeit'))"),
    QStringLiteral("INSERT INTO flugbuch (Startdatum, Startzeit, UmlNr, EndDatum, Typ) VALUES ('2010-05-01', "
                   "'08:00:00', 'U1', '2010-05-03', 1)"),
};
const QStringList CommonTables = CommonTablesWithoutFlugbuch + Flugbuch;
// Added by version 3, as the case list shows.
const QStringList CrewDateIndex{QStringLiteral("CREATE INDEX idxdatum ON flugcrew ('Datum')")};
// Added by version 4, as the case list shows.
const QStringList EndDateIndex{QStringLiteral("CREATE INDEX idxenddatum ON flugbuch ('EndDatum')")};
const QStringList Kontoeuro{
    QStringLiteral("CREATE TABLE kontoeuro ('Lauf' INTEGER PRIMARY KEY AUTOINCREMENT,'Datum' DATE,'Auto' BOOLEAN,"
                   "'Text' VARCHAR(100),'Detail' VARCHAR (100),'Waehrung' VARCHAR(20),'CoAlpha' VARCHAR(4),"
                   "'Numcode' INTEGER,'Betrag' FLOAT,'BetragEuro' FLOAT,'BetragDM' FLOAT,'Abgleich' BOOLEAN,"
                   "'AbgleichEuro' FLOAT,'AbgleichDM' FLOAT)"),
    QStringLiteral("CREATE INDEX IdxSpesenDatum ON kontoeuro ('Datum')"),
    QStringLiteral("INSERT INTO kontoeuro (Datum, Text, Betrag) VALUES ('2010-05-02', 'Spesen', 12.5)"),
};
// Crews without their departure, as older installations kept them.
const QStringList OldFlugcrew{
    QStringLiteral("CREATE TABLE flugcrew ('FlugNr' VARCHAR(7),'Datum' DATE,'Position' INTEGER,'Fkt' VARCHAR(6),"
                   "'PkNr' VARCHAR(8),'Von' VARCHAR(8),'Nach' VARCHAR(8),'Platz' VARCHAR(5), "
                   "PRIMARY KEY ('FlugNr','Datum','Position'))"),
    QStringLiteral("CREATE INDEX idxpknr ON flugcrew ('PkNr')"),
    QStringLiteral("INSERT INTO flugcrew VALUES ('LH400', '2010-05-01', 1, 'CP', '111', '', '', '1A')"),
    QStringLiteral("INSERT INTO flugcrew VALUES ('LH401', '2010-05-03', 1, 'CP', '111', '', '', '')"),
};
// The crew table after migration: Start sits between FlugNr and Datum and is part of the primary
// key.
const QStringList NewFlugcrew{
    QStringLiteral("CREATE TABLE flugcrew ('FlugNr' VARCHAR(7),'Start' VARCHAR(4),'Datum' DATE,'Position' INTEGER,"
                   "'Fkt' VARCHAR(6),'PkNr' VARCHAR(8),'Von' VARCHAR(8),'Nach' VARCHAR(8),'Platz' VARCHAR(5), "
                   "PRIMARY KEY ('FlugNr','Start','Datum','Position'))"),
    QStringLiteral("CREATE INDEX idxpknr ON flugcrew ('PkNr')"),
    QStringLiteral("INSERT INTO flugcrew VALUES ('LH400', 'FRA', '2010-05-01', 1, 'CP', '111', '', '', '1A')"),
    QStringLiteral("INSERT INTO flugcrew VALUES ('LH401', 'JFK', '2010-05-03', 1, 'CP', '111', '', '', '')"),
};

// Gives a one-statement list, so a schema can end with its user_version by concatenation.
QStringList Version(int v)
{
    return {QStringLiteral("PRAGMA user_version = %1").arg(v)};
}

}  // namespace

// Each case writes a file as one earlier version stored it, then connects once. The result must be
// user_version 5 with the same tables, indexes and data, and the editor must not be called.
TEST_F(DMPrivTest, EveryEarlierVersionIsUpgradedStepByStepAndKeepsItsData)
{
    const struct {
        const char* what;
        QStringList schema;
    } cases[] = {
        {"version 0 of older installations: old crews, no per-diem account", CommonTables + OldFlugcrew},
        {"version 0 as the program wrote it before versions were counted", CommonTables + Kontoeuro + NewFlugcrew},
        {"version 1: every table, old crews", CommonTables + Kontoeuro + OldFlugcrew + Version(1)},
        {"version 2: crews with their departure", CommonTables + Kontoeuro + NewFlugcrew + Version(2)},
        {"version 3: crews found by date", CommonTables + Kontoeuro + NewFlugcrew + CrewDateIndex + Version(3)},
        {"version 3 without its logbook table",
         CommonTablesWithoutFlugbuch + Kontoeuro + NewFlugcrew + CrewDateIndex + Version(3)},
        {"version 4: duties found by their end",
         CommonTables + Kontoeuro + NewFlugcrew + CrewDateIndex + EndDateIndex + Version(4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's file is removed, so every case starts from its own schema only.
        QFile::remove(root.File(QStringLiteral("Data/tarvpers.s3db")));
        WriteOldDatabase(c.schema);
        asked = 0;
        TDataPriv priv(root.File(QStringLiteral("Data")));
        ASSERT_TRUE(priv.Connected());
        EXPECT_EQ(asked, 0);  // an existing logbook is not new
        EXPECT_TRUE(dialogs.Messages.isEmpty());
        const auto db = priv.Connection();
        EXPECT_EQ(Rows(db, QStringLiteral("PRAGMA user_version")), QStringList{"5"});
        EXPECT_EQ(TableNames(db), (QStringList{"crew", "flugbuch", "flugcrew", "flugdat", "flugdatoffen",
                                               "flugdatsumme", "geburtstag", "kontoeuro", "uparam", "user"}));
        // The month of the two legs has its sums (none counted: no times, no landings).
        EXPECT_EQ(Rows(db, QStringLiteral("select Monat, Art, Minuten, Landungen, LVO, PIC from flugdatsumme")),
                  QStringList{"2010-05|0|0|0|0|0"});
        EXPECT_EQ(Rows(db, QStringLiteral("select count(*) from flugdatoffen")), QStringList{"0"});
        EXPECT_EQ(FieldNames(db, QStringLiteral("flugcrew")),
                  (QStringList{"Datum", "Fkt", "FlugNr", "Nach", "PkNr", "Platz", "Position", "Start", "Von"}));
        EXPECT_EQ(Rows(db, QStringLiteral("select name from sqlite_master where tbl_name = 'flugcrew' and "
                                          "type = 'index' and sql is not null order by name")),
                  (QStringList{"idxdatum", "idxpknr"}));
        // A month's crews are found through the date index.
        EXPECT_TRUE(Rows(db, QStringLiteral("EXPLAIN QUERY PLAN select * from flugcrew where Datum >= '2010-05-01' "
                                            "and Datum <= '2010-05-31'"))
                        .join(QLatin1Char(' '))
                        .contains(QStringLiteral("idxdatum")));
        // The flugbuch table ends up with exactly one named index, idxenddatum.
        EXPECT_EQ(Rows(db, QStringLiteral("select name from sqlite_master where tbl_name = 'flugbuch' and "
                                          "type = 'index' and sql is not null")),
                  QStringList{"idxenddatum"});
        // The duties of a period are found through the indexes of their start and end.
        EXPECT_TRUE(Rows(db, QStringLiteral("EXPLAIN QUERY PLAN select * from flugbuch where (Startdatum >= "
                                            "'2010-05-01' and Startdatum < '2010-06-01') or (EndDatum >= "
                                            "'2010-05-01' and EndDatum < '2010-06-01')"))
                        .join(QLatin1Char(' '))
                        .contains(QStringLiteral("idxenddatum")));
        // The logbook row survives when the old file had flugbuch. Without it the table is created
        // empty.
        EXPECT_EQ(Rows(db, QStringLiteral("select Startdatum, EndDatum, UmlNr from flugbuch")),
                  c.schema.contains(Flugbuch.first()) ? QStringList{"2010-05-01|2010-05-03|U1"} : QStringList{});

        // The data survive every step.
        EXPECT_EQ(Rows(db, QStringLiteral("select FlugNr, Start, Datum, PkNr, Platz from flugcrew order by Datum")),
                  (QStringList{"LH400|FRA|2010-05-01|111|1A", "LH401|JFK|2010-05-03|111|"}));
        EXPECT_EQ(Rows(db, QStringLiteral("select Tag, Flugnr from flugdat order by Tag")),
                  (QStringList{"2010-05-01|LH400", "2010-05-03|LH401"}));
        EXPECT_EQ(Rows(db, QStringLiteral("select PkNr, Name from crew")), QStringList{"111|MEIER"});
        EXPECT_EQ(Rows(db, QStringLiteral("select Tag, Jahr, Name from geburtstag")), QStringList{"0501|1970|Meier"});
        // Version() reads the 'Version' row stored in the user table, which is separate from
        // user_version.
        EXPECT_EQ(priv.Version(), 1);
        // kontoeuro keeps its one row when the old file had it. Otherwise the table is created
        // empty.
        EXPECT_EQ(Rows(db, QStringLiteral("select count(*) from kontoeuro")),
                  QStringList{c.schema.contains(Kontoeuro.first()) ? "1" : "0"});

        // Opened again, nothing changes.
        const QStringList before = Rows(db, QStringLiteral("select type, name, sql from sqlite_master order by name"));
        // A second connect must leave the stored SQL of every schema object unchanged.
        EXPECT_TRUE(priv.connectdatabase());
        EXPECT_EQ(Rows(priv.Connection(), QStringLiteral("select type, name, sql from sqlite_master order by name")),
                  before);
    }
}

// A user_version one above SchemaVersion is refused without any change.
TEST_F(DMPrivTest, AFileOfANewerProgramIsRefusedAndLeftAsItIs)
{
    WriteOldDatabase({QStringLiteral("CREATE TABLE user ('Name' VARCHAR(50), 'Value' VARCHAR(50), 'Info' BLOB)"),
                      QStringLiteral("PRAGMA user_version = %1").arg(TDataPriv::SchemaVersion + 1)});
    {
        TDataPriv priv(root.File(QStringLiteral("Data")));
        // The message names the newer version and its number. The editor is not called.
        EXPECT_FALSE(priv.Connected());
        EXPECT_EQ(asked, 0);
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Privat"));
        EXPECT_TRUE(dialogs.Messages[0].message.contains(QStringLiteral("neueren Programmversion")));
        EXPECT_TRUE(dialogs.Messages[0].message.contains(QString::number(TDataPriv::SchemaVersion + 1)));
    }
    QSqlDatabase db = OpenSqlite(QStringLiteral("check"), root.File(QStringLiteral("Data/tarvpers.s3db")));
    EXPECT_EQ(Rows(db, QStringLiteral("PRAGMA user_version")),
              QStringList{QString::number(TDataPriv::SchemaVersion + 1)});
    // Only the user table exists afterwards: nothing was created or upgraded in the newer file.
    EXPECT_EQ(TableNames(db), QStringList{"user"});
    db = QSqlDatabase();
    CloseConnection(QStringLiteral("check"));
}

TEST_F(DMPrivTest, ABirthdayStoredTwiceStaysOnceAndAFailedWriteIsRaised)
{
    TDataPriv priv(root.File(QStringLiteral("Data")));
    // The geburtstag Name column is declared VARCHAR(40), so 45 characters exceed it.
    const TDataPriv::TGeburtstagRow row{QStringLiteral("0501"), 1970, QString(45, QLatin1Char('M'))};
    priv.InsertGeburtstag(row);
    // A second insert of the same row neither adds a row nor throws.
    priv.InsertGeburtstag(row);  // already stored: nothing changes, nothing is raised
    const auto rows = priv.AlleGeburtstage();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Name, row.Name);  // whole
    // Deleted by the name as typed, also a row an older version stored with
    // the first 40 characters of it.
    priv.DeleteGeburtstag(row);
    EXPECT_TRUE(priv.AlleGeburtstage().isEmpty());
    // Simulates the older stored form: the same day and year with the name cut to 40 characters.
    ExecSQL(priv.Connection(), QStringLiteral("insert into geburtstag (Tag, Jahr, Name) values ('0501', 1970, '%1')")
                                   .arg(QString(40, QLatin1Char('M'))));
    priv.DeleteGeburtstag(row);
    EXPECT_TRUE(priv.AlleGeburtstage().isEmpty());

    // With the table gone, the next write must fail.
    ExecSQL(priv.Connection(), QStringLiteral("drop table geburtstag"));
    // try/catch is used instead of EXPECT_THROW so the exception's text can be checked for the
    // table name.
    try {
        priv.InsertGeburtstag(row);
        ADD_FAILURE() << "the failed write was not raised";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("geburtstag"))) << e.Message().toStdString();
    }
}

}  // namespace dmprivtest
