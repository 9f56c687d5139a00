// The data-access layer: stored forms, tolerant readers, texts kept whole, transactions.

#include "DataAccess.h"
#include "StatementTrace.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace tarv::db;

namespace {

// Tests the SQLite data-access layer through its helpers. They cover readers that turn stored
// text, numbers and nulls into booleans and day-serial date-times, and writers that bring values
// into the stored form of a column's declared type. They also cover TQuery with named parameters
// and kept prepared statements, prepared insert and upsert objects, transaction guards and
// read-only opening. The fixture opens connection "test_access" on a fresh a.s3db under a
// temporary root and creates table t, with Raw reading one cell and Prepared counting SQLite's
// live statements.
class DataAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = OpenSqlite(QStringLiteral("test_access"), root.File(QStringLiteral("a.s3db")));
        ExecSQL(db, QStringLiteral("CREATE TABLE t ('Id' INTEGER, 'Name' VARCHAR(5), 'Tag' DATE, 'Ab' TIME, "
                                   "'Zeit' DATETIME, 'DH' BOOLEAN, 'Betrag' FLOAT, PRIMARY KEY ('Id'))"));
    }
    void TearDown() override
    {
        // Drops the fixture's copy of the connection before CloseConnection closes it by name, so
        // no handle of it outlives the close.
        db = QSqlDatabase();
        CloseConnection(QStringLiteral("test_access"));
    }
    QVariant Raw(const QString& sql)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql));
        // Gives an empty QVariant when the statement returns no row; a failed exec is recorded as
        // a test failure and then also yields no row.
        return q.next() ? q.value(0) : QVariant();
    }
    // How many statements SQLite holds prepared on the connection.
    int Prepared()
    {
        // For the QSQLITE driver the handle is a QVariant holding a sqlite3 pointer, so constData
        // points at that pointer and is read through a pointer to a pointer.
        const QVariant h = db.driver()->handle();
        sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
        int n = 0;
        // sqlite3_next_stmt with nullptr starts the walk and returns each statement not yet
        // finalized on the connection, then null at the end.
        for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
            ++n;
        return n;
    }
    // Holds the files the tests open, a.s3db and b.s3db, so each test starts from files of its
    // own.
    tarv::test::TempRoot root;
    QSqlDatabase db;
};

}  // namespace

TEST(DataAccessReaders, BooleansOfEveryStoredForm)
{
    // Nonzero numbers, -1 included, and the texts 1, Y, y, J and True read as true; 0, N, False,
    // the empty text and a null read as false.
    const struct {
        QVariant value;
        bool expected;
    } cases[] = {
        {1, true},
        {0, false},
        {-1, true},
        {QStringLiteral("1"), true},
        {QStringLiteral("0"), false},
        {QStringLiteral("Y"), true},
        {QStringLiteral("N"), false},
        {QStringLiteral("y"), true},
        {QStringLiteral("True"), true},
        {QStringLiteral("False"), false},
        {QStringLiteral("J"), true},
        {QStringLiteral(""), false},
        {QVariant(), false},
        {true, true},
        {false, false},
    };
    // On failure the message shows the stored value of the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(ReadBool(c.value), c.expected) << c.value.toString().toStdString();
}

TEST(DataAccessReaders, DatesAndTimesOfOldAndNewForms)
{
    const TDateTime d = EncodeDateTime(2019, 3, 31, 13, 45, 10);
    // Both sides are rounded to whole seconds because a time is a fraction of a day in a double;
    // in the T form, the extra .4 second is rounded away to 13:45:10.
    EXPECT_DOUBLE_EQ(RoundToSecond(ReadDateTime(QStringLiteral("2019-03-31 13:45:10"))), RoundToSecond(d));
    EXPECT_DOUBLE_EQ(RoundToSecond(ReadDateTime(QStringLiteral("2019-03-31 13:45:10.000"))), RoundToSecond(d));
    EXPECT_DOUBLE_EQ(RoundToSecond(ReadDateTime(QStringLiteral("2019-03-31T13:45:10.4"))), RoundToSecond(d));
    EXPECT_DOUBLE_EQ(ReadDate(QStringLiteral("2019-03-31 13:45:10")), EncodeDate(2019, 3, 31));
    // The dotted day.month.year form is read as well as the ISO form.
    EXPECT_DOUBLE_EQ(ReadDate(QStringLiteral("31.03.2019")), EncodeDate(2019, 3, 31));
    EXPECT_NEAR(ReadTime(QStringLiteral("13:45:10")), EncodeTime(13, 45, 10), 1e-9);
    // A time written with a date part reads as its time of day alone; the tolerance absorbs float
    // error in the day fraction.
    EXPECT_NEAR(ReadTime(QStringLiteral("1899-12-30 13:45:10.000")), EncodeTime(13, 45, 10), 1e-9);
    EXPECT_DOUBLE_EQ(ReadDateTime(43555.5), 43555.5);  // a day serial as number
    // A null and an unparseable text both read as 0, so 0 alone cannot tell a missing value from a
    // bad one.
    EXPECT_EQ(ReadDateTime(QVariant()), 0);
    EXPECT_EQ(ReadDateTime(QStringLiteral("kein Datum")), 0);
}

// A text longer than its column declares is stored whole (SQLite keeps it).
TEST_F(DataAccessTest, WritesCanonicalFormsAndTextsWhole)
{
    // Each value goes in as the caller has it (day serial, text or flag) and InsertRow converts it
    // by the column's declared type.
    InsertRow(db, QStringLiteral("t"),
              {{QStringLiteral("Id"), 1},
               {QStringLiteral("Name"), QStringLiteral("Müller-Lüdenscheidt")},
               {QStringLiteral("Tag"), EncodeDateTime(2020, 2, 29, 23, 59, 59)},
               {QStringLiteral("Ab"), EncodeTime(6, 5, 0) + EncodeDate(2020, 2, 29)},
               {QStringLiteral("Zeit"), QStringLiteral("2020-02-29 06:05:00.123")},
               {QStringLiteral("DH"), QStringLiteral("Y")},
               {QStringLiteral("Betrag"), 12.5}});
    EXPECT_EQ(Raw(QStringLiteral("select Name from t")).toString(), QStringLiteral("Müller-Lüdenscheidt"));
    // Tag is DATE, so the 23:59:59 time part is dropped rather than carried into the next day.
    EXPECT_EQ(Raw(QStringLiteral("select Tag from t")).toString(), QStringLiteral("2020-02-29"));
    // Ab is TIME: of a date plus a time only the time of day is kept.
    EXPECT_EQ(Raw(QStringLiteral("select Ab from t")).toString(), QStringLiteral("06:05:00"));
    // DATETIME keeps whole seconds: the .123 fraction is gone.
    EXPECT_EQ(Raw(QStringLiteral("select Zeit from t")).toString(), QStringLiteral("2020-02-29 06:05:00"));
    // BOOLEAN: the text Y is written as 1.
    EXPECT_EQ(Raw(QStringLiteral("select DH from t")).toInt(), 1);

    // Stored dates compare in date order, so range conditions work on them.
    InsertRow(db, QStringLiteral("t"),
              {{QStringLiteral("Id"), 2}, {QStringLiteral("Tag"), FromQDate(QDate(2020, 10, 2))}});
    TQuery q(db);
    q.Add(QStringLiteral("select Id from t where Tag >= :pstart order by Tag"));
    // Row 1 holds 2020-02-29, before the bound start 2020-03-01, so only row 2 with 2020-10-02 may
    // match; DateValue binds the start in the same stored form.
    q.ParamByName(QStringLiteral("pstart"), DateValue(EncodeDate(2020, 3, 1)));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    // The field is named Id in the result and found here as id: field lookup ignores case.
    EXPECT_EQ(q.AsInteger(QStringLiteral("id")), 2);
}

TEST_F(DataAccessTest, UpsertUpdatesTheKeyedRowAndGuardRollsBack)
{
    // UpsertRow returns true when it inserted and false when it updated; the second call on key 7
    // only changes Name to b.
    EXPECT_TRUE(UpsertRow(db, QStringLiteral("t"), {{QStringLiteral("Id"), 7}},
                          {{QStringLiteral("Name"), QStringLiteral("a")}}));
    EXPECT_FALSE(UpsertRow(db, QStringLiteral("t"), {{QStringLiteral("Id"), 7}},
                           {{QStringLiteral("Name"), QStringLiteral("b")}}));
    EXPECT_EQ(Raw(QStringLiteral("select count(*) from t")).toInt(), 1);
    EXPECT_EQ(Raw(QStringLiteral("select Name from t")).toString(), QStringLiteral("b"));

    {
        TTransactionGuard guard(db);
        InsertRow(db, QStringLiteral("t"), {{QStringLiteral("Id"), 8}});
    }  // not committed
    // The guard went out of scope without Commit, and the insert of Id 8 was rolled back.
    EXPECT_EQ(Raw(QStringLiteral("select count(*) from t")).toInt(), 1);
    {
        TTransactionGuard guard(db);
        InsertRow(db, QStringLiteral("t"), {{QStringLiteral("Id"), 9}});
        guard.Commit();
    }
    EXPECT_EQ(Raw(QStringLiteral("select count(*) from t")).toInt(), 2);

    // Id 9 is taken now, so the primary key rejects it, and an unknown column fails too; both
    // surface as EDatabaseError.
    EXPECT_THROW(InsertRow(db, QStringLiteral("t"), {{QStringLiteral("Id"), 9}}), EDatabaseError);
    EXPECT_THROW(InsertRow(db, QStringLiteral("t"), {{QStringLiteral("Gibtsnicht"), 1}}), EDatabaseError);
}

TEST_F(DataAccessTest, QueryBindsParametersAsValuesNeverAsText)
{
    // Text that would end the statement and start another if it were pasted into the SQL.
    const QString evil = QStringLiteral("x'); drop table t; --");
    InsertRow(db, QStringLiteral("t"), {{QStringLiteral("Id"), 1}, {QStringLiteral("Name"), evil}});
    TQuery q(db);
    q.Add(QStringLiteral("select * from t"));
    q.Add(QStringLiteral("where Name = :pname or Name = :pname2"));
    q.ParamByName(QStringLiteral("pname"), evil);
    // A parameter name may be given with or without its leading colon.
    q.ParamByName(QStringLiteral(":pname2"), QStringLiteral("nix"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    // The table survives the query, and TableExists finds it under a name in other case.
    EXPECT_TRUE(TableExists(db, QStringLiteral("T")));
}

TEST_F(DataAccessTest, ParametersBoundInAnyOrderAndSpellingKeepTheirLatestValues)
{
    TQuery q(db);
    q.Add(QStringLiteral("select :pa as A, :pb as B"));
    // Each run binds (name, value) pairs; the values a run sees are the last
    // ones given under either spelling, whatever the order.
    const struct {
        QList<QPair<QString, int>> Binds;
        int A, B;
    } runs[] = {
        {{{QStringLiteral("pa"), 1}, {QStringLiteral("pb"), 2}}, 1, 2},
        {{{QStringLiteral("pb"), 3}, {QStringLiteral("pa"), 4}}, 4, 3},
        {{{QStringLiteral(":PA"), 5}, {QStringLiteral("Pb"), 6}}, 5, 6},
        {{{QStringLiteral("pb"), 7}}, 5, 7},
        {{{QStringLiteral(":pb"), 8}, {QStringLiteral("pa"), 9}, {QStringLiteral("pb"), 10}}, 9, 10},
    };
    // Bindings persist between runs of one TQuery. The fourth run binds only pb, so A keeps 5 from
    // the third run. The third run shows that names match in any case and with a colon. In the
    // fifth, pb is bound twice and the later 10 wins.
    for (const auto& run : runs) {
        for (const auto& [name, value] : run.Binds)
            q.ParamByName(name, value);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.AsInteger(QStringLiteral("A")), run.A);
        EXPECT_EQ(q.AsInteger(QStringLiteral("B")), run.B);
    }
}

TEST_F(DataAccessTest, QueryRunAgainKeepsWorkingAcrossAReopenAndFindsFieldsInAnyCase)
{
    ExecSQL(db, QStringLiteral("INSERT INTO t (Id, Name) VALUES (1, 'eins'), (2, 'zwei')"));
    TQuery q(db);
    q.Add(QStringLiteral("select Id, Name from t where Id = :pid"));
    // The same TQuery is reopened with a new value each time, and its fields are looked up under
    // names in other case.
    for (int id : {1, 2}) {
        q.ParamByName(QStringLiteral("pid"), id);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.AsInteger(QStringLiteral("ID")), id);
        EXPECT_EQ(q.AsString(QStringLiteral("name")), id == 1 ? QStringLiteral("eins") : QStringLiteral("zwei"));
        EXPECT_TRUE(q.HasField(QStringLiteral("Name")));
        EXPECT_FALSE(q.HasField(QStringLiteral("Tag")));
        // Field on a column not in the result throws, while HasField only answers false.
        EXPECT_THROW(q.Field(QStringLiteral("Tag")), EDatabaseError);
    }

    // The connection is closed and opened on another file: the same query reads that one.
    ExecSQL(OpenSqlite(QStringLiteral("test_access"), root.File(QStringLiteral("b.s3db"))),
            QStringLiteral("CREATE TABLE t ('Id' INTEGER, 'Name' VARCHAR(5))"));
    // db still names the same connection, which now points at b.s3db. The query was first run
    // against a.s3db and must now read the row from the new file.
    ExecSQL(db, QStringLiteral("INSERT INTO t (Id, Name) VALUES (1, 'neu')"));
    q.ParamByName(QStringLiteral("pid"), 1);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.AsString(QStringLiteral("Name")), QStringLiteral("neu"));
}

TEST_F(DataAccessTest, ForwardQueryReadsEveryRowOnceAndLetsGoOfTheFile)
{
    ExecSQL(db, QStringLiteral("INSERT INTO t (Id, Name) VALUES (1, 'eins'), (2, 'zwei'), (3, 'drei')"));
    TQuery q(db);
    q.Add(QStringLiteral("select Id, Name from t where Id >= :pid order by Id"));
    for (int ab : {1, 3, 4}) {
        q.ParamByName(QStringLiteral("pid"), ab);
        // The start 4 matches no row, so Eof holds at once and the loop body never runs.
        q.OpenForward();
        QList<int> ids;
        for (; !q.Eof(); q.Next()) {
            ids << q.AsInteger(QStringLiteral("id"));
            EXPECT_FALSE(q.AsString(QStringLiteral("NAME")).isEmpty());
        }
        // Expected ids run from the start value to 3: from 1 they are 1, 2 and 3, from 3 only 3,
        // from 4 none.
        QList<int> erwartet;
        for (int id = ab; id <= 3; ++id)
            erwartet << id;
        EXPECT_EQ(ids, erwartet) << "from " << ab;
        // Past the last row Field yields a null value rather than throwing.
        EXPECT_TRUE(q.Field(QStringLiteral("Name")).isNull());  // past the end
    }

    // After the pass another connection can write the file.
    QSqlDatabase other = OpenSqlite(QStringLiteral("test_access_2"), root.File(QStringLiteral("a.s3db")));
    // The write from a second connection succeeds only if the finished forward passes left no
    // statement still reading a.s3db.
    ExecSQL(other, QStringLiteral("INSERT INTO t (Id, Name) VALUES (9, 'neun')"));
    other = QSqlDatabase();
    CloseConnection(QStringLiteral("test_access_2"));

    // Other fields with the same query object: the names follow the result.
    q.Clear();
    q.Add(QStringLiteral("select Id from t where Id = 9"));
    q.Open();
    // Only Id is selected, so the field names come from this result and not from the previous one.
    EXPECT_FALSE(q.HasField(QStringLiteral("name")));
    q.Clear();
    q.Add(QStringLiteral("select Name, Id from t where Id = 9"));
    q.Open();
    ASSERT_TRUE(q.HasField(QStringLiteral("name")));
    EXPECT_EQ(q.AsString(QStringLiteral("name")), QStringLiteral("neun"));
    EXPECT_EQ(q.AsInteger(QStringLiteral("ID")), 9);
}

TEST_F(DataAccessTest, InsertQueryWritesStoredFormsForManyRows)
{
    TInsertQuery ins(db, QStringLiteral("t"), {QStringLiteral("Id"), QStringLiteral("name"), QStringLiteral("Tag")});
    // abcdefgh is longer than VARCHAR(5) and is stored whole; the column given as name matches
    // Name in other case.
    ins.Insert({1, QStringLiteral("abcdefgh"), DateValue(EncodeDate(2024, 5, 1))});
    // A null QVariant writes a null Tag.
    ins.Insert({2, QStringLiteral("xy"), QVariant()});
    EXPECT_EQ(Raw(QStringLiteral("select Name from t where Id = 1")).toString(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(Raw(QStringLiteral("select Tag from t where Id = 1")).toString(), QStringLiteral("2024-05-01"));
    EXPECT_EQ(Raw(QStringLiteral("select count(*) from t")).toInt(), 2);
    // A value list shorter than the three columns throws.
    EXPECT_THROW(ins.Insert({3}), EDatabaseError);
    // The columns are checked when the object is built: an unknown one throws there.
    EXPECT_THROW(TInsertQuery(db, QStringLiteral("t"), {QStringLiteral("Gibtsnicht")}), EDatabaseError);
}

// The prepared upsert leaves a table as UpsertRow leaves its twin, null keys,
// texts longer than declared and stored dates included, and tells inserts from updates alike.
TEST_F(DataAccessTest, UpsertQueryWritesWhatUpsertRowWrites)
{
    // u and v have no primary key, so only the upsert logic keeps their keys unique.
    for (const char* table : {"u", "v"})
        ExecSQL(db, QStringLiteral("CREATE TABLE %1 ('Id' INTEGER, 'Tag' DATE, 'Name' VARCHAR(5), 'Betrag' FLOAT)")
                        .arg(QLatin1String(table)));
    // The insert-first upsert on a table whose key is its own.
    ExecSQL(db, QStringLiteral("CREATE TABLE w ('Id' INTEGER, 'Tag' DATE, 'Name' VARCHAR(5), 'Betrag' FLOAT, "
                               "PRIMARY KEY ('Id', 'Tag'))"));
    // Key (1, 2024-05-01) comes again in the third row and updates it. Key (2, null) comes twice,
    // and the second time must update rather than add, so a null key matches a null key. That
    // leaves 4 rows.
    const struct {
        QVariant Id, Tag, Name, Betrag;
    } rows[] = {
        {1, DateValue(EncodeDate(2024, 5, 1)), QStringLiteral("abcdefgh"), 1.5},
        {1, DateValue(EncodeDate(2024, 5, 2)), QStringLiteral("b"), 2.0},
        {1, DateValue(EncodeDate(2024, 5, 1)), QStringLiteral("neu"), QVariant()},  // replaces the first
        {2, QVariant(), QStringLiteral("ohne"), 3.0},                               // a null key
        {2, QVariant(), QStringLiteral("wieder"), 4.0},
        {3, DateValue(EncodeDate(2024, 5, 1)), QVariant(), 5.0},
    };
    // The values include id, a key column in other case, written along with name and Betrag.
    TUpsertQuery upsert(db, QStringLiteral("v"), {QStringLiteral("Id"), QStringLiteral("Tag")},
                        {QStringLiteral("name"), QStringLiteral("Betrag"), QStringLiteral("id")});
    TUpsertQuery upsertNew(db, QStringLiteral("w"), {QStringLiteral("Id"), QStringLiteral("Tag")},
                           {QStringLiteral("name"), QStringLiteral("Betrag"), QStringLiteral("id")});
    for (const auto& r : rows) {
        const bool inserted = UpsertRow(
            db, QStringLiteral("u"), {{QStringLiteral("Id"), r.Id}, {QStringLiteral("Tag"), r.Tag}},
            {{QStringLiteral("name"), r.Name}, {QStringLiteral("Betrag"), r.Betrag}, {QStringLiteral("id"), r.Id}});
        // Each prepared upsert must report insert or update exactly as UpsertRow did on u for the
        // same row.
        EXPECT_EQ(upsert.Upsert({r.Id, r.Tag}, {r.Name, r.Betrag, r.Id}), inserted) << r.Name.toString().toStdString();
        // UpsertNew tries the insert first, on w, whose primary key is the key pair.
        EXPECT_EQ(upsertNew.UpsertNew({r.Id, r.Tag}, {r.Name, r.Betrag, r.Id}), inserted)
            << r.Name.toString().toStdString();
    }
    auto dump = [&](const QString& table) {
        QSqlQuery q(db);
        EXPECT_TRUE(
            q.exec(QStringLiteral("select Id, Tag, Name, Betrag, typeof(Tag) from %1 order by rowid").arg(table)));
        QStringList out;
        while (q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString());
        return out;
    };
    EXPECT_EQ(dump(QStringLiteral("v")), dump(QStringLiteral("u")));
    EXPECT_EQ(dump(QStringLiteral("w")), dump(QStringLiteral("u")));
    EXPECT_EQ(dump(QStringLiteral("v")).size(), 4);
    // A key list shorter than the two key columns throws.
    EXPECT_THROW(upsert.Upsert({1}, {}), EDatabaseError);
    EXPECT_THROW(TUpsertQuery(db, QStringLiteral("v"), {QStringLiteral("Gibtsnicht")}, {}), EDatabaseError);
}

TEST(DataAccessReaders, StoredFormsReadAsTheGeneralParserReadsThem)
{
    // The forms this layer writes take a short way; the result must not differ.
    for (const char* text :
         {"2024-05-01", "1899-12-30", "2024-02-29 23:59:59", "2024-05-01 00:00:00", "08:15:00", "24:00:00", "23:59:60",
          "2024-5-01", "2024-05-01T08:15:00", "2024-05-01 08:15", "2024-02-30", "2023-02-29 10:00:00", "25:00:00",
          "08:61:00", "2024-05-01x08:15:00", "abcd-ef-gh", "08:15:00.5"}) {
        SCOPED_TRACE(text);
        TDateTime expected = 0;
        // TryIsoToDateTime is the general parser. Where it fails, ReadDateTime must give 0, and
        // where it succeeds, the very same value, including out-of-range texts such as 2024-02-30
        // or 25:00:00.
        const bool iso = TryIsoToDateTime(QString::fromLatin1(text), expected);
        const TDateTime read = ReadDateTime(QString::fromLatin1(text));
        if (iso)
            EXPECT_EQ(read, expected);
        else
            EXPECT_EQ(read, 0);
    }
}

TEST(DataAccessWriting, StoredFormsPassAndNearFormsAreBroughtIntoThem)
{
    // Texts already in a column's stored form are written as they are; everything
    // else goes through the general parser as before.
    const TColumnInfo date{QStringLiteral("Tag"), QStringLiteral("DATE"), 0};
    const TColumnInfo time{QStringLiteral("Ab"), QStringLiteral("TIME"), 0};
    const TColumnInfo stamp{QStringLiteral("Zeit"), QStringLiteral("DATETIME"), 0};
    // The other declared types of the schemas: a time stamp is a date-time, a
    // BOOLEAN takes 0 or 1, text and numbers are written as given.
    const TColumnInfo timestamp{QStringLiteral("Stempel"), QStringLiteral("TIMESTAMP"), 0};
    const TColumnInfo flag{QStringLiteral("DH"), QStringLiteral("BOOLEAN"), 0};
    const TColumnInfo text{QStringLiteral("Von"), QStringLiteral("VARCHAR(4)"), 4};
    const TColumnInfo nchar{QStringLiteral("Name"), QStringLiteral("NCHAR(30)"), 30};
    const TColumnInfo number{QStringLiteral("Leg"), QStringLiteral("FLOAT"), 0};
    const TColumnInfo blob{QStringLiteral("Info"), QStringLiteral("BLOB"), 0};
    struct Case {
        const TColumnInfo* column;
        const char* given;
        const char* stored;
    };
    // For TIME, 24:00:00 wraps to 00:00:00 and 08:15:00.6 rounds up to 08:15:01. For DATETIME,
    // 23:59:60 on 2024-05-01 carries into 2024-05-02 00:00:00, and a date alone gains 00:00:00.
    // Text, number and BLOB columns keep date-like or flag-like texts as given.
    const Case cases[] = {
        {&date, "2024-05-01", "2024-05-01"},
        {&date, "0001-01-01", "0001-01-01"},
        {&date, "2024-5-1", "2024-05-01"},
        {&date, "2024-05-01 08:15:00", "2024-05-01"},
        {&date, "2024-02-30", "2024-02-30"},  // no date: kept as given
        {&time, "08:15:00", "08:15:00"},
        {&time, "08:15", "08:15:00"},
        {&time, "2024-05-01 08:15:00", "08:15:00"},
        {&time, "24:00:00", "00:00:00"},
        {&time, "08:15:00.6", "08:15:01"},
        {&stamp, "2024-05-01 08:15:00", "2024-05-01 08:15:00"},
        {&stamp, "2024-05-01T08:15:00", "2024-05-01 08:15:00"},
        {&stamp, "2024-05-01", "2024-05-01 00:00:00"},
        {&stamp, "2024-05-01 23:59:60", "2024-05-02 00:00:00"},
        {&timestamp, "2024-05-01T08:15:00", "2024-05-01 08:15:00"},
        {&flag, "true", "1"},
        {&flag, "0", "0"},
        {&text, "2024-5-1", "2024-5-1"},
        {&nchar, "08:15", "08:15"},
        {&number, "2024-5-1", "2024-5-1"},
        {&blob, "true", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(ToColumnValue(*c.column, QString::fromLatin1(c.given)).toString(), QString::fromLatin1(c.stored));
    }
    // Text of only spaces for a date column becomes null rather than being stored.
    EXPECT_TRUE(ToColumnValue(date, QStringLiteral("  ")).isNull());
}

// A query of a text run before on the connection takes the statement prepared
// then: many short-lived queries of one text keep one statement, two of them at
// once each have their own, and the statements kept stay bounded.
TEST_F(DataAccessTest, QueriesOfOneTextShareTheirPreparedStatement)
{
    ExecSQL(db, QStringLiteral("INSERT INTO t (Id, Name) VALUES (1, 'eins'), (2, 'zwei')"));
    const QString text = QStringLiteral("select Name from t where Id = :pid");
    // Baseline, since the connection may already hold statements from the fixture's setup.
    const int before = Prepared();
    for (int i = 0; i < 50; ++i) {
        TQuery q(db);
        q.Add(text);
        q.ParamByName(QStringLiteral("pid"), i % 2 + 1);
        q.Open();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.AsString(QStringLiteral("Name")), i % 2 ? QStringLiteral("zwei") : QStringLiteral("eins"));
    }
    // Fifty queries of one text, each on its own TQuery, add only one prepared statement.
    EXPECT_EQ(Prepared(), before + 1);

    {
        // Two queries of one text open at once: each must read its own row, so they cannot share
        // one statement.
        TQuery a(db), b(db);
        a.Add(text);
        b.Add(text);
        a.ParamByName(QStringLiteral("pid"), 1);
        b.ParamByName(QStringLiteral("pid"), 2);
        a.OpenForward();
        b.OpenForward();
        EXPECT_EQ(a.AsString(QStringLiteral("Name")), QStringLiteral("eins"));
        EXPECT_EQ(b.AsString(QStringLiteral("Name")), QStringLiteral("zwei"));
    }
    // Rows written through the general helpers take kept statements too.
    for (int id = 10; id < 60; ++id)
        UpsertRow(db, QStringLiteral("t"), {{QStringLiteral("Id"), id}},
                  {{QStringLiteral("Name"), QStringLiteral("x")}});
    // Fifty upserts through the general helper must stay within six statements of the baseline,
    // rather than growing with each call.
    EXPECT_LE(Prepared(), before + 6);

    // 400 distinct texts, each needing its own statement: the statements kept must stay under the
    // bound checked below.
    for (int i = 0; i < 400; ++i) {
        TQuery q(db);
        q.Add(QStringLiteral("select %1 from t where Id = 1").arg(i));
        q.Open();
    }
    EXPECT_LE(Prepared(), before + 260);

    // A read of every row after all that: the kept statements hold no lock.
    QSqlDatabase other = OpenSqlite(QStringLiteral("test_access_2"), root.File(QStringLiteral("a.s3db")));
    ExecSQL(other, QStringLiteral("INSERT INTO t (Id, Name) VALUES (99, 'neun')"));
    other = QSqlDatabase();
    CloseConnection(QStringLiteral("test_access_2"));
    // 2 rows inserted first, 50 by the upserts for Ids 10 to 59 and 1 from the other connection
    // make 53.
    EXPECT_EQ(Raw(QStringLiteral("select count(*) from t")).toInt(), 53);
}

// A kept statement never outlives what it was prepared for: a connection closed
// and opened again, opened on another file, or a table made anew with other
// columns give the results a newly prepared statement gives.
TEST_F(DataAccessTest, KeptStatementsFollowTheirConnectionAndSchema)
{
    ExecSQL(db, QStringLiteral("INSERT INTO t (Id, Name) VALUES (1, 'eins')"));
    // Reads row 1 of a text as name=value pairs in result order, so a stale column list shows up
    // in the text.
    const auto read = [this](const QString& text) {
        TQuery q(db);
        q.Add(text);
        q.ParamByName(QStringLiteral("pid"), 1);
        q.Open();
        QStringList out;
        for (const QString& f : q.FieldNames())
            out << f + QLatin1Char('=') + q.AsString(f);
        return out.join(QLatin1Char(','));
    };
    const QString all = QStringLiteral("select * from t where Id = :pid");
    const QString name = QStringLiteral("select Name from t where Id = :pid");
    // select * on the first t gives all seven columns with nulls after Name, so only the start is
    // compared.
    EXPECT_TRUE(read(all).startsWith(QStringLiteral("Id=1,Name=eins,Tag=")));
    EXPECT_EQ(read(name), QStringLiteral("Name=eins"));

    // A kept statement from before the close belongs to the old SQLite handle; the read after
    // reopening must still work.
    db.close();
    ASSERT_TRUE(db.open());
    EXPECT_EQ(read(name), QStringLiteral("Name=eins"));

    ExecSQL(db, QStringLiteral("DROP TABLE t"));
    ExecSQL(db, QStringLiteral("CREATE TABLE t ('Id' INTEGER, 'Name' VARCHAR(5), 'Neu' INTEGER)"));
    ExecSQL(db, QStringLiteral("INSERT INTO t VALUES (1, 'zwei', 7)"));
    // t now has three columns: select * must list Neu and not the seven columns it listed before.
    EXPECT_EQ(read(all), QStringLiteral("Id=1,Name=zwei,Neu=7"));

    // db is reassigned to the connection on b.s3db, and the read lambda uses it because it reads
    // db through this.
    db = OpenSqlite(QStringLiteral("test_access"), root.File(QStringLiteral("b.s3db")));
    ExecSQL(db, QStringLiteral("CREATE TABLE t ('Id' INTEGER, 'Name' VARCHAR(5))"));
    ExecSQL(db, QStringLiteral("INSERT INTO t VALUES (1, 'drei')"));
    EXPECT_EQ(read(name), QStringLiteral("Name=drei"));
    EXPECT_EQ(read(all), QStringLiteral("Id=1,Name=drei"));
}

// Queries run again and again go past the driver's per-run work; whatever
// they give is what the driver gives for the same statement and values: rows
// affected, last insert id, every value with its type, nulls, field names, and
// errors with their text. Each text runs more than once, so kept statements
// are used too.
TEST_F(DataAccessTest, QueriesGiveWhatTheDriverGives)
{
    // wq is written through TQuery and wd through QSqlQuery alone; both get the same cases in the
    // same order.
    for (const char* table : {"wq", "wd"})
        ExecSQL(db, QStringLiteral("CREATE TABLE %1 ('Id' INTEGER PRIMARY KEY, 'Name' VARCHAR(5), 'Betrag' FLOAT, "
                                   "'Daten' BLOB)")
                        .arg(QLatin1String(table)));
    using TParams = QList<QPair<QString, QVariant>>;
    const QString insert = QStringLiteral("INSERT INTO %1 (Id, Name, Betrag) VALUES (:id, :name, :betrag)");
    // Covers aliases, one holding a dot, a blob, typeof and a bound value inside an expression;
    // when x is null, Name || :x is null in every row.
    const QString select = QStringLiteral(
        "SELECT Id, Name AS \"Nm\", Betrag, Daten, typeof(Name), Name || :x AS \"t.x\" FROM %1 ORDER BY Id");
    // Later cases see the rows earlier ones left. Failing cases (a taken key, a missing or extra
    // value, an unknown column) must give the same text as the driver.
    const struct {
        QString Sql;
        TParams Params;
        bool Select;
    } cases[] = {
        {insert, {{"id", 1}, {"name", QStringLiteral("eins")}, {"betrag", 1.5}}, false},
        {insert, {{"id", 2}, {"name", QString()}, {"betrag", QVariant()}}, false},  // nulls
        {insert, {{":id", 3}, {"name", QStringLiteral("")}, {"betrag", 2}}, false},
        {insert, {{"betrag", qlonglong(5)}, {"name", QStringLiteral("Müller-Lüdenscheidt")}, {"id", 4}}, false},
        {insert, {{"id", 5}, {"name", true}, {"betrag", 7u}}, false},
        {insert, {{"id", 6}, {"name", QDate(2024, 1, 2)}, {"betrag", QVariant(QMetaType(QMetaType::Int))}}, false},
        {insert, {{"id", QVariant()}, {"name", QStringLiteral("auto")}, {"betrag", 0.25f}}, false},
        {insert, {{"id", 1}, {"name", QStringLiteral("doppelt")}, {"betrag", 0}}, false},  // the key is taken
        {insert, {{"id", 9}, {"name", QStringLiteral("x")}}, false},                       // a value is missing
        {insert, {{"id", 9}, {"NAME", QStringLiteral("x")}, {"betrag", 1}}, false},        // a name in other case
        {insert, {{"id", 9}, {"name", QStringLiteral("y")}, {"betrag", 1}, {"extra", 3}}, false},
        {QStringLiteral("UPDATE %1 SET Daten = :d WHERE Id >= :von"),
         {{"von", 4}, {"d", QByteArray("\x01\x00", 2)}},
         false},
        {QStringLiteral("UPDATE %1 SET Name = :n, Betrag = Betrag + 1 WHERE Id >= :von"),
         {{"von", 3}, {"n", QStringLiteral("neu")}},
         false},
        {QStringLiteral("DELETE FROM %1 WHERE Id = :id"), {{"id", 42}}, false},
        {select, {{"x", QStringLiteral("!")}}, true},
        {QStringLiteral("DELETE FROM %1 WHERE Id = :id"), {{"id", 2}}, false},
        {select, {{"x", QVariant()}}, true},
        {QStringLiteral("SELECT * FROM %1 WHERE Id > :id"), {{"id", 1000}}, true},  // no rows
        {QStringLiteral("SELECT count(*) FROM %1 WHERE Id = :id"), {{"id", 1}}, false},
        {QStringLiteral("SELECT Gibtsnicht FROM %1"), {}, true},
    };
    const auto show = [](const QVariant& v) {
        return QStringLiteral("%1:%2:%3").arg(v.typeName()).arg(v.isNull()).arg(v.toString());
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString what = QStringLiteral("case %1: ").arg(n++) + c.Sql;
        QStringList viaQuery, viaDriver;
        {
            TQuery q(db);
            q.Add(c.Sql.arg(QStringLiteral("wq")));
            for (const auto& [name, value] : c.Params)
                q.ParamByName(name, value);
            try {
                // Open for selects, ExecSQL for the rest; the count(*) case goes through ExecSQL
                // even though it returns a row.
                c.Select ? q.Open() : q.ExecSQL();
                viaQuery << QString::number(q.RowsAffected()) << show(q.LastInsertId()) << q.FieldNames();
                // Rows are read from the first one, as the driver side reads every row with
                // next().
                for (q.First(); !q.Eof(); q.Next())
                    for (int i = 0; i < q.FieldNames().size(); ++i)
                        viaQuery << show(q.Field(i));
            } catch (const EDatabaseError& e) {
                // The table name in the message is swapped so it can equal the driver's text for
                // wd.
                viaQuery << QString(e.Message()).replace(QStringLiteral("wq"), QStringLiteral("wd"));
            }
        }
        {
            const QString sql = c.Sql.arg(QStringLiteral("wd"));
            QSqlQuery d(db);
            const bool prepared = d.prepare(sql);
            for (const auto& [name, value] : c.Params)
                d.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, value);
            if (prepared && d.exec()) {
                viaDriver << QString::number(d.numRowsAffected()) << show(d.lastInsertId());
                for (int i = 0; i < d.record().count(); ++i)
                    viaDriver << d.record().fieldName(i);
                while (d.next())
                    for (int i = 0; i < d.record().count(); ++i)
                        viaDriver << show(d.value(i));
            } else {
                // The form a failure must take on both sides: the statement text, a colon and
                // space, then the driver's error text.
                viaDriver << sql + QStringLiteral(": ") + d.lastError().text();
            }
        }
        EXPECT_EQ(viaQuery, viaDriver) << qPrintable(what);
    }
    // Besides matching the driver, the TQuery side must have left seven rows in wq.
    EXPECT_EQ(Raw(QStringLiteral("select count(*) from wq")).toInt(), 7);
}

// An upsert asks for its row with the write itself: an existing row costs one
// statement, a new one two, and rows sharing the key are all updated.
TEST_F(DataAccessTest, UpsertWritesWithTheFewestStatements)
{
    ExecSQL(db, QStringLiteral("CREATE TABLE m ('Tag' DATE, 'Leg' INTEGER, 'Name' VARCHAR(5))"));
    // trace.Words gains an entry per statement run on db; clearing it before each step makes its
    // size that step's count.
    tarv::test::TStatementTrace trace(db);
    const auto keys = [](int leg) {
        return TFieldValues{{QStringLiteral("Tag"), DateValue(EncodeDate(2025, 6, 1))}, {QStringLiteral("Leg"), leg}};
    };
    const auto name = [](const char* n) { return TFieldValues{{QStringLiteral("Name"), QString::fromLatin1(n)}}; };
    TUpsertQuery upsert(db, QStringLiteral("m"), {QStringLiteral("Tag"), QStringLiteral("Leg")},
                        {QStringLiteral("Name")});
    const QVariant tag = DateValue(EncodeDate(2025, 6, 1));
    // Key (date, 1) is new and costs two statements, then one to update it. Key 2 does the same
    // through the prepared upsert, and the prepared upsert then updates key 1 in one.
    const struct {
        int Leg;
        const char* Name;
        bool General;  // UpsertRow, else the prepared upsert
        bool Inserted;
        int Statements;
    } steps[] = {
        {1, "a", true, true, 2},   {1, "b", true, false, 1},  {2, "c", false, true, 2},
        {2, "d", false, false, 1}, {1, "e", false, false, 1},
    };
    for (const auto& s : steps) {
        trace.Words.clear();
        const bool inserted = s.General ? UpsertRow(db, QStringLiteral("m"), keys(s.Leg), name(s.Name))
                                        : upsert.Upsert({tag, s.Leg}, {QString::fromLatin1(s.Name)});
        EXPECT_EQ(inserted, s.Inserted) << s.Name;
        EXPECT_EQ(trace.Words.size(), qsizetype(s.Statements)) << s.Name;
    }
    // Two rows of one key (the table has none of its own): both are updated, none added.
    ExecSQL(db, QStringLiteral("INSERT INTO m VALUES ('2025-06-01', 2, 'z')"));
    // Two rows now share key 2, so both are updated, and no insert is reported.
    EXPECT_FALSE(UpsertRow(db, QStringLiteral("m"), keys(2), name("f")));
    EXPECT_FALSE(upsert.Upsert({tag, 2}, {QStringLiteral("g")}));
    // Without values to write the row is counted, and an existing one stays as it is.
    EXPECT_FALSE(UpsertRow(db, QStringLiteral("m"), keys(1), {}));
    EXPECT_TRUE(UpsertRow(db, QStringLiteral("m"), keys(3), {}));
    // Key 1 ends with e and both key-2 rows with g; Leg || Name on the key-3 row is null, and
    // group_concat skips nulls.
    EXPECT_EQ(Raw(QStringLiteral("select group_concat(Leg || Name, ',') from (select * from m order by Leg, rowid)"))
                  .toString(),
              QStringLiteral("1e,2g,2g"));
    EXPECT_EQ(Raw(QStringLiteral("select count(*) from m where Leg = 3 and Name is null")).toInt(), 1);
}

// A file opened only to read it, as one that does not change: it is read whole,
// in a folder whose name needs escaping, and nothing is made beside it, not
// even for a file kept with a write-ahead log.
TEST_F(DataAccessTest, AFileOpenedUnchangedIsReadAndNothingIsMadeBesideIt)
{
    // In WAL mode SQLite normally keeps -wal and -shm files beside the database while it is open.
    ExecSQL(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    ExecSQL(db, QStringLiteral("INSERT INTO t (Id, Name) VALUES (1, 'eins'), (2, 'zwei')"));
    db = QSqlDatabase();
    CloseConnection(QStringLiteral("test_access"));
    // A space, '#', '?' and '%' each have a meaning in a file URI.
    const QString ordner = root.File(QStringLiteral("Sicherung #1 ?100%"));
    ASSERT_TRUE(QDir().mkpath(ordner));
    const QString file = QDir(ordner).filePath(QStringLiteral("a.s3db"));
    ASSERT_TRUE(QFile::rename(root.File(QStringLiteral("a.s3db")), file));
    const auto daneben = [&] { return QDir(ordner).entryList(QDir::Files | QDir::Hidden); };
    // Closing the WAL connection left only the database file in the folder.
    ASSERT_EQ(daneben(), QStringList{QStringLiteral("a.s3db")});

    QSqlDatabase nurLesen = OpenSqliteUnchanged(QStringLiteral("test_unchanged"), file);
    // An empty text means the quick check found nothing wrong in the file.
    EXPECT_EQ(QuickCheckProblem(nurLesen), QString());
    QSqlQuery q(nurLesen);
    ASSERT_TRUE(q.exec(QStringLiteral("select group_concat(Name) from t order by Id")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("eins,zwei"));
    EXPECT_EQ(daneben(), QStringList{QStringLiteral("a.s3db")});
    // The unchanged opening refuses writes.
    EXPECT_FALSE(q.exec(QStringLiteral("INSERT INTO t (Id) VALUES (3)")));
    // The query and the handle are released before the same connection name is opened again.
    q = QSqlQuery();
    nurLesen = QSqlDatabase();

    // The same connection opened again the usual way reads and writes.
    QSqlDatabase wieder = OpenSqlite(QStringLiteral("test_unchanged"), file);
    ExecSQL(wieder, QStringLiteral("INSERT INTO t (Id, Name) VALUES (3, 'drei')"));
    wieder = QSqlDatabase();
    CloseConnection(QStringLiteral("test_unchanged"));
    // Even after a write, closing the usual connection leaves no side files.
    EXPECT_EQ(daneben(), QStringList{QStringLiteral("a.s3db")});

    // A file that is not there is not made.
    EXPECT_THROW(OpenSqliteUnchanged(QStringLiteral("test_unchanged"), QDir(ordner).filePath(QStringLiteral("x.s3db"))),
                 EDatabaseError);
    CloseConnection(QStringLiteral("test_unchanged"));
    EXPECT_EQ(daneben(), QStringList{QStringLiteral("a.s3db")});
}
