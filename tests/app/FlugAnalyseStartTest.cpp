// The flight analysis in the started program: the main window's menu entry is
// live, the window opens for a logbook entry with the shipped airports, and the
// night time of the statistics reads the airports from a worker thread.

#include "CommonMyDateUtils.h"
#include "FlugAnalForm.h"
#include "FlugAnalFrame.h"
#include "Flugbuchitem.h"
#include "Flugdaten.h"
#include "LogbookServices.h"
#include "Mainform.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "ViewModelFlugAnalyse.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <memory>

namespace {

TDateTime At(int y, int mo, int d, int h, int mi)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, 0, 0);
}

std::unique_ptr<TFlugbuchitem> Leg(const char* von, const char* nach, TDateTime ab, TDateTime an)
{
    auto f = std::make_unique<TFlugbuchitem>();
    f->Typ = 1;
    f->SetVon(QString::fromLatin1(von));
    f->SetNach(QString::fromLatin1(nach));
    f->Plan()->SetUTCStart(ab);
    f->Plan()->SetUTCEnde(an);
    f->Ist()->SetUTCStart(ab);
    f->Ist()->SetUTCEnde(an);
    f->SetSchichtDatum(DateOf(ab));
    return f;
}

}  // namespace

TEST(StartupFlugAnalyse, OpensFromTheLogbookWithTheShippedAirports)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{At(2024, 2, 1, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));  // no logbook check of the new logbook

    ASSERT_NE(Mainform->Action(QStringLiteral("Flug Analyse")), nullptr);
    EXPECT_TRUE(Mainform->Action(QStringLiteral("Flug Analyse"))->isEnabled());
    ASSERT_TRUE(WindowServices().FlugAnalyseVon);

    // An evening departure to New York in winter: into the night on the way.
    auto flug = Leg("FRA", "JFK", At(2024, 1, 22, 14, 0), At(2024, 1, 22, 22, 30));
    QString distanz, typ, flugzeit, nacht;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TFlugAnalForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        const TFlugAnalyseViewModel* vm = form->Frame()->ViewModel();
        distanz = vm->Labeldistnm;
        typ = vm->LabelTN + vm->LabelTTNN;
        flugzeit = vm->LabelFlugzeit;
        nacht = vm->LabelNighttime;
        form->accept();
    });
    WindowServices().FlugAnalyseVon(*flug);
    EXPECT_EQ(distanz, QStringLiteral("3.340 nm"));
    EXPECT_EQ(typ, QStringLiteral("Tag/Nacht"));
    EXPECT_EQ(flugzeit, QStringLiteral("08:30"));
    EXPECT_FALSE(nacht.isEmpty());

    // The statistics compute night time on their worker thread.
    double stunden = -1;
    bool nachtLandung = false;
    std::unique_ptr<QThread> worker(QThread::create([&] { stunden = CalcNachtzeit(*flug, nachtLandung); }));
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    // Sunset at New York comes shortly before the landing.
    EXPECT_GT(stunden, 0.2);
    EXPECT_LT(stunden, 1.5);
    EXPECT_TRUE(nachtLandung);
    EXPECT_EQ(nacht, DayFractionToHHMM(stunden / 24));
    LoadAPListe();

    EndProgram();
    EXPECT_FALSE(WindowServices().FlugAnalyse);
}
