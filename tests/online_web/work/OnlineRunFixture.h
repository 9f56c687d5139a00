#pragma once
// A run of the online import in the real browser against the fake crew site: a personal
// database with the rotation store, a CLH profile, "now" on 23 May 2024 (the rotation of
// 20 and 21 May lies within the delay window and has landed), the site's addresses in the
// settings and the password prompt answered from a script.

#include "AnmeldenOpenAPI.h"
#include "AnmeldeneBase2Go.h"
#include "CommonRebuild.h"
#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DMPriv.h"
#include "FakeCrewSite.h"
#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "ModelAktuell.h"
#include "ModelEinsatzplan.h"
#include "ModelUmlauf.h"
#include "OpenAPIToDo.h"
#include "PersonalDb.h"
#include "PortalPasswort.h"
#include "PortalUrls.h"
#include "ProfileScope.h"
#include "ScanToDo.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "Spesensatz.h"
#include "UmlaufStoreSql.h"
#include "WebFixture.h"

#include <QFile>
#include <optional>

namespace tarv::test {

class ScriptedSitePasswort : public IPortalPasswort {
public:
    QStringList Answers;  // one per question; empty: cancelled
    int Asked = 0;
    QString Abfragen() override
    {
        ++Asked;
        return Answers.isEmpty() ? QString() : Answers.takeFirst();
    }
};

class OnlineRunFixture : public ::testing::Test, protected PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::GlobalWithCrew);
        ASSERT_TRUE(InitDirectories());
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
        SetSpesenSource(&spesen);
        profile.emplace("CLH");
        airports.Add("FRA", "EDDF", 50.0333, -8.5706, "Europe/Berlin", true);
        airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
        GAktuell().SetLastModified(0);
        FPrompt = PortalPasswortService().Set(&Prompt);
        Settings::Online::GatewayUrl = Server.BaseUrl();
        Settings::Online::CraUrl = Server.BaseUrl();
        Settings::Online::PortalHost = QStringLiteral("crew.example");
        Settings::CrewAPI::ApiUrl = Server.BaseUrl();
        Settings::User::PKNr = QStringLiteral("1234567");
        // A safety net only: every wait ends with its page, however busy the machine.
        Web->SetTimeout(120000);
    }
    void TearDown() override
    {
        Web->StopLoading();
        PortalPasswortService().Set(FPrompt);
        SetSpesenSource(nullptr);
        SetUmlaufStore(nullptr);
        profile.reset();
        store.reset();
        ClosePersonalDb();
    }

    // An item of class T for the flight when the class wants the flight.
    template <class T>
    static void AddIf(std::vector<std::unique_ptr<TToDoItem>>& aItems, const TFlugbuchitem* aFlug)
    {
        if (ToDoClassOf<T>().CheckOk(aFlug))
            aItems.push_back(For<T>(aFlug));
    }
    template <class T>
    static std::unique_ptr<TToDoItem> For(const TFlugbuchitem* aFlug)
    {
        auto item = std::make_unique<T>();
        item->SetFlug(aFlug);
        return item;
    }

    // Each flight of the logbook: number, route, actual times, whether it holds a booking,
    // and the staff numbers of its crew.
    std::string Month() const
    {
        QStringList r;
        for (const QString& row : Rows(QStringLiteral("select Tag, Flugnr, Von, Nach, IstAb, IstAn from flugdat "
                                                      "where Typ = 1 order by Tag, Leg"))) {
            QStringList f = row.split(QLatin1Char('|'));
            const QString tag = f.takeFirst();
            const QStringList bemerkung =
                Rows(QStringLiteral("select Bemerkung from flugdat where Tag = '%1' and Flugnr = '%2'").arg(tag, f[0]));
            f << (bemerkung.value(0).contains(QLatin1String("BS(")) ? QStringLiteral("gebucht") : QStringLiteral("-"));
            f << Rows(QStringLiteral("select PkNr from flugcrew where FlugNr = '%1' order by PkNr").arg(f[0]))
                     .join(QLatin1Char(','));
            r << f.join(QLatin1Char('|'));
        }
        return r.join(QLatin1Char('\n')).toStdString();
    }

    FixedNow now{EncodeDateTime(2024, 5, 23, 12, 0)};
    std::unique_ptr<TSqlUmlaufStore> store;
    FakeFlugbuchLookup muster;
    FakeBlz68 blz68;
    FakeSpesen spesen;
    FakeAirports airports;
    std::optional<ProfileScope> profile;
    ScopedValue<QString> base{PortalBaseUrl, QString()}, suffix{PortalSuffix, QString()};
    TFakePortal Server;
    TFakeCrewSite Site{Server};
    TWebEngineWeb* Web = &SharedWeb();
    ScriptedSitePasswort Prompt;
    ScriptedDialogs Dialogs;

private:
    IPortalPasswort* FPrompt = nullptr;
};

}  // namespace tarv::test
