// A logbook entry's look-ups answered by the common database: aircraft type of
// a registration and delay-code texts, with and without a connected database.

#include "CommonSchema.h"
#include "DMComm.h"
#include "FlugbuchLookupSql.h"
#include "ModelProfil.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <QDir>

using namespace tarv::db;

namespace {

// Writes a seed with two dated registrations and one delay code. The inner block drops db before
// the connection is closed.
QString WriteSeed(const tarv::test::TempRoot& root)
{
    const QString file = root.File(QStringLiteral("seed.s3db"));
    {
        QSqlDatabase db = OpenSqlite(QStringLiteral("seed"), file);
        CreateCommonSchema(db);
        // D-AIPA is an A320 from 2000 on, and D-ABYA is a B748 only from 2019-07-01.
        InsertRow(db, QStringLiteral("aircraft"),
                  {{"Tailsign", "D-AIPA"}, {"Type", "A320"}, {"Von", "2000-01-01"}, {"Bis", "2030-12-31"}});
        InsertRow(db, QStringLiteral("aircraft"),
                  {{"Tailsign", "D-ABYA"}, {"Type", "B748"}, {"Von", "2019-07-01"}, {"Bis", "2030-12-31"}});
        InsertRow(db, QStringLiteral("delaycodes"), {{"Code", 81}, {"Bezeichnung", "ATFM"}});
    }
    CloseConnection(QStringLiteral("seed"));
    return file;
}

class FlugbuchLookupSqlTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(root.File(QStringLiteral("Data"))); }
    tarv::test::TempRoot root;
    // Tests install their own look-up through SetFlugbuchCommonLookup; this member is built from
    // that setter and the matching getter.
    tarv::test::ScopedInstall<IFlugbuchCommonLookup*> keep{SetFlugbuchCommonLookup, FlugbuchCommonLookup};
    tarv::test::ScriptedDialogs dialogs;
};

// Builds a leg that the caller owns and must delete, here through unique_ptr. It has a
// registration and a planned UTC start, and the end is set 0.05 after the start.
TFlugbuchitem* NewLeg(const QString& kz, TDateTime start)
{
    auto* f = new TFlugbuchitem();
    f->Typ = 1;
    f->KZ = kz;
    f->Plan()->SetUTCStart(start);
    f->Plan()->SetUTCEnde(start + 0.05);
    return f;
}

}  // namespace

TEST_F(FlugbuchLookupSqlTest, EntryFindsTypeAndDelayTextsInTheCommonDatabase)
{
    TDatacom com(root.File(QStringLiteral("Data")), WriteSeed(root));
    ASSERT_TRUE(com.Connected());
    TDatacomFlugbuchLookup lookup(&com);
    // From here on, the entry's look-ups go through this object into com.
    SetFlugbuchCommonLookup(&lookup);

    // The default profile flies the A320: "AIPA" is completed to D-AIPA.
    std::unique_ptr<TFlugbuchitem> f(NewLeg(QStringLiteral("AIPA"), EncodeDateTime(2019, 3, 5, 6, 0)));
    EXPECT_EQ(f->FindMuster(), QStringLiteral("A320"));
    EXPECT_EQ(f->KZ, QStringLiteral("D-AIPA"));
    // A registration outside its period is unknown.
    std::unique_ptr<TFlugbuchitem> early(NewLeg(QStringLiteral("D-ABYA"), EncodeDateTime(2019, 6, 30, 6, 0)));
    // 30 June lies before the start of D-ABYA's period.
    EXPECT_EQ(early->FindMuster(), QString());
    std::unique_ptr<TFlugbuchitem> later(NewLeg(QStringLiteral("D-ABYA"), EncodeDateTime(2019, 7, 1, 6, 0)));
    EXPECT_EQ(later->FindMuster(), QStringLiteral("B748"));

    // Two delay entries, "81/20" and "99/5", separated by QChar(6). Only code 81 has a text in the
    // seed.
    f->SetDelay(QStringLiteral("81/20") + QChar(6) + QStringLiteral("99/5"));
    // With the database available, the known code shows its text. The entry for 99, which has no
    // text, does not appear.
    EXPECT_EQ(f->FormatDelay(), QStringLiteral("20 min. ATFM"));

    // A closed database counts as not available: codes stand for their texts.
    com.SetConnected(false);
    EXPECT_FALSE(lookup.Available());
    // Without the database, each entry shows its code instead, one entry per line.
    EXPECT_EQ(f->FormatDelay(), QStringLiteral("20 min. 81\n5 min. 99"));
    EXPECT_EQ(f->FindMuster(), QString());
}

TEST_F(FlugbuchLookupSqlTest, InstalledLookUpFollowsTheProgramsModule)
{
    TDatacomFlugbuchLookup program;  // as the start-up installs it
    SetFlugbuchCommonLookup(&program);
    ASSERT_NE(FlugbuchCommonLookup(), nullptr);
    // Datacom is still null, so the installed look-up has no database to ask.
    ASSERT_EQ(Datacom, nullptr);
    EXPECT_FALSE(FlugbuchCommonLookup()->Available());
    EXPECT_EQ(FlugbuchCommonLookup()->FindMuster(QStringLiteral("D-AIPA"), EncodeDate(2019, 3, 5)), QString());

    TDatacom com(root.File(QStringLiteral("Data")), WriteSeed(root));
    // Assigning the global module is enough; the look-up follows it without being installed again.
    Datacom = &com;
    EXPECT_TRUE(FlugbuchCommonLookup()->Available());
    EXPECT_EQ(FlugbuchCommonLookup()->Finddelay(QStringLiteral("81")), QStringLiteral("ATFM"));
    // Reset before com goes out of scope, so the global does not point to a destroyed object.
    Datacom = nullptr;
}

// A pass over every flight may be told that no registration has a type, and is
// told so only when every look-up would answer without one.
TEST_F(FlugbuchLookupSqlTest, APassKnowsWhenNoRegistrationHasAType)
{
    TDatacom com(root.File(QStringLiteral("Data")), WriteSeed(root));
    TDatacomFlugbuchLookup lookup(&com);
    // Opens a pass, asks OhneMuster inside it, and ends the pass when the lambda returns.
    const auto imPass = [&] {
        TDatacom::TMusterPass pass(&com);
        return lookup.OhneMuster();
    };
    const TDateTime tag = EncodeDate(2020, 3, 5);
    struct Fall {
        const char* was;
        const char* sql;
        bool ohneMuster;
    };
    // The cases run in order on one database, and each SQL acts on what the previous one left.
    // First the seed stays unchanged ("select 1"), then the table is emptied, then two rows with
    // an empty and a NULL type are added, then one typed row is added.
    const Fall faelle[] = {
        {"the seed's typed registrations", "select 1", false},
        {"an empty table", "delete from aircraft", true},
        {"rows without a type",
         "insert into aircraft (Tailsign, Type, Von, Bis) values "
         "('D-AIXA', '', '2000-01-01', '2030-12-31'), "
         "('D-AIXB', null, '2000-01-01', '2030-12-31')",
         true},
        {"one typed row beside them",
         "insert into aircraft (Tailsign, Type, Von, Bis) values "
         "('D-AIXC', 'A21N', '2000-01-01', '2030-12-31')",
         false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        ExecSQL(com.Connection(), QString::fromLatin1(f.sql));
        // Outside a pass, OhneMuster answers false even when no row has a type.
        EXPECT_FALSE(lookup.OhneMuster());  // not known outside a pass
        EXPECT_EQ(imPass(), f.ohneMuster);
        EXPECT_FALSE(lookup.OhneMuster());
        if (f.ohneMuster) {
            // When the pass reports no types, these look-ups indeed return none, including the
            // registrations whose rows have an empty or NULL type.
            for (const char* kz : {"D-AIPA", "D-AIXA", "D-AIXB"})
                EXPECT_EQ(lookup.FindMuster(QString::fromLatin1(kz), tag), QString()) << kz;
        }
    }
    // The typed row added in the last case is found once the loop is done.
    EXPECT_EQ(lookup.FindMuster(QStringLiteral("D-AIXC"), tag), QStringLiteral("A21N"));
}
