// The duty-list, BLZ68, exchange-rate and OFF-block imports and the logbook
// text export as the started program installs them: a duty list reaches the
// logbook through its hook and the export writes it out; the end of the
// program takes every hook out again.

#include "DMPriv.h"
#include "LogbookServices.h"
#include "PersonalDb.h"
#include "ProgramStart.h"
#include "ScriptedDialogs.h"
#include "StartedProgram.h"
#include "TestEnvironment.h"
#include "TextExport.h"

#include <gtest/gtest.h>
#include <QFile>

TEST(StartupListImports, TheHooksAreInstalledAndADutyListGoesInAndOutAgain)
{
    tarv::test::TempRoot root;
    tarv::test::WriteCrewProfile(root, "LH", "FO", "A320");
    tarv::test::FixedNow now{EncodeDateTime(2024, 5, 15, 10, 0)};
    tarv::test::ScriptedDialogs dialogs;
    ASSERT_TRUE(tarv::test::StartAnsweringNo(dialogs));
    ASSERT_TRUE(ImportServices().BDFLEinlesen);
    EXPECT_TRUE(ImportServices().BLZ68Einlesen);
    EXPECT_TRUE(ImportServices().WUKEinlesen);
    EXPECT_TRUE(ImportServices().OffBlockEinlesen);
    ASSERT_TRUE(FlugbuchTextExportHook());

    ImportServices().BDFLEinlesen(root.Write(QStringLiteral("bdfl/bdfl_2406.txt"),
                                             "BDFL : 01.06.24 - 30.06.24\n"
                                             "UMLNR : 4711\n"
                                             "    :  :  LH 100      LH 101\n"
                                             "03JUN:MO:FRA0600 0705MUC0800 0905FRA\n"
                                             "10JUN:MO:U::::FRA:::\n"));
    EXPECT_EQ(tarv::test::SqlRows(RequireDataPriv().Connection(),
                                  QStringLiteral("select Tag, Leg, Typ, Flugnr from flugdat order by Tag, Leg")),
              QStringList({"2024-06-03|1|1|LH100", "2024-06-03|2|1|LH101", "2024-06-10|1|2|U"}));

    dialogs.Messages.clear();
    FlugbuchTextExportieren(root.File(QStringLiteral("Flugbuch")));
    QFile text(root.File(QStringLiteral("Flugbuch.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = text.readAll().split('\n');
    ASSERT_EQ(zeilen.size(), 5);  // header, three rows, nothing after the last line end
    EXPECT_TRUE(zeilen[1].startsWith("03.06.2024\t1\t"));
    EXPECT_TRUE(zeilen[3].startsWith("10.06.2024\t2\t"));
    EXPECT_TRUE(zeilen[3].endsWith("\tUrlaub\t0\t\r"));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Flugbuch exportiert"));

    EndProgram();
    EXPECT_FALSE(ImportServices().BDFLEinlesen);
    EXPECT_FALSE(ImportServices().BLZ68Einlesen);
    EXPECT_FALSE(ImportServices().WUKEinlesen);
    EXPECT_FALSE(ImportServices().OffBlockEinlesen);
    EXPECT_FALSE(FlugbuchTextExportHook());
}
