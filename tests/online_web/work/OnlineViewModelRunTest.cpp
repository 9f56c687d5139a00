// The online window's view model in the real browser against the fake crew site: one
// gateway run with the boxes "Einsatzplan", "Datenblatt" and "Layoverinfo" ticked, the
// items of the rotation the duty plan brings, and the reset that has the new layover
// documents scanned.

#include "DownloadToDo.h"
#include "MessagesBase.h"
#include "OnlineRunFixture.h"
#include "OnlineViewModel.h"

namespace tarv::test {
namespace {

TEST_F(OnlineRunFixture, GatewayRunOfTheWindowsViewModel)
{
    Settings::Online::Via = ViaEBase2Go;
    TOnlineViewModel vm(*Web, nullptr, nullptr);
    vm.Reset();
    // The boxes "Einsatzplan", "Datenblatt" and "Layoverinfo".
    vm.AddDutyplan(tarv::Today());
    vm.AddToDo(std::make_unique<TDatenblattToDo>());
    vm.AddToDo(std::make_unique<TAPILayoverCheck>());
    Prompt.Answers = {SitePassword};

    EXPECT_TRUE(vm.Anmelden());
    QStringList titel;
    for (const TToDoItem* i : vm.ToDoListe()) {
        titel << i->Titel() + QLatin1Char(' ') + i->Info();
        EXPECT_EQ(i->Status(), ToDoStatus::Ok) << i->UID().toStdString();
    }
    EXPECT_EQ(titel, (QStringList{"Anmelden eBase2Go", "Dutyplan Aktuell", "Datenblatt CRA", "Flugzeiten LH400",
                                  "Flugzeiten LH401", "Crew LH400", "Crew LH401", "Buchung LH400", "Buchung LH401",
                                  "Delay LH400", "Delay LH401", "Layover Download", "Layover Check API"}));
    EXPECT_EQ(vm.FooterText().toStdString(), "erledigt: 13/13");
    for (const QString& datei :
         {BdflDir + "dutyplan2405.html", CrewDir + "Crew240521_LH401_JFK.htm", LLEGDir + "LLEG240520_LH400_FRA.txt.txt",
          BuchungDir + "Buchung240520_LH400_FRA.txt", LayoverDir + "LayAll.json", LayoverDir + "JFK.json"})
        EXPECT_TRUE(QFile::exists(datei)) << datei.toStdString();
    EXPECT_EQ(Month(),
              "LH400|FRA|JFK|10:06:00|18:32:00|gebucht|,123456,345678"
              "\n"
              "LH401|JFK|FRA|22:04:00|05:42:00|gebucht|,123456,345678");

    // The reset after the run has the new documents scanned.
    QList<int> layover;
    const int id =
        MessageManager().SubscribeToMessage<TLayoverMessage>(std::function<void(QObject*, const TLayoverMessage&)>(
            [&](QObject*, const TLayoverMessage& m) { layover << m.State(); }));
    vm.Reset();
    MessageManager().Unsubscribe<TLayoverMessage>(id);
    EXPECT_EQ(layover, (QList<int>{ly_Reset, ly_Check}));
    EXPECT_EQ(vm.ToDoListe().Count(), 1);
}

}  // namespace
}  // namespace tarv::test
