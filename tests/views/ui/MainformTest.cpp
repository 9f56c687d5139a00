// The main window: bus messages routed to pages and panels, page changes, the
// month navigation, the profile-dependent commands, the closing with its
// backup rule, and the files the import dialog offers.

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchframe.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "MessagesDetails.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "NotYetAvailable.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "TipsAndInfo.h"
#include "UmlaufStoreSql.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <optional>

namespace {

// Drives the main window through a fixture that installs a fresh TDataPriv and a TSqlUmlaufStore
// over it, pins the current day to Today and the clock to half a day past it, and logs the type of
// every due-date check sent on the message bus. Each test works on the window SetUp built, or on
// one rebuilt after a service hook in ImportServices or WindowServices was swapped for a scope,
// since the window's commands follow the hooks present when it is built. TearDown destroys the
// window before the store and data connection it uses. A last test without the fixture covers the
// static import dialog.
const TDateTime Today = EncodeDate(2020, 1, 31);

// Members are declared so that the temporary root, the fixed clock and the scripted dialogs are
// created before the window and outlive it; TearDown also resets the window first, explicitly.
class MainformTest : public ::testing::Test {
protected:
    // A new main window, shown in its normal state on the logbook page.
    void ShowLogbookPage()
    {
        // The window SetUp made is destroyed before the new one is built, so only one main window
        // exists at a time and the new one starts from its constructor's state.
        form.reset();
        form = std::make_unique<TMainform>();
        form->setWindowState(Qt::WindowNoState);
        form->show();
        // Selecting the page on the tab widget directly counts as a page change, unlike the bus
        // messages of the first test.
        form->Pagecontrol()->setCurrentWidget(form->Page("TabFlugbuch"));
    }

    void SetUp() override
    {
        InitFormatSettings();
        ASSERT_TRUE(InitDirectories());
        // Settings are loaded before the overrides below, otherwise LoadSettings would overwrite
        // the values the tests rely on.
        LoadSettings();
        Settings::TipOfTheDay::OnStart = false;
        Settings::User::PKNr = QStringLiteral("123456");
        Settings::User::Name = QStringLiteral("Muster");
        // priv becomes the global DataPriv for as long as installedPriv lives, and the store is
        // built over the same object, so both are emplaced in this order and reset in reverse
        // order in TearDown.
        priv = std::make_unique<TDataPriv>();
        priv->SetVersion(1);
        installedPriv.emplace(DataPriv, priv.get());
        store.emplace(priv.get());
        installedStore.emplace(SetUmlaufStore, UmlaufStore, &*store);
        // Pins the current day to 31 January 2020, the month the navigation tests start from.
        GAktuell().SetAktDay(Today);
        // The lambda captures this, so the id is kept and the subscription is dropped in TearDown
        // before the fixture goes away.
        checks = MessageManager().SubscribeToMessage<TCheckMessage>(
            [this](QObject*, const TCheckMessage& m) { checkLog.append(m.Typ()); });
        form = std::make_unique<TMainform>();
        // Cleared after the window is built, so checks sent while constructing it do not count.
        checkLog.clear();
    }
    void TearDown() override
    {
        // The window goes first, while the store and the data connection it was built over are
        // still installed.
        form.reset();
        MessageManager().Unsubscribe<TCheckMessage>(checks);
        installedStore.reset();
        store.reset();
        installedPriv.reset();
        priv.reset();
    }

    // The page currently shown, identified by its object name.
    QString ActiveName() const { return form->ActivePage()->objectName(); }

    tarv::test::TempRoot root;
    // Half a day past Today, so the clock reads 31 January 2020 during every test.
    tarv::test::FixedNow now{Today + 0.5};
    tarv::test::ScriptedDialogs dialogs;
    std::unique_ptr<TDataPriv> priv;
    std::optional<tarv::test::ScopedValue<TDataPriv*>> installedPriv;
    std::optional<TSqlUmlaufStore> store;
    std::optional<tarv::test::ScopedInstall<IUmlaufStore*>> installedStore;
    std::unique_ptr<TMainform> form;
    // Subscription id of the check logger, used to unsubscribe.
    int checks = 0;
    QList<int> checkLog;
};

}  // namespace

TEST_F(MainformTest, DetailAndPageMessagesSwitchPages)
{
    EXPECT_EQ(ActiveName(), "TabFlugbuch");
    TUmlObj rotation;  // a rotation without legs: the detail page shows its day
    rotation.Typ = DutyType::Flug;
    rotation.Datum()->SetUTCStart(Today + 0.25);
    rotation.Datum()->SetUTCEnde(Today + 0.5);
    auto* uml = &rotation;
    // A detail message without a rotation leaves the page unchanged.
    MessageManager().SendMessage(nullptr, new TDetailMessage(nullptr));
    EXPECT_EQ(ActiveName(), "TabFlugbuch");
    MessageManager().SendMessage(nullptr, new TDetailMessage(uml));
    EXPECT_EQ(ActiveName(), "TabDetail");
    // The window keeps the identifier made from the rotation, which is what is compared here.
    EXPECT_EQ(form->GewaehlterUmlauf(), TUmlaufKennung::Von(uml));
    EXPECT_TRUE(form->Pagecontrol()->isTabVisible(form->Pagecontrol()->indexOf(form->Page("TabDetail"))));

    const QList<QPair<TShowTyp, QString>> cases = {{sh_Hinweis, "Tabhinweis"},
                                                   {sh_Aircraft, "Tabhinweis"},  // changes nothing
                                                   {sh_Flugbuch, "TabFlugbuch"},
                                                   {sh_Termine, "TabProfil"}};
    // The rows depend on their order: each expected page assumes the previous row was reached, as
    // the sh_Aircraft row expects the page the sh_Hinweis row left.
    for (const auto& c : cases) {
        MessageManager().SendMessage(nullptr, new TMainShowMessage(c.first));
        EXPECT_EQ(ActiveName(), c.second) << c.first;
    }
    // Programmatic switches run no page change: no due-date check yet.
    EXPECT_TRUE(checkLog.isEmpty());
}

TEST_F(MainformTest, ProgressAndHintMessagesDriveTheirPanels)
{
    // Position 3 of a maximum of 10, with a caption; the panel must appear and show all three.
    MessageManager().SendMessage(nullptr, new TProgressMessage(QStringLiteral("Layover Scanning..."), 3, 10));
    EXPECT_TRUE(form->BarWidgetShown(form->PanelProgress()));
    EXPECT_EQ(form->ProgressCaption()->text(), "Layover Scanning...");
    EXPECT_EQ(form->Progressbar()->maximum(), 10);
    EXPECT_EQ(form->Progressbar()->value(), 3);
    // An empty caption with position and maximum 0 ends the progress and hides the panel.
    MessageManager().SendMessage(nullptr, new TProgressMessage(QString(), 0, 0));
    EXPECT_FALSE(form->BarWidgetShown(form->PanelProgress()));

    // A hint tied to a control shows its HTML as given; a hint without a control clears the text
    // instead of showing it.
    MessageManager().SendMessage(nullptr, new THintMessage(form->MonatEdit(), QStringLiteral("<b>Hinweis</b>")));
    EXPECT_EQ(form->HintText(), "<b>Hinweis</b>");
    MessageManager().SendMessage(nullptr, new THintMessage(nullptr, QStringLiteral("ohne Control")));
    EXPECT_EQ(form->HintText(), "");
}

TEST_F(MainformTest, AReadersStepsKeepTheNameOfTheFileBeingImported)
{
    // A roster import that reports its steps as the PDF reader does.
    QStringList captions;
    // For this scope the PDF roster import is replaced by a reader that sends three steps per file
    // and records the caption the window shows after each step.
    tarv::test::ScopedValue<std::function<void(const QString&)>> pdf(
        ImportServices().RosterPDFEinlesen, [this, &captions](const QString&) {
            for (const auto& [step, pos] : {std::pair{"Einlesen", 20}, {"Analysiere", 50}, {"Speichern", 80}}) {
                MessageManager().SendMessage(nullptr, new TProgressMessage(QString::fromLatin1(step), pos, 100));
                EXPECT_TRUE(form->BarWidgetShown(form->PanelProgress()));
                captions << form->ProgressCaption()->text();
            }
        });
    form = std::make_unique<TMainform>();  // the command is offered with its import
    ASSERT_NE(form->Imports(), nullptr);
    // The file choice is scripted: two files, imported one after the other.
    form->Imports()->ChooseFiles = [](int, const QString&) {
        return QStringList{QStringLiteral("/d/plan juni.pdf"), QStringLiteral("/d/plan juli.pdf")};
    };
    QAction* command = form->Action(TMainActions::Caption(TMainImport::RosterPDF));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    // Each caption is "Import ", the file path, a line break and the step, so every step message
    // keeps its file's name: two files times three steps give six captions.
    EXPECT_EQ(captions, QStringList({"Import /d/plan juni.pdf\nEinlesen", "Import /d/plan juni.pdf\nAnalysiere",
                                     "Import /d/plan juni.pdf\nSpeichern", "Import /d/plan juli.pdf\nEinlesen",
                                     "Import /d/plan juli.pdf\nAnalysiere", "Import /d/plan juli.pdf\nSpeichern"}));
    // Afterwards the panel goes, and a later message stands alone again.
    EXPECT_FALSE(form->BarWidgetShown(form->PanelProgress()));
    // Outside an import, a message's caption carries no file prefix.
    MessageManager().SendMessage(nullptr, new TProgressMessage(QStringLiteral("Layover Scanning..."), 3, 10));
    EXPECT_EQ(form->ProgressCaption()->text(), "Layover Scanning...");
}

TEST_F(MainformTest, LeavingTheProfilePageRechecksTheDueDatesOnce)
{
    QTabWidget* pc = form->Pagecontrol();
    pc->setCurrentWidget(form->Page("Tabhinweis"));  // as the user's click does
    pc->setCurrentWidget(form->Page("TabFlugbuch"));
    // Changing between other pages sends no check.
    EXPECT_TRUE(checkLog.isEmpty());
    pc->setCurrentWidget(form->Page("TabProfil"));
    // Entering the profile page only marks it as entered; the check comes when it is left.
    EXPECT_TRUE(form->TermineEntered());
    pc->setCurrentWidget(form->Page("TabFlugbuch"));
    // Leaving the profile page sends exactly one Termine check.
    EXPECT_EQ(checkLog, QList<int>{Termine});
    // A further page change does not send a second one.
    pc->setCurrentWidget(form->Page("TabSpesen"));
    EXPECT_EQ(checkLog.size(), 1);
}

TEST_F(MainformTest, MonthNavigationMovesTheCurrentDay)
{
    // The month label is the German month name and the year of the current day.
    EXPECT_EQ(form->MonatEdit()->text(), "Januar 2020");
    // 31 January plus one month has no 31st; 2020 is a leap year, so the day lands on 29 February.
    form->IncMonth();
    EXPECT_EQ(GAktuell().AktDay(), EncodeDate(2020, 2, 29));  // clamped to the month's end
    EXPECT_EQ(form->MonatEdit()->text(), "Februar 2020");
    // Two steps back from 29 February give 29 January, then 29 December 2019: the day stays 29,
    // not the original 31.
    form->DecMonth();
    form->DecMonth();
    EXPECT_EQ(GAktuell().AktDay(), EncodeDate(2019, 12, 29));
    // Now returns to the pinned day, since the clock is fixed.
    form->Now();
    EXPECT_EQ(GAktuell().AktDay(), Today);

    // The popup has 5 decades before, ten single years from 2016, and 4 decades after: 2016 is at
    // index 5, 2020 at index 9 and checked, and the decades run 1966..1975 to 2006..2015 before
    // and 2026..2035 to 2056..2065 after.
    form->BuildCalendarPopup();
    const QList<QAction*> items = form->PopCalMenu()->actions();
    ASSERT_EQ(items.size(), 5 + 10 + 4);
    EXPECT_EQ(items.first()->text(), "1966..1975");
    EXPECT_EQ(items.at(5)->text(), "  2016");
    EXPECT_EQ(items.at(9)->text(), "  2020");
    EXPECT_TRUE(items.at(9)->isChecked());
    EXPECT_EQ(items.last()->text(), "2056..2065");
    // Each decade entry opens a submenu of its years, each year a submenu of months: the fifth
    // year of 1966..1975 is 1970, and its third entry is March.
    QMenu* decade = items.first()->menu();
    ASSERT_NE(decade, nullptr);
    QMenu* year1970 = decade->actions().at(4)->menu();
    ASSERT_NE(year1970, nullptr);
    year1970->actions().at(2)->trigger();  // March 1970
    EXPECT_EQ(GAktuell().AktDay(), EncodeDate(1970, 3, 1));
    // Rebuilt around 1970, the popup starts five decades earlier, at 1916..1925.
    form->BuildCalendarPopup();
    EXPECT_EQ(form->PopCalMenu()->actions().first()->text(), "1916..1925");  // around the new year
    // Returns to the pinned day so the shared current day is not left in 1970.
    form->Now();
}

TEST_F(MainformTest, AMonthOpensAtItsFirstDayAndTheCurrentOneAtToday)
{
    // A normal window of 1100 x 700; events are processed so the grid has its final layout before
    // any rows are measured.
    form->setWindowState(Qt::WindowNoState);
    form->resize(1100, 700);
    form->show();
    form->Pagecontrol()->setCurrentWidget(form->Page("TabFlugbuch"));
    QApplication::processEvents();
    QTableView* grid = form->FlugbuchFrame->FlugbuchGrid;
    TFlugbuchGridModel* model = form->FlugbuchFrame->GridModel();
    // The day of the row at the grid's top left. Model rows are numbered one above view rows,
    // hence the +1; -1 means no row is there.
    const auto topDay = [&] {
        const QModelIndex top = grid->indexAt(QPoint(2, 2));
        return top.isValid() ? model->GetRefDatum(top.row() + 1) : TDateTime(-1);
    };
    // True when the day's first cell starts inside the visible viewport. FocusRow counts from one,
    // so it is mapped back to the view row.
    const auto shows = [&](TDateTime day) {
        const int r = model->FocusRow(day) - 1;
        const QRect cell = grid->visualRect(model->index(r, 0));
        return cell.isValid() && grid->viewport()->rect().contains(cell.topLeft());
    };
    // Scrolling proves nothing if the whole month fits, so the window must be too short for it.
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0) << "the month must not fit the window";
    EXPECT_TRUE(shows(Today));  // 31 January, the current month

    // Starting from 31 January, the steps go forward to 29 February, back to 29 January and back
    // to 29 December; first is the day expected at the top for every month that is not the current
    // one.
    const struct {
        std::function<void()> step;
        TDateTime first;
    } steps[] = {
        {[this] { form->IncMonth(); }, EncodeDate(2020, 2, 1)},
        {[this] { form->DecMonth(); }, EncodeDate(2020, 1, 1)},  // back to this month: at today below
        {[this] { form->DecMonth(); }, EncodeDate(2019, 12, 1)},
    };
    for (const auto& s : steps) {
        // Scrolled to the bottom before each step, so a top row on the month's first day shows
        // that the step moved the grid.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
        s.step();
        QApplication::processEvents();
        // In the current month the grid is placed so that today is visible rather than at the
        // month's first day.
        if (GAktuell().IsSameMonth(Today)) {
            EXPECT_TRUE(shows(Today));
        } else {
            // Names the expected first day in any failure output.
            SCOPED_TRACE(s.first);
            EXPECT_EQ(grid->verticalScrollBar()->value(), 0);
            EXPECT_EQ(DateOf(topDay()), s.first);
        }
    }
    form->Now();
    QApplication::processEvents();
    EXPECT_TRUE(shows(Today));
}

namespace {

// The controls of window that are shown, with their visible rectangles in
// window coordinates; controls inside one of beneath are left out.
QList<QPair<QWidget*, QRect>> ShownControls(QWidget* window, const QList<QWidget*>& beneath)
{
    QList<QPair<QWidget*, QRect>> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Buttons, line edits, combo boxes, progress bars and labels with text count as controls;
        // an empty label draws nothing that could cover another control.
        const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QComboBox*>(w) || qobject_cast<QProgressBar*>(w) ||
                             (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->text().isEmpty());
        if (!control || !w->isVisible())
            continue;
        bool under = false;
        for (QWidget* b : beneath)
            under = under || b->isAncestorOf(w);
        // The visible region leaves out what other widgets cover, so only the part actually drawn
        // is compared; a fully covered control has an empty rectangle and is skipped.
        const QRect r = w->visibleRegion().boundingRect();
        if (under || r.isEmpty())
            continue;
        // Mapped to window coordinates, so controls under different parents can be compared on one
        // plane.
        out.append({w, QRect(w->mapTo(window, r.topLeft()), r.size())});
    }
    return out;
}

// Lists each pair of shown controls whose window rectangles intersect, as "Class(text) /
// Class(text)". A pair where one control contains the other is nesting, not overlap, and is
// skipped. A control without a text is named by its object name. With n controls, n(n-1)/2 pairs
// are compared.
QStringList Overlaps(QWidget* window, const QList<QWidget*>& beneath = {})
{
    QStringList found;
    const auto controls = ShownControls(window, beneath);
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i].first;
            QWidget* b = controls[j].first;
            if (a->isAncestorOf(b) || b->isAncestorOf(a) || !controls[i].second.intersects(controls[j].second))
                continue;
            const auto name = [](QWidget* w) {
                const QString text = w->property("text").toString();
                return QString::fromLatin1(w->metaObject()->className()) + "(" +
                       (text.isEmpty() ? w->objectName() : text) + ")";
            };
            found << name(a) + " / " + name(b);
        }
    return found;
}

}  // namespace

TEST_F(MainformTest, WithoutAStoredPlacementTheWindowFillsTheScreensFreeArea)
{
    // The height must lie between 80 % and all of the free height, e.g. 760 to 950 for 950 free.
    // The width is bounded the same way unless the minimum size hint exceeds it: with 1200 free
    // and a hint of 1000, the width may range from 960 to 1200.
    const QRect free = form->screen()->availableGeometry();
    EXPECT_GE(form->height(), free.height() * 8 / 10);
    EXPECT_LE(form->height(), free.height());
    EXPECT_LE(form->width(), std::max(free.width(), form->minimumSizeHint().width()));
    EXPECT_GE(form->width(), std::min(free.width() * 8 / 10, form->minimumSizeHint().width()));
    // The window's top left must lie in the free area, not under a screen bar.
    EXPECT_TRUE(free.contains(form->geometry().topLeft()));
}

TEST_F(MainformTest, MenusOpenWithAltAndTheirUnderlinedLetter)
{
    QSet<QChar> letters;
    for (QAction* a : form->menuBar()->actions()) {
        const QString title = a->text();
        // The letter after the first '&' is the access key. Every title must have one, and letters
        // are compared case-insensitively.
        const qsizetype amp = title.indexOf(QLatin1Char('&'));
        ASSERT_GE(amp, 0) << title.toStdString();
        ASSERT_LT(amp + 1, title.size());
        const QChar letter = title.at(amp + 1).toLower();
        EXPECT_FALSE(letters.contains(letter)) << title.toStdString();
        letters.insert(letter);
    }
    // Alt+F opens the logbook menu.
    form->setWindowState(Qt::WindowNoState);
    form->show();
    // The window must be active for the key press to reach its menu bar.
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form.get(), Qt::Key_F, Qt::AltModifier);
    // The menu opens through the event loop, so this polls for up to 2000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Menu("Flugbuch")->isVisible(); }, 2000));
    // Closed here so the popup does not stay open into the next test.
    form->Menu("Flugbuch")->close();
}

// Every entry of every menu, shown or hidden for this profile, enabled or not,
// has an access letter, and no two entries of one menu share it; the commands
// are still found by their caption without it.
TEST_F(MainformTest, EveryMenuEntryHasItsOwnAccessLetter)
{
    int entries = 0;
    // Recursive walk, so it needs a std::function to call itself. path collects the plain captions
    // for the failure trace.
    const std::function<void(QMenu*, const QString&)> check = [&](QMenu* m, const QString& path) {
        // Per menu, each letter maps to the entry that took it, so a clash can name both entries.
        QHash<QChar, QString> letters;
        for (QAction* a : m->actions()) {
            if (a->isSeparator())
                continue;
            ++entries;
            const QString text = a->text();
            SCOPED_TRACE((path + " > " + text).toStdString());
            // '&&' is an escaped ampersand, not a key: in "A && B &C" the pair at index 2 is
            // skipped, the search resumes at 4 and finds the key C at 7.
            qsizetype amp = text.indexOf(QLatin1Char('&'));
            while (amp >= 0 && text.mid(amp + 1, 1) == QStringLiteral("&"))
                amp = text.indexOf(QLatin1Char('&'), amp + 2);
            ASSERT_GE(amp, 0);
            ASSERT_LT(amp + 1, text.size());
            const QChar letter = text.at(amp + 1).toLower();
            EXPECT_TRUE(letter.isLetterOrNumber());
            EXPECT_FALSE(letters.contains(letter)) << "shared with " << letters.value(letter).toStdString();
            letters.insert(letter, text);
            // With every '&' removed this is the plain caption, which is the name form->Action
            // must find the command by.
            const QString plain = QString(text).remove(QLatin1Char('&'));
            if (a->menu())
                check(a->menu(), path + " > " + plain);
            else
                EXPECT_EQ(form->Action(plain), a);
        }
    };
    for (QAction* top : form->menuBar()->actions())
        check(top->menu(), QString(top->text()).remove(QLatin1Char('&')));
    // Over 60 entries shows that the walk really went through the menus.
    EXPECT_GT(entries, 60);
}

namespace {

// The program's own font, as the start sets it, for a scope.
struct ProgramFont {
    // Initialised before the constructor body runs, so it holds the application font from before
    // the change.
    QFont before = QApplication::font();
    ProgramFont()
    {
        QFont font(QStringLiteral("Segoe UI"));
        // The second family is used where the first one is not installed.
        font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("DejaVu Sans")});
        font.setPointSize(12);
        QApplication::setFont(font);
    }
    // Restores the application font for the tests that follow.
    ~ProgramFont() { QApplication::setFont(before); }
};

}  // namespace

TEST_F(MainformTest, AtTheMinimumWidthNoControlCoversAnother)
{
    ProgramFont fontScope;
    ShowLogbookPage();
    // Exactly the minimum width, with a fixed height of 700.
    form->resize(form->minimumSizeHint().width(), 700);
    QApplication::processEvents();
    // Confirms that the window accepted that width.
    EXPECT_EQ(form->width(), form->minimumSizeHint().width());
    const QStringList closed = Overlaps(form.get());
    EXPECT_TRUE(closed.isEmpty()) << closed.join("; ").toStdString();

    // The settings panel slides in over the page's buttons; its own boxes stay free.
    TFlugbuchframe* frame = form->FlugbuchFrame;
    // The panel slides in animated; the wait polls until it reaches y 0, for at most 5 s.
    frame->EinstellbuttonClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->EinstellPanel->y() == 0; }, 5000));
    QApplication::processEvents();
    // Controls under PanelEinstell are excluded, since the panel is meant to slide over them.
    const QStringList open = Overlaps(form.get(), {frame->PanelEinstell});
    EXPECT_TRUE(open.isEmpty()) << open.join("; ").toStdString();
    // Each check box must get at least its hinted height, so none of them is squeezed.
    for (QCheckBox* c : frame->EinstellPanel->findChildren<QCheckBox*>())
        EXPECT_GE(c->visibleRegion().boundingRect().height(), c->sizeHint().height()) << c->text().toStdString();
    // Destroyed while the program font is still set, before fontScope restores the old one.
    form.reset();
}

// The window fits a screen of 1366 x 768 (and one of 2732 x 1536 at 200 %, the
// same in device-independent pixels): what the command bar cannot hold goes to
// its overflow button, nothing is cut off at the right.
TEST_F(MainformTest, FitsASmallScreenWithTheRestOfTheCommandBarInItsOverflow)
{
    ProgramFont fontScope;
    ShowLogbookPage();
    QApplication::processEvents();
    // The narrowest window must fit a screen 1366 wide.
    EXPECT_LE(form->minimumSizeHint().width(), 1366);

    QToolBar* bar = form->Commandbar();
    ASSERT_NE(bar, nullptr);
    // The tool bar's extension button, looked up by this object name.
    auto* ueberlauf = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(ueberlauf, nullptr);
    const int schmal = form->minimumSizeHint().width();
    // Checked at the screen width and at the narrowest width allowed.
    for (int breite : {1366, schmal}) {
        form->resize(breite, 700);
        QApplication::processEvents();
        ASSERT_EQ(form->width(), breite);
        // Every command switched on is in the bar, inside the window, or in the overflow.
        QStringList imUeberlauf;
        for (QToolButton* b : bar->findChildren<QToolButton*>()) {
            // Buttons hidden for this profile, directly or through their parent widget, are not
            // commands that are switched on; they are skipped, as is the overflow button itself.
            if (b == ueberlauf || (!form->BarWidgetShown(b) && !form->BarWidgetShown(b->parentWidget())))
                continue;
            // A visible button must end inside the window and keep at least its hinted width; an
            // invisible one has gone to the overflow.
            if (b->isVisible()) {
                EXPECT_LE(b->mapTo(form.get(), QPoint(b->width(), 0)).x(), breite) << b->text().toStdString();
                EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();  // caption not cut
            } else {
                imUeberlauf << b->text();
            }
        }
        // The overflow button is shown exactly when some command went into it.
        EXPECT_EQ(ueberlauf->isVisible(), !imUeberlauf.isEmpty()) << breite;
        if (breite == schmal) {
            // At the narrowest width, at least the last command, "Beenden", must have moved to the
            // overflow.
            EXPECT_TRUE(imUeberlauf.contains("Beenden")) << imUeberlauf.join(", ").toStdString();
        }
    }
}

TEST_F(MainformTest, CommandsFollowTheAirlineOfTheProfile)
{
    // Cleared so that only AktFirma and AktPosition below decide the profile.
    ProfilListe.Clear();
    struct Case {
        QString firma, position;
        bool cra, pdfIcal;
        QString importKind;
        bool clhList;
    };
    // LH shows CRA and the Online menu; CFG offers the PDF/ICAL button as an ICAL import; CLH
    // offers it as a PDF import and adds the CLH master list entry.
    const QList<Case> cases = {{"LH", "FO", true, false, "", false},
                               {"CFG", "FO", false, true, "ICAL", false},
                               {"CLH", "FO", false, true, "PDF", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firma.toStdString());
        AktFirma = c.firma;
        AktPosition = c.position;
        // Reapplied after each profile change; the window does not follow the globals by itself.
        form->ConfigProgramforProfil();
        EXPECT_EQ(form->BarWidgetShown(form->Button("ButtonCRA")), c.cra);
        EXPECT_EQ(form->BarWidgetShown(form->Button("ButtonPDFIcal")), c.pdfIcal);
        if (c.pdfIcal) {
            EXPECT_EQ(form->Button("ButtonPDFIcal")->property("importKind").toString(), c.importKind);
        }
        EXPECT_EQ(form->Menu("Online")->menuAction()->isVisible(), c.cra);
        EXPECT_EQ(form->Action("Stammliste CLH")->isVisible(), c.clhList);
    }
    // Type 2 gives the Google caption; type 9 is not handled and leaves that caption as it is.
    form->SetExportTyp(2);
    EXPECT_EQ(form->Button("ExportButton")->text(), "Export\nGoogle");
    form->SetExportTyp(9);
    EXPECT_EQ(form->Button("ExportButton")->text(), "Export\nGoogle");
    // Windows of later versions are listed but not offered yet.
    EXPECT_FALSE(form->Action("gesamt Flugstunden")->isEnabled());
    EXPECT_TRUE(form->Action("Eintrag zufügen...")->isEnabled());
    EXPECT_TRUE(form->Action("Flugbuch sichern")->isEnabled());
    for (const char* caption : {"CRA-Verbindung", "Programm", "Farben/Layout", "Wechselkurse"})
        EXPECT_TRUE(form->Action(QString::fromUtf8(caption))->isEnabled()) << caption;
    // Imports this installation does not have are shown but not offered.
    for (const char* caption :
         {"BDFL einlesen", "WUK einlesen", "Import ICAL (Condor/Condor Berlin)", "Umläufe einlesen"})
        EXPECT_FALSE(form->Action(QString::fromUtf8(caption))->isEnabled()) << caption;
    // The last profile, CLH, shows the button, yet it stays disabled for the same reason as the
    // imports above.
    EXPECT_FALSE(form->Button("ButtonPDFIcal")->isEnabled());
}

// A command whose window or page is not there yet is switched off and says so;
// none stays enabled without doing anything.
TEST_F(MainformTest, CommandsWithoutTheirWindowAreOffAndSaySo)
{
    // Each of these commands is off and carries the shared text that says so.
    for (const char* caption : {"Layover-Info", "Airport-Liste", "Bearbeiten...", "Umlauf drucken...", "Erde"}) {
        SCOPED_TRACE(caption);
        QAction* a = form->Action(QString::fromUtf8(caption));
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isEnabled());
        EXPECT_EQ(a->toolTip(), NotYetAvailableText());
    }
    for (const char* name : {"ButtonLayover", "ButtonGlobus", "ButtonCRA"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(form->Button(QString::fromLatin1(name))->isEnabled());
        EXPECT_EQ(form->Button(QString::fromLatin1(name))->toolTip(), NotYetAvailableText());
    }
    // The rule for every menu: an entry is either offered or says why not,
    // and the menus show the tooltips of their entries.
    int off = 0;
    // Walks every menu and submenu; only visible, disabled leaf entries must explain themselves,
    // since hidden ones cannot be seen.
    const std::function<void(QMenu*)> check = [&](QMenu* m) {
        EXPECT_TRUE(m->toolTipsVisible()) << m->title().toStdString();
        for (QAction* a : m->actions()) {
            if (a->menu())
                check(a->menu());
            else if (!a->isSeparator() && a->isVisible() && !a->isEnabled()) {
                ++off;
                EXPECT_EQ(a->toolTip(), NotYetAvailableText()) << a->text().toStdString();
            }
        }
    };
    for (QAction* top : form->menuBar()->actions())
        check(top->menu());
    // More than ten such entries shows that the walk reached the menus.
    EXPECT_GT(off, 10);
    // The pages of later versions say so instead of staying blank.
    for (const char* page : {"TabAirport", "TabSpesen"}) {
        // Those pages carry a label named NotYetAvailable instead of staying blank.
        auto* hint = form->Page(QString::fromLatin1(page))->findChild<QLabel*>(QStringLiteral("NotYetAvailable"));
        ASSERT_NE(hint, nullptr) << page;
        EXPECT_EQ(hint->text(), NotYetAvailableText());
    }
}

// The toolbar's export opens the export window, which reads the stored type;
// the type stays as it is. The export menu's entries each make their type the
// stored one first.
TEST_F(MainformTest, TheExportButtonAndEntriesOpenTheExportWindow)
{
    // Rebuilt after the hook is cleared, since the button's state is settled when the window is
    // built.
    form.reset();
    tarv::test::ScopedValue<std::function<void()>> ohne(WindowServices().Export, nullptr);
    form = std::make_unique<TMainform>();
    EXPECT_FALSE(form->Button("ExportButton")->isEnabled());  // nothing to export with
    EXPECT_EQ(form->Button("ExportButton")->toolTip(), NotYetAvailableText());

    int window = 0;
    // With a counting hook and a new window, the button can open something.
    tarv::test::ScopedValue<std::function<void()>> windowHook(WindowServices().Export, [&] { ++window; });
    form.reset();
    form = std::make_unique<TMainform>();
    QToolButton* button = form->Button("ExportButton");
    ASSERT_TRUE(button->isEnabled());
    // For each of types 0 to 3, the button opens the window once and leaves the stored type
    // untouched.
    for (int typ : {0, 1, 2, 3}) {
        SCOPED_TRACE(typ);
        window = 0;
        Settings::Export::Typ = typ;
        form->SetExportTyp(typ);
        button->click();
        EXPECT_EQ(window, 1);
        EXPECT_EQ(Settings::Export::Typ, typ);
    }
    struct Entry {
        const char* text;
        int typ;
        const char* caption;
    };
    for (const Entry& e : {Entry{"Flugbuch nach Outlook exportieren...", 0, "Export\nOutlook"},
                           Entry{"Flugbuch als ICalendar exportieren...", 1, "Export\nICAL"},
                           Entry{"Flugbuch in den Google Kalender exportieren...", 2, "Export\nGoogle"},
                           Entry{"Flugbuch nach Excel exportieren...", 3, "Export\nExcel"}}) {
        SCOPED_TRACE(e.text);
        window = 0;
        // The stored type is set to 5, which no entry uses, so each entry's own write is visible.
        Settings::Export::Typ = 5;
        QAction* a = form->Action(QString::fromUtf8(e.text));
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
        EXPECT_EQ(window, 1);
        EXPECT_EQ(Settings::Export::Typ, e.typ);
        // The button's caption follows the type the entry stored.
        EXPECT_EQ(button->text(), QString::fromUtf8(e.caption));
    }
    // Destroyed while the hooks are still installed; the ScopedValues end after it.
    form.reset();
}

TEST_F(MainformTest, OpeningTheAccountKeepsItsStartUntilThePerDiemPageExists)
{
    // Clearing the start without the page that sets a new one would stop the
    // per-diem entries of every later rebuild.
    Settings::Spesen::Start = EncodeDate(2020, 1, 1);
    // No SpesenPage hook is installed in this test, so the entry is off.
    QAction* konto = form->Action("Konto eröffnen");
    EXPECT_FALSE(konto->isEnabled());
    EXPECT_EQ(konto->toolTip(), NotYetAvailableText());
    // Triggered anyway, to show that the start survives.
    konto->trigger();
    EXPECT_EQ(Settings::Spesen::Start, EncodeDate(2020, 1, 1));
    EXPECT_NE(form->ActivePage(), form->Page("TabSpesen"));
}

TEST_F(MainformTest, TheShippedTipsNameOnlyMenuEntriesThatWork)
{
    // Every "<i>menu</i> &ndash; <i>entry</i>" of a tip is an entry of that menu,
    // shown and enabled.
    const QStringList tips = EinlesenTipliste(QStringLiteral(TARV_SHIPPED_DIR "/Tipps.se"));
    ASSERT_FALSE(tips.isEmpty());
    // Two italic parts joined by an en-dash entity, with spaces allowed; captures the menu and the
    // entry caption.
    const QRegularExpression path(QStringLiteral("<i>([^<]+)</i>\\s*&ndash;\\s*<i>([^<]+)</i>"));
    const auto plain = [](QString text) { return text.remove(QLatin1Char('&')); };
    int paths = 0;
    for (const QString& tip : tips) {
        for (auto it = path.globalMatch(tip); it.hasNext();) {
            const auto m = it.next();
            ++paths;
            SCOPED_TRACE((m.captured(1) + " - " + m.captured(2)).toStdString());
            QMenu* menu = form->Menu(m.captured(1));
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(menu->menuAction()->isVisible());
            QAction* entry = nullptr;
            // Captions are compared with '&' removed; the last match wins.
            for (QAction* a : menu->actions())
                if (plain(a->text()) == m.captured(2))
                    entry = a;
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(entry->isEnabled());
            EXPECT_TRUE(entry->isVisible());
        }
    }
    // At least eight menu paths must be found, so a change in tip format cannot pass unnoticed.
    EXPECT_GE(paths, 8);
}

TEST_F(MainformTest, ClosingOffersTheBackupOnlyAfterMoreThanSevenDays)
{
    QString chosen;
    // The folder dialog is scripted to accept and records the folder it hands back.
    form->BackupFolderDialog = [&](QString& folder) {
        folder = root.File(QStringLiteral("Sicherung"));
        chosen = folder;
        return true;
    };
    int pending = 0;
    // Counts the requests for pending edits that closing sends.
    const int id = MessageManager().SubscribeToMessage<TCheckUpdatesPending>(
        [&](QObject*, const TCheckUpdatesPending&) { ++pending; });

    // Seven days since the last backup is not more than seven: nothing is asked, closing goes
    // ahead, and pending edits are requested once.
    Settings::Speichern::Datum = Today - 7;
    EXPECT_TRUE(form->FormCloseQuery());
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EXPECT_EQ(pending, 1);
    EXPECT_TRUE(form->AppisClosing());

    // Eight days: the question is asked; declining it leaves the date of the last backup
    // unchanged.
    Settings::Speichern::Datum = Today - 8;
    dialogs.Answer(false);
    form->FormCloseQuery();
    ASSERT_EQ(dialogs.Questions.size(), 1);
    EXPECT_TRUE(dialogs.Questions.first().message.contains("Soll das Flugbuch gesichert werden ?"));
    EXPECT_EQ(Settings::Speichern::Datum, Today - 8);

    // Accepted: the archive is named backuptarv plus the day as yymmdd, so 31 January 2020 gives
    // 200131, and both the date and the folder are stored.
    dialogs.Answer(true);
    form->FormCloseQuery();
    EXPECT_TRUE(QFile::exists(chosen + QStringLiteral("/backuptarv200131.se")));
    EXPECT_EQ(Settings::Speichern::Datum, Today);
    EXPECT_EQ(Settings::Speichern::Pfad, chosen);
    ASSERT_FALSE(dialogs.Messages.isEmpty());
    EXPECT_EQ(dialogs.Messages.last().message, "Flugbuch gesichert !");
    EXPECT_TRUE(priv->Connected());  // the database is open again

    // A backup that fails leaves the date of the last backup alone.
    Settings::Speichern::Datum = Today - 10;
    // A file named kein-ordner stands where the folder should be, so the folder cannot be created
    // and the backup throws.
    root.Write(QStringLiteral("kein-ordner"), "x");
    form->BackupFolderDialog = [&](QString& folder) {
        folder = root.File(QStringLiteral("kein-ordner"));
        return true;
    };
    dialogs.Answer(true);
    EXPECT_ANY_THROW(form->FormCloseQuery());
    EXPECT_EQ(Settings::Speichern::Datum, Today - 10);
    EXPECT_EQ(Settings::Speichern::Pfad, chosen);  // a folder that cannot be created is not kept
    EXPECT_TRUE(priv->Connected());
    // Unsubscribed because the lambda captures locals of this test.
    MessageManager().Unsubscribe<TCheckUpdatesPending>(id);
}

// A backup holds the settings of the running session; a restore asks first,
// naming the archive and its date, and the views save their edits before the
// database closes and reload after it is open again, also when the logbook
// check is declined.
TEST_F(MainformTest, BackupTakesTheSessionsSettingsAndRestoreAsksAndReloadsTheViews)
{
    const QString folder = root.File(QStringLiteral("Sicherung"));
    form->BackupFolderDialog = [&](QString& f) {
        f = folder;
        return true;
    };
    Settings::User::Name = QStringLiteral("Sitzung");  // not written to the file yet
    // A value in the database that tells the backed-up state from the later one.
    priv->SetUserValue(QStringLiteral("Probe"), 1, QStringLiteral("gesichert"));
    dialogs.Answer(true);
    // The backup runs through the command; the queued answer accepts its question.
    ASSERT_TRUE(form->ActSichernExecute());
    const QString archive = folder + QStringLiteral("/backuptarv200131.se");
    ASSERT_TRUE(QFile::exists(archive));

    // The later state is written to both the settings file and the database, so the restore must
    // bring back both.
    Settings::User::Name = QStringLiteral("Später");
    SaveSettings();
    priv->SetUserValue(QStringLiteral("Probe"), 2, QStringLiteral("später"));
    // The restore dialog is scripted to pick the archive just made.
    form->RestoreFileDialog = [&](const QString&) { return archive; };
    // Reads the info text of the probe value from the database currently open.
    const auto probe = [this] {
        int value = 0;
        QString info;
        priv->GetUserValue(QStringLiteral("Probe"), value, info);
        return info;
    };

    QStringList bus;
    // Logs every request for pending edits, noting whether the database was open at that moment.
    const int pendingId = MessageManager().SubscribeToMessage<TCheckUpdatesPending>(
        [&](QObject*, const TCheckUpdatesPending&) { bus.append(priv->Connected() ? "pending, open" : "pending"); });
    // Pending-edit messages are left out here, so each message is logged only by its own
    // subscription.
    const int reloadId = MessageManager().SubscribeToMessage<TReloadMessage>([&](QObject*, const TReloadMessage& m) {
        if (!dynamic_cast<const TCheckUpdatesPending*>(&m))
            bus.append(priv->Connected() ? "reload, open" : "reload");
    });

    // Declined: nothing changes.
    dialogs.Questions.clear();
    // Declined: one question, and neither the database nor the bus changes.
    dialogs.Answer(false);
    form->ActRestoreExecute();
    ASSERT_EQ(dialogs.Questions.size(), 1);
    const QString question = dialogs.Questions[0].message;
    EXPECT_TRUE(question.startsWith(QStringLiteral("Flugbuch wiederherstellen\n"))) << question.toStdString();
    EXPECT_TRUE(question.contains(QStringLiteral("backuptarv200131.se")));
    // The question shows the archive's modification time as dd.MM.yyyy hh:mm.
    EXPECT_TRUE(question.contains(QFileInfo(archive).lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm"))));
    EXPECT_EQ(probe(), "später");
    EXPECT_TRUE(bus.isEmpty());

    // Confirmed, the logbook check declined.
    dialogs.Questions.clear();
    // Two answers: yes to the restore question, no to the logbook check.
    dialogs.Answer(true);
    dialogs.Answer(false);
    form->ActRestoreExecute();
    ASSERT_EQ(dialogs.Questions.size(), 2);
    EXPECT_TRUE(dialogs.Questions[1].message.contains(QStringLiteral("Flugbuch prüfen")));
    // Pending edits are asked for while the old logbook is still open, the views
    // reload once the restored one is open (the duty-plan chart asks for pending
    // edits again while it reloads).
    ASSERT_FALSE(bus.isEmpty());
    EXPECT_EQ(bus.first(), "pending, open");
    EXPECT_TRUE(bus.contains("reload, open"));
    // No message arrived while the database was closed.
    EXPECT_FALSE(bus.contains("pending") || bus.contains("reload")) << bus.join(" / ").toStdString();
    EXPECT_EQ(probe(), "gesichert");
    // The settings come back as they were in the session when the backup was made, not as they
    // were last saved.
    EXPECT_EQ(Settings::User::Name, "Sitzung");
    ASSERT_FALSE(dialogs.Messages.isEmpty());
    EXPECT_EQ(dialogs.Messages.last().message, "Flugbuch ist wiederhergestellt");
    MessageManager().Unsubscribe<TCheckUpdatesPending>(pendingId);
    MessageManager().Unsubscribe<TReloadMessage>(reloadId);
}

TEST_F(MainformTest, TheStartPictureIsKeptOnlyForAVisibleWindow)
{
    // Backed up today, so closing asks nothing.
    Settings::Speichern::Datum = Today;
    const QString shot = root.File(QStringLiteral("start.bmp"));
    form->resize(900, 600);
    form->show();
    form->FormCloseQuery();
    ASSERT_TRUE(QFile::exists(shot));
    // Only the owner may read the picture: neither the group nor the others read bit is set.
    EXPECT_EQ(QFile::permissions(shot) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    form->hide();
    // The window is hidden now, so closing removes the picture it kept earlier.
    form->FormCloseQuery();
    EXPECT_FALSE(QFile::exists(shot));
}

TEST_F(MainformTest, TheStartTimerDoesNothingOnceClosingBegan)
{
    int layoverChecks = 0;
    const int id = MessageManager().SubscribeToMessage<TLayoverMessage>([&](QObject*, const TLayoverMessage& m) {
        if (m.State() == ly_Check)
            ++layoverChecks;
    });
    Settings::Einstell::UpdateServer.clear();  // the update check is not possible: the scan starts
    // One tick before closing starts exactly one layover scan.
    form->GlobaltimerTimer();
    EXPECT_EQ(layoverChecks, 1);
    // Backed up today, so closing runs without a question and marks the window as closing.
    Settings::Speichern::Datum = Today;
    form->FormCloseQuery();
    // A tick after closing has begun starts no further scan.
    form->GlobaltimerTimer();
    EXPECT_EQ(layoverChecks, 1);
    MessageManager().Unsubscribe<TLayoverMessage>(id);
}

// The statistics and globe buttons and menu entries open the installed window;
// without one they stay disabled (see above).
TEST_F(MainformTest, StatisticsAndGlobeCommandsOpenTheInstalledWindow)
{
    const struct {
        // A member pointer to the hook in TWindowServices, so one loop covers both windows.
        std::function<void()> TWindowServices::*hook;
        const char* action;
        const char* button;
    } cases[] = {
        {&TWindowServices::Statistik, "gesamt Flugstunden", "ButtonStatistik"},
        {&TWindowServices::Erde, "Erde", "ButtonGlobus"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        int opened = 0;
        // Installed before the window is rebuilt, so its commands are switched on.
        tarv::test::ScopedValue<std::function<void()>> hook(WindowServices().*c.hook, [&] { ++opened; });
        form.reset();
        form = std::make_unique<TMainform>();
        ASSERT_TRUE(form->Action(QString::fromUtf8(c.action))->isEnabled());
        ASSERT_TRUE(form->Button(QString::fromLatin1(c.button))->isEnabled());
        EXPECT_NE(form->Button(QString::fromLatin1(c.button))->toolTip(), NotYetAvailableText());
        form->Action(QString::fromUtf8(c.action))->trigger();
        form->Button(QString::fromLatin1(c.button))->click();
        // Once from the menu entry and once from the button make two.
        EXPECT_EQ(opened, 2);
        form.reset();
    }
}

// "Umlauf drucken..." and the duty plan's print message open the installed
// rotation printout: the menu with the rotation chosen in the main window, the
// message with the rotation it carries.
TEST_F(MainformTest, RotationPrintoutOpensWithTheRotationChosen)
{
    QList<TUmlObj*> gedruckt;
    // Records every rotation handed to the printout.
    tarv::test::ScopedValue<std::function<void(TUmlObj*)>> hook(WindowServices().UmlaufDrucken,
                                                                [&](TUmlObj* aUml) { gedruckt << aUml; });
    form.reset();
    form = std::make_unique<TMainform>();
    QAction* a = form->Action("Umlauf drucken...");
    ASSERT_TRUE(a->isEnabled());
    EXPECT_TRUE(a->toolTip() != NotYetAvailableText());
    a->trigger();  // nothing chosen
    TUmlObj uml;
    // Chooses the rotation through the detail view, as a detail message would.
    form->OnShowDetail(&uml);
    a->trigger();
    TUmlObj anderer;
    // The print message hands its own rotation straight through.
    MessageManager().SendMessage(nullptr, new TDruckMessage(&anderer));
    // The menu reads the chosen rotation anew from the logbook (this one is not
    // stored, so there is nothing to print); it never hands on the detail's pointer.
    EXPECT_EQ(gedruckt, (QList<TUmlObj*>{nullptr, nullptr, &anderer}));
    form.reset();
}

TEST(MainformImportDialog, OffersTheFilesOfItsFilterWhateverTheirCase)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir dir(tmp.path());
    // Ten files in mixed case, so matching by each filter can be checked.
    for (const char* name : {"BDFL0312.TXT", "bdfl0312.txt", "xbdfl.txt", "UML2020.ZIP", "brief.PDF", "lay1.rtf",
                             "x.doc", "CrewSim1.txt", "crew.txt", "backuptarv200305.se"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        int filter;
        QStringList angeboten;
    };
    // Filters count from 1, as the dialog selects FilterTexts entry filter - 1. Filter 7 takes
    // both case forms of BDFL0312.TXT but not xbdfl.txt, and filter 2 takes brief.PDF and x.doc.
    const QList<Case> cases = {{7, {"BDFL0312.TXT", "bdfl0312.txt"}},
                               {1, {"UML2020.ZIP"}},
                               {2, {"brief.PDF", "x.doc"}},
                               {20, {"CrewSim1.txt"}},
                               {14, {"backuptarv200305.se"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        std::unique_ptr<QFileDialog> dlg(TMainform::NewImportDialog(nullptr, c.filter, dir.path()));
        // The dialog always carries all 23 filters, whichever one is selected.
        EXPECT_EQ(dlg->nameFilters().size(), 23);
        EXPECT_EQ(dlg->selectedNameFilter(), TMainActions::FilterTexts().value(c.filter - 1));
        auto* model = dlg->findChild<QFileSystemModel*>();
        ASSERT_TRUE(model);
        const QModelIndex ordner = model->index(dir.path());
        // The model loads the folder asynchronously; this waits until nothing is left to fetch and
        // rows exist.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->canFetchMore(ordner) && model->rowCount(ordner) > 0; }));
        QApplication::processEvents();
        QStringList angeboten;
        for (int r = 0; r < model->rowCount(ordner); ++r) {
            const QModelIndex i = model->index(r, 0, ordner);
            // Only enabled rows count as offered; rows the filter does not match are not counted.
            if (model->flags(i) & Qt::ItemIsEnabled)
                angeboten << model->fileName(i);
        }
        // Sorted so the order of the model does not matter; the expected lists are given in sorted
        // order, capitals first.
        angeboten.sort();
        EXPECT_EQ(angeboten, c.angeboten);
    }
}

// The airport page comes with its frame when the program installed it: the
// menu shows the page and enters the frame, a code is handed on to it.
TEST_F(MainformTest, TheAirportPageEntersTheInstalledFrame)
{
    QStringList calls;
    QWidget* made = nullptr;
    // Records each call as page:code and creates the frame only once, returning it on every later
    // call.
    tarv::test::ScopedValue<std::function<QWidget*(QWidget*, const QString&)>> hook(
        WindowServices().AirportPage, [&](QWidget* aPage, const QString& aCode) {
            calls << aPage->objectName() + QLatin1Char(':') + aCode;
            if (!made)
                made = new QWidget(aPage);
            return made;
        });
    ShowLogbookPage();
    // With a frame installed, the placeholder label is missing.
    EXPECT_EQ(form->Page("TabAirport")->findChild<QLabel*>(QStringLiteral("NotYetAvailable")), nullptr);
    QAction* liste = form->Action(QStringLiteral("Airport-Liste"));
    ASSERT_TRUE(liste->isEnabled());
    liste->trigger();
    EXPECT_EQ(ActiveName(), "TabAirport");
    // The menu enters the frame with an empty code.
    EXPECT_EQ(calls, QStringList{"TabAirport:"});
    EXPECT_EQ(form->LOAFrame, made);

    form->Pagecontrol()->setCurrentWidget(form->Page("TabFlugbuch"));
    // Shows the page and hands the code FRA on to the frame.
    form->ShowAirport(QStringLiteral("FRA"));
    EXPECT_EQ(ActiveName(), "TabAirport");
    EXPECT_EQ(calls, (QStringList{"TabAirport:", "TabAirport:FRA"}));
    // The LOA entry is there once the frame exists.
    EXPECT_TRUE(form->Action(QStringLiteral("LOA einlesen")) != nullptr);
}

// The per-diem page comes with its frame when the program installed it:
// "Konto eröffnen" clears the account's start for the page to ask for a new
// one, "Bearbeiten..." only shows the page; the tax evaluation opens its wizard.
TEST_F(MainformTest, ThePerDiemPageAndTheTaxEvaluationComeWithTheirWindows)
{
    QStringList calls;
    TDateTime startSeen = -1;
    int steuern = 0;
    // Records the account start as it stands when the page is entered.
    tarv::test::ScopedValue<std::function<QWidget*(QWidget*)>> hook(WindowServices().SpesenPage, [&](QWidget* aPage) {
        calls << aPage->objectName();
        startSeen = Settings::Spesen::Start;
        return aPage;
    });
    tarv::test::ScopedValue<std::function<void()>> tax(WindowServices().Steuern, [&] { ++steuern; });
    form.reset();
    form = std::make_unique<TMainform>();
    ShowLogbookPage();
    EXPECT_EQ(form->Page("TabSpesen")->findChild<QLabel*>(QStringLiteral("NotYetAvailable")), nullptr);

    Settings::Spesen::Start = EncodeDate(2020, 1, 1);
    // Bearbeiten shows the page and leaves the start as it was.
    form->Action("Bearbeiten...")->trigger();
    EXPECT_EQ(ActiveName(), "TabSpesen");
    EXPECT_EQ(startSeen, EncodeDate(2020, 1, 1));
    form->Pagecontrol()->setCurrentWidget(form->Page("TabFlugbuch"));
    // Konto eröffnen clears the start to 0 before it enters the page.
    form->Action("Konto eröffnen")->trigger();
    EXPECT_EQ(ActiveName(), "TabSpesen");
    EXPECT_EQ(startSeen, 0);
    // Each of the two entries enters the frame once.
    EXPECT_EQ(calls, (QStringList{"TabSpesen", "TabSpesen"}));

    QAction* auswertung = form->Action("Steuerliche Auswertung");
    ASSERT_TRUE(auswertung->isEnabled());
    auswertung->trigger();
    EXPECT_EQ(steuern, 1);
    form.reset();
    // Settings are global, so the start is reset for the tests that follow.
    Settings::Spesen::Start = 0;
}
