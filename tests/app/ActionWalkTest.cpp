// Every command of the started program, chosen in turn on a generated logbook:
// the menus, the toolbar, the month choice, the duty-plan chart's bar menu and
// the logbook grid's context menu. None may crash (the test binary runs under
// the sanitizers), and each one must open a window, show a message, ask, or
// change what the main window shows. A command that would do nothing is
// switched off and says why in its tooltip.

#include "ChartBars.h"
#include "DMComm.h"
#include "EinsatzplanChart.h"
#include "FakeWeb.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchframe.h"
#include "FormEmpfaenger.h"
#include "IEOnlineform.h"
#include "LogbookGenerator.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelSchicht.h"
#include "ModelUmlauf.h"
#include "NotYetAvailable.h"
#include "ProgramStart.h"
#include "RepositoryLayover.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "ViewModelEinsatzplan.h"
#include "ViewMonatgrid.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>

namespace {

// Questions are all answered alike, so the walk goes as deep as a user who
// agrees (or refuses) everything; messages are recorded.
class AnsweringDialogs : public tarv::test::ScriptedDialogs {
public:
    bool Yes = true;
    bool Ask(const QString& question, const QString& caption) override
    {
        Questions.append({question, caption});
        return Yes;
    }
};

// Closes whatever a command opens, modal windows and popup menus, and notes
// each. It runs inside the modal windows' own event loops.
class WindowCloser {
public:
    WindowCloser()
    {
        FTimer.setInterval(15);
        QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { Poll(); });
        FTimer.start();
    }
    QStringList Opened;

private:
    void Poll()
    {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            Opened << Name(popup);
            popup->close();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        Opened << Name(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
    }
    static QString Name(const QWidget* w)
    {
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('"') + w->windowTitle() +
               QLatin1Char('"');
    }
    QTimer FTimer;
};

// What the main window shows, beside windows and messages.
struct TShown {
    QString page;
    TDateTime day = 0;
    QString exportCaption;
    bool visible = false;
    int gridRows = 0;
    int bars = 0;
    bool operator==(const TShown&) const = default;
};

TShown Shown()
{
    TShown s;
    s.page = Mainform->ActivePage() ? Mainform->ActivePage()->objectName() : QString();
    s.day = GAktuell().AktDay();
    s.exportCaption = Mainform->Button(QStringLiteral("ExportButton"))->text();
    s.visible = Mainform->isVisible();
    s.gridRows = Mainform->FlugbuchFrame->GridModel()->RowCount();
    if (TArbeitsplatz* ap = Mainform->EinsatzplanFrame->Chart().Planen().GetArbeitsplatz(TEinsatzplanChart::Platz))
        s.bars = static_cast<int>(ap->Belegung().InStartOrder(1).size());
    return s;
}

// A rotation of the chart away from home over night whose bar is on screen: its
// bar's centre and its first night stop; (-1, -1) when there is none.
QPoint LayoverBar(QString& aNightstop)
{
    return tarv::test::ChartBar([&](TUmlObj& aUml) {
        for (int i = 0; aUml.SchichtList() && i < aUml.SchichtList()->Count(); ++i) {
            const QString ns = (*aUml.SchichtList())[i]->Nightstop();
            if (!ns.isEmpty() && ns != QLatin1String("FRA")) {
                aNightstop = ns;
                return true;
            }
        }
        return false;
    });
}

// The menu's commands and those of its sub-menus, as the user sees them.
void Commands(QMenu* aMenu, const QString& aPath, QList<QPair<QString, QAction*>>& aOut)
{
    for (QAction* a : aMenu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString path = aPath + QStringLiteral(" > ") + QString(a->text()).remove(QLatin1Char('&'));
        if (a->menu())
            Commands(a->menu(), path, aOut);
        else
            aOut.append({path, a});
    }
}

}  // namespace

TEST(ActionWalk, EveryOfferedCommandDoesSomethingOnAGeneratedLogbook)
{
    QElapsedTimer clock;
    clock.start();
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A340");
    const TDateTime today = EncodeDate(2024, 3, 15);
    tarv::test::FixedNow now{today + 0.4};
    AnsweringDialogs dialogs;
    dialogs.Yes = false;  // a new logbook: no check at the start
    // The online window on a scripted browser: Chromium does not run under the leak check.
    tarv::test::ScopedValue<TOnlineBrowserFactory> browser{
        TIEOnlineform::BrowserFactory(), [](QWidget*) {
            return TOnlineBrowser{std::make_unique<tarv::test::TFakeWeb>(), nullptr};
        }};
    int rc = -1;
    ASSERT_TRUE(StartProgram(rc, {&dialogs, [] { return false; }}));
    dialogs.Yes = true;
    // The receiver's window as the program opens it, but its server never
    // binds anything but 127.0.0.1 (and never port 21). The end of the
    // program takes the hook out again.
    WindowServices().Empfaenger = [] {
        TFormEmpfaenger f(Mainform, [](QTcpServer& aServer, const QHostAddress& aAdresse, quint16 aPort) {
            if (aAdresse != QHostAddress(QHostAddress::LocalHost) || aPort == 21)
                return QStringLiteral("nur 127.0.0.1 im Test");
            return aServer.listen(aAdresse, 0) ? QString() : aServer.errorString();
        });
        f.exec();
    };

    // A year of duties through the program's own save functions, grouped
    // as the program keeps them.
    const TGeneratedLogbook g = GenerateLogbook(1, 38, today);
    ASSERT_GT(g.Flights, 100);
    RunRebuild(true, 0);
    Mainform->resize(1400, 900);
    Mainform->show();
    QTest::qWait(20);
    const TDateTime januar = EncodeDate(2024, 1, 15);
    GAktuell().SetAktDay(januar);
    MessageManager().SendMessage(nullptr, new TReloadMessage(januar));
    QApplication::processEvents();
    ASSERT_GT(Shown().bars, 5);
    ASSERT_GT(Shown().gridRows, 31);

    // A downloaded layover document for a night stop of the month, recorded by
    // the layover scan, so the chart and the grid offer their layover entries.
    QString nightstop;
    ASSERT_NE(LayoverBar(nightstop), QPoint(-1, -1));
    root.Write(QStringLiteral("Layover/") + nightstop + QStringLiteral(".json"),
               R"({"response":[{"category":"accommodation_LH","sections":[{"title":"Hotel am Park"}]}]})");
    // The main window's start-up scan may already have run (its timer fires
    // after a second): ask for a fresh one, as the online window does after a run.
    MessageManager().SendMessage(nullptr, new TLayoverMessage(ly_Reset, QString()));
    MessageManager().SendMessage(nullptr, new TLayoverMessage(ly_Check, QString()));
    ASSERT_TRUE(RepositoryLayover->ExistsLayover(nightstop));

    WindowCloser closer;
    QStringList log;
    int walked = 0;
    const auto run = [&](const QString& aName, const std::function<void()>& aFire) {
        SCOPED_TRACE(aName.toStdString());
        ++walked;
        const TShown before = Shown();
        QSet<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                windows.insert(w);
        closer.Opened.clear();
        const auto messages = dialogs.Messages.size();
        const auto questions = dialogs.Questions.size();
        aFire();
        QTest::qWait(40);  // work the command left for the event loop (windows opened after a menu)
        QStringList effects;
        if (!closer.Opened.isEmpty())
            effects << QStringLiteral("opened ") + closer.Opened.join(QStringLiteral(", "));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !windows.contains(w) && !qobject_cast<QMenu*>(w) && w->windowType() != Qt::ToolTip) {
                effects << QStringLiteral("shows ") + QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        if (dialogs.Messages.size() > messages)
            effects << QStringLiteral("tells \"") + dialogs.Messages.last().message.section(QLatin1Char('\n'), 0, 0) +
                           QLatin1Char('"');
        if (dialogs.Questions.size() > questions)
            effects << QStringLiteral("asks \"") + dialogs.Questions.last().message.section(QLatin1Char('\n'), 0, 0) +
                           QLatin1Char('"');
        const TShown after = Shown();
        if (!(after == before))
            effects << QStringLiteral("changes the view");
        // A page it switches to shows something.
        if (after.page != before.page) {
            const QList<QWidget*> parts = Mainform->ActivePage()->findChildren<QWidget*>();
            EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const QWidget* w) { return w->isVisible(); }))
                << aName.toStdString() << " shows the empty page " << after.page.toStdString();
        }
        EXPECT_FALSE(effects.isEmpty()) << aName.toStdString() << " does nothing";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        log << aName + QStringLiteral(": ") + effects.join(QStringLiteral("; "));
    };
    // An entry the walk cannot choose must say why, and be one of those the
    // README's "What it does not do" names.
    QStringList switchedOff;
    const auto off = [&](const QString& aName, const QString& aToolTip) {
        EXPECT_EQ(aToolTip, NotYetAvailableText()) << aName.toStdString() << " is off without saying why";
        switchedOff << aName;
    };

    // The menus; "Beenden" comes last.
    QList<QPair<QString, QAction*>> commands;
    for (QAction* top : Mainform->menuBar()->actions())
        if (top->menu() && top->isVisible())
            Commands(top->menu(), QString(top->text()).remove(QLatin1Char('&')), commands);
    ASSERT_GT(commands.size(), 40);
    QAction* beenden = nullptr;
    for (const auto& [name, action] : commands) {
        if (!action->isEnabled()) {
            off(name, action->toolTip());
        } else if (QString(action->text()).remove(QLatin1Char('&')) == QLatin1String("Beenden")) {
            beenden = action;
        } else {
            // Each menu command starts on the logbook page, so one that shows
            // a page (both per-diem entries show the same page) shows it anew.
            Mainform->Pagecontrol()->setCurrentWidget(Mainform->Page(QStringLiteral("TabFlugbuch")));
            QApplication::processEvents();
            QPointer<QAction> a = action;
            run(name, [a] { a->trigger(); });
        }
    }
    ASSERT_NE(beenden, nullptr);

    // The toolbar, from a month in the past, so that each of the month
    // buttons moves the day; "Beenden" comes last.
    GAktuell().SetAktDay(januar);
    // Wide enough for every button to stand in the bar, none in its overflow.
    Mainform->resize(2400, Mainform->height());
    QApplication::processEvents();
    QWidget* toolbar = Mainform->findChild<QWidget*>(QStringLiteral("Mainpanel"));
    ASSERT_NE(toolbar, nullptr);
    for (QToolButton* b : toolbar->findChildren<QToolButton*>()) {
        // The bar's own overflow button is Qt's, not a command.
        if (!b->isVisibleTo(Mainform) || b->objectName().isEmpty() ||
            b->objectName().startsWith(QLatin1String("qt_")) || b->objectName() == QLatin1String("ButtonBeenden"))
            continue;
        if (!b->isEnabled())
            off(b->objectName(), b->toolTip());
        else
            run(QStringLiteral("Toolbar > ") + b->objectName(), [b] { b->click(); });
    }

    // The month choice: its popup, and a month in it.
    QAction* monatWahl = Mainform->MonatEdit()->actions().value(0);
    ASSERT_NE(monatWahl, nullptr);
    run(QStringLiteral("Monat > Auswahl"), [monatWahl] { monatWahl->trigger(); });
    GAktuell().SetAktDay(januar);
    Mainform->BuildCalendarPopup();
    QMenu* jahr = nullptr;
    for (QAction* a : Mainform->PopCalMenu()->actions())
        if (a->menu() && a->text().trimmed() == QLatin1String("2023"))
            jahr = a->menu();
    ASSERT_NE(jahr, nullptr);
    QPointer<QAction> mai = jahr->actions().value(4);
    run(QStringLiteral("Monat > 2023 > Mai"), [mai] { mai->trigger(); });

    // The grid's context menu on the airport cells of every flight row of the
    // month, until each kind of entry has been chosen once (before the chart's
    // "Löschen" takes the rotation with the night stop away).
    GAktuell().SetAktDay(januar);
    QApplication::processEvents();
    Mainform->Pagecontrol()->setCurrentWidget(Mainform->Page(QStringLiteral("TabFlugbuch")));
    TFlugbuchframe* grid = Mainform->FlugbuchFrame;
    QSet<QString> chosen;
    bool layoverOffered = false;
    for (int r = 1; r < grid->GridModel()->RowCount(); ++r) {
        for (int c : {2, 5}) {
            QMenu menu;
            grid->FillGridMenu(menu, c, r);
            for (QAction* a : menu.actions()) {
                const QString entry = a->text();
                layoverOffered = layoverOffered || entry == QLatin1String("Layoverinfo");
                if (chosen.contains(entry))
                    continue;
                chosen.insert(entry);
                const QString name = QStringLiteral("Flugbuch-Zelle > ") + entry;
                if (!a->isEnabled()) {
                    off(name, a->toolTip());
                    continue;
                }
                QPointer<QAction> p = a;
                run(name, [p] { p->trigger(); });
            }
        }
    }
    EXPECT_TRUE(layoverOffered);
    EXPECT_TRUE(chosen.contains(QStringLiteral("Flug Analyse")));
    EXPECT_TRUE(chosen.contains(QStringLiteral("Airportinfo")));
    EXPECT_EQ(Mainform->ActivePage(), Mainform->Page(QStringLiteral("TabAirport")));
    ASSERT_NE(Mainform->LOAFrame, nullptr);

    // The chart's bar menu on a rotation with a night stop, chosen entry by
    // entry ("Löschen" last: it takes the rotation away).
    GAktuell().SetAktDay(januar);
    QApplication::processEvents();
    const QPoint bar = LayoverBar(nightstop);
    ASSERT_NE(bar, QPoint(-1, -1));
    TFrameEinsatzplan* chart = Mainform->EinsatzplanFrame;
    chart->BarMenu(bar);
    QStringList barEntries;
    for (QAction* a : chart->PopupMenu()->actions())
        if (!a->isSeparator())
            barEntries << a->text();
    chart->PopupMenu()->close();
    EXPECT_TRUE(barEntries.contains(QStringLiteral("Layoverinfo ") + nightstop)) << barEntries.join(", ").toStdString();
    std::rotate(barEntries.begin(), barEntries.begin() + 1, barEntries.end());  // "Löschen" to the end
    for (const QString& entry : barEntries) {
        chart->BarMenu(bar);
        QAction* chosen = nullptr;
        for (QAction* a : chart->PopupMenu()->actions())
            if (a->text() == entry)
                chosen = a;
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        const QString name = QStringLiteral("Einsatzplan > ") + entry;
        if (!chosen->isEnabled()) {
            off(name, chosen->toolTip());
            chart->PopupMenu()->close();
            continue;
        }
        chart->PopupMenu()->close();  // the popup is no effect of the entry
        QPointer<QAction> a = chosen;
        run(name, [a] { a->trigger(); });
    }

    // Closing, by the menu and by the toolbar.
    run(QStringLiteral("Flugbuch > Beenden"), [beenden] { beenden->trigger(); });
    EXPECT_FALSE(Mainform->isVisible());
    Mainform->show();
    QToolButton* ende = Mainform->Button(QStringLiteral("ButtonBeenden"));
    run(QStringLiteral("Toolbar > ButtonBeenden"), [ende] { ende->click(); });
    EXPECT_FALSE(Mainform->isVisible());

    EndProgram();
    EXPECT_EQ(switchedOff,
              QStringList({QStringLiteral("Flugbuch > Import > Textdatei (*.txt)"),
                           QStringLiteral("Flugbuch > Export > Flugbuch nach Microsoft Live exportieren..."),
                           QStringLiteral("Flugbuch > Export > Flugbuch nach ICLOUD exportieren..."),
                           QStringLiteral("Manuell > Umläufe einlesen"), QStringLiteral("Hilfe > Inhalt")}))
        << switchedOff.join(QStringLiteral("\n")).toStdString();
    EXPECT_GT(walked, 40);
    std::printf("%d commands in %.1f s:\n%s\n", walked, clock.elapsed() / 1000.0,
                log.join(QLatin1Char('\n')).toLocal8Bit().constData());
}
