// An importer installed into the main window's import hook: the hook reads the
// file, merges the duties into a temporary logbook, regroups once and tells the
// user what the logbook refused; a failing reader leaves the logbook as it was.

#include "CommonExceptions.h"
#include "CommonRebuild.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "ImportAction.h"
#include "LogbookDump.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "MergeDbFixture.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelHinweis.h"
#include "ModelSpesen.h"
#include "MyMessages.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

// Builds a TDateTime from calendar fields; hour and minute default to zero, so DT(2024, 6, 3) is
// midnight at the start of that day.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// A reader that returns the duties it was given, or raises when told to.
class TFakeImporter : public IImporter {
public:
    // Only names ending in ".ics" are recognised, and the comparison is case-sensitive.
    bool Erkennt(const QString& aFile) const override { return aFile.endsWith(QLatin1String(".ics")); }
    void Einlesen(const QString& aFile, TImportResult& aResult) override
    {
        // The name is recorded before any failure, so a test can see the reader was called even
        // when it raises.
        Gelesen << aFile;
        // A non-empty Fehler raises before any duty is added, so nothing reaches the result.
        if (!Fehler.isEmpty())
            throw EImportError(Fehler);
        // The second duty runs from 20:00 to 04:00 and so crosses midnight.
        for (const auto& [typ, nr, tag, ab, an] : {std::tuple{1, "LH400", DT(2024, 6, 1), "10:00", "18:00"},
                                                   {1, "LH401", DT(2024, 6, 3), "20:00", "04:00"}}) {
            auto f = std::make_unique<TImpFlug>();
            f->Typ = typ;
            f->SInfo = QString::fromLatin1(nr);
            f->SetSchichtDatum(tag);
            f->sdep = QStringLiteral("FRA");
            f->sarr = QStringLiteral("JFK");
            f->sab = QString::fromLatin1(ab);
            f->san = QString::fromLatin1(an);
            // Each duty is checked against the one read before it; the first is checked against
            // nullptr.
            const TImpFlug* vorher = aResult.Flights.empty() ? nullptr : aResult.Flights.back().get();
            // A refused test duty means the fake itself is broken, so the read raises rather than
            // hand on an unchecked duty.
            if (!ImpFlugPruefen(f.get(), vorher))
                throw EImportError(QStringLiteral("test duty not accepted"));
            aResult.Flights.push_back(std::move(f));
        }
        // The extra duty has type -1, a day and a plan start only, and skips ImpFlugPruefen; the
        // logbook refuses it and the import reports it as one refused duty.
        if (Verworfen) {
            auto f = std::make_unique<TImpFlug>();
            f->Typ = -1;
            f->SetSchichtDatum(DT(2024, 6, 3));
            f->Plan()->SetUTCStart(DT(2024, 6, 3, 23));
            aResult.Flights.push_back(std::move(f));
        }
        // The period and the count of replaced places pass through exactly as a test set them.
        aResult.Zeitraum = Zeitraum;
        aResult.OrteErsetzt = OrteErsetzt;
    }

    QStringList Gelesen;
    TImportZeitraum Zeitraum;
    int OrteErsetzt = 0;
    QString Fehler;
    bool Verworfen = false;
};

class ImportActionTest : public tarv::test::MergeDbFixture {
public:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        // The command serves both roster formats; the file's name picks the hook.
        ImportServices().ICALEinlesen = ImportAction(importer);
        ImportServices().RosterPDFEinlesen = ImportAction(std::make_shared<TFakeImporter>());
    }
    void TearDown() override
    {
        // Resetting to default services keeps a hook from outliving the test and reaching into the
        // next fixture.
        ImportServices() = TImportServices();
        MergeDbFixture::TearDown();
    }

    // The way the main window's menu command runs the import.
    void Import(const QString& aFile)
    {
        TMainActions actions(nullptr);
        // ASSERT_TRUE in this void helper returns only from Import, so the calling test's later
        // checks still run.
        ASSERT_TRUE(actions.Available(TMainImport::ICAL));
        // The chooser is replaced so no dialog opens; it returns just the given path, whatever it
        // is asked.
        actions.ChooseFiles = [aFile](int, const QString&) { return QStringList({aFile}); };
        actions.Run(TMainImport::ICAL);
    }

    tarv::test::ScriptedDialogs dialogs;
    std::shared_ptr<TFakeImporter> importer = std::make_shared<TFakeImporter>();
};

TEST_F(ImportActionTest, StoresTheReadDutiesAndRegroupsOnce)
{
    Import(QStringLiteral("/tmp/plan juni.ics"));
    EXPECT_EQ(importer->Gelesen, QStringList({QStringLiteral("/tmp/plan juni.ics")}));
    EXPECT_EQ(Rows(QStringLiteral("select FlugNr, Tag from flugdat order by Tag")),
              QStringList({QStringLiteral("LH400|2024-06-01"), QStringLiteral("LH401|2024-06-03")}));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugbuch")), QStringList({QStringLiteral("2")}));
    // One import regroups the logbook exactly once, however many duties it stores.
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(ImportActionTest, AFailingReaderLeavesTheLogbookAndReachesTheCaller)
{
    Import(QStringLiteral("/tmp/erster.ics"));
    const QString vorher = Dump();
    // Reset so the count covers only the failing second import.
    reloads = 0;
    importer->Fehler = QStringLiteral("Die Datei ist kein Dienstplan.");
    try {
        Import(QStringLiteral("/tmp/zweiter.ics"));
        FAIL() << "the reader's error was swallowed";
    } catch (const ETarvException& e) {
        // The command names the file with the reader's cause.
        EXPECT_EQ(e.Message(), QStringLiteral("Nicht eingelesen:\nzweiter.ics: Die Datei ist kein Dienstplan."));
    }
    // The dump must equal the state left by the first import, so the failed read changed nothing.
    EXPECT_EQ(Dump(), vorher);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(ImportActionTest, TellsTheUserHowManyDutiesWereRefused)
{
    importer->Verworfen = true;
    Import(QStringLiteral("/tmp/plan.ics"));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from flugdat")), QStringList({QStringLiteral("2")}));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("1 Dienst konnte nicht gespeichert werden."));
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Import"));
}

// The hook hands the period the file declared to the merge and tells what lay
// outside it, and how many ground duties took the home base.
TEST_F(ImportActionTest, TellsWhatLayOutsideTheDeclaredPeriodAndWhichPlacesWereReplaced)
{
    // The period from 2 to 30 June leaves out LH400 of 1 June, so only LH401 is stored and one
    // entry is reported outside.
    importer->Zeitraum = {DT(2024, 6, 2), DT(2024, 6, 30)};
    importer->OrteErsetzt = 2;
    Import(QStringLiteral("/tmp/plan.ics"));
    EXPECT_EQ(Rows(QStringLiteral("select FlugNr, Tag from flugdat order by Tag")),
              QStringList({QStringLiteral("LH401|2024-06-03")}));
    QStringList meldungen;
    for (const auto& m : dialogs.Messages)
        meldungen << m.caption + QStringLiteral(": ") + m.message;
    // The two messages come in this order: the entry outside the period first, then the count
    // taken from OrteErsetzt.
    EXPECT_EQ(meldungen, QStringList({QStringLiteral("Import: Nicht eingelesen aus /tmp/plan.ics:\n1 Eintrag außerhalb "
                                                     "des Zeitraums 02.06.2024 - 30.06.2024"),
                                      QStringLiteral("Import: /tmp/plan.ics:\n2 Orte nicht lesbar, Heimatbasis "
                                                     "eingesetzt")}));
}

}  // namespace
