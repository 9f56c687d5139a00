// The main window's file imports: filter and folder of the dialog, one import
// call per chosen file, the rebuild, the messages, cancel.

#include "CommonExceptions.h"
#include "CommonSettings.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "ModelAktuell.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelMain.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <stdexcept>

namespace {

// Every import service recording its calls; each marks the logbook as changed.
struct FakeImports {
    // Each entry is the fake's label, a colon and the full path passed in, kept in call order so
    // that the tests can compare the whole list at once.
    QStringList calls;
    // Counts calls to the replacement Rebuild installed below; that replacement only counts and
    // leaves the last-modified date alone.
    int rebuilds = 0;
    // Replaces the global import and logbook services for as long as this object lives; the
    // destructor puts the defaults back, so the fakes cannot leak into later tests.
    FakeImports()
    {
        // Builds the recorder for one import. Each recorder notes its label and file, then sets a
        // nonzero last-modified date, which is the change the cases expect a rebuild for.
        auto rec = [this](const char* what) {
            return [this, what](const QString& f) {
                calls << QString::fromLatin1(what) + QLatin1Char(':') + f;
                GAktuell().SetLastModified(EncodeDate(2024, 1, 1));
            };
        };
        TImportServices& s = ImportServices();
        s.BDFLEinlesen = rec("BDFL");
        s.DatenblattEinlesen = rec("Datenblatt");
        s.DutyplanAPIEinlesen = rec("DutyplanAPI");
        s.DutyplanPageEinlesen = rec("DutyplanPage");
        s.LLEGEinlesen = rec("LLEG");
        s.CrewlisteEinlesen = rec("Crew");
        s.DelayEinlesen = rec("Delay");
        s.OffBlockEinlesen = rec("OffBlock");
        s.RosterPDFEinlesen = rec("PDF");
        s.ICALEinlesen = rec("ICAL");
        // Buchung takes an extra date argument and, unlike the others, marks nothing as changed.
        s.BuchungEinlesen = [this](const QString& f, TDateTime) { calls << QStringLiteral("Buchung:") + f; };
        s.WUKEinlesen = rec("WUK");
        s.BLZ68Einlesen = rec("BLZ68");
        s.FlottenEinlesen = rec("Flotte");
        s.SeniorityCOCEinlesen = rec("COC");
        s.SeniorityCABEinlesen = rec("CAB");
        s.StammlisteCLHEinlesen = rec("CLH");
        s.LOAEinlesen = rec("LOA");
        // Counting in place of the real rebuild keeps the test away from any database.
        LogbookServices().Rebuild = [this](bool, TDateTime) { ++rebuilds; };
    }
    ~FakeImports()
    {
        // Default-constructed service tables hold no imports, so later tests start without these
        // fakes.
        ImportServices() = TImportServices();
        LogbookServices() = TLogbookServices();
        // Zero means unchanged, so a later test does not see this one's change mark.
        GAktuell().SetLastModified(0);
    }
};

}  // namespace

// Each case runs one import command with a chooser that returns two files, then checks the
// dialog's filter and folder, the import calls, the number of rebuilds and the messages shown.
TEST(MainActions, EachImportOpensItsFilterAndFolderAndReadsEveryChosenFile)
{
    tarv::test::ScriptedDialogs dialogs;
    FakeImports fake;
    struct Case {
        TMainImport kind;
        int filter;
        QString folder;
        QStringList calls;  // for the files a.pdf, b.ics
        int rebuilds;
        QStringList messages;
    };
    // One .pdf and one .ics file, so the table shows which reader each file extension is routed
    // to.
    const QStringList two{QStringLiteral("/d/a.pdf"), QStringLiteral("/d/b.ics")};
    // RosterPDF and ICAL both hand each file to the reader for its extension. Datenblatt and
    // SeniorityCAB read only the first file. Airport reads with the fleet import. Only some kinds
    // rebuild.
    const Case cases[] = {
        {TMainImport::RosterPDF, 18, QString(), {"PDF:/d/a.pdf", "ICAL:/d/b.ics"}, 1, {}},
        {TMainImport::ICAL, 19, QString(), {"PDF:/d/a.pdf", "ICAL:/d/b.ics"}, 1, {}},
        {TMainImport::BDFL, 7, BdflDir, {"BDFL:/d/a.pdf", "BDFL:/d/b.ics"}, 1, {"BDFL wird eingelesen", "Fertig"}},
        {TMainImport::Datenblatt, 13, BdflDir, {"Datenblatt:/d/a.pdf"}, 0, {"Datenblatt wird eingelesen", "Fertig"}},
        {TMainImport::Buchung, 15, BuchungDir, {"Buchung:/d/a.pdf", "Buchung:/d/b.ics"}, 0, {}},
        {TMainImport::WUK,
         12,
         BdflDir,
         {"WUK:/d/a.pdf", "WUK:/d/b.ics"},
         0,
         {"WUK-Tabelle(n) werden eingelesen", "Wuk-Tabelle(n) sind eingelesen"}},
        {TMainImport::Airport, 3, ProgDir, {"Flotte:/d/a.pdf", "Flotte:/d/b.ics"}, 0, {"Fertig !"}},
        {TMainImport::SeniorityCAB, 11, CrewDir, {"CAB:/d/a.pdf"}, 0, {}},
        {TMainImport::LLEG, 8, LLEGDir, {"LLEG:/d/a.pdf", "LLEG:/d/b.ics"}, 1, {}},
        {TMainImport::LOA, 17, LOADir, {"LOA:/d/a.pdf", "LOA:/d/b.ics"}, 0, {}},
    };
    for (const Case& c : cases) {
        // A fresh view model and a fresh set of actions per case, so that one case's hooks and
        // state cannot carry over to the next.
        TMainViewModel main;
        TMainActions actions(&main);
        int asked = 0;
        // Stands in for the file dialog. An empty QString in the table means the dialog is
        // expected to get no starting folder.
        actions.ChooseFiles = [&](int filter, const QString& folder) {
            ++asked;
            EXPECT_EQ(filter, c.filter) << TMainActions::Caption(c.kind).toStdString();
            EXPECT_EQ(folder, c.folder) << TMainActions::Caption(c.kind).toStdString();
            return two;
        };
        int busy = 0;
        // Adds one when the busy display is switched on and subtracts one when it is switched off;
        // zero after Run means every on was matched by an off.
        actions.SetBusy = [&](bool on) { busy += on ? 1 : -1; };
        fake.calls.clear();
        fake.rebuilds = 0;
        dialogs.Messages.clear();
        // Cleared so that a change mark left by the previous case is not counted as this case's
        // change.
        GAktuell().SetLastModified(0);
        // Every import is installed by FakeImports, so every kind is offered.
        EXPECT_TRUE(actions.Available(c.kind));
        actions.Run(c.kind);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(busy, 0);
        EXPECT_EQ(fake.calls, c.calls) << TMainActions::Caption(c.kind).toStdString();
        EXPECT_EQ(fake.rebuilds, c.rebuilds) << TMainActions::Caption(c.kind).toStdString();
        QStringList shown;
        for (const auto& m : dialogs.Messages)
            shown << m.message;
        EXPECT_EQ(shown, c.messages) << TMainActions::Caption(c.kind).toStdString();
    }
}

// An empty choice counts as cancel: there are no import calls, no messages and no rebuild, and an
// exception thrown by an import still leaves the busy count balanced.
TEST(MainActions, CancelDoesNothingAndAFailureEndsTheBusyDisplay)
{
    tarv::test::ScriptedDialogs dialogs;
    FakeImports fake;
    TMainViewModel main;
    TMainActions actions(&main);
    int busy = 0;
    actions.SetBusy = [&](bool on) { busy += on ? 1 : -1; };
    actions.ChooseFiles = [](int, const QString&) { return QStringList(); };
    for (TMainImport k : {TMainImport::BDFL, TMainImport::Crew, TMainImport::WUK, TMainImport::Airport})
        actions.Run(k);
    EXPECT_TRUE(fake.calls.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(fake.rebuilds, 0);

    ImportServices().DelayEinlesen = [](const QString&) { throw ETarvException(QStringLiteral("kaputt")); };
    actions.ChooseFiles = [](int, const QString&) { return QStringList{QStringLiteral("/d/Delay1.htm")}; };
    // The import's own exception type reaches the caller, yet the busy display has still been
    // switched off.
    EXPECT_THROW(actions.Run(TMainImport::Delay), ETarvException);
    EXPECT_EQ(busy, 0);

    // Without an installed import the command is not offered.
    ImportServices().BLZ68Einlesen = nullptr;
    // A command whose only import is null is not offered at all.
    EXPECT_FALSE(actions.Available(TMainImport::BLZ68));
    // The PDF roster command needs its own import only; an iCalendar file it
    // is given still asks for the iCalendar import.
    ImportServices().ICALEinlesen = nullptr;
    EXPECT_TRUE(actions.Available(TMainImport::RosterPDF));
    EXPECT_FALSE(actions.Available(TMainImport::ICAL));
    actions.ChooseFiles = [](int, const QString&) { return QStringList{QStringLiteral("/d/plan.ics")}; };
    // The command is offered, but the .ics file needs the missing iCalendar reader, so Run throws.
    EXPECT_THROW(actions.Run(TMainImport::RosterPDF), ETarvException);

    // The duty-plan command serves with either of its readers; a file for the
    // missing one is refused as not available.
    ImportServices().DutyplanPageEinlesen = nullptr;
    EXPECT_TRUE(actions.Available(TMainImport::Dutyplan));
    actions.ChooseFiles = [](int, const QString&) { return QStringList{QStringLiteral("/d/dutyplan1.html")}; };
    // The .html file goes to the missing page reader and is refused even though the API reader
    // remains.
    EXPECT_THROW(actions.Run(TMainImport::Dutyplan), ETarvException);
    ImportServices().DutyplanAPIEinlesen = nullptr;
    // With both readers gone, the command is withdrawn.
    EXPECT_FALSE(actions.Available(TMainImport::Dutyplan));
}

// Run keeps reading after a file fails and rebuilds once for the files that were stored. At the
// end it throws one ETarvException that lists each failed file by its name without the folder.
TEST(MainActions, AFailingFileLeavesTheOthersReadRebuiltAndNamesItsCause)
{
    tarv::test::ScriptedDialogs dialogs;
    FakeImports fake;
    // The second of three rosters cannot be read; the first and third are stored.
    ImportServices().RosterPDFEinlesen = [&fake](const QString& f) {
        fake.calls << QStringLiteral("PDF:") + f;
        if (f.endsWith(QLatin1String("b.pdf")))
            throw ETarvException(QStringLiteral("Die Periode ist nicht lesbar."));
        GAktuell().SetLastModified(EncodeDate(2024, 1, 1));
    };
    ImportServices().BDFLEinlesen = [&fake](const QString& f) {
        fake.calls << QStringLiteral("BDFL:") + f;
        // A plain std::runtime_error is collected as well, and its text appears as the cause.
        throw std::runtime_error("kaputt");
    };
    TMainViewModel main;
    TMainActions actions(&main);
    int busy = 0;
    actions.SetBusy = [&](bool on) { busy += on ? 1 : -1; };
    actions.ChooseFiles = [](int, const QString&) {
        return QStringList{QStringLiteral("/d/a.pdf"), QStringLiteral("/d/b.pdf"), QStringLiteral("/d/c.pdf")};
    };
    try {
        actions.Run(TMainImport::RosterPDF);
        // Reached only if Run returned normally despite a failed file.
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const ETarvException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nicht eingelesen:\nb.pdf: Die Periode ist nicht lesbar."));
    }
    EXPECT_EQ(fake.calls, QStringList({"PDF:/d/a.pdf", "PDF:/d/b.pdf", "PDF:/d/c.pdf"}));
    // One rebuild after the loop, not one per stored file.
    EXPECT_EQ(fake.rebuilds, 1);  // once, for the files stored
    EXPECT_EQ(busy, 0);

    // Every file failing: each is named; no closing message.
    fake.calls.clear();
    fake.rebuilds = 0;
    dialogs.Messages.clear();
    GAktuell().SetLastModified(0);  // the fake rebuild left it set
    actions.ChooseFiles = [](int, const QString&) {
        return QStringList{QStringLiteral("/d/bdfl1.txt"), QStringLiteral("/d/bdfl2.txt")};
    };
    try {
        actions.Run(TMainImport::BDFL);
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const ETarvException& e) {
        // One line per failed file, in the order the files were chosen, below the heading.
        EXPECT_EQ(e.Message(), QStringLiteral("Nicht eingelesen:\nbdfl1.txt: kaputt\nbdfl2.txt: kaputt"));
    }
    EXPECT_EQ(fake.calls.size(), 2);
    EXPECT_EQ(fake.rebuilds, 0);  // nothing was stored
    ASSERT_EQ(dialogs.Messages.size(), 1);
    // Only the opening message was shown; since nothing was read, no closing message follows.
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("BDFL wird eingelesen"));

    // A cause that names its file already is not prefixed with it a second
    // time; one that names another file, or the name only inside, is.
    struct Fall {
        const char* ursache;
        const char* gezeigt;
    };
    for (const Fall& f : {Fall{"Die Datei \"bdfl1.txt\" enthält keine Dienste.", nullptr},
                          Fall{"bdfl1.txt: Zeile 3 ist kaputt", nullptr},
                          Fall{"bdfl1.txt ist keine lesbare Excel-Arbeitsmappe", nullptr},
                          Fall{"bdfl1.txt.bak fehlt", "bdfl1.txt: bdfl1.txt.bak fehlt"},
                          Fall{"Zeile 3 von bdfl1.txt ist kaputt", "bdfl1.txt: Zeile 3 von bdfl1.txt ist kaputt"}}) {
        SCOPED_TRACE(f.ursache);
        const QString text = QString::fromUtf8(f.ursache);
        // Captures the text by value because the lambda stays installed in the global services
        // after this loop pass ends.
        ImportServices().BDFLEinlesen = [text](const QString&) { throw ETarvException(text); };
        actions.ChooseFiles = [](int, const QString&) { return QStringList{QStringLiteral("/d/bdfl1.txt")}; };
        try {
            actions.Run(TMainImport::BDFL);
            ADD_FAILURE() << "the failure was swallowed";
        } catch (const ETarvException& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("Nicht eingelesen:\n") + QString::fromUtf8(f.gezeigt ? f.gezeigt : f.ursache));
        }
    }
}

// Eingelesen is called after the files are read and before the closing message, and it is called
// after a failure as well, so the window can show values that a half-finished import already
// changed.
TEST(MainActions, TheWindowShowsWhatAnImportChangedBeforeTheClosingMessageAlsoAfterAFailure)
{
    tarv::test::ScriptedDialogs dialogs;
    FakeImports fake;
    TMainViewModel main;
    TMainActions actions(&main);
    QStringList order;
    ImportServices().DatenblattEinlesen = [&order](const QString& f) { order << QStringLiteral("read ") + f; };
    // Records how many messages had been shown when it ran, which gives its place among the
    // dialogs.
    actions.Eingelesen = [&order, &dialogs](TMainImport aImport) {
        order << QStringLiteral("shown ") + TMainActions::Caption(aImport) +
                     QStringLiteral(" after %1 messages").arg(dialogs.Messages.size());
    };
    actions.ChooseFiles = [](int, const QString&) { return QStringList{QStringLiteral("/d/BCDM2401.html")}; };
    actions.Run(TMainImport::Datenblatt);
    // The one earlier message is the opening "wird eingelesen", so the call came before the
    // closing message.
    EXPECT_EQ(order, QStringList({"read /d/BCDM2401.html", "shown Datenblatt einlesen after 1 messages"}));
    EXPECT_EQ(dialogs.Messages.size(), 2);  // "Datenblatt wird eingelesen", then "Fertig"

    // A sheet that fails half-way may have changed values already.
    order.clear();
    ImportServices().DatenblattEinlesen = [](const QString&) { throw ETarvException(QStringLiteral("kaputt")); };
    EXPECT_THROW(actions.Run(TMainImport::Datenblatt), ETarvException);
    // Messages were not cleared: the first run's two plus this run's opening message make three,
    // and no closing message follows the failure.
    EXPECT_EQ(order, QStringList({"shown Datenblatt einlesen after 3 messages"}));
}
