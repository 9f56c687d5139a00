// The layover scanner on a temporary Layover folder and common database: which
// documents become pending, which files are deleted, when a scan runs, and how
// a pending document reaches the layover store.

#include "CommonDb.h"
#include "CommonSchema.h"
#include "CommonSettings.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "MessagesBase.h"
#include "PendingLayover.h"
#include "RepositoryLayover.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <memory>

using namespace tarv::db;

namespace {

// Two accommodation entries, a category that is not stored, and departure before arrival in
// document order, so the update test can show the stored order and that the later hotel wins.
const char* const JfkDocument = R"({"response":[
 {"category":"accommodation_LH","sections":[{"title":"Erstes Hotel","description":"","tags":[]}]},
 {"category":"food_drink","sections":[{"title":"Essen","description":"Deli","tags":[]}]},
 {"category":"departure_LH","sections":[{"title":"Ausreise","description":"Früh da sein","tags":[]}]},
 {"category":"arrival_LH","sections":[{"title":"Einreise","description":"ESTA nötig","tags":[]}]},
 {"category":"accommodation_LH","sections":[{"title":"Hotel Übersee","description":"Zimmer/nBad",
   "tags":[{"key":"phone","value":"+1 212 555"}]}]}
]})";

struct TLayoverRow {
    QString Datname;
    TDateTime Datum = 0;
    bool Vorhanden = false;
    bool Pending = false;
};

// Each test gets a temporary root with a seeded common database, installed as Datacom, and a
// scanner; the texts of all progress messages are recorded. TearDown unsubscribes and clears
// Datacom so no later code reaches this fixture's database.
class PendingLayoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitDirectories());
        com = tarv::test::OpenSeededCommonDb(root, DataDir);
        ASSERT_TRUE(com->Connected());
        Datacom = com.get();
        scans = MessageManager().SubscribeToMessage<TProgressMessage>(
            [this](QObject*, const TProgressMessage& m) { progress << m.Text(); });
    }
    void TearDown() override
    {
        MessageManager().Unsubscribe<TProgressMessage>(scans);
        Datacom = nullptr;
    }

    // A document file written on a day (its last write at noon).
    void WriteDoc(const QString& name, const QByteArray& text, QDate day)
    {
        QFile f(LayoverDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.flush();
        ASSERT_TRUE(f.setFileTime(QDateTime(day, QTime(12, 0)), QFileDevice::FileModificationTime));
        f.close();
    }
    // The presence flag is a variant so that a test can store the text "N" as well as a number;
    // "Laden" is always 1.
    void InsertLayover(const QString& iata, const QString& name, QDate day, const QVariant& vorhanden, bool pending)
    {
        InsertRow(com->Connection(), QStringLiteral("layover"),
                  {{"IATA", iata},
                   {"Datname", name},
                   {"Datum", DateTimeValue(FromQDate(day))},
                   {"Vorhanden", vorhanden},
                   {"Laden", 1},
                   {"Pending", BoolValue(pending)}});
    }
    QList<TLayoverRow> Rows(const QString& iata)
    {
        // Ordering by rowid gives rows in insertion order, and the row count shows whether a scan
        // added a duplicate.
        TQuery q(com->Connection());
        q.Add(QStringLiteral("select * from layover where IATA = :p order by rowid"));
        q.ParamByName(QStringLiteral("p"), iata);
        q.Open();
        QList<TLayoverRow> rows;
        for (q.First(); !q.Eof(); q.Next())
            rows.append(
                {q.AsString("Datname"), q.AsDateTime("Datum"), q.AsBoolean("Vorhanden"), q.AsBoolean("Pending")});
        return rows;
    }
    // Section, position and decoded text of the stored sections of a code.
    QStringList Sections(const QString& iata)
    {
        TQuery q(com->Connection());
        q.Add(QStringLiteral("select * from layinfo where IATA = :p order by pos"));
        q.ParamByName(QStringLiteral("p"), iata);
        q.Open();
        QStringList result;
        for (q.First(); !q.Eof(); q.Next())
            result << q.AsString("Section") + QLatin1Char('|') + q.AsString("pos") + QLatin1Char('|') +
                          TRepositoryLayover::DecodeInfo(q.AsString("info"));
        return result;
    }
    void Send(TLayoverState state, const QString& name = QString())
    {
        MessageManager().SendMessage(nullptr, new TLayoverMessage(state, name));
    }
    // Each scan sends this text once, so its count is the number of scans.
    int ScanCount() const { return static_cast<int>(progress.count(QStringLiteral("Layover Scanning..."))); }

    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    tarv::test::ScopedValue<TDatacom*> keep{Datacom};
    std::unique_ptr<TDatacom> com;
    TPendingLayover scanner;
    QStringList progress;
    int scans = 0;
};

}  // namespace

TEST_F(PendingLayoverTest, NewDocumentStaysPendingAcrossScans)
{
    WriteDoc(QStringLiteral("JFK.json"), JfkDocument, QDate(2024, 3, 1));
    // Two scans leave one row and the file pending; the row's date is the file's write day.
    // isPending matches the code exactly, so "jfk" is not pending.
    for (int scan = 0; scan < 2; ++scan) {
        scanner.CheckLayoverfiles();
        EXPECT_TRUE(scanner.isPending(QStringLiteral("JFK"))) << scan;
        EXPECT_FALSE(scanner.isPending(QStringLiteral("jfk")));
        const auto rows = Rows(QStringLiteral("JFK"));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].Datname, QStringLiteral("JFK.json"));
        EXPECT_EQ(rows[0].Datum, EncodeDate(2024, 3, 1));
        EXPECT_TRUE(rows[0].Vorhanden);
        EXPECT_TRUE(rows[0].Pending);
    }
    EXPECT_EQ(scanner.Pending().size(), 1u);
    // The progress display is shown during each scan and hidden after it.
    EXPECT_EQ(progress, (QStringList{"Layover Scanning...", "", "Layover Scanning...", ""}));
}

TEST_F(PendingLayoverTest, OlderFileIsDeletedUpToDateFileOnlyMarkedPresent)
{
    // The store holds a newer FRA document; NRT's is the one in the folder,
    // already analysed; MUC's file has gone.
    InsertLayover(QStringLiteral("FRA"), QStringLiteral("FRA.json"), QDate(2024, 3, 5), 1, false);
    WriteDoc(QStringLiteral("FRA.json"), "{}", QDate(2024, 3, 1));
    InsertLayover(QStringLiteral("NRT"), QStringLiteral("NRT.json"), QDate(2024, 2, 10), QStringLiteral("N"), false);
    WriteDoc(QStringLiteral("NRT.json"), "{}", QDate(2024, 2, 10));
    InsertLayover(QStringLiteral("MUC"), QStringLiteral("MUC.json"), QDate(2024, 2, 10), 1, false);
    // The destination list lies in the same folder.
    WriteDoc(QStringLiteral("LayAll.json"), R"({"response":[]})", QDate(2024, 3, 1));

    scanner.CheckLayoverfiles();

    EXPECT_FALSE(QFile::exists(LayoverDir + QStringLiteral("FRA.json")));
    const auto fra = Rows(QStringLiteral("FRA"));
    ASSERT_EQ(fra.size(), 1);
    EXPECT_EQ(fra[0].Datum, EncodeDate(2024, 3, 5));
    EXPECT_FALSE(fra[0].Vorhanden);  // reset by the scan, and the old file is no longer there

    EXPECT_TRUE(QFile::exists(LayoverDir + QStringLiteral("NRT.json")));
    const auto nrt = Rows(QStringLiteral("NRT"));
    ASSERT_EQ(nrt.size(), 1);
    EXPECT_TRUE(nrt[0].Vorhanden);
    EXPECT_FALSE(nrt[0].Pending);

    EXPECT_FALSE(Rows(QStringLiteral("MUC"))[0].Vorhanden);
    EXPECT_TRUE(Rows(QStringLiteral("LAY")).isEmpty());
    EXPECT_TRUE(QFile::exists(LayoverDir + QStringLiteral("LayAll.json")));
    EXPECT_TRUE(scanner.Pending().empty());
    EXPECT_FALSE(RepositoryLayover->ExistsLayover(QStringLiteral("MUC")));
    EXPECT_TRUE(RepositoryLayover->ExistsLayover(QStringLiteral("NRT")));
}

TEST_F(PendingLayoverTest, ChangedDocumentBecomesPendingAgain)
{
    // A stored date older than the file's makes the same row pending again, with the file's day as
    // its date.
    InsertLayover(QStringLiteral("JFK"), QStringLiteral("JFK.json"), QDate(2024, 2, 1), 1, false);
    WriteDoc(QStringLiteral("JFK.json"), JfkDocument, QDate(2024, 3, 1));
    scanner.CheckLayoverfiles();
    EXPECT_TRUE(scanner.isPending(QStringLiteral("JFK")));
    const auto rows = Rows(QStringLiteral("JFK"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].Datum, EncodeDate(2024, 3, 1));
    EXPECT_TRUE(rows[0].Pending);
}

TEST_F(PendingLayoverTest, CheckScansOncePerRunOrReset)
{
    // A second check in the same run does nothing; after ly_Reset one more scan runs.
    Send(ly_Check);
    Send(ly_Check);
    EXPECT_EQ(ScanCount(), 1);
    EXPECT_TRUE(scanner.ScanDone());
    Send(ly_Reset);
    EXPECT_FALSE(scanner.ScanDone());
    Send(ly_Check);
    Send(ly_Check);
    EXPECT_EQ(ScanCount(), 2);
    // The window's message is not the scanner's.
    Send(ly_Show, QStringLiteral("JFK"));
    EXPECT_EQ(ScanCount(), 2);
}

TEST_F(PendingLayoverTest, UpdateStoresArrivalDepartureAndHotelOfThePendingDocument)
{
    WriteDoc(QStringLiteral("JFK.json"), JfkDocument, QDate(2024, 3, 1));
    Send(ly_Check);

    // A code that is not pending changes nothing.
    Send(ly_update, QStringLiteral("XYZ"));
    Send(ly_update, QStringLiteral("jfk"));
    EXPECT_TRUE(Sections(QStringLiteral("JFK")).isEmpty());
    EXPECT_TRUE(Rows(QStringLiteral("JFK"))[0].Pending);

    Send(ly_update, QStringLiteral("JFK"));
    // Arrival, departure, then the hotels; the second hotel replaces the first.
    EXPECT_EQ(Sections(QStringLiteral("JFK")),
              (QStringList{"Ankunft|0|Einreise\r\nESTA nötig\r\n\r\n", "Abflug|1|Ausreise\r\nFrüh da sein\r\n\r\n",
                           "Übernachtung|3|Hotel Übersee\r\nZimmer/nBad\r\nphone: +1 212 555\r\n\r\n"}));
    EXPECT_FALSE(scanner.isPending(QStringLiteral("JFK")));
    const auto rows = Rows(QStringLiteral("JFK"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows[0].Pending);
    EXPECT_TRUE(rows[0].Vorhanden);

    // The store's readers give the texts with their umlauts.
    QString hotel;
    // GetHotel fills the given string with the stored hotel text.
    RepositoryLayover->GetHotel(QStringLiteral("JFK"), false, hotel);
    EXPECT_TRUE(hotel.contains(QStringLiteral("Hotel Übersee"))) << hotel.toStdString();

    // Analysed, the document is neither pending nor changed at the next scan.
    Send(ly_Reset);
    Send(ly_Check);
    EXPECT_FALSE(scanner.isPending(QStringLiteral("JFK")));
}

// A section's text keeps tab and line breaks; a raw control byte or an escaped
// one ("\u0007") is not stored.
TEST_F(PendingLayoverTest, ASectionsTextLosesItsControlCharacters)
{
    WriteDoc(QStringLiteral("JFK.json"),
             "{\"response\":[{\"category\":\"arrival_LH\",\"sections\":[{\"title\":\"Ein\x01reise\","
             "\"description\":\"ESTA\\u0007 n\\tötig\",\"tags\":[]}]}]}",
             QDate(2024, 3, 1));
    Send(ly_Check);
    Send(ly_update, QStringLiteral("JFK"));
    EXPECT_EQ(Sections(QStringLiteral("JFK")), (QStringList{"Ankunft|0|Einreise\r\nESTA n\tötig\r\n\r\n"}));
}

TEST_F(PendingLayoverTest, UnreadableDocumentStaysPendingAndTheStoreStillAnswers)
{
    // Broken JSON: the scan still marks the document pending, and asking the store about it must
    // neither throw nor store anything.
    WriteDoc(QStringLiteral("JFK.json"), "{\"response\":[", QDate(2024, 3, 1));
    Send(ly_Check);
    bool exists = false;
    EXPECT_NO_THROW(exists = RepositoryLayover->ExistsLayover(QStringLiteral("JFK")));
    EXPECT_TRUE(exists);
    EXPECT_TRUE(scanner.isPending(QStringLiteral("JFK")));
    EXPECT_TRUE(Sections(QStringLiteral("JFK")).isEmpty());

    // Repaired, the next question stores it.
    WriteDoc(QStringLiteral("JFK.json"), JfkDocument, QDate(2024, 3, 1));
    // Asking the store again analyses the pending document first, now readable, and stores its
    // three sections.
    RepositoryLayover->ExistsLayover(QStringLiteral("JFK"));
    EXPECT_FALSE(scanner.isPending(QStringLiteral("JFK")));
    EXPECT_EQ(Sections(QStringLiteral("JFK")).size(), 3);
}

TEST_F(PendingLayoverTest, WithoutCommonDatabaseNothingIsScanned)
{
    WriteDoc(QStringLiteral("JFK.json"), JfkDocument, QDate(2024, 3, 1));
    // With no common database installed, a scan finds nothing pending and deletes no file.
    Datacom = nullptr;
    scanner.CheckLayoverfiles();
    EXPECT_TRUE(scanner.Pending().empty());
    EXPECT_TRUE(QFile::exists(LayoverDir + QStringLiteral("JFK.json")));
}
