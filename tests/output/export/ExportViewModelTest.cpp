// One run of the export dialog's logic with a target that records what it is
// given: the period widened to the rotations, an empty period, "Nur Löschen" per
// target, the duty-group filter, and the crew preload put back after a failure.

#include "../../import/merge/MergeDbFixture.h"
#include "CommonIniFile.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DataCrew.h"
#include "DutyType.h"
#include "ExportForm.h"
#include "ExportViewModel.h"
#include "FakePortal.h"
#include "ICALEinlesen.h"
#include "KalenderSettings.h"
#include "KalenderZugang.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "Zeitraumframe.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

// A rotation of June, one across the end of June into July, a day OFF.
const char* const kRoster =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T100000Z\r\n"
    "DTEND:20240610T184000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH401: JFK-FRA\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240612T200000Z\r\n"
    "DTEND:20240613T033000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240615\r\nDTEND;VALUE=DATE:20240616\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH402: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240630T100000Z\r\n"
    "DTEND:20240630T184000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH403: JFK-FRA\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240702T200000Z\r\n"
    "DTEND:20240703T033000Z\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Writes each call the run makes into the shared log: the period it is handed, the delete step,
// each entry as "save <type caption> <subject>" and the closing save. With FFehler set, the first
// entry throws instead. The run's info lines reach the same list through SetDoOnInfo, so a test
// can read their order.
class TRecordingTarget : public TCustomExport {
public:
    // The log is held by reference, so the list must outlive the target. The fixture's member
    // does, and its maker passes that list.
    explicit TRecordingTarget(QStringList& aLog, bool aFehler) : FLog(aLog), FFehler(aFehler) {}
    void SetParameter(const TExportParam& p) override
    {
        // The base runs first, so the target keeps the period as the base handles it. The log line
        // only records the two dates as given.
        TCustomExport::SetParameter(p);
        // A period of 1 June to 3 July 2024 is logged as "param 01.06.24 03.07.24".
        FLog << QStringLiteral("param %1 %2")
                    .arg(FormatDateTime(QStringLiteral("dd.mm.yy"), p.von),
                         FormatDateTime(QStringLiteral("dd.mm.yy"), p.bis));
    }
    // Only logged: nothing is deleted, so every run in a test sees the whole imported roster.
    void Loeschen() override { FLog << QStringLiteral("loeschen"); }
    void SaveIt(TExportItem& aItem) override
    {
        // Throws on the first entry, before anything is logged for it, so a failing run leaves no
        // "save " line.
        if (FFehler)
            throw EInOutError(QStringLiteral("Ziel kaputt"));
        // The type caption comes before the subject, so filtering for "save Flug " counts the legs
        // and "save OFF" counts the day off.
        FLog << QStringLiteral("save ") + ExportTypCaption(aItem.typ) + QLatin1Char(' ') + aItem.asubject;
    }
    // Logged without a trailing space, so Gespeichert, which matches "^save ", leaves the closing
    // save out of its count.
    void Save() override { FLog << QStringLiteral("save"); }

private:
    QStringList& FLog;
    bool FFehler;
};

// A target that reports many lines while it connects, some of them awkward.
class TFloodTarget : public TCustomExport {
public:
    // The lines are taken by value, so the target keeps its own copy for as long as it lives.
    explicit TFloodTarget(QStringList aZeilen) : FZeilen(std::move(aZeilen)) {}
    // Every line goes through Info while the target connects, so it lands in the dialog's log
    // right after "Connecting..." and before the run's next step.
    void Connect() override
    {
        for (const QString& z : FZeilen)
            Info(z);
    }
    // Saves nothing. In a month without rotations only the reported lines matter.
    void SaveIt(TExportItem&) override {}

private:
    QStringList FZeilen;
};

// A valid Google sign-in of before, as the token file holds it.
void GueltigeGoogleAnmeldung()
{
    TIniFile ini(KalenderTokenDatei());
    ini.WriteString(QStringLiteral("Tokens"), QStringLiteral("GoogleAccessToken"), QStringLiteral("A1"));
    // TDateTime counts in days, so adding 1 puts the token's expiry one day after now.
    ini.WriteFloat(QStringLiteral("Tokens"), QStringLiteral("GoogleAblauf"), double(tarv::Now()) + 1);
    // The ini's text is written to the token file explicitly. Opening WriteOnly truncates the
    // file, so only this sign-in is left in it.
    QFile tokens(KalenderTokenDatei());
    ASSERT_TRUE(tokens.open(QIODevice::WriteOnly));
    tokens.write(ini.ToText().toUtf8());
}

class ExportViewModelTest : public tarv::test::MergeDbFixture {
protected:
    // Each test starts from the same state: two airports, the duty groups on, shifts, delete-only
    // and every extra off, the roster imported, and a recording target for types 0 to 3.
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        // The roster's legs fly only between these two airports.
        airports.Add("FRA", "EDDF", 50.03, -8.57, "Europe/Berlin", true);
        airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
        namespace E = Settings::Export;
        E::Flug = E::Sim = E::SBRES = E::UTK = E::OFF = E::Geb = E::Dienst = E::Sonst = true;
        E::Schicht = E::NurLoesch = false;
        E::Pickup = E::Crew = E::Buchung = E::AnAb = E::Waehr = E::Hotel = false;
        const QString f = dir.filePath(QStringLiteral("roster.ics"));
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRoster);
        file.close();
        // The roster is imported and the rotations regrouped, as after a real import.
        TICALEinlesen().Importiere(f);
        Rebuild(true, EncodeDate(2024, 5, 1));
        // Messages from the import are cleared, so a test that counts dialogs.Messages counts only
        // its own.
        dialogs.Messages.clear();
        // Types above 3 get no target. Types 0 to 3 log "ziel n" and get a recording target on the
        // shared log. fehler is read when the target is made, so setting it before Lauf takes
        // effect.
        vm.SetZielMacher([this](int aTyp) -> std::unique_ptr<TCustomExport> {
            if (aTyp > 3)
                return nullptr;
            log << QStringLiteral("ziel %1").arg(aTyp);
            return std::make_unique<TRecordingTarget>(log, fehler);
        });
        // Info lines go into the same list as the target's calls, so steps and calls interleave in
        // the order they happened.
        vm.SetDoOnInfo([this](const QString& s) { log << s; });
    }

    // The view model's own dates and the parameter both get the same period before the run.
    void Lauf(TDateTime aVon, TDateTime aBis)
    {
        vm.SetexpVondate(aVon);
        vm.SetexpBisdate(aBis);
        TExportParam p;
        p.von = aVon;
        p.bis = aBis;
        vm.ExportCal(p);
    }

    // Only the entry lines, each starting with "save ".
    QStringList Gespeichert() const { return log.filter(QRegularExpression(QStringLiteral("^save "))); }

    tarv::test::FakeAirports airports;
    tarv::test::ScriptedDialogs dialogs;
    // Holds the roster file written in SetUp.
    QTemporaryDir dir;
    TExportViewModel vm;
    QStringList log;
    // Read by the target maker on each run; see SetUp.
    bool fehler = false;
};

}  // namespace

// The June period ends on 30 June, but LH403 of the rotation starting 30 June lands on 3 July at
// 03:30, so the target is handed 1 June to 3 July.
TEST_F(ExportViewModelTest, TheRunWidensToItsRotationsAndWritesTheSelectedGroups)
{
    Settings::Export::Typ = 1;
    Lauf(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
    // The rotation of 30 June ends in July: its old entries go as a whole.
    ASSERT_TRUE(log.contains(QStringLiteral("param 01.06.24 03.07.24"))) << log.join(QLatin1Char('\n')).toStdString();
    // The target is made before the run logs anything.
    EXPECT_EQ(log.first(), QStringLiteral("ziel 1"));
    // From the third line on, connecting and the delete step come first, before any entry is
    // written.
    EXPECT_EQ(log.mid(2, 5), (QStringList{QStringLiteral("Connecting..."), QStringLiteral("Connected."),
                                          QStringLiteral("Lösche alte Einträge..."), QStringLiteral("loeschen"),
                                          QStringLiteral("Alte Einträge erfasst")}));
    EXPECT_EQ(log.last(), QStringLiteral("Disconnected."));
    EXPECT_TRUE(log.contains(QStringLiteral("Transfer gestartet...")));
    // Four legs, the two layover days, the OFF.
    EXPECT_EQ(Gespeichert().filter(QStringLiteral("save Flug ")).size(), 4)
        << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Gespeichert().filter(QStringLiteral("save OFF")).size(), 1);
    // Seven entries in all: the four legs, the two layover days and the OFF.
    EXPECT_EQ(Gespeichert().size(), 7);

    // The type filter: without OFF only the legs; with neither legs nor shifts nothing.
    log.clear();
    // Only OFF is switched off here, so the legs are still written.
    Settings::Export::OFF = false;
    Lauf(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
    EXPECT_TRUE(Gespeichert().filter(QStringLiteral("save OFF")).isEmpty());
    EXPECT_EQ(Gespeichert().filter(QStringLiteral("save Flug ")).size(), 4);
    log.clear();
    Settings::Export::Flug = false;
    Lauf(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
    // With both Flug and OFF off, and shifts off from SetUp, not even the layover days are
    // written.
    EXPECT_TRUE(Gespeichert().isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ExportViewModelTest, AnEmptyPeriodDeletesExactlyThatPeriod)
{
    Settings::Export::Typ = 2;
    Lauf(EncodeDate(2024, 8, 1), EncodeDate(2024, 8, 31));
    // August has no duties, so there is nothing to widen to: the target gets exactly the chosen
    // month.
    EXPECT_TRUE(log.contains(QStringLiteral("param 01.08.24 31.08.24")));
    EXPECT_TRUE(Gespeichert().isEmpty());
}

TEST_F(ExportViewModelTest, OnlyDeletingActsOnTheCalendarTargets)
{
    Settings::Export::NurLoesch = true;
    struct Fall {
        int typ;
        bool schreibt;
    };
    // With delete-only set, each of types 0 to 3 deletes and disconnects. Only types 1 and 3 go on
    // to transfer and save entries.
    for (const Fall& f : {Fall{0, false}, Fall{1, true}, Fall{2, false}, Fall{3, true}}) {
        SCOPED_TRACE(f.typ);
        log.clear();
        Settings::Export::Typ = f.typ;
        Lauf(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
        EXPECT_TRUE(log.contains(QStringLiteral("loeschen")));
        EXPECT_EQ(log.contains(QStringLiteral("Transfer gestartet...")), f.schreibt);
        EXPECT_EQ(!Gespeichert().isEmpty(), f.schreibt);
        EXPECT_TRUE(log.contains(QStringLiteral("Disconnect...")));
    }
    // A type without target does nothing.
    log.clear();
    // The maker gives no target for 6: the run logs nothing, not even "Connecting...", and keeps
    // no interface.
    Settings::Export::Typ = 6;
    Lauf(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30));
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(vm.ExportInterface(), nullptr);
}

TEST_F(ExportViewModelTest, TheCrewPreloadComesBackAfterAFailingTarget)
{
    ASSERT_NE(DataCrew, nullptr);
    // A crew preload of January 2023, unrelated to the run's period, whose range must survive the
    // run.
    DataCrew->PreloadCrewlisten(EncodeDate(2023, 1, 1), EncodeDate(2023, 2, 1), false);
    Settings::Export::Typ = 1;
    fehler = true;
    // The recording target throws on its first entry, and the run passes the EInOutError on.
    EXPECT_THROW(Lauf(EncodeDate(2024, 6, 1), EncodeDate(2024, 6, 30)), EInOutError);
    TDateTime sd = 0, ed = 0;
    DataCrew->GetPreloadRange(sd, ed);
    // Both ends of the range are those set before the run, not the run's own period.
    EXPECT_EQ(sd, EncodeDate(2023, 1, 1));
    EXPECT_EQ(ed, EncodeDate(2023, 2, 1));
    // A failing run never reaches its disconnect step.
    EXPECT_FALSE(log.contains(QStringLiteral("Disconnect...")));
    // The old entries go only at the end: a run failing half-way never said they went.
    EXPECT_TRUE(log.filter(QStringLiteral("gelöscht")).isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ExportViewModelTest, TheWindowShowsEveryLineOfALongRunWithoutLayingOutEachAlone)
{
    QStringList zeilen;
    for (int i = 0; i < 5000; ++i)
        zeilen << QStringLiteral("Zeile %1 Übertrag").arg(i);
    // Empty lines, a line ending in a carriage return, one of two lines, a tab.
    zeilen[10] = QString();
    zeilen[11] = QStringLiteral("Ende\r");
    zeilen[12] = QStringLiteral("zwei\nZeilen");
    zeilen[13] = QStringLiteral("\t");
    zeilen.last() = QStringLiteral("letzte Zeile");
    Settings::Export::Typ = 1;
    TExportForm form(nullptr);
    form.show();
    // Replaces the fixture's maker. Every type gets the flood target, and the lines are copied
    // into it.
    form.ViewModel()->SetZielMacher([&zeilen](int) { return std::make_unique<TFloodTarget>(zeilen); });
    // A month without rotations: the run's own lines around the target's.
    form.Zeitraum()->SetVondate(EncodeDate(2024, 8, 1));
    form.Zeitraum()->SetBisdate(EncodeDate(2024, 8, 31));
    QPlainTextEdit* log = form.findChild<QPlainTextEdit*>(QStringLiteral("DetailMemo"));
    ASSERT_NE(log, nullptr);
    int aenderungen = 0;
    // Counts each change to the log's document, so the number of appends can be checked.
    QObject::connect(log->document(), &QTextDocument::contentsChange, [&aenderungen] { ++aenderungen; });
    ASSERT_TRUE(form.ExportStarten());

    // The same text, block for block, as the lines appended one by one.
    QPlainTextEdit einzeln;
    // The reference: the same lines put in one at a time, so the empty line, the carriage return,
    // the embedded newline and the tab must come out as appendPlainText makes them.
    for (const QString& z : QStringList{QStringLiteral("Connecting...")} + zeilen)
        einzeln.appendPlainText(z);
    for (const char* z : {"Lösche alte Einträge...", "Alte Einträge erfasst", "Transfer gestartet...",
                          "Transfer abschliessen...", "Disconnect...", "Disconnected."})
        einzeln.appendPlainText(QString::fromUtf8(z));
    EXPECT_EQ(form.Log()->toPlainText(), einzeln.toPlainText());
    EXPECT_EQ(log->blockCount(), einzeln.blockCount());
    // The label shows the run's last line.
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("InfoLabel"))->text(), QStringLiteral("Disconnected."));
    // Scrolled to the last line, as the lines came.
    EXPECT_GT(log->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(log->verticalScrollBar()->value(), log->verticalScrollBar()->maximum());
    // Gathered: a few appends in the whole run, not one per line.
    EXPECT_LT(aenderungen, zeilen.size() / 10);
}

// After a run with long and many-line log lines the dialog still fits the
// screen with its buttons, the log scrolls; its texts are German, "Schließen"
// spelled one way.
TEST_F(ExportViewModelTest, TheDialogStaysOnTheScreenAfterARunAndSpeaksGerman)
{
    QStringList zeilen;
    for (int i = 0; i < 400; ++i)
        zeilen << QStringLiteral("Zeile %1 ").arg(i) + QString(200, QLatin1Char('x'));
    QStringList geburtstage;
    for (int i = 0; i < 40; ++i)
        geburtstage << QStringLiteral("Person %1 (40)").arg(i);
    // The same 40 names once joined by carriage returns and once by newlines, each pair making one
    // very tall log line.
    zeilen << geburtstage.join(QLatin1Char('\r')) << geburtstage.join(QLatin1Char('\n'));
    Settings::Export::Typ = 1;
    TExportForm form(nullptr);
    form.show();
    // The layout is checked after this button has been clicked once.
    form.findChild<QToolButton*>(QStringLiteral("sRollOutPanel1"))->click();
    form.ViewModel()->SetZielMacher([&zeilen](int) { return std::make_unique<TFloodTarget>(zeilen); });
    form.Zeitraum()->SetVondate(EncodeDate(2024, 8, 1));
    form.Zeitraum()->SetBisdate(EncodeDate(2024, 8, 31));
    ASSERT_TRUE(form.ExportStarten());
    // Lets the pending layout and resize events run before the geometry is read.
    QApplication::processEvents();

    const QRect frei = form.screen()->availableGeometry();
    // availableGeometry leaves out the parts of the screen the desktop reserves, so the whole
    // frame must fit inside it.
    EXPECT_TRUE(frei.contains(form.frameGeometry())) << form.frameGeometry().height() << " of " << frei.height() << ", "
                                                     << form.frameGeometry().width() << " of " << frei.width();
    for (const char* name : {"ExportButton", "sButton1", "HowToButton"}) {
        auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_TRUE(b->isVisible()) << name;
        // Mapped to screen coordinates, so the button's rectangle can be compared with the
        // screen's free area.
        EXPECT_TRUE(frei.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) << name;
    }
    EXPECT_GT(form.Log()->verticalScrollBar()->maximum(), 0);

    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) {
        // '&' marks a keyboard shortcut and is removed before comparing the visible text.
        const QString text = b->text().remove(QLatin1Char('&'));
        EXPECT_FALSE(text.startsWith(QStringLiteral("How to"))) << text.toStdString();
        EXPECT_NE(text, QStringLiteral("Schliessen"));
    }
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("HowToButton"))->text(),
              QStringLiteral("Anleitung zum Export"));
}

// "Abbrechen" of the export dialog ends a run that waits for the calendar service.
TEST_F(ExportViewModelTest, TheDialogsCancelEndsARunningCalendarExport)
{
    tarv::test::TFakePortal server;
    // The list holds one calendar, "Dienstplan", so the run finds the calendar chosen below and
    // goes on to list its events.
    server.RoutePath("/calendar/v3/users/me/calendarList", [](const tarv::test::TPortalRequest&) {
        return tarv::test::TPortalResponse{
            200, "application/json", R"({"items":[{"id":"dienst","summary":"Dienstplan"}]})", {}};
    });
    // The listing comes a byte every tenth of a second: far longer than the test waits.
    server.RoutePath("/calendar/v3/calendars/dienst/events", [](const tarv::test::TPortalRequest&) {
        // 602 bytes at a tenth of a second each take over a minute, longer than the 60-second
        // timeout set below, so only the cancel can end the run within the test's four seconds.
        return tarv::test::TPortalResponse{200, "application/json", QByteArray(600, ' ') + "{}", {}, -1, 0, 100};
    });
    namespace K = Settings::Kalender;
    // ScopedValue puts the setting back when the test ends.
    tarv::test::ScopedValue<QString> api(K::GoogleApiUrl, server.Url(QStringLiteral("/calendar/v3")));
    tarv::test::ScopedValue<int> frist(K::TimeoutSek, 60);
    GueltigeGoogleAnmeldung();
    Settings::Export::Typ = TExportViewModel::Google;
    tarv::test::ScopedValue<QString> kalender(Settings::Export::GoogleKal, QStringLiteral("Dienstplan"));

    TExportForm form(nullptr);
    QPushButton* abbrechen = form.AbbrechenButton();
    // Cancelling is off while no run is going.
    EXPECT_FALSE(abbrechen->isEnabled());
    bool warAn = false;
    // Fires while the run waits for the listing, since the wait keeps the event loop going. It
    // records whether cancelling was on, then clicks it.
    QTimer::singleShot(500, &form, [&] {
        warAn = abbrechen->isEnabled();
        abbrechen->click();
    });
    QElapsedTimer uhr;
    uhr.start();
    // A cancelled run reports failure.
    EXPECT_FALSE(form.ExportStarten());
    EXPECT_LT(uhr.elapsed(), 4000);
    EXPECT_TRUE(warAn);
    EXPECT_FALSE(abbrechen->isEnabled());
    const QString text = form.Log()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Export abgebrochen: Google: abgebrochen."))) << text.toStdString();
    // One message for the cancel.
    EXPECT_EQ(dialogs.Messages.size(), 1);
    // The cancel came during the listing, before any old entry was deleted.
    EXPECT_TRUE(server.RequestLog.filter(QStringLiteral("DELETE")).isEmpty());
}

// The calendar choice waits for the service (or the browser's sign-in) as a run
// does: "Abbrechen" is on while it waits, and it or closing the dialog ends the
// wait, the dialog staying open.
TEST_F(ExportViewModelTest, TheCalendarChoiceCanBeCancelledWhileItWaits)
{
    tarv::test::TFakePortal server;
    // The list comes a byte every tenth of a second: longer than the test waits.
    server.RoutePath("/calendar/v3/users/me/calendarList", [](const tarv::test::TPortalRequest&) {
        // 73 bytes at a tenth of a second each: over seven seconds, more than the four the test
        // allows.
        return tarv::test::TPortalResponse{200, "application/json", QByteArray(60, ' ') + R"({"items":[]})", {}, -1, 0,
                                           100};
    });
    namespace K = Settings::Kalender;
    tarv::test::ScopedValue<QString> api(K::GoogleApiUrl, server.Url(QStringLiteral("/calendar/v3")));
    tarv::test::ScopedValue<int> frist(K::TimeoutSek, 60);
    GueltigeGoogleAnmeldung();

    for (const bool schliessen : {false, true}) {
        SCOPED_TRACE(schliessen ? "closing the dialog" : "Abbrechen");
        dialogs.Messages.clear();
        TExportForm form(nullptr);
        form.show();
        QPushButton* abbrechen = form.AbbrechenButton();
        QToolButton* waehlen = form.findChild<QToolButton*>(QStringLiteral("DirGoogleButton"));
        ASSERT_NE(waehlen, nullptr);
        // Both start true, so if the timer never fired, the check of exportAn fails.
        bool warAn = true;
        bool exportAn = true;
        QTimer::singleShot(500, &form, [&] {
            warAn = abbrechen->isEnabled();
            exportAn = form.findChild<QPushButton*>(QStringLiteral("ExportButton"))->isEnabled();
            if (schliessen)
                form.reject();
            else
                abbrechen->click();
        });
        QElapsedTimer uhr;
        uhr.start();
        // The click returns only when the wait has ended.
        waehlen->click();
        EXPECT_LT(uhr.elapsed(), 4000);
        EXPECT_TRUE(warAn);
        EXPECT_FALSE(exportAn);
        EXPECT_FALSE(abbrechen->isEnabled());
        // Closing the dialog ends only the wait; the dialog stays shown.
        EXPECT_TRUE(form.isVisible());
        const QString text = form.Log()->toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Kalenderwahl abgebrochen: Google: abgebrochen.")))
            << text.toStdString();
        EXPECT_EQ(dialogs.Messages.size(), 1);
    }
}

TEST(ExportTypFilter, EachTypeFollowsItsGroup)
{
    tarv::test::TempRoot root;
    namespace E = Settings::Export;
    struct Gruppe {
        bool* schalter;
        QList<int> typen;
    };
    // Each group switch with the entry types it covers.
    const QList<Gruppe> gruppen = {
        {&E::Sim, {3, 14}}, {&E::Dienst, {4, 5, 8}}, {&E::OFF, {6, 16}},           {&E::Sonst, {9}},
        {&E::Geb, {10}},    {&E::SBRES, {13}},       {&E::UTK, {2, 7, 11, 12, 15}}};
    // With flights and shifts off, type 1 follows neither of them inside the loop.
    tarv::test::ScopedValue<bool> flug(E::Flug, false), schicht(E::Schicht, false);
    for (const Gruppe& g : gruppen) {
        for (const Gruppe& h : gruppen)
            *h.schalter = &h == &g;
        // Types outside every list, such as -1, 0, 1 and 17 to 20, are never chosen, whatever
        // group is on.
        for (int t = -1; t <= 20; ++t)
            EXPECT_EQ(TExportViewModel::IsTypGewaehlt(t), g.typen.contains(t)) << t;
    }
    // All groups off, so type 1 depends only on the flight and shift switches.
    for (const Gruppe& h : gruppen)
        *h.schalter = false;
    // Type 1 is chosen when either flights or shifts are on, and not when both are off.
    for (const auto& [f, s, an] : {std::tuple{true, false, true}, {false, true, true}, {false, false, false}}) {
        E::Flug = f;
        E::Schicht = s;
        EXPECT_EQ(TExportViewModel::IsTypGewaehlt(1), an);
    }
}
