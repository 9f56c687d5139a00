#pragma once
// A temporary personal database set up the way an import merges into it: the
// rotation store on that database, a per-diem source (the test's own or one without rates), a CLH
// profile, common-database look-ups that know nothing, a fixed "now", and a
// count of the reloads the merge announces.

#include "CommonRebuild.h"
#include "FakeServices.h"
#include "LogbookDump.h"
#include "MessagesBase.h"
#include "ModelAktuell.h"
#include "ModelHinweis.h"
#include "MyMessages.h"
#include "PersonalDb.h"
#include "ProfileScope.h"
#include "Spesensatz.h"
#include "TestEnvironment.h"
#include "UmlaufStoreSql.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace tarv::test {

class MergeDbFixture : public ::testing::Test, protected PersonalDbFixture {
protected:
    explicit MergeDbFixture(ISpesenSource& aSaetze) : FSaetze(aSaetze) {}
    // Without rates of the test's own: every airport unknown.
    MergeDbFixture() : FSaetze(FKeineSaetze) {}

    void SetUp() override
    {
        OpenPersonalDb(Use::GlobalWithCrew);
        store = std::make_unique<TSqlUmlaufStore>(priv.get());
        SetUmlaufStore(store.get());
        SetSpesenSource(&FSaetze);
        profile.emplace("CLH");
        HinweisListe.Clear();
        UmlNrZaehler = 0;
        GAktuell().SetLastModified(0);
        reloadId =
            MessageManager().SubscribeToMessage<TReloadMessage>(std::function<void(QObject*, const TReloadMessage&)>(
                [this](QObject*, const TReloadMessage&) { ++reloads; }));
    }
    void TearDown() override
    {
        MessageManager().Unsubscribe<TReloadMessage>(reloadId);
        HinweisListe.Clear();
        SetSpesenSource(nullptr);
        SetUmlaufStore(nullptr);
        profile.reset();
        store.reset();
        ClosePersonalDb();
    }

    QString Dump() const { return DumpLogbook(priv->Connection()); }

    FixedNow now{EncodeDateTime(2024, 5, 15, 12, 0)};
    std::unique_ptr<TSqlUmlaufStore> store;
    FakeFlugbuchLookup muster;  // no registration has a known type
    FakeBlz68 blz68;
    std::optional<ProfileScope> profile;
    int reloadId = 0;
    int reloads = 0;

private:
    FakeSpesen FKeineSaetze;
    ISpesenSource& FSaetze;
};

}  // namespace tarv::test
