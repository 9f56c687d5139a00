// The window "Layover-Info" offscreen: the entry panels with their rating and
// tags, the document by category with its buttons, and the window on a
// temporary common database with and without destinations.

#include "APILayover.h"
#include "CommonDb.h"
#include "CommonSchema.h"
#include "CommonSettings.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "FakeServices.h"
#include "FrameJSONLayover.h"
#include "LayoverForm.h"
#include "LayoverViewModel.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace layoverformtest {

using namespace tarv::db;

namespace {

// Four entries, deliberately out of the window's category order. Only food_drink (4.2, count 3)
// and accommodation_LH (3.7, count 12) carry a rating. The arrival description contains a literal
// "/n" sequence. The hotel's "name" tag holds HTML markup, so the tests can see how the panels
// treat server text.
const char* const JfkDocument = R"({"response":[
 {"category":"health_LH","sections":[{"title":"Arzt","description":"","tags":[]}]},
 {"category":"food_drink","rating":4.2,"ratingCount":3,"sections":[{"title":"Deli","description":"","tags":[]}]},
 {"category":"arrival_LH","sections":[{"title":"Einreise","description":"ESTA/nPass","tags":[]}]},
 {"category":"accommodation_LH","rating":3.7,"ratingCount":12,"sections":[
   {"title":"Hotel Übersee","description":"Zimmer mit Blick","tags":[
     {"key":"name","value":"<b>Übersee</b>"},{"key":"web","value":"https://hotel"}]}]}
]})";

// Collects the texts of labels whose object name starts with "Tag", skipping the one named
// "TagIcon". The order is the order findChildren returns them, so the expected list follows the
// order in which the panel creates its tag labels.
QStringList TagTexts(const QWidget* w)
{
    QStringList texts;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("Tag")) && l->objectName() != QLatin1String("TagIcon"))
            texts << l->text();
    return texts;
}

}  // namespace

TEST(FrameLayEntry, RatingAndTagsAsTheyAreShown)
{
    // LoadJson parses the raw literal; response() gives the entries in document order, so index 3
    // is the hotel and index 2 is the arrival entry.
    const auto doc = TAPILayover::LoadJson(JfkDocument);
    TFrameLayEntry hotel;
    hotel.SetEntry(doc->response()[3]);
    // The category label shows the raw category key, not a translated name.
    EXPECT_EQ(hotel.Categorie->text(), QStringLiteral("accommodation_LH"));
    // The count is shown in parentheses: ratingCount 12 becomes "(12)".
    EXPECT_EQ(hotel.RatingCount->text(), QStringLiteral("(12)"));
    EXPECT_FALSE(hotel.RatingCount->isHidden());
    // A rating of 3.7 is expected as picture 3, so the fraction is dropped rather than rounded up
    // to 4.
    EXPECT_EQ(hotel.Rating->property("picture").toInt(), 3);
    EXPECT_FALSE(hotel.Rating->isHidden());
    // A server's markup is shown as text; only "name" is set in bold.
    EXPECT_EQ(TagTexts(&hotel), (QStringList{"<b>&lt;b&gt;Übersee&lt;/b&gt;</b>", "https://hotel"}));
    const auto sections = hotel.findChildren<TFrameLaySec*>();
    ASSERT_EQ(sections.size(), 1);
    // Titles use plain text format, so markup in a section title would appear literally.
    EXPECT_EQ(sections[0]->findChild<QLabel*>(QStringLiteral("Title"))->textFormat(), Qt::PlainText);

    TFrameLayEntry arrival;
    arrival.SetEntry(doc->response()[2]);
    EXPECT_TRUE(arrival.RatingCount->isHidden());
    EXPECT_TRUE(arrival.Rating->isHidden());
    // The "/n" in "ESTA/nPass" is expected to become a real line break in the displayed
    // description.
    EXPECT_EQ(arrival.findChild<QLabel*>(QStringLiteral("Description"))->text(), QStringLiteral("ESTA\nPass"));

    // An entry with no category and a rating of 9.5, beyond what the rating picture shows.
    const auto odd = TAPILayover::LoadJson(R"({"response":[{"rating":9.5,"ratingCount":2}]})");
    TFrameLayEntry beyond;
    beyond.SetEntry(odd->response()[0]);
    EXPECT_EQ(beyond.RatingCount->text(), QStringLiteral("(2)"));
    // Out of range, the picture is hidden and its property is -1, while the count "(2)" still
    // appears.
    EXPECT_TRUE(beyond.Rating->isHidden());
    EXPECT_EQ(beyond.Rating->property("picture").toInt(), -1);
}

// Each test gets fresh directories and a temporary root. ScriptedDialogs records message boxes
// instead of showing them. Members are destroyed in reverse order, so the form goes before the
// database it queries, and both go before the temporary root.
class LayoverFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitDirectories()); }
    // Seeds a temporary common database with airport JFK and, when withJfk is set, a layover row
    // naming JFK.json as present. Datacom is pointed at the new database before the form is built
    // from one of its queries.
    void Open(bool withJfk)
    {
        com = tarv::test::OpenSeededCommonDb(root, DataDir, [withJfk](QSqlDatabase& db) {
            InsertRow(db, QStringLiteral("airports"),
                      {{"AIRPkurz", "JFK"}, {"Name", "Kennedy"}, {"Stadt", "New York"}});
            if (withJfk)
                InsertRow(db, QStringLiteral("layover"), {{"IATA", "JFK"}, {"Datname", "JFK.json"}, {"Vorhanden", 1}});
        });
        Datacom = com.get();
        form = std::make_unique<TLayoverForm>(nullptr, com->GetNewQry());
    }

    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    tarv::test::FakeAirports airports;
    // Restores the global Datacom when the fixture ends, so one test's database does not leak into
    // the next.
    tarv::test::ScopedValue<TDatacom*> keep{Datacom};
    std::unique_ptr<TDatacom> com;
    std::unique_ptr<TLayoverForm> form;
};

TEST_F(LayoverFormTest, ShowsTheDocumentByCategoryWithItsButtons)
{
    // The document must be on disk before the form opens, because it is only read when the entry
    // is double-clicked.
    root.Write(QStringLiteral("Layover/JFK.json"), JfkDocument);
    Open(true);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Layover-Info"));
    // Only the one layover row is seeded, so the grid shows one row.
    EXPECT_EQ(form->LayDBGrid()->model()->rowCount(), 1);
    form->SetLayover(QStringLiteral("JFK"));
    form->LayDBGridDblClick();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    // The loaded file's path is the layover directory plus the Datname from the row.
    EXPECT_EQ(form->LastLayover(), LayoverDir + QStringLiteral("JFK.json"));
    // The header joins the IATA code and the airport name from the airports table with a space.
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("LabelIATA"))->text(), QStringLiteral("JFK Kennedy"));

    TFrameJSONLayover* doc = form->Document();
    EXPECT_FALSE(doc->isHidden());
    // The entries in the fixed order of the categories, not the document's.
    QStringList order;
    for (const TFrameLayEntry* e : doc->findChildren<TFrameLayEntry*>())
        order << e->Categorie->text();
    // The document lists health, food, arrival, accommodation; the panels come out health,
    // arrival, accommodation, food.
    EXPECT_EQ(order, (QStringList{"health_LH", "arrival_LH", "accommodation_LH", "food_drink"}));
    EXPECT_NE(doc->FirstFrame(QStringLiteral("accommodation_LH")), nullptr);
    EXPECT_EQ(doc->FirstFrame(QStringLiteral("airline_LH")), nullptr);
    // Ten navigation buttons, of which exactly four are expected enabled with this document.
    const QList<QPair<const char*, bool>> buttons = {
        {"Kontakte", true},  {"Ankunft", true},   {"Abflug", false},   {"Hotel", true},        {"Essen", true},
        {"Shopping", false}, {"Wellness", false}, {"Ausflüge", false}, {"Sightseeing", false}, {"Info", false}};
    for (const auto& b : buttons) {
        QPushButton* button = doc->Button(QString::fromUtf8(b.first));
        ASSERT_NE(button, nullptr) << b.first;
        EXPECT_EQ(button->isEnabled(), b.second) << b.first;
    }
    // "Kontakte" scrolls to the first contact entry, of which there is none.
    doc->Button(QStringLiteral("Kontakte"))->click();

    // Shown again, the panels are built anew.
    form->LayDBGridDblClick();
    // Still four panels after a second load, not eight, so the old panels are replaced rather than
    // added to.
    EXPECT_EQ(doc->findChildren<TFrameLayEntry*>().size(), 4);
}

TEST_F(LayoverFormTest, BrokenDocumentIsReportedAndThePageStaysHidden)
{
    // Truncated JSON that cannot parse.
    root.Write(QStringLiteral("Layover/JFK.json"), "{\"response\":[");
    Open(true);
    form->SetLayover(QStringLiteral("JFK"));
    // The parse error propagates out of the double-click handler instead of becoming a message
    // box.
    EXPECT_ANY_THROW(form->LayDBGridDblClick());
    EXPECT_TRUE(form->Document()->isHidden());
}

TEST_F(LayoverFormTest, WithoutDestinationsSaysSo)
{
    // Without the layover row, the grid has nothing to show.
    Open(false);
    form->LayDBGridDblClick();
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Layover"));
    // Only the start and end of the message are checked; the directory named between them lies
    // under the temporary root and changes per run.
    EXPECT_TRUE(dialogs.Messages[0].message.startsWith(QStringLiteral("Im Verzeichnis :\n")));
    EXPECT_TRUE(dialogs.Messages[0].message.endsWith(QStringLiteral("\nsind keine Layover vorhanden")));
    EXPECT_TRUE(form->Document()->isHidden());
}

}  // namespace layoverformtest
