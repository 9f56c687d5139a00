// Aircraft types, aircraft and delay codes over a small common database made
// for the test.

#include "AirTypeForm.h"
#include "AircraftData.h"
#include "Aircraftform.h"
#include "CommonSchema.h"
#include "DateTyping.h"
#include "DelayCodes.h"
#include "Delayframe.h"
#include "ListForm.h"
#include "MessagesBase.h"
#include "MyMessages.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

using tarv::test::ScriptedDialogs;
using tarv::test::TempRoot;

namespace {

// A common database with the program's schema and a few rows.
class CommonDbTest : public ::testing::Test {
protected:
    // Opens a SQLite connection named "test_comm" on a file in the temporary root, builds the
    // program's common schema and fills it. The handle lives in its own block so no local copy
    // still refers to the connection when TearDown removes it. If the open fails, the ASSERT
    // leaves SetUp before any insert runs.
    void SetUp() override
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "test_comm");
            db.setDatabaseName(root.File("tarvcomm.s3db"));
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            tarv::db::CreateCommonSchema(db);
        }
        // Four types with only the first letters A and B (A320, ATR7, B744, B738), so the letter
        // tabs are "Alle", "A" and "B". Filtered to "B", the rows come in this insertion order
        // until sorted.
        Exec(
            "insert into aircrafttypes (Type, Hersteller, Modell, Engines, Enginetyp, Aircrafttype, Weightclass) values"
            " ('B744','Boeing','747-400',4,'J','L','H'), ('A320','Airbus','A320-200',2,'J','L','M'),"
            " ('B738','Boeing','737-800',2,'J','L','M'), ('ATR7','ATR','72',2,'T','L','M')");
        // D-AXXX has an empty Type and D-ANUL a NULL one, which makes two tails without a type.
        // D-ABVA with Von 2000-01-01 is the row later cases collide with on the key (Tailsign,
        // Von).
        Exec(
            "insert into aircraft (Tailsign, Type, Owner, Von, Bis, Status) values"
            " ('D-ABVA','B744','DLH','2000-01-01','2099-12-31',0), ('D-AIPA','A320','DLH','1990-01-01','2099-12-31',0),"
            " ('D-AXXX','','CFG','2010-01-01','2099-12-31',1), ('D-ANUL',NULL,'CFG','2010-01-01','2099-12-31',0)");
        // Six codes: Passenger holds three, inserted as 11, 19, 12. "Tech" and "Technical" are
        // separate category texts.
        Exec(
            "insert into delaycodes (Code, Bezeichnung, Cat) values"
            " (5,'Sonstiges','Other'), (11,'Spaete Buchung','Passenger'), (19,'Reduced mobility','Passenger'),"
            " (12,'Overbooking','Passenger'), (41,'Aircraft defects','Technical'), (42,'Scheduled "
            "maintenance','Tech')");
    }
    // AirTypeForm is the global window that one test creates; it is deleted and nulled so no later
    // test finds a stale pointer. The connection is removed last, after every handle used by the
    // test body is gone.
    void TearDown() override
    {
        delete AirTypeForm;
        AirTypeForm = nullptr;
        QSqlDatabase::removeDatabase("test_comm");
    }

    // Looks the connection up by name on each call, so every helper works on the one connection
    // SetUp opened.
    QSqlDatabase Db() const { return QSqlDatabase::database("test_comm"); }
    // Runs a statement that must succeed and reports the driver's error text. The ASSERT returns
    // only from this helper, not from the calling test.
    void Exec(const QString& sql)
    {
        QSqlQuery q(Db());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    QString Scalar(const QString& sql)
    {
        QSqlQuery q(Db());
        if (!q.exec(sql) || !q.next())
            return "<none>";
        return q.value(0).isNull() ? "<null>" : q.value(0).toString();
    }
    // Reads one named column from every row in the model's current order, so the effect of a tab
    // filter and of SortBy both show up in the list.
    static QStringList Column(QSqlTableModel* m, const QString& name)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->data(m->index(r, m->fieldIndex(name))).toString();
        return out;
    }

    // Temporary folder that holds the database file for this test.
    TempRoot root;
    // Records the messages and questions the windows show. Tests read Messages and Questions, and
    // preset the answer to the next question with Answer.
    ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(CommonDbTest, LetterTabsFilterAndTailsWithoutType)
{
    // Tabs are "Alle" plus each first letter found. In the aircraft table, D-AXXX and D-ANUL add
    // no tab because their types are empty or NULL.
    EXPECT_EQ(LetterTabs(Db(), "aircrafttypes"), QStringList({"Alle", "A", "B"}));
    EXPECT_EQ(LetterTabs(Db(), "aircraft"), QStringList({"Alle", "A", "B"}));  // empty types give no tab
    EXPECT_EQ(LetterFilter("Alle"), "");
    EXPECT_EQ(LetterFilter("B"), "Type LIKE 'B%' ESCAPE '\\'");
    // The quote is doubled for the SQL string literal. The underscore, a LIKE wildcard, is escaped
    // with the backslash named in the ESCAPE clause.
    EXPECT_EQ(LetterFilter("'"), "Type LIKE '''%' ESCAPE '\\'");
    EXPECT_EQ(LetterFilter("_"), "Type LIKE '\\_%' ESCAPE '\\'");

    // Both the empty-string and the NULL type count as "without type". The order of the result is
    // not fixed, so it is sorted before the comparison.
    QStringList tails = TailsOhneMuster(Db());
    tails.sort();
    EXPECT_EQ(tails, QStringList({"D-ANUL", "D-AXXX"}));
}

TEST_F(CommonDbTest, TypesWindowFiltersSortsAndCreatesMissingTypes)
{
    TAirTypeForm form(Db());
    form.FormActivate();
    EXPECT_EQ(form.Tabs()->count(), 3);
    EXPECT_EQ(form.Model()->rowCount(), 4);

    // Index 2 is "B", since the tabs are Alle, A, B. Unsorted, the two B rows keep their insertion
    // order.
    form.Tabs()->setCurrentIndex(2);  // "B"
    EXPECT_EQ(Column(form.Model(), "Type"), QStringList({"B744", "B738"}));
    form.SortBy("Hersteller");
    form.SortBy("Type");  // replaces the order, the filter stays
    EXPECT_EQ(Column(form.Model(), "Type"), QStringList({"B738", "B744"}));
    // Back on "Alle", the sort by Hersteller applies to all four rows. "ATR" sorts before "Airbus"
    // because the comparison is by character code: uppercase T comes before lowercase i.
    form.Tabs()->setCurrentIndex(0);
    form.SortBy("Hersteller");
    EXPECT_EQ(Column(form.Model(), "Hersteller"), QStringList({"ATR", "Airbus", "Boeing", "Boeing"}));

    form.Tabs()->setCurrentIndex(2);
    // The lowercase entry is stored upper-cased as "A321".
    ASSERT_TRUE(form.NeuMuster("a321"));
    EXPECT_EQ(Scalar("select count(*) from aircrafttypes where Type = 'A321'"), "1");
    EXPECT_EQ(form.CurrentType(), "A321");  // shown, though it lies outside the letter chosen before

    // A type that exists already is refused with a message, nothing is lost.
    EXPECT_FALSE(form.NeuMuster("A321"));
    // One message for the duplicate, and the count is 5: the four seeded types plus A321.
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(Scalar("select count(*) from aircrafttypes"), "5");
    EXPECT_FALSE(form.Editing());
}

TEST_F(CommonDbTest, TypesWindowClosingDiscardsWhatWasNotPosted)
{
    TAirTypeForm form(Db());
    form.show();
    QSqlTableModel* m = form.Model();
    // Changes row 0 without posting and then starts a new row with Insert. Rejecting the window
    // must drop both, so the count stays 4 and no "geändert" row exists.
    m->setData(m->index(0, m->fieldIndex("Modell")), "geändert");
    form.Insert();
    EXPECT_TRUE(form.Editing());
    form.reject();
    EXPECT_FALSE(form.Editing());
    EXPECT_EQ(Scalar("select count(*) from aircrafttypes where Modell = 'geändert'"), "0");
    EXPECT_EQ(Scalar("select count(*) from aircrafttypes"), "4");

    // Posted through the navigator, the change stays.
    form.show();
    m->setData(m->index(0, m->fieldIndex("Modell")), "neu");
    EXPECT_TRUE(form.Post());
    form.accept();
    EXPECT_EQ(Scalar("select count(*) from aircrafttypes where Modell = 'neu'"), "1");
}

TEST_F(CommonDbTest, AircraftSavedWithoutTypeIsListedAndFound)
{
    TAircraftform form(Db());
    form.show();
    // The two seeded tails without a type are D-AXXX and D-ANUL.
    EXPECT_EQ(form.NichtZugeordnet()->count(), 2);
    EXPECT_TRUE(form.NeuButton()->isEnabled());
    EXPECT_FALSE(form.SpeichernButton()->isEnabled());

    form.Neu();
    EXPECT_EQ(form.State(), TAircraftform::TState::Insert);
    EXPECT_FALSE(form.NeuButton()->isEnabled());
    EXPECT_TRUE(form.SpeichernButton()->isEnabled());
    EXPECT_TRUE(form.SuchenButton()->isEnabled());
    // Only Tailsign and Von are given. The saved row has an empty Type, not NULL, and joins the
    // list, which grows from 2 to 3.
    form.SetCurrentValue("Tailsign", "D-AINE");
    form.SetCurrentValue("Von", "2024-01-01");
    ASSERT_TRUE(form.Speichern());
    EXPECT_EQ(form.State(), TAircraftform::TState::Browse);
    EXPECT_EQ(Scalar("select Type from aircraft where Tailsign = 'D-AINE'"), "");
    EXPECT_EQ(form.NichtZugeordnet()->count(), 3);

    QList<QListWidgetItem*> items = form.NichtZugeordnet()->findItems("D-AXXX", Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    form.NichtZugeordnet()->setCurrentItem(items[0]);
    // Selects and clicks the list entry, which moves the grid to that tail. No edit is pending, so
    // no question is asked.
    emit form.NichtZugeordnet()->itemClicked(items[0]);
    EXPECT_EQ(form.CurrentValue("Tailsign").toString(), "D-AXXX");
    EXPECT_TRUE(dialogs.Questions.isEmpty());  // nothing pending, nothing asked
    form.hide();
}

TEST_F(CommonDbTest, RefusedAircraftIsReportedAndKept)
{
    TAircraftform form(Db());
    form.show();
    const QString before = Scalar("select count(*) from aircraft");

    struct Case {
        const char* name;
        const char* tail;
        QVariant von;
    };
    // Each case fails differently: Von missing, the key (Tailsign, Von) of seeded D-ABVA taken
    // again, and no Tailsign at all.
    const Case cases[] = {
        {"no period start", "D-ANEU", QVariant()},                 // Von is required
        {"registration and start taken", "D-ABVA", "2000-01-01"},  // key (Tailsign, Von)
        {"no registration", nullptr, "2024-01-01"},
    };
    // Each refusal shows exactly one message with the German prefix, keeps the window in Insert
    // with the model dirty, and writes nothing. Abbruch then leaves the model clean for the next
    // case.
    for (const Case& c : cases) {
        dialogs.Messages.clear();
        form.Neu();
        if (c.tail)
            form.SetCurrentValue("Tailsign", c.tail);
        form.SetCurrentValue("Von", c.von);
        EXPECT_FALSE(form.Speichern()) << c.name;
        ASSERT_EQ(dialogs.Messages.size(), 1) << c.name;
        EXPECT_TRUE(dialogs.Messages[0].message.startsWith("Das Flugzeug konnte nicht gespeichert werden")) << c.name;
        // Still being edited, with what the user typed.
        EXPECT_EQ(form.State(), TAircraftform::TState::Insert) << c.name;
        EXPECT_TRUE(form.Model()->isDirty()) << c.name;
        if (c.tail) {
            EXPECT_EQ(form.CurrentValue("Tailsign").toString(), c.tail) << c.name;
        }
        EXPECT_EQ(Scalar("select count(*) from aircraft"), before) << c.name;
        form.Abbruch();
        EXPECT_FALSE(form.Model()->isDirty()) << c.name;
    }

    // Corrected, the same row saves.
    form.Neu();
    form.SetCurrentValue("Tailsign", "D-ANEU");
    EXPECT_FALSE(form.Speichern());
    form.SetCurrentValue("Von", "2024-02-01");
    EXPECT_TRUE(form.Speichern());
    EXPECT_EQ(Scalar("select Von from aircraft where Tailsign = 'D-ANEU'"), "2024-02-01");
    form.hide();
}

TEST_F(CommonDbTest, ANewAircraftIsRefusedInGermanNamingTheFieldAndKeepsTheInput)
{
    TAircraftform form(Db());
    form.show();
    struct Case {
        const char* name;
        const char* tail;
        QVariant von, erstflug;
        const char* names;  // what the message names
    };
    // The message names the field in quotes, or says "Kennzeichen" for the registration. The last
    // case types the German "01.01.2000", which still collides with D-ABVA's 2000-01-01, so the
    // German date is turned into the stored form before the key is checked.
    const Case cases[] = {
        {"no period start", "D-ANEU", QVariant(), QVariant(), "\"Von\""},
        {"no registration", nullptr, "2024-01-01", QVariant(), "Kennzeichen"},
        {"not a date", "D-ANEU", "32.13.2020", QVariant(), "\"Von\""},
        {"first flight not a date", "D-ANEU", "2024-01-01", "gestern", "\"Erstflug\""},
        {"registration and start taken", "D-ABVA", "01.01.2000", QVariant(), "\"Von\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.Messages.clear();
        form.Neu();
        if (c.tail)
            form.SetCurrentValue("Tailsign", c.tail);
        form.SetCurrentValue("Von", c.von);
        form.SetCurrentValue("Erstflug", c.erstflug);
        EXPECT_FALSE(form.Speichern());
        ASSERT_EQ(dialogs.Messages.size(), 1);
        const QString msg = dialogs.Messages[0].message;
        EXPECT_TRUE(msg.contains(c.names)) << msg.toStdString();
        EXPECT_FALSE(msg.contains("constraint", Qt::CaseInsensitive)) << msg.toStdString();
        // The window keeps what was typed, also after it is activated again.
        form.FormActivate();
        EXPECT_EQ(form.State(), TAircraftform::TState::Insert);
        if (c.tail) {
            EXPECT_EQ(form.CurrentValue("Tailsign").toString(), c.tail);
        }
        form.Abbruch();
    }
}

TEST_F(CommonDbTest, AircraftDatesAreEditedAsDatesAndStoredAsTheLookUpsCompareThem)
{
    TAircraftform form(Db());
    form.show();
    form.Neu();
    form.SetCurrentValue("Tailsign", "D-AIBC");
    form.SetCurrentValue("Type", "A320");
    form.SetCurrentValue("Von", "01.01.2020");  // typed the German way
    form.SetCurrentValue("Bis", "2099-12-31");

    // The date columns are edited with a date editor that writes ISO text.
    QSqlTableModel* m = form.Model();
    // Index of the Bis cell in the current row. Its column delegate must give a QDateEdit, which
    // reads the stored ISO text as a date.
    const QModelIndex bis = m->index(form.CurrentRow(), m->fieldIndex("Bis"));
    QAbstractItemDelegate* delegate = form.Grid()->itemDelegateForIndex(bis);
    ASSERT_NE(delegate, nullptr);
    QWidget* editor = delegate->createEditor(form.Grid()->viewport(), QStyleOptionViewItem(), bis);
    auto* dateEdit = qobject_cast<QDateEdit*>(editor);
    ASSERT_NE(dateEdit, nullptr);
    delegate->setEditorData(editor, bis);
    EXPECT_EQ(dateEdit->date(), QDate(2099, 12, 31));
    dateEdit->setDate(QDate(2030, 6, 30));
    delegate->setModelData(editor, m, bis);
    delete editor;
    EXPECT_EQ(m->data(bis).toString(), "2030-06-30");
    // The display uses the German form dd.MM.yyyy while the model keeps ISO text.
    EXPECT_EQ(static_cast<QStyledItemDelegate*>(delegate)->displayText(m->data(bis), QLocale()), "30.06.2030");

    ASSERT_TRUE(form.Speichern());
    EXPECT_EQ(Scalar("select Von || ' ' || Bis from aircraft where Tailsign = 'D-AIBC'"), "2020-01-01 2030-06-30");
    // Because the dates are stored as yyyy-MM-dd, plain string comparison orders them like dates.
    // So Von 2020-01-01 <= '2020-03-01' <= Bis 2030-06-30 finds A320.
    EXPECT_EQ(Scalar("select Type from aircraft where Tailsign = 'D-AIBC' and Von <= '2020-03-01' and Bis >= "
                     "'2020-03-01'"),
              "A320");
    form.hide();
}

// The date editor of the grid takes a date typed whole; the row gets it when
// the editor closes.
TEST_F(CommonDbTest, AircraftDatesAreTakenAsTyped)
{
    TAircraftform form(Db());
    form.show();
    form.Neu();
    form.SetCurrentValue("Tailsign", "D-AIBC");
    form.SetCurrentValue("Type", "A320");
    QSqlTableModel* m = form.Model();
    const QModelIndex von = m->index(form.CurrentRow(), m->fieldIndex("Von"));
    QAbstractItemDelegate* delegate = form.Grid()->itemDelegateForIndex(von);
    ASSERT_NE(delegate, nullptr);
    QWidget* editor = delegate->createEditor(form.Grid()->viewport(), QStyleOptionViewItem(), von);
    // QDateTimeEdit, the base of QDateEdit, is enough for the typing helpers.
    auto* dateEdit = qobject_cast<QDateTimeEdit*>(editor);
    ASSERT_NE(dateEdit, nullptr);
    // The callback writes the editor's value into the row and reads it back as an ISO date, for
    // the helper to check each typing.
    tarv::test::ExpectDatesTypedWhole(dateEdit, dialogs, [&] {
        delegate->setModelData(editor, m, von);
        return QDate::fromString(m->data(von).toString(), Qt::ISODate);
    });
    // Typed with a short year and left with Tab, which the grid takes before
    // the editor hears of it: the row has the day typed.
    tarv::test::FixedNow now(EncodeDateTime(2026, 5, 12, 12, 0));
    // The editor holds 15 May 2026. Typing "6.11.26" from Home, with no closing key, must still
    // reach the row as 2026-11-06, with the short year resolved against the fixed now in 2026.
    dateEdit->setDate(QDate(2026, 5, 15));
    tarv::test::TypeInto(dateEdit, tarv::test::TypingStart::Home, "6.11.26", false);
    delegate->setModelData(editor, m, von);
    EXPECT_EQ(m->data(von).toString(), "2026-11-06");
    delete editor;
    // Drops the unsaved row so nothing is written.
    form.Abbruch();
    form.hide();
}

TEST_F(CommonDbTest, PendingEditIsSavedOrDroppedBeforeJumping)
{
    TAircraftform form(Db());
    form.show();
    // Pass one answers yes, so "Gespeichert" is stored; pass two answers no, so "Verworfen" is
    // dropped. Each pass changes the current row, which puts the window in Edit.
    for (bool save : {true, false}) {
        const QString owner = save ? "Gespeichert" : "Verworfen";
        form.SetCurrentValue("Owner", owner);
        EXPECT_EQ(form.State(), TAircraftform::TState::Edit);
        // The answer is set before GotoTail because the jump asks whether to save the pending
        // change.
        dialogs.Answer(save);
        form.GotoTail("D-ANUL");
        EXPECT_EQ(form.CurrentValue("Tailsign").toString(), "D-ANUL");
        EXPECT_EQ(form.State(), TAircraftform::TState::Browse);
        EXPECT_EQ(Scalar("select count(*) from aircraft where Owner = '" + owner + "'"), save ? "1" : "0");
    }
    ASSERT_EQ(dialogs.Questions.size(), 2);
    // The question names the window "Aircraft" on its own line.
    EXPECT_EQ(dialogs.Questions[0].message, "Aircraft\nAktuelle Veränderung speichern?");
    form.hide();
}

TEST_F(CommonDbTest, AircraftTypeIsPickedInTheTypesWindow)
{
    TAircraftform form(Db());
    form.show();
    // D-AXXX has an empty type.
    form.GotoTail("D-AXXX");
    form.Bearbeiten();
    // Suchen shows this global window and blocks until it closes. The zero-delay timers below
    // therefore fire inside that wait and close it.
    AirTypeForm = new TAirTypeForm(Db());  // the window "Suchen" opens

    // Cancel leaves the type as it was.
    QTimer::singleShot(0, [] { AirTypeForm->reject(); });
    form.Suchen();
    EXPECT_EQ(form.CurrentValue("Type").toString(), "");

    // OK takes the type of the current row of the types window.
    QTimer::singleShot(0, [] {
        // On tab "B", the current row is B744, the first B type in insertion order.
        AirTypeForm->SelectTab("B");
        AirTypeForm->accept();
    });
    form.Suchen();
    EXPECT_EQ(form.CurrentValue("Type").toString(), "B744");
    ASSERT_TRUE(form.Speichern());
    EXPECT_EQ(Scalar("select Type from aircraft where Tailsign = 'D-AXXX'"), "B744");
    // D-AXXX now has a type, so only D-ANUL remains unassigned.
    EXPECT_EQ(form.NichtZugeordnet()->count(), 1);
    form.hide();
}

TEST_F(CommonDbTest, ClosingTheAircraftWindowAsksForACheckOfTheRegistrations)
{
    QList<TCheckTyp> sent;
    // The handler appends each check type to a local list. The subscription is removed by its id
    // before that list goes out of scope.
    const int id =
        MessageManager().SubscribeToMessage<TCheckMessage>(std::function<void(QObject*, const TCheckMessage&)>(
            [&](QObject*, const TCheckMessage& m) { sent << m.Typ(); }));
    {
        // The block destroys the form before unsubscribing, so a message sent on destruction would
        // also be caught. Only accept is expected to send one, with the type Tailsign.
        TAircraftform form(Db());
        form.show();
        EXPECT_TRUE(sent.isEmpty());
        form.accept();
    }
    MessageManager().Unsubscribe<TCheckMessage>(id);
    EXPECT_EQ(sent, QList<TCheckTyp>({Tailsign}));
}

TEST(DelayTree, CodesGroupUnderTheirCategory)
{
    // Codes group under their exact category text, and the categories appear in the order of their
    // first code: Other, Passenger, Technical, Tech. A category's text shows its lowest and
    // highest code, padded to two digits. For Other, 5 and 100 give "05-100 Other"; a single code
    // shows alone, as in "41 Technical".
    QList<TDelayCategory> tree;
    AddDelayCode(tree, 5, "Sonstiges", "Other");
    AddDelayCode(tree, 11, "A", "Passenger");
    AddDelayCode(tree, 41, "B", "Technical");
    AddDelayCode(tree, 12, "C", "Passenger");
    AddDelayCode(tree, 42, "D", "Tech");  // contained in "Technical", still its own category
    AddDelayCode(tree, 19, "E", "Passenger");
    AddDelayCode(tree, 100, "F", "Other");
    ASSERT_EQ(tree.size(), 4);
    EXPECT_EQ(tree[0].Text, "05-100 Other");
    EXPECT_EQ(tree[1].Text, "11-19 Passenger");
    EXPECT_EQ(tree[1].Codes, QStringList({"11 A", "12 C", "19 E"}));
    EXPECT_EQ(tree[2].Text, "41 Technical");
    EXPECT_EQ(tree[3].Text, "42 Tech");
    EXPECT_EQ(tree[0].Codes, QStringList({"05 Sonstiges", "100 F"}));
}

TEST_F(CommonDbTest, DelayWindowShowsTheTreeOnce)
{
    TListForm form(Db());
    QTreeWidget* tv = form.Delayframe()->TV();
    ASSERT_EQ(tv->topLevelItemCount(), 4);
    // Only code 5 is seeded under Other, so the range shows one code.
    EXPECT_EQ(tv->topLevelItem(0)->text(0), "05 Other");
    EXPECT_EQ(tv->topLevelItem(1)->text(0), "11-19 Passenger");
    ASSERT_EQ(tv->topLevelItem(1)->childCount(), 3);
    // The Passenger rows were inserted as 11, 19, 12, yet 12 is the second child, so the children
    // come in code order.
    EXPECT_EQ(tv->topLevelItem(1)->child(1)->text(0), "12 Overbooking");
    EXPECT_EQ(form.windowTitle(), "Listen");

    // A database without the table: a message, an empty tree.
    Exec("drop table delaycodes");
    EXPECT_FALSE(form.Delayframe()->EinlesenDelays(Db()));
    EXPECT_EQ(tv->topLevelItemCount(), 0);
    EXPECT_EQ(dialogs.Messages.size(), 1);
}
