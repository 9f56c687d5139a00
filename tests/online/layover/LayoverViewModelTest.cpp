// The layover window's logic: the list of present destinations, positioning
// and sorting, the current destination's files and header texts, and the
// texts of one entry (rating, description, tags).

#include "APILayover.h"
#include "CommonDb.h"
#include "CommonSchema.h"
#include "CommonSettings.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "FakeServices.h"
#include "LayoverViewModel.h"
#include "MessagesBase.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace tarv::db;

namespace {

// The seeded database holds three airports and five layover rows: three present, MUC marked absent
// with "N", and one with an empty code. The fixture records the code of every ly_update layover
// message; TearDown unsubscribes so that later messages find no handler of a finished test.
class LayoverViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(InitDirectories());
        com = tarv::test::OpenSeededCommonDb(root, DataDir, [](QSqlDatabase& db) {
            struct TAirp {
                const char *IATA, *Name, *Stadt;
            };
            for (const TAirp& a : {TAirp{"FRA", "Frankfurt Main", "Frankfurt"}, TAirp{"JFK", "Kennedy", "New York"},
                                   TAirp{"NRT", "Narita", "Ahrensburg"}})
                InsertRow(db, QStringLiteral("airports"), {{"AIRPkurz", a.IATA}, {"Name", a.Name}, {"Stadt", a.Stadt}});
            struct TLay {
                const char* IATA;
                QVariant Vorhanden;
            };
            for (const TLay& l :
                 {TLay{"NRT", 1}, TLay{"FRA", 1}, TLay{"JFK", 1}, TLay{"MUC", QStringLiteral("N")}, TLay{"", 1}})
                InsertRow(db, QStringLiteral("layover"),
                          {{"IATA", l.IATA},
                           {"Datname", QString::fromLatin1(l.IATA) + QStringLiteral(".json")},
                           {"Vorhanden", l.Vorhanden}});
        });
        Datacom = com.get();
        updates = MessageManager().SubscribeToMessage<TLayoverMessage>([this](QObject*, const TLayoverMessage& m) {
            if (m.State() == ly_update)
                asked << m.Name();
        });
    }
    void TearDown() override { MessageManager().Unsubscribe<TLayoverMessage>(updates); }
    // Column 0 of each row, top to bottom, is the destination code.
    QStringList Codes(const TLayoverViewModel& vm) const
    {
        QStringList codes;
        for (int r = 0; r < vm.RowCount(); ++r)
            codes << vm.Cell(r, 0);
        return codes;
    }

    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    tarv::test::FakeAirports airports;
    tarv::test::ScopedValue<TDatacom*> keep{Datacom};
    std::unique_ptr<TDatacom> com;
    QStringList asked;
    int updates = 0;
};

}  // namespace

TEST_F(LayoverViewModelTest, ListsPresentDestinationsPositionsAndSorts)
{
    TLayoverViewModel vm;
    // Only present rows with a code are listed, ordered by code at first; columns 1 and 2 hold the
    // airport's name and city from the airports table.
    vm.SetLayQry(com->GetNewQry());
    EXPECT_EQ(Codes(vm), (QStringList{"FRA", "JFK", "NRT"}));  // absent and empty codes left out
    EXPECT_EQ(vm.Cell(1, 1), QStringLiteral("Kennedy"));
    EXPECT_EQ(vm.Cell(1, 2), QStringLiteral("New York"));

    // SetLayover matches the code in any case; an unknown code moves the current row to 0.
    vm.SetLayover(QStringLiteral("jfk"));
    EXPECT_EQ(vm.CurrentRow(), 1);
    vm.SetLayover(QStringLiteral("XXX"));
    EXPECT_EQ(vm.CurrentRow(), 0);

    vm.SetLayover(QStringLiteral("NRT"));
    // Cities in order are Ahrensburg, Frankfurt, New York, giving NRT, FRA, JFK; the current row
    // follows NRT to its new place.
    vm.Sort(2);  // by city
    EXPECT_EQ(Codes(vm), (QStringList{"NRT", "FRA", "JFK"}));
    EXPECT_EQ(vm.Cell(vm.CurrentRow(), 0), QStringLiteral("NRT"));
    vm.Sort(1);  // by name
    EXPECT_EQ(Codes(vm), (QStringList{"FRA", "JFK", "NRT"}));
    // A column the model does not know leaves the order unchanged.
    vm.Sort(7);
    EXPECT_EQ(Codes(vm), (QStringList{"FRA", "JFK", "NRT"}));
}

TEST_F(LayoverViewModelTest, CurrentDestinationsFileAndHeader)
{
    tarv::test::FixedNow now{EncodeDate(2024, 1, 15) + EncodeTime(9, 5, 0, 0)};
    TLayoverViewModel vm;
    vm.SetLayQry(com->GetNewQry());
    EXPECT_FALSE(vm.VisibleLabel());
    vm.SetLayover(QStringLiteral("JFK"));
    // Asking for the current file sends an ly_update message for the code before the file name,
    // LayoverDir plus the row's Datname, is returned.
    EXPECT_EQ(vm.AktLayFile(), LayoverDir + QStringLiteral("JFK.json"));
    // The store is asked to analyse a pending document first.
    EXPECT_EQ(asked, QStringList{"JFK"});
    EXPECT_EQ(vm.JSONLayFile(), LayoverDir + QStringLiteral("JFK.json"));
    EXPECT_EQ(vm.IATA(), QStringLiteral("JFK Kennedy"));
    EXPECT_TRUE(vm.VisibleLabel());
    // Both clocks show the fixed 9:05; the local time equals home time because the fake airport
    // list has no zone for JFK.
    EXPECT_EQ(vm.HBTime(), QStringLiteral("09:05 HB"));
    EXPECT_EQ(vm.LTTime(), QStringLiteral("09:05 LT"));  // the fake airport list knows no zone

    // Without destinations there is no file.
    TLayoverViewModel empty;
    EXPECT_EQ(empty.AktLayFile(), QString());
    EXPECT_EQ(empty.JSONLayFile(), QString());
}

TEST(LayoverViewModelEntry, RatingDescriptionAndTags)
{
    struct TCase {
        const char* Json;
        const char* Count;
        int Picture;
    };
    // The count is ratingCount cut to an integer in parentheses (1.9 gives "(1)"), empty for 0 or
    // none. The picture is the rating cut to an integer (3.7 gives 3, 0.2 gives 0) when there are
    // ratings and it lies from 0 to 5, else -1.
    const TCase cases[] = {
        {R"({"rating":3.7,"ratingCount":12})", "(12)", 3},
        {R"({"rating":5,"ratingCount":1.9})", "(1)", 5},
        {R"({"rating":0.2,"ratingCount":3})", "(3)", 0},
        {R"({"rating":4,"ratingCount":0})", "", -1},
        {R"({"rating":6,"ratingCount":2})", "(2)", -1},   // beyond the pictures
        {R"({"rating":-1,"ratingCount":2})", "(2)", -1},  // below them
        {R"({})", "", -1},
    };
    for (const TCase& c : cases) {
        const auto doc = TAPILayover::LoadJson(QByteArray("{\"response\":[") + c.Json + "]}");
        const TEntryClass& e = doc->response()[0];
        EXPECT_EQ(TLayoverViewModel::RatingCountText(e), QString::fromLatin1(c.Count)) << c.Json;
        EXPECT_EQ(TLayoverViewModel::RatingPicture(e), c.Picture) << c.Json;
    }

    // Each literal "/n" in a description becomes a line break.
    EXPECT_EQ(TLayoverViewModel::DescriptionText(QStringLiteral("Zimmer/nBad/n")), QStringLiteral("Zimmer\nBad\n"));

    const auto doc = TAPILayover::LoadJson(R"({"response":[{"sections":[{"tags":[
        {"key":"name","value":"<b>Hotel</b> & Spa"},{"key":"web","value":"<a href='x'>x</a>"},
        {"key":"phone","value":"+1"}]}]}]})");
    const auto& tags = doc->response()[0].sections()[0].tags();
    // Tag values are HTML-escaped; the name tag's escaped value is also set in bold.
    EXPECT_EQ(TLayoverViewModel::TagHtml(tags[0]), QStringLiteral("<b>&lt;b&gt;Hotel&lt;/b&gt; &amp; Spa</b>"));
    EXPECT_EQ(TLayoverViewModel::TagHtml(tags[1]), QStringLiteral("&lt;a href='x'&gt;x&lt;/a&gt;"));

    // Icon indexes are found by exact, case-sensitive key; keys without an icon, such as "web" or
    // "Phone", give -1.
    const QList<QPair<const char*, int>> icons = {{"cellphone", 0},    {"card_payment", 1}, {"adr", 2},  {"phone", 3},
                                                  {"openingtimes", 4}, {"mail", 6},         {"web", -1}, {"Phone", -1}};
    for (const auto& i : icons)
        EXPECT_EQ(TLayoverViewModel::TagIconIndex(QString::fromLatin1(i.first)), i.second) << i.first;
}
