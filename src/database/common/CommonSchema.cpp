/*
 * Holds the definition of every table of the common database and creates the ones a database
 * lacks. BuildTables fills the list once, on the first call to CommonTables. CreateStatement turns
 * one definition into a CREATE TABLE statement. CreateCommonSchema runs that statement, with the
 * table's index statements, for each listed table not yet present. The per-diem year tables share
 * one column set, and their names come from SpesenYearTables.
 */
#include "CommonSchema.h"

#include "DataAccess.h"

namespace tarv::db {

namespace {

// Columns are kept as full SQL definitions and joined as given; a table with an empty key gets no
// PRIMARY KEY clause and has only the index statements listed with it.
QList<TCommonTable> BuildTables()
{
    QList<TCommonTable> t;
    // airports has no key, so a code may occur in several rows; the two indexes serve the lookups
    // by AIRPKurz and AIRPLang.
    t << TCommonTable{
        QStringLiteral("airports"),
        {QStringLiteral("AIRPKurz VARCHAR(3)"), QStringLiteral("AIRPLang VARCHAR(4)"),
         QStringLiteral("Name VARCHAR(80)"), QStringLiteral("Stadt VARCHAR(50)"), QStringLiteral("Land VARCHAR(50)"),
         QStringLiteral("country VARCHAR(5)"), QStringLiteral("ISO VARCHAR(3)"), QStringLiteral("Lat FLOAT"),
         QStringLiteral("Lon FLOAT"), QStringLiteral("Europa BOOLEAN"), QStringLiteral("Timezone VARCHAR(40)"),
         QStringLiteral("TZ VARCHAR(40)"), QStringLiteral("Status INTEGER")},
        QString(),
        {QStringLiteral("CREATE INDEX IdxAirpKurz ON airports (AIRPKurz)"),
         QStringLiteral("CREATE INDEX IdxAirpLang ON airports (AIRPLang)")}};
    t << TCommonTable{QStringLiteral("tz"),
                      {QStringLiteral("tz VARCHAR(40)"), QStringLiteral("start DATETIME"),
                       QStringLiteral("ende DATETIME"), QStringLiteral("diff FLOAT")},
                      QStringLiteral("tz, start"),
                      {}};
    // The key Tailsign, Von lets one registration carry several periods with different types. A
    // second row with the same pair is refused, which AircraftSaveError reports, and the upsert in
    // StoreAircraftPerioden matches rows on that same pair.
    t << TCommonTable{
        QStringLiteral("aircraft"),
        {QStringLiteral("Tailsign VARCHAR(10) NOT NULL"), QStringLiteral("Type VARCHAR(4)"),
         QStringLiteral("Owner VARCHAR(40)"), QStringLiteral("Erstflug DATE"), QStringLiteral("Von DATE NOT NULL"),
         QStringLiteral("Bis DATE"), QStringLiteral("Status INTEGER")},
        QStringLiteral("Tailsign, Von"),
        {}};
    t << TCommonTable{
        QStringLiteral("aircrafttypes"),
        {QStringLiteral("Type VARCHAR(4) NOT NULL"), QStringLiteral("Hersteller VARCHAR(40)"),
         QStringLiteral("Modell VARCHAR(40)"), QStringLiteral("Aircrafttype CHAR(1)"),
         QStringLiteral("Engines INTEGER"), QStringLiteral("Enginetyp CHAR(1)"), QStringLiteral("Weightclass CHAR(1)")},
        QStringLiteral("Type"),
        {}};
    t << TCommonTable{QStringLiteral("delaycodes"),
                      {QStringLiteral("Code INTEGER NOT NULL"), QStringLiteral("Bezeichnung VARCHAR(120)"),
                       QStringLiteral("Cat VARCHAR(60)")},
                      QStringLiteral("Code"),
                      {}};
    t << TCommonTable{
        QStringLiteral("blz68"),
        {QStringLiteral("Von VARCHAR(4)"), QStringLiteral("Nach VARCHAR(4)"), QStringLiteral("Typ VARCHAR(4)"),
         QStringLiteral("Blz68 FLOAT"), QStringLiteral("Datum DATE"), QStringLiteral("DatumBis DATE")},
        QString(),
        {QStringLiteral("CREATE INDEX IdxBlz68 ON blz68 (Von, Nach, Typ)")}};
    t << TCommonTable{QStringLiteral("spesen"),
                      {QStringLiteral("iata VARCHAR(3) NOT NULL"), QStringLiteral("Land VARCHAR(50)"),
                       QStringLiteral("Country VARCHAR(50)"), QStringLiteral("Landcode VARCHAR(3)"),
                       QStringLiteral("Europa BOOLEAN"), QStringLiteral("SP814 FLOAT"), QStringLiteral("SP1424 FLOAT"),
                       QStringLiteral("SP24 FLOAT"), QStringLiteral("SPNacht FLOAT")},
                      QStringLiteral("iata"),
                      {}};
    // Each year table has the same columns and is keyed on LandCode, so a country has at most one
    // row per year table.
    for (const auto& name : SpesenYearTables())
        t << TCommonTable{
            name,
            {QStringLiteral("LandCode VARCHAR(3) NOT NULL"), QStringLiteral("SP814 FLOAT"),
             QStringLiteral("SP1424 FLOAT"), QStringLiteral("SP24 FLOAT"), QStringLiteral("SPNacht FLOAT")},
            QStringLiteral("LandCode"),
            {}};
    t << TCommonTable{
        QStringLiteral("wuk"),
        {QStringLiteral("Numcode INTEGER"), QStringLiteral("Jahr INTEGER"), QStringLiteral("Monat INTEGER"),
         QStringLiteral("DEZ INTEGER"), QStringLiteral("Land VARCHAR(40)"), QStringLiteral("Waehrung VARCHAR(40)"),
         QStringLiteral("CoAlpha VARCHAR(3)"), QStringLiteral("InEuro FLOAT"), QStringLiteral("InDM FLOAT")},
        QStringLiteral("CoAlpha, Jahr, Monat, Land"),
        {QStringLiteral("CREATE INDEX IdxWukNumcode ON wuk (Numcode)")}};
    t << TCommonTable{QStringLiteral("countrywukcode"),
                      {QStringLiteral("country VARCHAR(5) NOT NULL"), QStringLiteral("Numcode INTEGER"),
                       QStringLiteral("landwuk VARCHAR(40)")},
                      QStringLiteral("country"),
                      {}};
    // The two minimum columns are quoted because their names contain hyphens, which SQL would
    // otherwise read as minus signs.
    t << TCommonTable{QStringLiteral("airprwy"),
                      {QStringLiteral("AIRPLang VARCHAR(4)"), QStringLiteral("RWY VARCHAR(10)"),
                       QStringLiteral("Apch VARCHAR(40)"), QStringLiteral("Length INTEGER"),
                       QStringLiteral("\"C-IAL-Min\" VARCHAR(40)"), QStringLiteral("\"D-IAL-Min\" VARCHAR(40)")},
                      QStringLiteral("AIRPLang, RWY, Apch"),
                      {}};
    t << TCommonTable{QStringLiteral("airpalter"),
                      {QStringLiteral("Dest VARCHAR(4)"), QStringLiteral("Alternate VARCHAR(4)"),
                       QStringLiteral("Dist INTEGER"), QStringLiteral("TT INTEGER")},
                      QStringLiteral("Dest, Alternate"),
                      {}};
    t << TCommonTable{QStringLiteral("loalh"),
                      {QStringLiteral("AIRPLang VARCHAR(4) NOT NULL"), QStringLiteral("AIRPKurz VARCHAR(3)"),
                       QStringLiteral("EMFieldNo INTEGER"), QStringLiteral("Variation VARCHAR(20)"),
                       QStringLiteral("Airtype VARCHAR(40)"), QStringLiteral("Qualifikation VARCHAR(40)"),
                       QStringLiteral("Performance VARCHAR(40)"), QStringLiteral("Handling VARCHAR(40)"),
                       QStringLiteral("OPS TEXT"), QStringLiteral("ATC TEXT"), QStringLiteral("RST TEXT"),
                       QStringLiteral("CFR TEXT"), QStringLiteral("RMK TEXT")},
                      QStringLiteral("AIRPLang"),
                      {}};
    t << TCommonTable{
        QStringLiteral("layover"),
        {QStringLiteral("IATA VARCHAR(3)"), QStringLiteral("Datname VARCHAR(255)"), QStringLiteral("Datum DATETIME"),
         QStringLiteral("Vorhanden BOOLEAN"), QStringLiteral("Laden BOOLEAN"), QStringLiteral("Pending BOOLEAN"),
         QStringLiteral("Groesse INTEGER")},
        QString(),
        {QStringLiteral("CREATE INDEX IdxLayoverIATA ON layover (IATA)")}};
    t << TCommonTable{QStringLiteral("layinfo"),
                      {QStringLiteral("IATA VARCHAR(3) NULL"), QStringLiteral("Section VARCHAR(80) NULL"),
                       QStringLiteral("SubSection VARCHAR(80) NULL"), QStringLiteral("pos INTEGER"),
                       QStringLiteral("info TEXT NULL")},
                      QStringLiteral("IATA, Section, Subsection"),
                      {}};
    t << TCommonTable{QStringLiteral("flags"),
                      {QStringLiteral("ISO CHAR(5) NOT NULL"), QStringLiteral("Flag BLOB")},
                      QStringLiteral("ISO"),
                      {}};
    // The order of this list is the order in which CreateCommonSchema creates missing tables.
    return t;
}

}  // namespace

QStringList SpesenYearTables()
{
    QStringList names;
    // The years are a fixed list of 14 with gaps; a year not listed here has no definition and so
    // no table.
    for (int year : {2000, 2001, 2002, 2005, 2009, 2010, 2012, 2013, 2014, 2015, 2016, 2017, 2018, 2019})
        names << QStringLiteral("spesen%1").arg(year);
    return names;
}

const QList<TCommonTable>& CommonTables()
{
    // A function-local static is built on its first call, and the C++ standard makes that
    // initialisation thread-safe; the returned reference stays valid for the rest of the program.
    static const QList<TCommonTable> tables = BuildTables();
    return tables;
}

QString CreateStatement(const TCommonTable& table)
{
    QString sql =
        QStringLiteral("CREATE TABLE ") + table.Name + QStringLiteral(" (") + table.Columns.join(QStringLiteral(", "));
    // For table tz this gives CREATE TABLE tz (tz VARCHAR(40), start DATETIME, ende DATETIME, diff
    // FLOAT, PRIMARY KEY (tz, start)); for airports the key clause is left out.
    if (!table.Key.isEmpty())
        sql += QStringLiteral(", PRIMARY KEY (") + table.Key + QLatin1Char(')');
    return sql + QLatin1Char(')');
}

void CreateCommonSchema(const QSqlDatabase& db)
{
    const QStringList present = TableNames(db);
    for (const auto& table : CommonTables()) {
        // SQLite table names ignore case, so the check does too; a table already present is left
        // as it is, even when its columns differ from the definition.
        if (present.contains(table.Name, Qt::CaseInsensitive))
            continue;
        ExecSQL(db, CreateStatement(table));
        // Index statements run only for a table created here, because a plain CREATE INDEX fails
        // when the index already exists.
        for (const auto& index : table.Indexes)
            ExecSQL(db, index);
    }
    // Called once after all creations, as UpdateSchema in DMComm.cpp does after each change it
    // makes.
    ForgetColumns(db);
}

}  // namespace tarv::db
