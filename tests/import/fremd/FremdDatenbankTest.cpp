// The rules that turn the rows of a foreign logbook into flights, for both
// layouts, over tables held in memory; the rows as mdb-export writes them; then
// the two small Access databases (made by tools/make_mdb_fixtures.py) read
// through mdbtools, and files it cannot read.

#include "FremdDatenbank.h"
#include "Importer.h"
#include "MdbDatei.h"
#include "ProfileScope.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// The fixture paths come from the build-defined TARV_IMPORT_FIXTURES, joined to the file name by
// string-literal concatenation.
const QString kFlugBuch = QStringLiteral(TARV_IMPORT_FIXTURES "/Flugbuch_neu.mdb");
const QString kLOG = QStringLiteral(TARV_IMPORT_FIXTURES "/LOG_alt.mdb");

// Wraps an encoded date as a cell value, the way date columns appear in a row.
QVariant Tag(int y, int m, int d)
{
    return QVariant(EncodeDate(y, m, d));
}

// Wraps an encoded time of day, seconds and milliseconds zero, as a cell value.
QVariant Uhr(int h, int m)
{
    return QVariant(EncodeTime(h, m, 0, 0));
}

// A flight as one line: row, day, times, type, number, route, registration,
// aircraft, flags, landings, PIC minutes, comment, crew.
std::string Zeile(const TFremdFlug& f)
{
    // The fourth arg call fills %6 to %9 in order, and empty fields leave their spaces, so a
    // flight with no registration, aircraft or flags reads "FRA-MUC   L0": the space before the
    // empty %9, then " " and the empty %1%2%3, then " L0".
    QString s = QStringLiteral("%1 %2 %3-%4 T%5 %6 %7-%8 %9")
                    .arg(f.Zeile)
                    .arg(DateToStr(f.Datum), FormatDateTime(QStringLiteral("hh:nn"), f.Ab),
                         FormatDateTime(QStringLiteral("hh:nn"), f.An))
                    .arg(f.Typ)
                    .arg(f.FlugNr, f.Von, f.Nach, f.KZ);
    // " DH" and " LVO" are appended only when the flag is set.
    s += QStringLiteral(" %1%2%3 L%4 P%5 [%6]")
             .arg(f.Muster, f.DH ? QStringLiteral(" DH") : QString(), f.LVO ? QStringLiteral(" LVO") : QString())
             .arg(f.Gelandet)
             .arg(f.PIC)
             .arg(f.Bemerkung);
    // Crew members follow in the order the flight holds them, each as number/name/first
    // name/function.
    for (const TFremdCrew& m : f.Crew)
        s += QStringLiteral(" %1/%2/%3/%4").arg(m.PkNr, m.Name, m.Vorname, m.Fkt);
    // Returned as std::string so that a failed EXPECT_EQ prints the lines readably.
    return s.toStdString();
}

std::vector<std::string> Zeilen(const std::vector<TFremdFlug>& aFluege)
{
    std::vector<std::string> z;
    for (const auto& f : aFluege)
        z.push_back(Zeile(f));
    return z;
}

using V = std::vector<std::string>;

// A flight-book row with a fixed day (4.3.2024), route FRA-MUC and times 06:00–07:00; only the id,
// the flight number and the function vary.
TFremdZeile FlugBuchZeile(int aId, const char* aFlugNr, const char* aFkt)
{
    return {{"FlugBuchID", aId},
            {"Datum", Tag(2024, 3, 4)},
            {"FlugNr", QString::fromUtf8(aFlugNr)},
            {"Ort von", "FRA"},
            {"Ort bis", "MUC"},
            {"Zeit von", Uhr(6, 0)},
            {"Zeit bis", Uhr(7, 0)},
            {"Fkt", QString::fromUtf8(aFkt)}};
}

TEST(FremdFluege, TypeRulesOfTheFlightBookLayout)
{
    // A later rule wins: "==" as function beats "OFF", "SIM" in the number
    // beats "LH", the function "SIM" beats everything before it.
    const struct {
        const char* flugNr;
        const char* fkt;
        const char* erwartet;
    } faelle[] = {
        {"LH100", "CP", "T1"},  {"LH100", "U", "T2"},  {"LH100", "K", "T11"}, {"LH100", "LH", "T5"},
        {"OFF", "CP", "T6"},    {"==", "CP", "T16"},   {"OFF", "==", "T16"},  {"XSIM1", "LH", "T3"},
        {"LH100", "SIM", "T3"}, {"LH100", "DH", "T1"},
    };
    // Each case gets a fresh database holding one row, so the rows of different cases never mix.
    for (const auto& f : faelle) {
        TFremdDatenbank db;
        db.Tabellen = {"tbl_FlugBuch", "tbl_CrewList"};
        db.Zeilen["tbl_FlugBuch"] = {FlugBuchZeile(1, f.flugNr, f.fkt)};
        const auto fluege = FremdFluege(db);
        ASSERT_EQ(fluege.size(), 1u);
        EXPECT_EQ(QStringLiteral("T%1").arg(fluege[0].Typ).toStdString(), f.erwartet) << f.flugNr << " " << f.fkt;
        // The DH flag is set only for the function "DH", while that row's type stays T1.
        EXPECT_EQ(fluege[0].DH, QString::fromUtf8(f.fkt) == QLatin1String("DH"));
    }
}

// The table is found under another case and among other tables. "lh4001234" becomes "LH40012":
// upper case and seven characters. A PIC time of 59:40 gives P60. "yes" sets LVO, and the comment
// keeps its spaces.
TEST(FremdFluege, FieldsAndCrewOfTheFlightBookLayout)
{
    TFremdDatenbank db;
    db.Tabellen = {"Notizen", "TBL_FLUGBUCH", "tbl_CrewList"};
    TFremdZeile z = FlugBuchZeile(7, "lh4001234", "CP");
    z["Registration"] = "D-AIPA";
    z["Type"] = "A320-214";
    z["LVO"] = "yes";
    z["Ldgs"] = 2;
    z["PIC-SF"] = QVariant(EncodeTime(0, 59, 40, 0));  // 59.67 minutes
    z["Bemerkung"] = "  frei  ";
    db.Zeilen["TBL_FLUGBUCH"] = {z, FlugBuchZeile(8, "LH101", "CP")};
    // Crew rows are joined by FlugBuchID, so the row with id 9 appears nowhere. "Meier, Hans" is
    // split at the comma and keeps the space before the first name; "Kurz" has no comma and gets
    // an empty first name.
    db.Zeilen["tbl_CrewList"] = {{{"FlugBuchID", 7}, {"Pk", "111"}, {"Name", "Meier, Hans"}, {"Fkt", "CP"}},
                                 {{"FlugBuchID", 9}, {"Pk", "999"}, {"Name", "Fremd"}, {"Fkt", "FO"}},
                                 {{"FlugBuchID", 7}, {"Pk", "222"}, {"Name", "Kurz"}, {"Fkt", "FO"}}};
    // Output rows are numbered 1 and 2 and do not carry the ids 7 and 8; the second row has no
    // extra columns, so registration and aircraft stay empty and L and P are 0.
    EXPECT_EQ(Zeilen(FremdFluege(db)),
              V({"1 04.03.2024 06:00-07:00 T1 LH40012 FRA-MUC D-AIPA A320-214 LVO L2 P60 [  frei  ] 111/Meier/ "
                 "Hans/CP 222/Kurz//FO",
                 "2 04.03.2024 06:00-07:00 T1 LH101 FRA-MUC   L0 P0 []"}));
}

// With both tables present, the LOG layout is used and the flight-book row is ignored.
TEST(FremdFluege, LOGLayoutWinsAndSortsByDateAndDeparture)
{
    TFremdDatenbank db;
    db.Tabellen = {"tbl_FlugBuch", "log"};
    db.Zeilen["tbl_FlugBuch"] = {FlugBuchZeile(1, "LH100", "CP")};
    db.Zeilen["log"] = {
        {{"DAT", Tag(2024, 4, 3)}, {"FLT", "SIM"}, {"ATD", Uhr(9, 0)}, {"ATA", Uhr(13, 0)}, {"TYP", "CS"}},
        {{"DAT", Tag(2024, 4, 2)}, {"FLT", "4711"}, {"ATD", Uhr(14, 0)}, {"ATA", Uhr(15, 0)}, {"TYP", "DH"}},
        {{"DAT", Tag(2024, 4, 2)},
         {"FLT", "0815"},
         {"REG", "D-AIPA"},
         {"DEP", "FRA"},
         {"ARR", "MUC"},
         {"ATD", Uhr(6, 0)},
         {"ATA", Uhr(7, 0)},
         {"LDG", true},
         {"INF", "LVO geuebt"}},
        {{"DAT", Tag(2024, 4, 4)}, {"FLT", "XSIM"}, {"TYP", "CL"}},
        {{"DAT", Tag(2024, 4, 5)}, {"TYP", "HO"}},
        {{"DAT", Tag(2024, 4, 6)}, {"TYP", "DT"}, {"INF", "CAT"}},
        {{"DAT", Tag(2024, 4, 7)}, {"FLT", "LH1"}, {"TYP", "CS"}},
    };
    ASSERT_EQ(FremdLayoutVon(db), TFremdLayout::LOG);
    // Sorting by date and then departure puts the 06:00 flight before the 14:00 flight on the 2nd,
    // and the rows are numbered after sorting. In these rows, TYP "DH" sets the DH flag with type
    // 1, "SIM" or "XSIM" with CS or CL gives T14, HO gives T2, and DT gives T5. LDG true gives L1,
    // an INF of "LVO geuebt" or "CAT" sets LVO, and missing times read 00:00.
    EXPECT_EQ(Zeilen(FremdFluege(db)), V({
                                           "1 02.04.2024 06:00-07:00 T1 0815 FRA-MUC D-AIPA  LVO L1 P0 [LVO geuebt]",
                                           "2 02.04.2024 14:00-15:00 T1 4711 -   DH L0 P0 []",
                                           "3 03.04.2024 09:00-13:00 T14 SIM -   L0 P0 []",
                                           "4 04.04.2024 00:00-00:00 T14 XSIM -   L0 P0 []",
                                           "5 05.04.2024 00:00-00:00 T2  -   L0 P0 []",
                                           "6 06.04.2024 00:00-00:00 T5  -   LVO L0 P0 [CAT]",
                                           "7 07.04.2024 00:00-00:00 T1 LH1 -   L0 P0 []",
                                       }));
}

// A database with no known table is refused, and a LOG row without DAT is refused with its row
// number in the message.
TEST(FremdFluege, ADatabaseOfNeitherLayoutOrARowWithoutDateIsRefused)
{
    TFremdDatenbank db;
    db.Tabellen = {"Kunden"};
    EXPECT_THROW(FremdFluege(db), EImportError);
    db.Tabellen = {"LOG"};
    db.Zeilen["LOG"] = {{{"FLT", "LH1"}}};
    try {
        FremdFluege(db);
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Zeile 1"))) << e.Message().toStdString();
    }
}

// The rows come from the fuzz fixture through FremdCsvZeilen, the same path the export takes.
TEST(FremdFluege, RowsWhosePlacesAreNoAirportCodesAreLeftOutAndCounted)
{
    // The damaged file's rows as mdb-export writes them: "F" to "RAMUC" and a
    // time as destination; the flight before and the day off stay.
    QFile csv(QStringLiteral(TARV_FUZZ_FIXTURES "/access-log-shifted-places"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    TFremdDatenbank log;
    log.Tabellen = {"LOG"};
    log.Zeilen["LOG"] = FremdCsvZeilen(csv.readAll());
    TFremdDatenbank flugbuch;
    flugbuch.Tabellen = {"tbl_FlugBuch"};
    TFremdZeile verschoben = FlugBuchZeile(2, "LH101", "CP");
    verschoben["Ort von"] = "F";
    verschoben["Ort bis"] = "RAMUC";
    flugbuch.Zeilen["tbl_FlugBuch"] = {FlugBuchZeile(1, "LH100", "CP"), verschoben};
    const struct {
        const char* was;
        // Holds a reference, so the local databases log and flugbuch must outlive the array, which
        // they do.
        const TFremdDatenbank& db;
        V fluege;
    } faelle[] = {
        {"LOG", log,
         V({"1 02.04.2024 06:00-07:00 T1 LH100 FRA-MUC   L0 P0 []", "4 05.04.2024 00:00-00:00 T2  -   L0 P0 []"})},
        {"flight book", flugbuch, V({"1 04.03.2024 06:00-07:00 T1 LH100 FRA-MUC   L0 P0 []"})},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QStringList uebersprungen;
        EXPECT_EQ(Zeilen(FremdFluege(f.db, uebersprungen)), f.fluege);
        // Each database holds one table, so begin() is its rows; one "ohne lesbaren Ort" entry is
        // expected per dropped row, for the flight book 2 − 1 = 1.
        EXPECT_EQ(uebersprungen, QStringList(static_cast<qsizetype>(f.db.Zeilen.begin()->size() - f.fluege.size()),
                                             QStringLiteral("ohne lesbaren Ort")));
    }
}

// The rules the workbook reader applies: a day the logbook cannot hold leaves
// its row out, counted, and the rest is taken over; a simulator at a place
// that is no code keeps its day at the home base.
TEST(FremdFluege, DaysOutsideTheLogbooksYearsAreLeftOutAndASimulatorTakesTheHomeBase)
{
    // Pins the clock and the profile, so the result does not change with the day or the settings
    // the test runs under; under this profile the replaced places come out as FRA.
    tarv::test::FixedNow jetzt(EncodeDateTime(2024, 5, 15, 12, 0));
    tarv::test::ProfileScope profil("CLH");
    TFremdDatenbank log;
    log.Tabellen = {"LOG"};
    log.Zeilen["LOG"] = {
        {{"DAT", Tag(1930, 4, 2)}, {"FLT", "LH100"}, {"DEP", "FRA"}, {"ARR", "MUC"}},
        {{"DAT", Tag(2024, 4, 2)}, {"FLT", "LH100"}, {"DEP", "FRA"}, {"ARR", "MUC"}},
        {{"DAT", Tag(2024, 4, 3)}, {"FLT", "SIM"}, {"DEP", "Simulator"}, {"ARR", "Simulator"}},
    };
    TFremdDatenbank flugbuch;
    flugbuch.Tabellen = {"tbl_FlugBuch"};
    TFremdZeile alt = FlugBuchZeile(1, "LH100", "CP");
    alt["Datum"] = Tag(1930, 3, 4);
    TFremdZeile sim = FlugBuchZeile(3, "SIM01", "SIM");
    sim["Ort von"] = "Frankfurt";
    sim["Ort bis"] = "";
    // The 1930 row is dropped. "Frankfurt" is no code and is replaced for the simulator row, while
    // its empty destination stays empty ("FRA-").
    flugbuch.Zeilen["tbl_FlugBuch"] = {alt, FlugBuchZeile(2, "LH101", "CP"), sim};
    const struct {
        const char* was;
        const TFremdDatenbank& db;
        V fluege;
    } faelle[] = {
        {"LOG", log,
         V({"2 02.04.2024 00:00-00:00 T1 LH100 FRA-MUC   L0 P0 []",
            "3 03.04.2024 00:00-00:00 T3 SIM FRA-FRA   L0 P0 []"})},
        {"flight book", flugbuch,
         V({"2 04.03.2024 06:00-07:00 T1 LH101 FRA-MUC   L0 P0 []",
            "3 04.03.2024 06:00-07:00 T3 SIM01 FRA-   L0 P0 []"})},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QStringList uebersprungen;
        int orteErsetzt = 0;
        EXPECT_EQ(Zeilen(FremdFluege(f.db, uebersprungen, &orteErsetzt)), f.fluege);
        // Exactly one dropped row per database, with the year-range message, and exactly one
        // flight whose places were replaced; the kept rows keep their numbers 2 and 3.
        EXPECT_EQ(uebersprungen, QStringList({QStringLiteral("mit Datum außerhalb 1950–2025")}));
        EXPECT_EQ(orteErsetzt, 1);
    }
}

// Both fixtures are read through libmdb, and the table names come back in file order.
TEST(MdbLese, BothFixturesThroughLibmdb)
{
    const TFremdDatenbank flugbuch = MdbLese(kFlugBuch);
    EXPECT_EQ(flugbuch.Tabellen, QStringList({"tbl_FlugBuch", "tbl_CrewList"}));
    // The overnight flight keeps 20:00–03:30 on its start day, and "URLAUB" becomes a T2 day at
    // FRA.
    EXPECT_EQ(Zeilen(FremdFluege(flugbuch)),
              V({"1 04.03.2024 10:00-18:30 T1 LH400 FRA-JFK D-ABYA B748-8 LVO L1 P510 [Überführung] "
                 "123456/Meier/Hans/CP 234567/Kurz/ Eva/FO",
                 "2 04.03.2024 20:00-03:30 T1 LH401 JFK-FRA D-ABYA B748 DH L0 P0 [] 345678/Roth/Ina/PU",
                 "3 06.03.2024 00:00-23:59 T2 URLAUB FRA-FRA   L0 P0 []",
                 "4 07.03.2024 08:00-12:00 T3 SIM01 FRA-FRA  B748 L0 P0 []"}));
    const TFremdDatenbank log = MdbLese(kLOG);
    EXPECT_EQ(log.Tabellen, QStringList({"LOG"}));
    EXPECT_EQ(Zeilen(FremdFluege(log)),
              V({
                  "1 02.04.2024 06:00-07:00 T1 0815 FRA-MUC D-AIPA  LVO L1 P0 [CAT II bis zum Boden]",
                  "2 02.04.2024 14:00-15:05 T1 4711 MUC-FRA D-AIPB  DH L0 P0 []",
                  "3 03.04.2024 09:00-13:00 T14 SIM FRA-FRA   L0 P0 []",
                  "4 05.04.2024 00:00-23:59 T2  FRA-FRA   L0 P0 []",
              }));
}

// The header ends in CRLF, the rows in LF. A quoted field may hold doubled quotes, a newline and a
// comma.
TEST(FremdCsvZeilen, FieldsAsTheExportWritesThem)
{
    const QList<TFremdZeile> rows = FremdCsvZeilen(
        "DAT,FLT,Ort von,LDG,INF\r\n"
        "\"2024-04-02 06:30:00\",\"LH \"\"1\"\"\",,1,\"zwei\nZeilen, mit Komma\"\n"
        "\"1899-12-30 23:59:00\",\"\",\"2024-13-02 00:00:00\",0\n");
    ASSERT_EQ(rows.size(), 2);
    // A value in date-time form becomes an encoded number; with 1899-12-30 as its day, only the
    // time part is left, equal to EncodeTime alone.
    EXPECT_EQ(rows[0].value("DAT").toDouble(), EncodeDateTime(2024, 4, 2, 6, 30));
    EXPECT_EQ(rows[0].value("FLT").toString(), "LH \"1\"");
    EXPECT_FALSE(rows[0].contains("Ort von"));  // null
    EXPECT_EQ(rows[0].value("LDG").toString(), "1");
    EXPECT_EQ(rows[0].value("INF").toString(), "zwei\nZeilen, mit Komma");
    EXPECT_DOUBLE_EQ(rows[1].value("DAT").toDouble(), EncodeTime(23, 59, 0));
    // The second row has four fields for five header names, which is accepted; an unclosed quote
    // or a row with more fields than the header throws.
    EXPECT_EQ(rows[1].value("FLT").toString(), "");                         // empty, not null
    EXPECT_EQ(rows[1].value("Ort von").toString(), "2024-13-02 00:00:00");  // no date: a text
    EXPECT_THROW(FremdCsvZeilen("A,B\n\"offen,1\n"), EImportError);
    EXPECT_THROW(FremdCsvZeilen("A\n1,2\n"), EImportError);
}

// Each file, of whatever kind, must be refused with an error that names it.
TEST(MdbLese, AFileLibmdbCannotReadIsRefusedWithItsName)
{
    tarv::test::TempRoot root;
    const struct {
        const char* name;
        QByteArray inhalt;
    } faelle[] = {
        {"paradox.db", QByteArray("\x00\x08\x00\x00\x01\x02", 6) + QByteArray(4090, '\0')},
        {"leer.mdb", QByteArray()},
        {"kurz.mdb", QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(100, '\0')},
        // A usage map damaged so that libmdb itself crashes on it: its own process ends.
        {"beschaedigt.mdb",
         [] {
             // If the damaged fixture cannot be opened, the case writes an empty file instead.
             QFile f(QStringLiteral(TARV_IMPORT_FIXTURES "/Flugbuch_beschaedigt.mdb"));
             return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
         }()},
    };
    for (const auto& f : faelle) {
        try {
            MdbLese(root.Write(QString::fromUtf8(f.name), f.inhalt));
            ADD_FAILURE() << f.name;
        } catch (const EImportError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.name))) << e.Message().toStdString();
        }
    }
}

}  // namespace
