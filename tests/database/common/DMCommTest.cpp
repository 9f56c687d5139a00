// The common database: laying out the shipped file, the added tables, the look-ups,
// and the shipped file itself.

#include "CommonSchema.h"
#include "DMComm.h"
#include "DataCrew.h"
#include "DataRoot.h"
#include "MessagesBase.h"
#include "RepositoryLayover.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace tarv::db;

namespace {

// A small seed: the full schema minus what the program adds itself.
QString WriteSeed(const tarv::test::TempRoot& root, bool withoutAdded)
{
    // The seed always lands at seed.s3db in the temporary root, so every call returns the same
    // path. The damaged-seed test relies on this.
    const QString file = root.File(QStringLiteral("seed.s3db"));
    {
        // The inner block releases db before CloseConnection removes the connection.
        QSqlDatabase db = OpenSqlite(QStringLiteral("seed"), file);
        CreateCommonSchema(db);
        // With withoutAdded, the tables the program creates itself are dropped. layover is
        // recreated with six columns and without Pending, so TDatacom has to add that column.
        if (withoutAdded) {
            ExecSQL(db, QStringLiteral("drop table layinfo"));
            ExecSQL(db, QStringLiteral("drop table flags"));
            ExecSQL(db, QStringLiteral("drop table layover"));
            ExecSQL(db, QStringLiteral("CREATE TABLE layover (IATA VARCHAR(3), Datname VARCHAR(255), Datum DATETIME, "
                                       "Vorhanden BOOLEAN, Laden BOOLEAN, Groesse INTEGER)"));
        }
        auto add = [&](const QString& table, const TFieldValues& v) { InsertRow(db, table, v); };
        // D-AIKA gets three periods: A330 from 2004 to 2030, A343 from 2010 to 2030 and A346 from
        // 2001 to 2003. The A330 and A343 periods overlap from 2010 on.
        add(QStringLiteral("aircraft"),
            {{"Tailsign", "D-AIKA"}, {"Type", "A330"}, {"Von", "2004-01-01"}, {"Bis", "2030-12-31"}});
        add(QStringLiteral("aircraft"),
            {{"Tailsign", "D-AIKA"}, {"Type", "A343"}, {"Von", "2010-01-01"}, {"Bis", "2030-12-31"}});
        add(QStringLiteral("aircraft"),
            {{"Tailsign", "D-AIKA"}, {"Type", "A346"}, {"Von", "2001-01-01"}, {"Bis", "2003-12-31"}});
        add(QStringLiteral("aircrafttypes"), {{"Type", "A320"}, {"Hersteller", "Airbus"}});
        add(QStringLiteral("delaycodes"), {{"Code", 81}, {"Bezeichnung", "ATFM"}});
        // JFK and BOS have Status 1. Of the last two rows, EDXX has an empty AIRPKurz and FRA has
        // Status 0; the LOA list in LookUps leaves both out.
        add(QStringLiteral("airports"), {{"AIRPKurz", "JFK"}, {"AIRPLang", "KJFK"}, {"Status", 1}});
        add(QStringLiteral("airports"), {{"AIRPKurz", "BOS"}, {"AIRPLang", "KBOS"}, {"Status", 1}});
        add(QStringLiteral("airports"), {{"AIRPKurz", ""}, {"AIRPLang", "EDXX"}, {"Status", 1}});
        add(QStringLiteral("airports"), {{"AIRPKurz", "FRA"}, {"AIRPLang", "EDDF"}, {"Status", 0}});
    }
    CloseConnection(QStringLiteral("seed"));
    return file;
}

class DMCommTest : public ::testing::Test {
protected:
    // Each test passes this Data directory to TDatacom, which looks for tarvcomm.s3db inside it or
    // lays the copy out there.
    void SetUp() override { QDir().mkpath(root.File(QStringLiteral("Data"))); }
    tarv::test::TempRoot root;
    // Records the message dialogs that TDatacom shows, so the tests can check each caption and
    // text.
    tarv::test::ScriptedDialogs dialogs;
};

}  // namespace

TEST_F(DMCommTest, MissingFileIsLaidOutFromTheSeedAndGetsTheAddedTablesOnce)
{
    // The seed lacks the added tables, so the first start has to create them.
    const QString seed = WriteSeed(root, true);
    QStringList infos;
    // Collects every info text sent while TDatacom connects and checks its tables; the
    // subscription is removed only after com is gone.
    const int id =
        MessageManager().SubscribeToMessage<TInfoMessage>([&](QObject*, const TInfoMessage& m) { infos << m.Text(); });
    {
        // The block makes com's destructor run before RepositoryLayover is checked again below.
        TDatacom com(root.File(QStringLiteral("Data")), seed);
        ASSERT_TRUE(com.Connected());
        EXPECT_TRUE(QFileInfo::exists(root.File(QStringLiteral("Data/tarvcomm.s3db"))));
        // The laid-out copy holds the user's layovers too: the owner's only.
        EXPECT_EQ(
            QFile::permissions(root.File(QStringLiteral("Data/tarvcomm.s3db"))) &
                (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        // LAYINFO in upper case still finds the layinfo table.
        EXPECT_TRUE(com.isTableVorhanden(QStringLiteral("LAYINFO")));
        EXPECT_TRUE(com.isTableVorhanden(QStringLiteral("flags")));
        // The layover column that the seed lacked now exists.
        EXPECT_TRUE(FieldExists(com.Connection(), QStringLiteral("layover"), QStringLiteral("pending")));
        // RepositoryLayover is set while com lives; the check after the block shows it null again
        // once com is destroyed.
        ASSERT_NE(RepositoryLayover, nullptr);
    }
    MessageManager().Unsubscribe<TInfoMessage>(id);
    EXPECT_EQ(RepositoryLayover, nullptr);
    // Exactly these four texts, in this order: one connect and one table check, each with a start
    // and an end text.
    EXPECT_EQ(infos, (QStringList{"Connect CommonDB...", "Connect CommonDB...Speedup", "Check Tables...",
                                  "Check Tables..Done."}));
    // A second start changes nothing.
    TDatacom again(root.File(QStringLiteral("Data")), seed);
    // Seven columns: the seed's six plus the one the first start added. The second start does not
    // add it again.
    EXPECT_EQ(FieldNames(again.Connection(), QStringLiteral("layover")).size(), 7);
    // Neither start showed a dialog.
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(DMCommTest, WithoutFileAndSeedItReportsInsteadOfCreatingAnEmptyFile)
{
    // Neither Data/tarvcomm.s3db nor the named seed exists.
    TDatacom com(root.File(QStringLiteral("Data")), root.File(QStringLiteral("kein-seed.s3db")));
    EXPECT_FALSE(com.Connected());
    // No empty database takes the place of the missing one.
    EXPECT_FALSE(QFileInfo::exists(root.File(QStringLiteral("Data/tarvcomm.s3db"))));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Common"));
    // The message names the path of the expected copy, not the path of the seed.
    EXPECT_EQ(dialogs.Messages[0].message,
              QStringLiteral("Datenbank nicht gefunden\nDatabase=") + root.File(QStringLiteral("Data/tarvcomm.s3db")));
}

TEST_F(DMCommTest, ADamagedSeedIsNotLaidOutAndARepairedOneIs)
{
    // Four kilobytes of the letter x, which SQLite cannot open as a database.
    const QString seed = root.Write(QStringLiteral("seed.s3db"), QByteArray(4096, 'x'));
    const QString copy = root.File(QStringLiteral("Data/tarvcomm.s3db"));
    {
        TDatacom com(root.File(QStringLiteral("Data")), seed);
        EXPECT_FALSE(com.Connected());
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    // No copy is left behind, neither a complete one nor one under the .part name.
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".part")));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Common"));
    // This time the message names the seed and adds the reason.
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Die Datenbank ist beschädigt!\nDatabase=") + seed +
                                               QStringLiteral("\nkeine SQLite-Datenbank"));

    ASSERT_TRUE(QFile::remove(seed));
    // WriteSeed writes to the same seed.s3db path, so the second TDatacom finds a valid seed where
    // the damaged one was.
    ASSERT_EQ(WriteSeed(root, false), seed);
    TDatacom com(root.File(QStringLiteral("Data")), seed);
    EXPECT_TRUE(com.Connected());
    // A320 comes only from the seed, so this shows the copy was laid out from the repaired file.
    EXPECT_TRUE(com.IsMusterVorhanden(QStringLiteral("A320")));
    // Still one message, so the repaired start reported nothing.
    EXPECT_EQ(dialogs.Messages.size(), 1);
}

TEST_F(DMCommTest, LookUps)
{
    TDatacom com(root.File(QStringLiteral("Data")), WriteSeed(root, false));
    // Two periods contain 2012: the later assignment wins, whatever the row order.
    EXPECT_EQ(com.FindMuster(QStringLiteral("D-AIKA"), EncodeDate(2012, 6, 1)), QStringLiteral("A343"));
    // 15:00 on the first day of the A330 period lies inside it, and A343 starts only in 2010.
    EXPECT_EQ(com.FindMuster(QStringLiteral("D-AIKA"), EncodeDateTime(2004, 1, 1, 15, 0, 0)), QStringLiteral("A330"));
    // The last day of the A346 period still counts.
    EXPECT_EQ(com.FindMuster(QStringLiteral("D-AIKA"), EncodeDate(2003, 12, 31)), QStringLiteral("A346"));
    // A date before every period, and an unknown registration, both give an empty string.
    EXPECT_EQ(com.FindMuster(QStringLiteral("D-AIKA"), EncodeDate(2000, 1, 1)), QString());
    EXPECT_EQ(com.FindMuster(QStringLiteral("D-ABCD"), EncodeDate(2012, 6, 1)), QString());

    // The type is found whatever its case.
    EXPECT_TRUE(com.IsMusterVorhanden(QStringLiteral("a320")));
    EXPECT_FALSE(com.IsMusterVorhanden(QStringLiteral("A321")));
    // A quote in the argument does not turn the query into a match.
    EXPECT_FALSE(com.IsMusterVorhanden(QStringLiteral("x' or '1'='1")));

    EXPECT_EQ(com.Finddelay(QStringLiteral("81")), QStringLiteral("ATFM"));
    EXPECT_EQ(com.Finddelay(QStringLiteral("82")), QString());
    // An empty code gives an empty text, as an unknown one does.
    EXPECT_EQ(com.Finddelay(QString()), QString());

    // FRA with Status 0 and the EDXX row with no AIRPKurz are left out, so BOS and JFK remain, in
    // alphabetical order.
    EXPECT_EQ(com.GetLOAIATAList(), (QStringList{"BOS", "JFK"}));
}

// A pass over every flight answers as the single look-ups do, and its end
// leaves the common database as it found it: no read held open, a change made
// afterwards is seen, and writing goes on.
TEST_F(DMCommTest, AMusterPassAnswersAsTheLookUpsAndEndsItsRead)
{
    TDatacom com(root.File(QStringLiteral("Data")), WriteSeed(root, false));
    // For D-AIKA, these four days hit A343, A330, A346 and then no period.
    const TDateTime tage[] = {EncodeDate(2012, 6, 1), EncodeDateTime(2004, 1, 1, 15, 0, 0), EncodeDate(2003, 12, 31),
                              EncodeDate(2000, 1, 1)};
    // A registration of the table, one it does not hold, and one that differs from
    // a stored one in case only.
    const QString kennzeichen[] = {QStringLiteral("D-AIKA"), QStringLiteral("D-AXXX"), QStringLiteral("d-aika")};
    QStringList einzeln;
    for (const QString& kz : kennzeichen)
        for (TDateTime t : tage)
            einzeln << com.FindMuster(kz, t);
    // There are nine empty answers: one for D-AIKA in 2000, four for D-AXXX and four for d-aika.
    // So registrations match only with the same case. On failure the list is printed.
    ASSERT_EQ(einzeln.count(QString()), 9) << einzeln.join(QLatin1Char(',')).toStdString();
    {
        // The pass lives only until the end of this block. Inside it, com's FindMuster must give
        // the same twelve answers in both rounds, including the repeats and the case mismatch.
        TDatacom::TMusterPass pass(&com);
        QStringList imPass;
        for (int runde = 0; runde < 2; ++runde)
            for (const QString& kz : kennzeichen)
                for (TDateTime t : tage)
                    imPass << com.FindMuster(kz, t);
        EXPECT_EQ(imPass, einzeln + einzeln);
    }
    // Changed through com's own connection after the pass; the next look-up must see B744 rather
    // than an answer kept from the pass.
    ExecSQL(com.Connection(), QStringLiteral("update aircraft set Type = 'B744' where Tailsign = 'D-AIKA'"));
    EXPECT_EQ(com.FindMuster(QStringLiteral("D-AIKA"), EncodeDate(2012, 6, 1)), QStringLiteral("B744"));
    // Another connection can write: the pass holds no lock any more.
    {
        // A second connection to the same file. The check after the block sees A388 only if this
        // write went through.
        QSqlDatabase andere = OpenSqlite(QStringLiteral("andere"), com.DatabaseFile());
        ExecSQL(andere, QStringLiteral("update aircraft set Type = 'A388' where Tailsign = 'D-AIKA'"));
    }
    // The block has already dropped the handle, so the connection can be removed.
    CloseConnection(QStringLiteral("andere"));
    EXPECT_EQ(com.FindMuster(QStringLiteral("D-AIKA"), EncodeDate(2012, 6, 1)), QStringLiteral("A388"));
}

// Every table and column the program reads from the shipped file, with real data.
TEST(ShippedCommonDatabase, HasEveryTableAndColumnTheProgramReads)
{
    // This is the database file that ships with the program, not a test seed.
    const QString file = tarv::SharedFile(QStringLiteral("tarvcomm.s3db"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    QSqlDatabase db = OpenSqlite(QStringLiteral("shipped"), file);
    // Each table lists the columns that must exist. Other columns may be present as well, and
    // names are compared without regard to case.
    const QList<QPair<QString, QStringList>> expected = {
        {"airports",
         {"AIRPKurz", "AIRPLang", "Name", "Stadt", "Land", "country", "ISO", "Lat", "Lon", "Europa", "Timezone", "TZ",
          "Status"}},
        {"tz", {"tz", "start", "ende", "diff"}},
        {"aircraft", {"Tailsign", "Type", "Owner", "Erstflug", "Von", "Bis", "Status"}},
        {"aircrafttypes", {"Type", "Hersteller", "Modell", "Aircrafttype", "Engines", "Enginetyp", "Weightclass"}},
        {"delaycodes", {"Code", "Bezeichnung", "Cat"}},
        {"blz68", {"Von", "Nach", "Typ", "Blz68", "Datum", "DatumBis"}},
        {"spesen", {"iata", "Land", "Country", "Landcode", "Europa", "SP814", "SP1424", "SP24", "SPNacht"}},
        {"wuk", {"Numcode", "Jahr", "Monat", "DEZ", "Land", "Waehrung", "CoAlpha", "InEuro", "InDM"}},
        {"countrywukcode", {"country", "Numcode", "landwuk"}},
        {"airprwy", {"AIRPLang", "RWY", "Apch", "Length", "C-IAL-Min", "D-IAL-Min"}},
        {"airpalter", {"Dest", "Alternate", "Dist", "TT"}},
        {"loalh",
         {"AIRPLang", "AIRPKurz", "EMFieldNo", "Variation", "Airtype", "Qualifikation", "Performance", "Handling",
          "OPS", "ATC", "RST", "CFR", "RMK"}},
        {"layover", {"IATA", "Datname", "Datum", "Vorhanden", "Laden", "Pending", "Groesse"}},
        {"layinfo", {"IATA", "Section", "SubSection", "pos", "info"}},
        {"flags", {"ISO", "Flag"}},
    };
    QStringList years;
    for (const auto& t : SpesenYearTables())
        years << t;
    // SpesenYearTables must name fourteen tables, and each one is checked below for its exact
    // column list.
    EXPECT_EQ(years.size(), 14);
    for (const auto& [table, columns] : expected) {
        const QStringList have = FieldNames(db, table);
        for (const auto& c : columns)
            EXPECT_TRUE(have.contains(c, Qt::CaseInsensitive)) << table.toStdString() << "." << c.toStdString();
    }
    for (const auto& y : years)
        EXPECT_EQ(FieldNames(db, y), (QStringList{"LandCode", "SP1424", "SP24", "SP814", "SPNacht"}));
    // airports.Status and delaycodes.Code must be declared INTEGER. A column not found under that
    // name is not checked at all.
    for (const auto& [table, type] : QList<QPair<QString, QString>>{{"airports", "Status"}, {"delaycodes", "Code"}})
        for (const auto& c : TableColumns(db, table)) {
            if (c.Name == type) {
                EXPECT_EQ(c.Type, QStringLiteral("INTEGER")) << table.toStdString();
            }
        }

    // Runs one query and returns its first row's values joined by '|', or an empty string when
    // there is no row. A failing query is reported with its SQL.
    auto one = [&](const QString& sql) {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
        return row.join(QLatin1Char('|'));
    };
    // Longitudes count positive to the west.
    EXPECT_EQ(one("select AIRPLang, Stadt, Land, ISO, Europa, Timezone, Lon < 0 from airports where AIRPKurz = 'FRA'"),
              QStringLiteral("EDDF|Frankfurt|Deutschland|DE|1|Europe/Berlin|1"));
    // JFK has Europa 0 and, west of Greenwich, a positive longitude.
    EXPECT_EQ(one("select Europa, Lon > 0 from airports where AIRPKurz = 'JFK'"), QStringLiteral("0|1"));
    // Summer time in Frankfurt 2019: UTC+2 from 31 March 01:00 UTC.
    EXPECT_EQ(one("select diff from tz where tz = 'Europe/Berlin' and start <= '2019-07-01' and ende > '2019-07-01'"),
              QStringLiteral("2"));
    // The join goes through the airports TZ column into tz; the fractional offset must come back
    // as 5.5.
    EXPECT_EQ(one("select diff from tz inner join airports on (airports.TZ = tz.tz) where AIRPKurz = 'BOM' "
                  "and start <= '2019-07-01' and ende > '2019-07-01'"),
              QStringLiteral("5.5"));
    EXPECT_EQ(one("select SP814, SP24, Europa from spesen where iata = 'MUC'"), QStringLiteral("14|28|1"));
    EXPECT_EQ(one("select SP814, SP24 from spesen2015 where LandCode = 'DE'"), QStringLiteral("12|24"));
    // Only the first 17 characters of the text are compared.
    EXPECT_EQ(one("select Bezeichnung from delaycodes where Code = '93'").left(17),
              QStringLiteral("Aircraft rotation"));
    EXPECT_EQ(one("select Numcode, landwuk from countrywukcode where country = 'US'"),
              QStringLiteral("840|Vereinigte Staaten"));
    EXPECT_EQ(one("select count(*) from aircrafttypes where Type = 'A320'"), QStringLiteral("1"));
    // These tables ship without rows.
    for (const char* empty : {"aircraft", "wuk", "blz68", "layover", "layinfo", "loalh", "airprwy", "airpalter"})
        EXPECT_EQ(one(QStringLiteral("select count(*) from %1").arg(QLatin1String(empty))), QStringLiteral("0"))
            << empty;
    // The handle is released before CloseConnection, since Qt expects no handle in use when a
    // connection is removed.
    db = QSqlDatabase();
    CloseConnection(QStringLiteral("shipped"));
}

// Every aircraft type the crew lists' equipment codes turn into is a shipped type.
TEST(ShippedCommonDatabase, KnowsEveryTypeOfTheCrewListEquipmentCodes)
{
    const QString file = tarv::SharedFile(QStringLiteral("tarvcomm.s3db"));
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    {
        QSqlDatabase db = OpenSqlite(QStringLiteral("shippedtypes"), file);
        // Each crew-list equipment code is turned into a type with EquipmentToMuster, and that
        // type must have a row in aircrafttypes.
        const char* codes[] = {"AB6", "319", "31J", "31K", "320", "32J", "321", "330", "33Z", "332", "333",
                               "340", "342", "343", "34V", "34P", "34Z", "34D", "346", "733", "767", "777",
                               "737", "735", "744", "747", "748", "74H", "757", "752", "753", "380", "388"};
        for (const char* code : codes) {
            const QString type = TDataCrew::EquipmentToMuster(QLatin1String(code));
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select Hersteller, Engines from aircrafttypes where Type = ?"));
            // The type is bound as a value, so whatever EquipmentToMuster returns is compared
            // literally.
            q.addBindValue(type);
            ASSERT_TRUE(q.exec());
            EXPECT_TRUE(q.next()) << code << " -> " << type.toStdString();
        }
    }
    // The inner block has released db, so the connection can be closed.
    CloseConnection(QStringLiteral("shippedtypes"));
}
