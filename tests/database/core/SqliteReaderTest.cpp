// The direct SQLite reader: every stored value reads as through the Qt driver and
// TQuery, parameters by name, errors with the database's text, no lock kept.

#include "DataAccess.h"
#include "SqliteReader.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tarv::db;

namespace {

// Each test gets a fresh temporary root holding r.s3db, opened as connection "test_reader" with
// one table t, so rows from one test never reach another.
class SqliteReaderTest : public ::testing::Test {
protected:
    // SQLite stores each value with its own storage class whatever the declared column type, so
    // Wert and Tag can hold NULLs, blobs, numbers and texts alike.
    void SetUp() override
    {
        db = OpenSqlite(QStringLiteral("test_reader"), root.File(QStringLiteral("r.s3db")));
        ExecSQL(db, QStringLiteral("CREATE TABLE t ('Id' INTEGER, 'Wert' VARCHAR(30), 'Tag' DATE)"));
    }
    void TearDown() override
    {
        // The fixture's handle is dropped before the connection is closed, so no copy of
        // "test_reader" is still in use when it is removed.
        db = QSqlDatabase();
        CloseConnection(QStringLiteral("test_reader"));
    }
    tarv::test::TempRoot root;
    QSqlDatabase db;
};

}  // namespace

// TQuery over the Qt driver is the reference: every reader accessor, by index and by name, must
// give what the TQuery path gives for the same row.
TEST_F(SqliteReaderTest, EveryStoredValueReadsAsThroughTheDriver)
{
    // Values of every storage class and the date forms of old and new rows;
    // neighbours repeat and alternate, as rows in order do.
    const QStringList values = {
        QStringLiteral("NULL"),
        QStringLiteral("''"),
        QStringLiteral("'LH357'"),
        QStringLiteral("'LH357'"),
        QStringLiteral("'LH358'"),
        QStringLiteral("'LH357'"),
        QStringLiteral("'  FRA '"),
        QStringLiteral("'Müller'"),
        QStringLiteral("'Müller'"),
        QStringLiteral("CAST(x'4dc3' AS TEXT)"),  // malformed UTF-8
        QStringLiteral("CAST(x'41004200' AS TEXT)"),
        QStringLiteral("x'00ff41'"),
        QStringLiteral("42"),
        QStringLiteral("-7"),
        QStringLiteral("9000000000"),
        QStringLiteral("1.5"),
        QStringLiteral("45000.75"),
        QStringLiteral("'2025-06-01'"),
        QStringLiteral("'2025-06-01'"),
        QStringLiteral("'2025-06-02'"),
        QStringLiteral("'2025-06-01'"),
        QStringLiteral("' 2025-06-01 '"),
        QStringLiteral("'2025-06-01 12:30:00'"),
        QStringLiteral("'2025-06-01T12:30:00.250'"),
        QStringLiteral("'01.06.2025'"),
        QStringLiteral("'1.6.2025 7:05'"),
        QStringLiteral("'45000'"),
        QStringLiteral("'kein Datum'"),
        QStringLiteral("'12'"),
        QStringLiteral("' 3 '"),
        QStringLiteral("'2,5'"),
        QStringLiteral("'05:15:00'"),
        QStringLiteral("'24:00:00'"),
        QStringLiteral("'12:60:00'"),
        QStringLiteral("'23:59:60'"),
        QStringLiteral("'7:05:00 '"),
        QStringLiteral("'07:05'"),
        QStringLiteral("'2025-02-30 10:00:00'"),
        QStringLiteral("'2025-06-01 24:00:00'"),
        QStringLiteral("0"),
        QStringLiteral("1"),
        QStringLiteral("-2147483648"),
        QStringLiteral("'Y'"),
    };
    // The same literal goes into Wert and Tag through the repeated %2, and Id is the list index,
    // so ORDER BY Id brings the rows back in list order; for example, i = 2 stores 'LH357' in both
    // columns.
    for (int i = 0; i < values.size(); ++i)
        ExecSQL(db, QStringLiteral("INSERT INTO t (Id, Wert, Tag) VALUES (%1, %2, %2)").arg(i).arg(values.at(i)));

    // The four columns are a qualified name, a quoted name, an alias, and an alias that differs
    // from "Wert" only in case, so the field names and the lookup by name both meet the awkward
    // forms.
    const QString sql = QStringLiteral("SELECT t.Id, t.\"Wert\", Tag AS Datum, Wert AS wert FROM t ORDER BY Id");
    TQuery q(db);
    q.Add(sql);
    q.OpenForward();
    TSqliteReader r(db, sql);
    r.Open();
    EXPECT_EQ(r.FieldNames(), q.FieldNames());
    // Name lookup ignores case and takes the first match, so "WERT" finds column 1 ("Wert") before
    // column 3 ("wert").
    EXPECT_EQ(r.IndexOf(QStringLiteral("WERT")), 1) << "the first of a name in any case";
    EXPECT_EQ(r.IndexOf(QStringLiteral("datum")), 2);
    EXPECT_EQ(r.IndexOf(QStringLiteral("Start")), -1);

    int rows = 0;
    // Both cursors advance together and the loop stops when either ends; the row count checked
    // after the loop catches a reader that ends early or runs long.
    for (; !q.Eof() && !r.Eof(); q.Next(), r.Next(), ++rows) {
        const QString what = values.at(rows);
        for (int col = 0; col < 4; ++col) {
            const QVariant qv = q.Field(col), rv = r.Field(col);
            EXPECT_EQ(rv.typeId(), qv.typeId()) << qPrintable(what) << " column " << col;
            EXPECT_EQ(rv.isNull(), qv.isNull()) << qPrintable(what) << " column " << col;
            EXPECT_EQ(rv, qv) << qPrintable(what) << " column " << col;
            const QString qs = ReadString(qv);
            EXPECT_EQ(r.AsString(col), qs) << qPrintable(what);
            EXPECT_EQ(r.AsString(col).isNull(), qs.isNull()) << qPrintable(what);
            EXPECT_EQ(r.AsInteger(col), ReadInt(qv)) << qPrintable(what);
            EXPECT_EQ(r.AsDate(col), ReadDate(qv)) << qPrintable(what);
            EXPECT_EQ(r.AsTime(col), ReadTime(qv)) << qPrintable(what);
            EXPECT_EQ(r.AsBoolean(col), ReadBool(qv)) << qPrintable(what);
            // A second read of the same field must not differ from the first.
            EXPECT_EQ(r.AsDate(col), r.AsDate(col)) << qPrintable(what) << " read twice";
        }
        // By name, literal or made anew, in any case: as TQuery's readers by name.
        for (const QString& name : {QStringLiteral("Id"), QStringLiteral("wert"), QStringLiteral("Datum"),
                                    QStringLiteral("datum").toUpper(), QString(QStringLiteral("Wert"))}) {
            EXPECT_EQ(r.Field(name), q.Field(name)) << qPrintable(what) << " " << qPrintable(name);
            EXPECT_EQ(r.AsString(name), q.AsString(name)) << qPrintable(what) << " " << qPrintable(name);
            EXPECT_EQ(r.AsInteger(name), q.AsInteger(name)) << qPrintable(what) << " " << qPrintable(name);
            EXPECT_EQ(r.AsBoolean(name), q.AsBoolean(name)) << qPrintable(what) << " " << qPrintable(name);
            EXPECT_EQ(r.AsDate(name), q.AsDate(name)) << qPrintable(what) << " " << qPrintable(name);
            EXPECT_EQ(r.AsTime(name), q.AsTime(name)) << qPrintable(what) << " " << qPrintable(name);
        }
        // A missing name throws when read, while IndexOf only returns -1 for it.
        EXPECT_THROW(r.Field(QStringLiteral("Start")), EDatabaseError) << "a field the result lacks, as TQuery";
    }
    EXPECT_EQ(rows, values.size());
    EXPECT_TRUE(q.Eof());
    EXPECT_TRUE(r.Eof());
    // Past the last row, the reader gives an invalid variant and a null string rather than
    // throwing.
    EXPECT_FALSE(r.Field(1).isValid()) << "past the end, as TQuery";
    EXPECT_TRUE(r.AsString(1).isNull());
}

// Texts read again after many others, short and long, and dates after
// others: each row's own value.
TEST_F(SqliteReaderTest, ValuesReadAgainAfterManyOthersAreEachRowsOwn)
{
    const QString lang = QStringLiteral("L").repeated(60);
    // The recursive CTE writes 10000 rows, i = 0..9999. Wert follows i % 3, and Tag is NULL when i
    // % 4 = 0, otherwise 2024-01-01 plus i % 40 days. For example, i = 5 gives 'P0' and
    // 2024-01-06, while i = 4 gives sixty L's then "4" with a NULL date.
    ExecSQL(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
                               "INSERT INTO t (Id, Wert, Tag) SELECT i, CASE i % 3 WHEN 0 THEN 'P' || (i % 9000) "
                               "WHEN 1 THEN '%1' || (i % 7) ELSE 'P' || (i % 5) END, "
                               "CASE WHEN i % 4 = 0 THEN NULL ELSE date('2024-01-01', '+' || (i % 40) || ' days') "
                               "END FROM n")
                    .arg(lang));
    TSqliteReader r(db, QStringLiteral("SELECT Id, Wert, Tag FROM t ORDER BY Id"));
    int rows = 0;
    for (r.Open(); !r.Eof(); r.Next(), ++rows) {
        const int i = r.AsInteger(0);
        // The expected text mirrors the SQL CASE branch for branch, so each row must give back its
        // own value and not one left over from an earlier row.
        const QString wert = i % 3 == 0   ? QStringLiteral("P%1").arg(i % 9000)
                             : i % 3 == 1 ? lang + QString::number(i % 7)
                                          : QStringLiteral("P%1").arg(i % 5);
        ASSERT_EQ(r.AsString(1), wert) << i;
        // A NULL date reads as 0, and its string reads as null.
        const TDateTime tag = i % 4 == 0 ? 0 : EncodeDate(2024, 1, 1) + i % 40;
        ASSERT_EQ(r.AsDate(2), tag) << i;
        ASSERT_EQ(r.AsString(2).isNull(), i % 4 == 0) << i;
    }
    EXPECT_EQ(rows, 10000);
}

TEST_F(SqliteReaderTest, ParametersByNameRunAgainAndLetGoOfTheFile)
{
    ExecSQL(db, QStringLiteral("INSERT INTO t (Id, Wert, Tag) VALUES (1, 'a', '2025-06-01'), (2, 'b', '2025-06-02'), "
                               "(3, 'c', '2025-06-03'), (4, NULL, NULL)"));
    TSqliteReader r(db, QStringLiteral("SELECT Id FROM t WHERE (Tag >= :Von) AND (Tag < :bis) ORDER BY Id"));
    // Opening while a parameter has no value throws instead of treating it as NULL.
    EXPECT_THROW(r.Open(), EDatabaseError) << "a parameter without value";
    EXPECT_THROW(r.Bind(QStringLiteral("nirgends"), QStringLiteral("x")), EDatabaseError);
    EXPECT_THROW(r.Bind(QStringLiteral("nirgends"), qint64(1)), EDatabaseError);
    const struct {
        QString von, bis;
        QList<int> ids;
    } cases[] = {
        {QStringLiteral("2025-06-01"), QStringLiteral("2025-06-03"), {1, 2}},
        {QStringLiteral("2025-06-02"), QStringLiteral("2025-07-01"), {2, 3}},
        {QStringLiteral("2025-07-01"), QStringLiteral("2025-08-01"), {}},
        {QString(), QStringLiteral("2025-08-01"), {}},  // a null text is NULL: nothing compares
    };
    for (const auto& c : cases) {
        // The bind names match regardless of case and leading colon: "von" reaches :Von and ":BIS"
        // reaches :bis.
        r.Bind(QStringLiteral("von"), c.von);
        r.Bind(QStringLiteral(":BIS"), c.bis);
        QList<int> ids;
        // Each Open runs the statement again with the current bindings, so one reader serves all
        // the cases.
        for (r.Open(); !r.Eof(); r.Next())
            ids << r.AsInteger(0);
        EXPECT_EQ(ids, c.ids) << qPrintable(c.von);
    }
    // A whole number is bound as a number, as the driver binds it (a text would
    // compare greater than every number of the expression).
    TSqliteReader n(db, QStringLiteral("SELECT Id FROM t WHERE Id + 0 >= :ab ORDER BY Id"));
    ExecSQL(db, QStringLiteral("INSERT INTO t (Id) VALUES (10)"));
    n.Bind(QStringLiteral("ab"), qint64(3));
    QList<int> ids;
    for (n.Open(); !n.Eof(); n.Next())
        ids << n.AsInteger(0);
    EXPECT_EQ(ids, (QList<int>{3, 4, 10}));

    // Read to its end, the reader keeps no lock: another connection writes.
    QSqlDatabase other = OpenSqlite(QStringLiteral("test_reader_2"), root.File(QStringLiteral("r.s3db")));
    // The second connection's insert into the same file has to go through, which it can only do if
    // the fully read reader holds no lock.
    ExecSQL(other, QStringLiteral("INSERT INTO t (Id, Wert) VALUES (9, 'neun')"));
    // The handle is released before the close, as in TearDown.
    other = QSqlDatabase();
    CloseConnection(QStringLiteral("test_reader_2"));
}

TEST_F(SqliteReaderTest, FailuresRaiseWithTheDatabasesText)
{
    try {
        // The statement is prepared in the constructor, so a bad query fails there, carrying
        // SQLite's own message in what().
        TSqliteReader r(db, QStringLiteral("SELECT * FROM fehlt"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("no such table: fehlt"))) << e.what();
    }
    // Text holding two statements is refused rather than running only the first.
    EXPECT_THROW(TSqliteReader(db, QStringLiteral("SELECT 1; SELECT 2")), EDatabaseError);
    db.close();
    // A closed connection makes construction throw.
    EXPECT_THROW(TSqliteReader(db, QStringLiteral("SELECT 1")), EDatabaseError);
}
