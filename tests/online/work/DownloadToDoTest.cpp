// The layover download items on the scripted browser: the destination list
// adds one document item per destination, each document lands in the Layover
// folder under its code, and nothing a server names leaves that folder.

#include "CommonSettings.h"
#include "DownloadToDo.h"
#include "FakeWeb.h"
#include "Importer.h"
#include "PortalUrls.h"
#include "ProfileScope.h"
#include "ScopedInstall.h"
#include "TestEnvironment.h"
#include "ToDoListe.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace {

// The fixture sets PortalBaseUrl to this address with an empty suffix, so the items build exactly
// these URLs for the scripted browser.
const QString Base = QStringLiteral("https://127.0.0.1:4443");
const QString ListUrl = Base + QStringLiteral("/LayoverApp/api/destination/getDestinations");

// Appends the id unchanged. Callers pass ids that are already percent-encoded, as the hostile-code
// test does.
QString DocUrl(const QString& id)
{
    return Base + QStringLiteral("/LayoverApp/api/document/getDocuments?destinationId=") + id;
}

QByteArray Read(const QString& file)
{
    QFile f(file);
    // A missing or unreadable file yields "<fehlt>", so it can never equal an expected file
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

class DownloadToDoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(InitDirectories()); }

    // Runs the list as the online window does: every waiting item once, in list
    // order, the document items the list adds included.
    void Run()
    {
        // Each pass rescans from the start for the first waiting item. Items appended during an
        // Execute are therefore found on a later pass, and the loop ends only when no item still
        // waits.
        for (;;) {
            TToDoItem* next = nullptr;
            for (TToDoItem* i : liste)
                if (i->Status() == ToDoStatus::Wartet) {
                    next = i;
                    break;
                }
            if (!next)
                return;
            // Stands in for the window: on cnAddAPILayover it builds a document item from the
            // notifying item's rest text and appends it to the list.
            next->SetOnNotify([this](TToDoItem* item, TToDoNotification n) {
                if (n != TToDoNotification::cnAddAPILayover)
                    return;
                auto doc = std::make_unique<TAPILayoverToDo>();
                doc->SetLayover(item->rest);
                liste.Add(std::move(doc));
            });
            // Marks the item as running before Execute, as the window does. Once Execute has set
            // Ok or Fehler, the item is no longer picked up.
            next->SetStatus(ToDoStatus::Laeuft);
            next->Execute(web);
            // Records each item's display text in run order; the list item shows as "Update".
            ran << next->Anzeige();
        }
    }
    // Lists every file under the root relative to it, sorted, so comparisons do not depend on
    // directory iteration order.
    QStringList Files() const
    {
        QStringList files;
        QDirIterator it(root.Path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root.Path()).relativeFilePath(it.next());
        files.sort();
        return files;
    }

    tarv::test::TempRoot root;
    // Runs under the LH profile; the LCAG test below shows the list item refusing to run under
    // another profile.
    tarv::test::ProfileScope profile{"LH"};
    tarv::test::ScopedValue<QString> base{PortalBaseUrl, Base};
    tarv::test::ScopedValue<QString> suffix{PortalSuffix, QString()};
    tarv::test::TFakeWeb web;
    TToDoListe liste;
    QStringList ran;
};

}  // namespace

TEST_F(DownloadToDoTest, ListAddsOneDocumentItemPerDestinationAllRunOnce)
{
    // Four destinations, with JFK listed twice under different ids.
    web.SetDownload(ListUrl, R"({"response":[{"code":"FRA","_id":"f1"},{"code":"JFK","_id":"j1"},
                                              {"code":"NRT","_id":"n1"},{"code":"JFK","_id":"j2"}]})");
    web.SetDownload(DocUrl(QStringLiteral("f1")), "{\"response\":[]}");
    web.SetDownload(DocUrl(QStringLiteral("j1")), "{\"servertime\":\"j1\"}");
    web.SetDownload(DocUrl(QStringLiteral("j2")), "{\"servertime\":\"j2\"}");
    web.SetDownload(DocUrl(QStringLiteral("n1")), "{}");
    liste.Add(std::make_unique<TAPILayoverCheck>());
    Run();

    // The documents (type 171) sort before the list (172); the second JFK is a duplicate.
    EXPECT_EQ(ran, (QStringList{"Update", "FRA", "JFK", "NRT"}));
    // One list item plus three document items: the second JFK adds no item.
    ASSERT_EQ(liste.Count(), 4);
    for (TToDoItem* i : liste) {
        EXPECT_EQ(i->Status(), ToDoStatus::Ok) << i->Anzeige().toStdString();
        EXPECT_EQ(i->Progress(), 100);
        EXPECT_EQ(i->Titel(), QStringLiteral("Layover"));
    }
    // Info tells the two kinds apart: "Download" for a document item, "Check API" for the list
    // item.
    EXPECT_EQ(liste[0]->Info(), QStringLiteral("Download"));
    EXPECT_EQ(liste[3]->Info(), QStringLiteral("Check API"));
    // The list URL is fetched once, even though Run rescans the list after every item.
    EXPECT_EQ(web.Log.count(QStringLiteral("download ") + ListUrl), 1);
    EXPECT_FALSE(web.Log.contains(QStringLiteral("download ") + DocUrl(QStringLiteral("j2"))));
    // LayAll.json is written alongside the three documents.
    EXPECT_EQ(Files().filter(QStringLiteral("json")),
              (QStringList{"Layover/FRA.json", "Layover/JFK.json", "Layover/LayAll.json", "Layover/NRT.json"}));
    // JFK.json holds j1's answer, so the first occurrence of a code wins.
    EXPECT_EQ(Read(LayoverDir + QStringLiteral("JFK.json")), QByteArray("{\"servertime\":\"j1\"}"));
}

// A code the server gives in lower case is the destination of the upper-case
// code: its document is the file the viewer opens, and it is fetched once.
TEST_F(DownloadToDoTest, LowerCaseCodesAreDownloadedUnderTheUpperCaseName)
{
    // "jfk" and "JFK" name the same destination; "Nrt" becomes NRT.
    web.SetDownload(ListUrl, R"({"response":[{"code":"jfk","_id":"j1"},{"code":"JFK","_id":"j2"},
                                              {"code":"Nrt","_id":"n1"}]})");
    web.SetDownload(DocUrl(QStringLiteral("j1")), "{\"servertime\":\"j1\"}");
    web.SetDownload(DocUrl(QStringLiteral("n1")), "{}");
    liste.Add(std::make_unique<TAPILayoverCheck>());
    Run();
    EXPECT_EQ(ran, (QStringList{"Update", "JFK", "NRT"}));
    EXPECT_EQ(Files().filter(QStringLiteral("json")),
              (QStringList{"Layover/JFK.json", "Layover/LayAll.json", "Layover/NRT.json"}));
    // The lower-case entry came first, so its id j1 supplies the file.
    EXPECT_EQ(Read(LayoverDir + QStringLiteral("JFK.json")), QByteArray("{\"servertime\":\"j1\"}"));
    EXPECT_FALSE(web.Log.contains(QStringLiteral("download ") + DocUrl(QStringLiteral("j2"))));

    TAPILayoverToDo item;
    // The layover text is "code<TAB>id"; the code is upper-cased, so "muc\tm1" becomes MUC.
    item.SetLayover(QStringLiteral("muc\tm1"));
    EXPECT_EQ(item.Layover(), QStringLiteral("MUC"));
    EXPECT_EQ(item.FileName(), LayoverDir + QStringLiteral("MUC.json"));
    // The UID is the type 171, a bar, "LayoverDownload" and the upper-cased code.
    EXPECT_EQ(item.UID(), QStringLiteral("171|LayoverDownloadMUC"));
}

TEST_F(DownloadToDoTest, HostileCodesAndIdsStayOutOfFileNamesAndAddresses)
{
    // Only MUC passes. Codes with slashes or dots, the four-letter ABCD and the empty code add no
    // item.
    web.SetDownload(ListUrl, R"({"response":[{"code":"../x","_id":"a"},{"code":"A/B","_id":"b"},
                                              {"code":"ABCD","_id":"c"},{"code":"","_id":"d"},
                                              {"code":"..","_id":"e"},{"code":"MUC","_id":"a&b c/../"}]})");
    // MUC's hostile id is percent-encoded into the query: "&" becomes %26, the space %20 and "/"
    // %2F, so it cannot change the path.
    web.SetDownload(DocUrl(QStringLiteral("a%26b%20c%2F..%2F")), "{}");
    liste.Add(std::make_unique<TAPILayoverCheck>());
    Run();
    EXPECT_EQ(ran, (QStringList{"Update", "MUC"}));
    // Dropping bad destinations does not fail the list item itself.
    EXPECT_EQ(liste[0]->Status(), ToDoStatus::Ok);
    const QStringList files = Files().filter(QStringLiteral("json"));
    EXPECT_EQ(files, (QStringList{"Layover/LayAll.json", "Layover/MUC.json"}));

    // An item given such a code directly fails without asking the browser.
    TAPILayoverToDo item;
    item.SetLayover(QStringLiteral("../../x\tid"));
    web.Log.clear();
    // Execute still reports true; the failure shows only in the status, and the browser log stays
    // empty.
    EXPECT_TRUE(item.Execute(web));
    EXPECT_EQ(item.Status(), ToDoStatus::Fehler);
    EXPECT_TRUE(web.Log.isEmpty()) << web.Log.join(',').toStdString();
}

TEST_F(DownloadToDoTest, LayoverTextWithoutTabAsksForAnEmptyId)
{
    TAPILayoverToDo item;
    item.SetLayover(QStringLiteral("JFK"));
    EXPECT_EQ(item.Layover(), QStringLiteral("JFK"));
    EXPECT_EQ(item.Anzeige(), QStringLiteral("JFK"));
    // Without a tab the id is empty, so the URL ends in "destinationId=".
    EXPECT_EQ(item.htmltext(), DocUrl(QString()));
    EXPECT_EQ(item.FileName(), LayoverDir + QStringLiteral("JFK.json"));
    EXPECT_EQ(item.UID(), QStringLiteral("171|LayoverDownloadJFK"));
}

TEST_F(DownloadToDoTest, FailedDownloadKeepsTheOlderFile)
{
    root.Write(QStringLiteral("Layover/JFK.json"), "alt");
    web.SetDownloadFailure(DocUrl(QStringLiteral("j1")));
    TAPILayoverToDo item;
    item.SetLayover(QStringLiteral("JFK\tj1"));
    item.Execute(web);
    EXPECT_EQ(item.Status(), ToDoStatus::Fehler);
    // Progress reaches 100 even on failure, and the old file is not overwritten.
    EXPECT_EQ(item.Progress(), 100);
    EXPECT_EQ(Read(LayoverDir + QStringLiteral("JFK.json")), QByteArray("alt"));
}

TEST_F(DownloadToDoTest, UnreadableListEndsTheRun)
{
    // A login page instead of JSON.
    web.SetDownload(ListUrl, "<html>Anmeldung</html>");
    liste.Add(std::make_unique<TAPILayoverCheck>());
    // The import error propagates out of Run, ending the loop.
    EXPECT_THROW(Run(), EImportError);
}

TEST(DownloadToDoLCAG, ListItemFailsAtOnceWithoutTheBrowser)
{
    tarv::test::TempRoot root;
    ASSERT_TRUE(InitDirectories());
    tarv::test::ProfileScope profile{"LCAG"};
    tarv::test::TFakeWeb web;
    TAPILayoverCheck check;
    // Under LCAG the list item has no URL; Execute returns true with status Fehler without any
    // browser call.
    EXPECT_TRUE(check.htmltext().isEmpty());
    EXPECT_TRUE(check.Execute(web));
    EXPECT_EQ(check.Status(), ToDoStatus::Fehler);
    EXPECT_TRUE(web.Log.isEmpty());
}
