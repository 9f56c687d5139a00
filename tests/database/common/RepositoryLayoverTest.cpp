// The layover store: stored sections, the document index and the text conversion.

#include "CommonSchema.h"
#include "MessagesBase.h"
#include "RepositoryLayover.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QSqlQuery>

using namespace tarv::db;

namespace {

// A double quote; stored layover texts wrap each part in them.
const QString Q = QStringLiteral("\"");

class RepositoryLayoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = OpenSqlite(QStringLiteral("layover_test"), root.File(QStringLiteral("c.s3db")));
        CreateCommonSchema(db);
        store = std::make_unique<TRepositoryLayover>(std::make_unique<TQuery>(db));
        // Records every layover message as "state:name", so tests can see which airports the store
        // asked about.
        id = MessageManager().SubscribeToMessage<TLayoverMessage>([this](QObject*, const TLayoverMessage& m) {
            sent << QStringLiteral("%1:%2").arg(m.State()).arg(m.Name());
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so the subscription is dropped before the fixture
        // goes away.
        MessageManager().Unsubscribe<TLayoverMessage>(id);
        store.reset();
        db = QSqlDatabase();
        CloseConnection(QStringLiteral("layover_test"));
    }
    tarv::test::TempRoot root;
    QSqlDatabase db;
    std::unique_ptr<TRepositoryLayover> store;
    QStringList sent;
    int id = 0;
};

}  // namespace

TEST(LayInfoToHtml, Conversions)
{
    // Quoted parts are separated by commas, and the unquoted word newline starts a new paragraph.
    // As HTML each paragraph is <p>, a space and its parts joined by spaces; as plain text the
    // paragraphs become CRLF-separated lines.
    const QString abc = Q + "a" + Q + "," + Q + "b" + Q + ",newline," + Q + "c" + Q;
    EXPECT_EQ(TRepositoryLayover::LayInfoToHtml(abc, true), QStringLiteral("<p> a b</p><p> c</p>"));
    const QStringList plain = TRepositoryLayover::LayInfoToHtml(abc, false).split(QStringLiteral("\r\n"));
    ASSERT_EQ(plain.size(), 2);
    EXPECT_EQ(plain[0].trimmed(), QStringLiteral("a b"));
    EXPECT_EQ(plain[1].trimmed(), QStringLiteral("c"));

    // Character 6 separates a leading number from the body. With 0 the body word newline acts as a
    // break and gives two empty paragraphs, while 3 or a non-number keeps it as text.
    const QString six = QString(QChar(6));
    // A numbered part whose body is the word: text, not a paragraph break.
    EXPECT_EQ(TRepositoryLayover::LayInfoToHtml(QStringLiteral("3") + six + "newline", true),
              QStringLiteral("<p> newline</p>"));
    EXPECT_EQ(TRepositoryLayover::LayInfoToHtml(QStringLiteral("0") + six + "newline", true),
              QStringLiteral("<p></p><p></p>"));
    EXPECT_EQ(TRepositoryLayover::LayInfoToHtml(QStringLiteral("x") + six + "Hotel", true),
              QStringLiteral("<p> Hotel</p>"));
    // Quotes: one only at the end goes, one in the middle keeps the end quote too.
    EXPECT_EQ(TRepositoryLayover::LayInfoToHtml(QStringLiteral("abc") + Q, true), QStringLiteral("<p> abc</p>"));
    // A quote in the middle keeps the final quote as text.
    EXPECT_EQ(TRepositoryLayover::LayInfoToHtml(QStringLiteral("a") + Q + "b" + Q, true),
              QStringLiteral("<p> a") + Q + "b" + Q + "</p>");
    // Empty input still gives one empty paragraph as HTML, but an empty string as plain text.
    EXPECT_EQ(TRepositoryLayover::LayInfoToHtml(QString(), true), QStringLiteral("<p></p>"));
    EXPECT_EQ(TRepositoryLayover::LayInfoToHtml(QString(), false), QString());
}

TEST_F(RepositoryLayoverTest, SectionsAreStoredOnceAndReadBack)
{
    // Texts arrive as UTF-8 bytes, one character per byte.
    const QString bytes = QString::fromLatin1(QStringLiteral("Visum nötig").toUtf8());
    store->AddLaySection("JFK", "Ankunft USA", "Einreise", Q + "alt" + Q, 1);
    // Same airport, section and subsection: this row replaces the earlier one and brings pos 2.
    // Its bytes are decoded as UTF-8 on reading, so "Visum nötig" comes back.
    store->AddLaySection("JFK", "Ankunft USA", "Einreise", Q + bytes + Q, 2);
    store->AddLaySection("JFK", "Abflug USA", "Ausreise", Q + "ESTA" + Q, 3);
    // The stored text holds TelephoneLabel(), which comes out as "Tel." in the hotel output.
    store->AddLaySection("JFK", "Übernachtung", "Hotel",
                         Q + "Hilton " + TRepositoryLayover::TelephoneLabel() + " 123" + Q, 4);
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("select count(*), max(pos) from layinfo where Section = 'Ankunft USA'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 2);
    // A section without subsection is replaced as well (the layover scanner
    // writes its sections so).
    store->AddLaySection("NRT", "Ankunft", QString(), "erst", 0);
    store->AddLaySection("NRT", "Ankunft", QString(), "dann", 1);
    // The two NRT rows share an empty subsection, so the second replaces the first.
    ASSERT_TRUE(q.exec("select count(*), max(info) from layinfo where IATA = 'NRT'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("dann"));

    QString text;
    // Each call overwrites text. A plain read gives the subsection title, the text and a blank
    // line, each ended by CRLF.
    store->GetEinreise("JFK", false, text);
    EXPECT_EQ(text, QStringLiteral("Einreise\r\nVisum nötig\r\n\r\n"));
    store->GetAusreise("JFK", true, text);
    EXPECT_EQ(text, QStringLiteral("Ausreise\r\n<p> ESTA</p>\r\n\r\n"));
    store->GetHotel("JFK", true, text);
    EXPECT_EQ(text, QStringLiteral("<p> Hilton Tel. 123</p>"));
    // An unknown airport gives an empty paragraph for the hotel but an empty string for entry.
    store->GetHotel("BOS", true, text);
    EXPECT_EQ(text, QStringLiteral("<p></p>"));
    store->GetEinreise("BOS", true, text);
    EXPECT_TRUE(text.isEmpty());
    // Every read first asks the scanner about pending documents of the airport.
    EXPECT_TRUE(sent.contains(QStringLiteral("3:JFK")));
    EXPECT_TRUE(sent.contains(QStringLiteral("3:BOS")));
}

TEST_F(RepositoryLayoverTest, DocumentIndex)
{
    // Vorhanden is read as true for JFK and as not present for the string "N".
    InsertRow(db, "layover",
              {{"IATA", "JFK"}, {"Datname", "JFK_2019.pdf"}, {"Datum", EncodeDate(2019, 5, 10)}, {"Vorhanden", true}});
    InsertRow(db, "layover",
              {{"IATA", "BOS"},
               {"Datname", "BOS.pdf"},
               {"Datum", EncodeDate(2019, 5, 10)},
               {"Vorhanden", QStringLiteral("N")}});
    // ExistsLayover is true only for a document marked present, and it also posts a state 3
    // message for the airport first.
    EXPECT_TRUE(store->ExistsLayover("JFK"));
    EXPECT_FALSE(store->ExistsLayover("BOS"));
    EXPECT_FALSE(store->ExistsLayover("LAX"));
    EXPECT_EQ(sent.first(), QStringLiteral("3:JFK"));

    // ExistsNewerLayover takes a file name or an IATA code and is true when the stored date is on
    // or after the given one; a document not marked present never counts.
    EXPECT_TRUE(store->ExistsNewerLayover("JFK_2019.pdf", EncodeDate(2019, 5, 10)));
    EXPECT_TRUE(store->ExistsNewerLayover("JFK", EncodeDate(2019, 5, 9)));
    EXPECT_FALSE(store->ExistsNewerLayover("JFK", EncodeDate(2019, 5, 11)));
    EXPECT_FALSE(store->ExistsNewerLayover("BOS", EncodeDate(2000, 1, 1)));
}
