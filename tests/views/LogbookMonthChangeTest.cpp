// Leaving a logbook month with unsaved edits, through the real view models, the
// logbook page and the duty-plan chart on a personal database with the real
// rebuild: one question, one save (or none), then the month chosen; the text
// still open in a cell's editor counts as an edit.
//
// May 2024: home-base local time is UTC + 2.

#include "CommonRebuild.h"
#include "CommonSettingsFile.h"
#include "EinsatzplanChart.h"
#include "FakeServices.h"
#include "FlugbuchGridModel.h"
#include "Flugbuchframe.h"
#include "LogbookEntries.h"
#include "LogbookServices.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"
#include "ViewModelEinsatzplan.h"
#include "ViewModelFlugbuch.h"
#include "ViewMonatgrid.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <optional>

using tarv::test::ScriptedDialogs;

namespace {

class MonthChangeTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        using namespace Settings;
        Anzeige::Bemerkung = Anzeige::BZW68 = Anzeige::BZW = Anzeige::Muster = Anzeige::PIC = true;
        Anzeige::Crew = false;
        for (int& c : Flubu::col)
            c = 0;
        Spesen::Start = 0;
        OpenPersonalDb(Use::GlobalWithCrew);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
        profile.emplace("CLH");
        airports.Add("FRA", "EDDF", 50.03, -8.57, "Europe/Berlin", true);
        airports.Add("MUC", "EDDM", 48.35, -11.78, "Europe/Berlin", true);
        LogbookServices().Rebuild = [this](bool silent, TDateTime d) {
            rebuilds.append(d);
            ::Rebuild(silent, d);
        };
        for (int leg = 1; leg <= 2; ++leg) {
            auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH40%1").arg(leg), leg == 1 ? "FRA" : "MUC",
                                              leg == 1 ? "MUC" : "FRA", EncodeDateTime(2024, 5, 3, 4 + 2 * leg, 0),
                                              EncodeDateTime(2024, 5, 3, 5 + 2 * leg, 0), leg);
            ASSERT_TRUE(priv->SaveFlug(f.get()));
        }
        GAktuell().SetAktDay(EncodeDate(2024, 5, 15));
        ::Rebuild(true, 0);
        ASSERT_GT(Rotations(), 0);
        rebuilds.clear();
    }
    void TearDown() override
    {
        LogbookServices() = TLogbookServices();
        SetUmlaufStore(nullptr);
        profile.reset();
        store.reset();
        ClosePersonalDb();
    }
    int Rotations() { return Rows("select count(*) from flugbuch").value(0).toInt(); }
    QStringList Stored() { return Rows("select Leg, Flugnr, IstAb, IstAn from flugdat where Tag = '2024-05-03'"); }
    static int RowOf(const TFlugbuchGridModel& m, const QString& nr)
    {
        for (int r = 1; r < m.RowCount(); ++r)
            if (auto* e = m.GetFlugRow(r); e && e->FlugNr() == nr)
                return r;
        return -1;
    }
    static int Bars(TFrameEinsatzplan& chart)
    {
        return static_cast<int>(
            chart.Chart().Planen().GetArbeitsplatz(TEinsatzplanChart::Platz)->Belegung().InStartOrder(1).size());
    }

    std::unique_ptr<TSqlUmlaufStore> store;
    std::optional<tarv::test::ProfileScope> profile;
    tarv::test::FakeAirports airports;
    tarv::test::FakeBlz68 blz68;
    ScriptedDialogs dialogs;
    QList<TDateTime> rebuilds;
};

enum class Weg { Zurueck, Vor, Now, Schliessen };

const char* Name(Weg w)
{
    switch (w) {
        case Weg::Zurueck:
            return "zurueck";
        case Weg::Vor:
            return "vor";
        case Weg::Now:
            return "NOW";
        case Weg::Schliessen:
            return "schliessen";
    }
    return "";
}

// An off-block time typed into LH402 of 3 May, then the month left (or the
// program closed) and the question answered: asked once, saved once on Yes,
// the month chosen shown by the page and the chart, nothing reported.
TEST_F(MonthChangeTest, OneQuestionOneSaveThenTheMonthChosen)
{
    // "NOW" lies beyond the months the chart holds: it reloads, and asks first.
    tarv::test::FixedNow now(EncodeDateTime(2025, 4, 10, 12, 0));
    for (const Weg weg : {Weg::Zurueck, Weg::Vor, Weg::Now, Weg::Schliessen})
        for (const bool offen : {false, true})
            for (const bool ja : {true, false}) {
                SCOPED_TRACE(std::string(Name(weg)) + (offen ? " editor open" : " typed") + (ja ? " Ja" : " Nein"));
                GAktuell().SetAktDay(EncodeDate(2024, 5, 15));
                const QStringList vorher = Stored();
                {
                    // Made in the order of the main window: the chart first.
                    TFrameEinsatzplan chart;
                    chart.resize(1150, 100);
                    chart.Reload();
                    TFlugbuchframe page;
                    page.resize(1400, 800);
                    page.Flugbucheinlesen();
                    page.show();
                    QApplication::processEvents();
                    TFlugbuchGridModel* m = page.GridModel();
                    const int R = RowOf(*m, "LH402");
                    ASSERT_GT(R, 0);
                    page.FlugbuchGrid->setFocus();
                    page.FlugbuchGrid->setCurrentIndex(m->index(R - 1, 8));
                    QApplication::processEvents();
                    auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                    ASSERT_TRUE(ed) << "no editor open";
                    QTest::keyClicks(ed, "0810");
                    if (!offen) {
                        QTest::keyClick(ed, Qt::Key_Tab);
                        QApplication::processEvents();
                        EXPECT_TRUE(page.ViewModel()->Modified());
                    }

                    dialogs.Questions.clear();
                    dialogs.Messages.clear();
                    rebuilds.clear();
                    dialogs.Answer(ja);
                    TDateTime ziel = GAktuell().AktDay();
                    switch (weg) {
                        case Weg::Zurueck:
                            ziel = IncMonth(ziel, -1);
                            break;
                        case Weg::Vor:
                            ziel = IncMonth(ziel, 1);
                            break;
                        case Weg::Now:
                            ziel = tarv::Today();
                            break;
                        case Weg::Schliessen:
                            break;
                    }
                    if (weg == Weg::Schliessen)
                        MessageManager().SendMessage(nullptr, new TCheckUpdatesPending(GAktuell().AktDay()));
                    else
                        GAktuell().SetAktDay(ziel);
                    QApplication::processEvents();

                    EXPECT_EQ(dialogs.Questions.size(), 1);
                    for (const auto& q : dialogs.Questions)
                        EXPECT_TRUE(q.message.contains("Jetzt Speichern ?")) << q.message.toStdString();
                    EXPECT_TRUE(dialogs.Messages.isEmpty())
                        << (dialogs.Messages.isEmpty() ? "" : dialogs.Messages[0].message.toStdString());
                    EXPECT_FALSE(page.ViewModel()->Modified());
                    if (ja) {
                        // The landing is not typed yet: it is kept at the take-off, no block time.
                        EXPECT_EQ(Stored(), (QStringList{"1|LH401|00:00:00|00:00:00", "2|LH402|08:10:00|08:10:00"}));
                        // Rebuilt once, from the month saved.
                        EXPECT_EQ(rebuilds, QList<TDateTime>{EncodeDate(2024, 5, 1)});
                    } else {
                        EXPECT_EQ(Stored(), vorher);
                        EXPECT_TRUE(rebuilds.isEmpty());
                    }
                    // The page and its list show the month chosen; the chart still has its bars.
                    EXPECT_EQ(MonthOf(page.GridModel()->AktDay()), MonthOf(ziel));
                    EXPECT_EQ(page.GridModel()->Cell(0, 1).Text.left(8),
                              FormatDateTime("dd.mm.yy", StartOfTheMonth(ziel)));
                    for (TFlugbuchitem* f : *page.ViewModel()->FlugList())
                        EXPECT_LE(f->SchichtDatum(), EndOfTheMonth(ziel));
                    EXPECT_EQ(MonthOf(chart.AktDay()), MonthOf(ziel));
                    EXPECT_GT(Bars(chart), 0);
                    EXPECT_EQ(Bars(chart), chart.ViewModel()->UmlaufList()->Count());
                }
                // The stored state for the next case: LH402's actual times cleared.
                QSqlQuery q(priv->Connection());
                ASSERT_TRUE(
                    q.exec("update flugdat set IstAb = '00:00:00', IstAn = '00:00:00' where Tag = '2024-05-03'"));
            }
}

}  // namespace
