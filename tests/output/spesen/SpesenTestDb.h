/*
 * Gives the per-diem tests a shared fixture: a personal database with the rotation store and fixed
 * per-diem rates installed, fake airports, and a seeded common database of countries and exchange
 * rates. Tests save legs with Leg, then call Rebuild so the rotations exist, and read single
 * values back with Wert. SetUp and TearDown set and reset the same per-diem settings and globals,
 * so each test starts from the same state.
 */
#pragma once
// A personal database with the per-diem account and stored rotations, and a
// common database with the exchange rates of Japan and the USA, for the tests
// of the per-diem page, the entry dialog and the tax evaluation.

#include "CommonDb.h"
#include "CommonRebuild.h"
#include "CommonSettingsFile.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "FakeServices.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "ModelProfil.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "Spesensatz.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"

#include <gtest/gtest.h>
#include <string>

namespace tarv::test {

// Lines compared as one text, so a failure shows them readably.
inline std::string Zeilen(const QStringList& l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

inline TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n, 0);
}

// Fixed rates: 14/28 euro at home, 44/66 euro abroad, by the day's hours.
class FesteSpesensaetze : public ISpesenSource {
public:
    bool FindAirport(const QString& aIATA, TSpesenAirport& aRow) override
    {
        // FRA and MUC count as domestic Germany, and any other code is taken as Japan. The lookup
        // always succeeds.
        const bool inland = aIATA == QLatin1String("FRA") || aIATA == QLatin1String("MUC");
        aRow.Land = inland ? QStringLiteral("Deutschland") : QStringLiteral("Japan");
        aRow.Landcode = inland ? QStringLiteral("DE") : QStringLiteral("JP");
        aRow.Europa = inland;
        // The home rates are 14, 14 and 28 and the foreign ones 44, 44 and 66, each with 0 as the
        // fourth value.
        aRow.Rates = inland ? TSpesenRates{14, 14, 28, 0} : TSpesenRates{44, 44, 66, 0};
        return true;
    }
    // No yearly rates are ever found, so only the airport rates above apply.
    bool FindJahr(const QString&, const QString&, TSpesenRates&) override { return false; }
};

class SpesenDbTest : public ::testing::Test, protected PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::Global);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
        SetSpesenSource(&saetze);
        // Both settings are reset to the same values in TearDown, so no test inherits another's.
        Settings::Spesen::Start = 0;
        Settings::Spesen::AbgleichAusblenden = false;
        airports.Add("FRA", "EDDF", 50.03, -8.57, "Europe/Berlin", true);
        airports.Add("MUC", "EDDM", 48.35, -11.79, "Europe/Berlin", true);
        airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
        airports.Add("NRT", "RJAA", 35.77, -140.39, "Asia/Tokyo", false);
        // The common database maps FRA, NRT and JFK to DE, JP and US, and JP and US to the numeric
        // codes 392 and 840. It holds Yen at 160 for April and 150 for May, the US dollar at 1.25,
        // the Austrian euro at 1, and Gold with code 0, no country and a rate of 0, all with two
        // decimals.
        com = OpenSeededCommonDb(root, root.File(QStringLiteral("Common")), [](QSqlDatabase& db) {
            using tarv::db::InsertRow;
            for (const auto& a : {std::pair{"FRA", "DE"}, std::pair{"NRT", "JP"}, std::pair{"JFK", "US"}})
                InsertRow(db, QStringLiteral("airports"),
                          {{QStringLiteral("AIRPKurz"), QString::fromLatin1(a.first)},
                           {QStringLiteral("country"), QString::fromLatin1(a.second)}});
            for (const auto& l : {std::tuple{"JP", 392, "Japan"}, std::tuple{"US", 840, "USA"}})
                InsertRow(db, QStringLiteral("countrywukcode"),
                          {{QStringLiteral("country"), QString::fromLatin1(std::get<0>(l))},
                           {QStringLiteral("Numcode"), std::get<1>(l)},
                           {QStringLiteral("landwuk"), QString::fromLatin1(std::get<2>(l))}});
            struct W {
                int num, jahr, monat;
                const char *land, *name, *co;
                double rate;
            };
            for (const W& w : {W{392, 2024, 4, "Japan", "Yen", "JPY", 160}, W{392, 2024, 5, "Japan", "Yen", "JPY", 150},
                               W{840, 2024, 5, "USA", "US-Dollar", "USD", 1.25},
                               W{978, 2024, 5, "Österreich", "Euro", "EUR", 1}, W{0, 2024, 5, "", "Gold", "XAU", 0}})
                InsertRow(db, QStringLiteral("wuk"),
                          {{QStringLiteral("Numcode"), w.num},
                           {QStringLiteral("Jahr"), w.jahr},
                           {QStringLiteral("Monat"), w.monat},
                           {QStringLiteral("DEZ"), 2},
                           {QStringLiteral("Land"), QString::fromUtf8(w.land)},
                           {QStringLiteral("Waehrung"), QString::fromLatin1(w.name)},
                           {QStringLiteral("CoAlpha"), QString::fromLatin1(w.co)},
                           {QStringLiteral("InEuro"), w.rate}});
        });
        // The global points at the seeded database until TearDown clears it.
        Datacom = com.get();
    }
    void TearDown() override
    {
        Settings::Spesen::Start = 0;
        Settings::Spesen::AbgleichAusblenden = false;
        // Cleared before the database is destroyed, so the global never points at a freed object.
        Datacom = nullptr;
        com.reset();
        store.reset();
        ClosePersonalDb();
    }

    // A leg of the logbook, stored; Rebuild() then makes the rotations.
    void Leg(int typ, const char* nr, const char* von, const char* nach, TDateTime ab, TDateTime an)
    {
        std::unique_ptr<TFlugbuchitem> f =
            PlannedEntry(typ, QString::fromLatin1(nr), QString::fromLatin1(von), QString::fromLatin1(nach), ab, an);
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    }
    void Rebuild() { ::Rebuild(true, 0); }

    QVariant Wert(const QString& sql)
    {
        // Returns the first field of the query's result; the query is meant to give a single
        // value.
        auto q = priv->GetNewQry();
        q->Add(sql);
        q->Open();
        return q->Field(0);
    }

    ProfileScope profil{"LH"};
    ScriptedDialogs dialogs;
    FesteSpesensaetze saetze;
    FakeFlugbuchLookup muster;
    FakeBlz68 blz;
    FakeAirports airports;
    std::unique_ptr<TSqlUmlaufStore> store;
    std::unique_ptr<TDatacom> com;
    ScopedValue<TDatacom*> keepCom{Datacom};
    ScopedInstall<IUmlaufStore*> keepStore{SetUmlaufStore, UmlaufStore};
    ScopedInstall<ISpesenSource*> keepSpesen{SetSpesenSource, SpesenSource};
};

}  // namespace tarv::test
