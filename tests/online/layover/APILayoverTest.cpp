// The layover documents as the service delivers them: one destination's
// document (entries, sections, tags, categories, Booleans and umlauts), the
// destination list, and the names of document files.

#include "APILayover.h"
#include "CommonSettings.h"
#include "CommonUtils.h"
#include "DateTime.h"
#include "Importer.h"
#include "JSonLayover.h"
#include "Layobj.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// Two hotel entries, an entry of a category the program does not know, a
// description with ":true" and "/n" in it, umlauts, Booleans bare and quoted.
const char* const Document = R"({"servertime":"2024-03-01T10:00:00Z","response":[
 {"__v":3,"_id":"e1","category":"accommodation_LH","rating":3.7,"ratingCount":12,"sections":[
   {"title":"Hotel Übersee","description":"Zimmer mit Blick:true/nFrühstück ab 6 Uhr","sectionId":1,
    "tags":[{"defaultInfo":true,"key":"name","sortId":1,"value":"Hotel Übersee"},
            {"defaultInfo":"false","key":"phone","sortId":2,"value":"+1 212 555"}]}]},
 {"category":"secret_XY","sections":[]},
 {"category":"arrival_LH","ratingCount":0,"sections":[{"title":"Einreise","description":"Pass","tags":[]}]},
 {"category":"accommodation_LH","sections":[{"title":"Zweites Hotel","description":"","tags":[]}]}
]})";

}  // namespace

TEST(APILayover, ReadsEntriesSectionsAndTagsAsSent)
{
    // LoadJson parses the whole byte array into a document of server time and entry list; the
    // entry of an unknown category is kept, so there are four entries.
    const auto doc = TAPILayover::LoadJson(QByteArray(Document));
    ASSERT_EQ(doc->response().size(), 4u);
    EXPECT_EQ(doc->servertime(), QStringLiteral("2024-03-01T10:00:00Z"));

    const TEntryClass& hotel = doc->response()[0];
    // The accessors v() and id() are expected to read the "__v" and "_id" keys.
    EXPECT_EQ(hotel.v(), 3);
    EXPECT_EQ(hotel.id(), QStringLiteral("e1"));
    EXPECT_DOUBLE_EQ(hotel.rating(), 3.7);
    EXPECT_EQ(hotel.ratingCount(), 12);
    ASSERT_EQ(hotel.sections().size(), 1u);
    const TSectionsClass& s = hotel.sections()[0];
    EXPECT_EQ(s.title(), QStringLiteral("Hotel Übersee"));
    // The Boolean-looking text inside a description stays as it was written.
    EXPECT_EQ(s.description(), QStringLiteral("Zimmer mit Blick:true/nFrühstück ab 6 Uhr"));
    ASSERT_EQ(s.tags().size(), 2u);
    // Both tags hold their default flag as text, whether the JSON had a bare Boolean or a quoted
    // one.
    EXPECT_EQ(s.tags()[0].defaultInfo(), QStringLiteral("true"));   // bare Boolean
    EXPECT_EQ(s.tags()[1].defaultInfo(), QStringLiteral("false"));  // quoted Boolean
    EXPECT_EQ(s.tags()[1].sortId(), 2);

    // An entry's text is, for each section, the title, the description and one "key: value" line
    // per tag, each ending in CRLF, with one more CRLF after the section; an entry without
    // sections gives an empty text.
    EXPECT_EQ(hotel.ToString(), QStringLiteral("Hotel Übersee\r\nZimmer mit Blick:true/nFrühstück ab 6 Uhr\r\n"
                                               "name: Hotel Übersee\r\nphone: +1 212 555\r\n\r\n"));
    EXPECT_EQ(doc->response()[1].ToString(), QString());
}

TEST(APILayover, CategoriesInDocumentOrderAndEntriesByExactCategory)
{
    auto doc = TAPILayover::LoadJson(QByteArray(Document));
    // One category per entry in document order: duplicates and unknown categories are kept.
    EXPECT_EQ(QStringList(doc->Categories()),
              (QStringList{"accommodation_LH", "secret_XY", "arrival_LH", "accommodation_LH"}));
    // Asked again, the list is built anew, not appended to.
    EXPECT_EQ(doc->Categories().size(), 4);

    // GetEntry matches whole category names, case-sensitively, and gives pointers to the entries:
    // a bare prefix or a different case finds nothing.
    const auto hotels = doc->GetEntry(QStringLiteral("accommodation_LH"));
    ASSERT_EQ(hotels.size(), 2);
    EXPECT_EQ(hotels[1]->sections()[0].title(), QStringLiteral("Zweites Hotel"));
    EXPECT_TRUE(doc->GetEntry(QStringLiteral("accommodation")).isEmpty());
    EXPECT_TRUE(doc->GetEntry(QStringLiteral("Arrival_LH")).isEmpty());
}

TEST(APILayover, CategoryTestsArePrefixTests)
{
    struct TCase {
        QStringList Categories;
        QStringList True;  // the tests that hold
    };
    // Each case lists the categories and the tests expected to hold; the rest must be false.
    // "Arrival_LH" and "xshopping" hold nothing, so a test needs the exact case and the start of
    // the name, while a suffix such as "_XY" in "arrival_XY" does not matter.
    const TCase cases[] = {
        {{}, {}},
        {{"secret_XY", "language_tips"}, {}},
        {{"health_LH"}, {"Kontakt"}},
        {{"arrival_XY"}, {"Ankunft"}},
        {{"relatives_LH", "departure_LH"}, {"Abflug", "Hotel"}},
        {{"food_drink", "shopping", "leasure", "city_country", "tour_tipps", "aid_organisation", "airline_LH"},
         {"Kontakt", "Essen", "Shopping", "Wellness", "Ausfluege", "Sightseeing", "Info"}},
        {{"Arrival_LH", "xshopping"}, {}},
    };
    for (const TCase& c : cases) {
        TLayCategorieList l;
        l.append(c.Categories);
        // Pairing each result with the test's name lets the failure message name both the
        // categories and the test that went wrong.
        const QList<QPair<QString, bool>> got = {
            {"Kontakt", l.HasKontakt()},   {"Ankunft", l.HasAnkunft()},     {"Abflug", l.HasAbflug()},
            {"Hotel", l.HasHotel()},       {"Essen", l.HasEssen()},         {"Shopping", l.HasShopping()},
            {"Wellness", l.HasWellness()}, {"Ausfluege", l.HasAusfluege()}, {"Sightseeing", l.HasSightseeing()},
            {"Info", l.HasInfo()}};
        for (const auto& g : got)
            EXPECT_EQ(g.second, c.True.contains(g.first))
                << c.Categories.join(',').toStdString() << " " << g.first.toStdString();
    }
}

TEST(APILayover, ReadsFilesInUtf8AndRefusesWhatIsNoDocument)
{
    tarv::test::TempRoot root;
    // The "Ü" read back from the file shows the file is decoded as UTF-8.
    const QString file = root.Write(QStringLiteral("JFK.json"), QByteArray(Document));
    EXPECT_EQ(TAPILayover::LoadFromFile(file)->response()[0].sections()[0].title(), QStringLiteral("Hotel Übersee"));

    // An object without a response key is an empty document, not an error.
    EXPECT_EQ(TAPILayover::LoadJson(QByteArray("{}"))->response().size(), 0u);
    // A file that does not exist throws EImportError.
    EXPECT_THROW(TAPILayover::LoadFromFile(root.File(QStringLiteral("NRT.json"))), EImportError);
    // Refused: empty input, a top-level array, truncated JSON, a response that is an object, an
    // entry that is not an object, and a tag value that is an array.
    for (const char* bad : {"", "[1,2]", "{\"response\":", "{\"response\":{\"a\":1}}", "{\"response\":[1]}",
                            "{\"response\":[{\"sections\":[{\"tags\":[{\"value\":[]}]}]}]}"})
        EXPECT_THROW(TAPILayover::LoadJson(QByteArray(bad)), EImportError) << bad;
}

TEST(JSonLayoverList, AppendsOneHeaderPerDestination)
{
    tarv::test::TempRoot root;
    const QString file = root.Write(QStringLiteral("LayAll.json"),
                                    R"({"response":[{"code":"FRA","_id":"id-1","updateDate":"2024-03-01T10:00:00.000Z"},
                        {"code":"JFK","_id":"id-2","updateDate":"kaputt"}]})");
    TJSonLayoverList list;
    list.LoadFromFile(file);
    // The list is not cleared between loads, so two loads of two destinations give four headers.
    list.LoadFromFile(file);  // not cleared first
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0]->IATA(), QStringLiteral("FRA"));
    EXPECT_EQ(list[1]->ID(), QStringLiteral("id-2"));
    // Local time (the tests run in Europe/Berlin).
    EXPECT_EQ(DateTimeToIso(list[0]->UDate()), QStringLiteral("2024-03-01 11:00:00"));
    EXPECT_EQ(list[1]->UDate(), 0);

    const QString empty = root.Write(QStringLiteral("leer.json"), QByteArray());
    // An empty file leaves the list as it was, while these inputs to LoadJson throw, "{}"
    // included, which the document loader accepts.
    list.LoadFromFile(empty);
    EXPECT_EQ(list.Count(), 4);
    for (const char* bad : {"{}", "{\"response\":{}}", "kein json", "[]"})
        EXPECT_THROW(list.LoadJson(QByteArray(bad)), EImportError) << bad;
    EXPECT_THROW(list.LoadFromFile(root.File(QStringLiteral("fehlt.json"))), EImportError);
}

TEST(Layobj, CodeAndDateOfAFileName)
{
    tarv::test::TempRoot root;
    // InitDirectories must succeed so that LayoverDir names a folder under the temporary root that
    // the test can write into.
    ASSERT_TRUE(InitDirectories());
    struct TCase {
        const char* Name;
        const char* IATA;
        TDateTime Datum;  // -1: the file's write day
    };
    // The code is the name's first three characters upper-cased ("fra.json" gives "FRA",
    // "LayAll.json" gives "LAY", "notes.txt" none); six digits after it read as yymmdd give the
    // date, invalid digits or a month of 13 give 0, and -1 marks names whose date comes from the
    // file.
    const TCase cases[] = {
        {"FRA191203.html", "FRA", EncodeDate(2019, 12, 3)},
        {"FRA201203.html", "FRA", -1},  // fourth character 2: no revision date
        {"FRA1x1203.html", "FRA", 0},
        {"FRA191343.html", "FRA", 0},
        {"fra.json", "FRA", -1},
        {"LayAll.json", "LAY", -1},
        {"notes.txt", "", -1},
    };
    for (const TCase& c : cases) {
        const QString name = QString::fromLatin1(c.Name);
        TLayobj obj(name);
        EXPECT_EQ(obj.IATA(), QString::fromLatin1(c.IATA)) << c.Name;
        EXPECT_FALSE(obj.Outdated());
        if (c.Datum >= 0) {
            EXPECT_EQ(obj.Datum(), c.Datum) << c.Name;
            continue;
        }
        // Before the file exists, asking for its date throws; after it is written at 23:30, only
        // the day of its write time is returned.
        EXPECT_THROW(obj.Datum(), EInOutError) << c.Name;  // the file is not there
        QFile f(LayoverDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 2, 29), QTime(23, 30)), QFileDevice::FileModificationTime));
        f.close();
        EXPECT_EQ(obj.Datum(), EncodeDate(2024, 2, 29)) << c.Name;
    }
    TLayobj other(QStringLiteral("notes.txt"));
    // SetIATA replaces the code derived from the name, here the empty one of "notes.txt".
    other.SetIATA(QStringLiteral("MUC"));
    EXPECT_EQ(other.IATA(), QStringLiteral("MUC"));
}
