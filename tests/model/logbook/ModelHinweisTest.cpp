/*
 * Tests notices and the global sorted notice list. It checks the ID each category yields and the
 * UID built from ID, title and detail. It also checks list order, deletion by category, and which
 * categories show their alert window when added. Each test clears HinweisListe before and after it
 * runs, so notices added by one test never reach another.
 */
#include "ModelHinweis.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class RecordingWindow : public TMyAlertWindow {
public:
    // Counts Execute calls through an int the test owns, so the test can see whether adding a
    // notice showed its window.
    explicit RecordingWindow(int* executed) : FExecuted(executed) {}
    void Execute() override { ++*FExecuted; }

private:
    int* FExecuted;
};

// Builds a notice on the heap for the tests that hand it to AddToList; the detail stays empty
// unless given.
THinweis* NewHinweis(THinweiscategorie cat, const QString& titel, const QString& detail = QString())
{
    auto* h = new THinweis;
    h->SetCategorie(cat);
    h->SetTitel(titel);
    h->SetDetail(detail);
    return h;
}

class HinweisTest : public ::testing::Test {
protected:
    void SetUp() override { HinweisListe.Clear(); }
    void TearDown() override { HinweisListe.Clear(); }
};

}  // namespace

TEST_F(HinweisTest, IdNamesTheCategory)
{
    struct Case {
        THinweiscategorie cat;
        const char* id;
    };
    // Three categories share the key Sonstiges, so list keys alone cannot tell them apart.
    const Case cases[] = {
        {cat_Alarm, "Alarm"},       {cat_Einsatz, "Einsatz"},   {cat_Geburtstag, "Geburtstag"},
        {cat_Termine, "Termine"},   {cat_Landung, "Landungen"}, {cat_Tailsign, "Sonstiges"},
        {cat_Meldung, "Sonstiges"}, {cat_Request, "Sonstiges"},
    };
    for (const Case& c : cases) {
        THinweis h;
        h.SetCategorie(c.cat);
        EXPECT_EQ(h.ID(), QString(c.id));
    }
    THinweis fresh;
    EXPECT_EQ(fresh.Categorie(), cat_Alarm);
    EXPECT_FALSE(fresh.Link());
    EXPECT_EQ(fresh.AlertWindow(), nullptr);
    fresh.SetTitel("Medical");
    fresh.SetDetail("läuft ab");
    // The UID is ID, title and detail joined without separators: Alarm + Medical + läuft ab.
    EXPECT_EQ(fresh.UID(), QString("AlarmMedicalläuft ab"));
}

TEST_F(HinweisTest, ListIsSortedKeepsDuplicatesAndDeletesByCategory)
{
    NewHinweis(cat_Termine, "Medical")->AddToList();
    NewHinweis(cat_Geburtstag, "Anna")->AddToList();
    NewHinweis(cat_Alarm, "Doppelter Eintrag")->AddToList();
    NewHinweis(cat_Geburtstag, "Bernd")->AddToList();
    NewHinweis(cat_Request, "Request")->AddToList();

    ASSERT_EQ(HinweisListe.Count(), 5);
    QStringList keys;
    for (int i = 0; i < HinweisListe.Count(); ++i) {
        keys << HinweisListe.Strings(i);
        EXPECT_EQ(HinweisListe.Objects(i)->ID(), HinweisListe.Strings(i));
    }
    // The list sorts by the ID key and keeps both Geburtstag entries instead of merging them.
    EXPECT_EQ(keys, QStringList({"Alarm", "Geburtstag", "Geburtstag", "Sonstiges", "Termine"}));

    LoescheHinweise(cat_Geburtstag);
    ASSERT_EQ(HinweisListe.Count(), 3);
    for (int i = 0; i < HinweisListe.Count(); ++i)
        EXPECT_NE(HinweisListe.Objects(i)->Categorie(), cat_Geburtstag);

    // Only the category is removed, not every notice under the same key.
    NewHinweis(cat_Meldung, "Meldung")->AddToList();
    LoescheHinweise(cat_Request);
    ASSERT_EQ(HinweisListe.Count(), 3);
    // Alarm, Meldung (key Sonstiges) and Termine remain, so the Meldung sits at index 1.
    EXPECT_EQ(HinweisListe.Objects(1)->Titel(), QString("Meldung"));
    // With three entries, index 3 is past the end and Delete throws instead of ignoring it.
    EXPECT_THROW(HinweisListe.Delete(3), std::out_of_range);
}

TEST_F(HinweisTest, AlertWindowFollowsTextsAndIsShownForSomeCategories)
{
    struct Case {
        THinweiscategorie cat;
        int shown;
    };
    const Case cases[] = {
        {cat_Alarm, 1},   {cat_Termine, 1}, {cat_Geburtstag, 1}, {cat_Tailsign, 1},
        {cat_Meldung, 1}, {cat_Einsatz, 0}, {cat_Landung, 0},    {cat_Request, 0},
    };
    for (const Case& c : cases) {
        int executed = 0;
        auto* h = new THinweis;
        h->SetCategorie(c.cat);
        // The window is set before the texts, so the checks below show that later SetTitel and
        // SetDetail calls reach the window already attached.
        h->SetAlertWindow(std::make_unique<RecordingWindow>(&executed));
        h->SetTitel("Kopf");
        h->SetDetail("Text");
        EXPECT_EQ(h->AlertWindow()->HeaderText(), QString("Kopf"));
        EXPECT_EQ(h->AlertWindow()->MessageText(), QString("Text"));
        h->AddToList();
        // Only adding to the list shows the window, once, and only for the five categories marked
        // 1.
        EXPECT_EQ(executed, c.shown) << h->ID().toStdString() << " " << int(c.cat);
    }
    EXPECT_EQ(HinweisListe.Count(), 8);
}
