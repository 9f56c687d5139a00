// The database modules of the running program, started and ended in the
// program's order after the queries a session leaves open (the month's
// birthdays, the common query, the layover store, the crews): every query is
// closed before its connection, so the end prints no warning.

#include "CapturedWarnings.h"
#include "CommonSchema.h"
#include "DMComm.h"
#include "DMPriv.h"
#include "DataAccess.h"
#include "DataCrew.h"
#include "RepositoryLayover.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSqlDatabase>

using namespace tarv::db;

TEST(ModulesEnd, AStartAndEndOfTheDataSideWarnOfNothing)
{
    tarv::test::TempRoot root;
    tarv::test::ScriptedDialogs dialogs;
    const QString data = root.File(QStringLiteral("Data"));
    ASSERT_TRUE(QDir().mkpath(data));
    const QString seed = root.File(QStringLiteral("seed.s3db"));
    {
        QSqlDatabase db = OpenSqlite(QStringLiteral("seed"), seed);
        CreateCommonSchema(db);
    }
    CloseConnection(QStringLiteral("seed"));
    SetStammdatenEditor([] { return true; });

    tarv::test::CapturedWarnings warnings;
    for (int run = 0; run < 2; ++run) {  // the second start: the connections' names again
        auto* priv = new TDataPriv(data);
        DataPriv = priv;
        auto* crew = new TDataCrew(priv);
        auto* com = new TDatacom(data, seed);
        // What a session leaves open.
        EXPECT_FALSE(priv->IsGeburtstag(EncodeDate(2024, 5, 1)));
        com->FDCommQry();
        ASSERT_NE(RepositoryLayover, nullptr);
        RepositoryLayover->ExistsLayover(QStringLiteral("JFK"));
        crew->PreloadCrewlisten(EncodeDate(2024, 4, 1), EncodeDate(2024, 6, 1), true);
        // A reconnect on the way (compaction, restore) drops the kept month.
        priv->SetConnected(false);
        priv->SetConnected(true);
        EXPECT_FALSE(priv->IsGeburtstag(EncodeDate(2024, 6, 1)));

        delete com;
        delete crew;
        delete priv;
        EXPECT_EQ(DataPriv, nullptr);
        EXPECT_FALSE(QSqlDatabase::contains(QString::fromLatin1(TDataPriv::ConnectionName)));
        EXPECT_FALSE(QSqlDatabase::contains(QString::fromLatin1(TDatacom::ConnectionName)));
    }
    SetStammdatenEditor({});
    EXPECT_TRUE(warnings.Warnings.isEmpty()) << warnings.Warnings.join(QLatin1Char('\n')).toStdString();
}
