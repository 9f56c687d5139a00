// The spreadsheet of flights: the departure and arrival times given as text are
// times of the day, the end of the day included.

#include "DateTime.h"
#include "Datumsbereich.h"
#include "Importer.h"
#include "ProfileScope.h"
#include "TestEnvironment.h"
#include "XLSFluege.h"
#include "XlsBlatt.h"

#include <gtest/gtest.h>
#include <QFile>

namespace xlsfluegetest {

namespace {

// A sheet of one flight on 02.05.2024 with these departure and arrival cells.
QByteArray Blatt(const char* aAb, const char* aAn)
{
    return QByteArray("TARVOLIN-XLS 1\n1\t1\tT\tDatum\n2\t1\tD\t2024-05-02\n2\t2\tT\tLH400\n2\t4\tT\t") + aAb +
           "\n2\t5\tT\t" + aAn + "\nENDE\n";
}

TEST(XLSFluege, TimeTextsAreTimesOfTheDay)
{
    const struct {
        const char* ab;
        const char* an;
        TDateTime abZeit;
        TDateTime anZeit;
    } faelle[] = {
        {"0815", "23:59", EncodeTime(8, 15, 0, 0), EncodeTime(23, 59, 0, 0)},
        // The end of the day is 00:00, the time a day fraction of 1 gives.
        {"2200", "24:00", EncodeTime(22, 0, 0, 0), 0},
        {"2400", "0130", 0, EncodeTime(1, 30, 0, 0)},
    };
    for (const auto& f : faelle) {
        const auto fluege = XLSFluege(XlsBlattAusText(Blatt(f.ab, f.an)));
        ASSERT_EQ(fluege.size(), 1u) << f.ab;
        EXPECT_EQ(fluege[0].Datum, EncodeDate(2024, 5, 2)) << f.ab;
        EXPECT_DOUBLE_EQ(fluege[0].Ab, f.abZeit) << f.ab;
        EXPECT_DOUBLE_EQ(fluege[0].An, f.anZeit) << f.an;
    }
    for (const char* kaputt : {"2401", "25:00", "12:60", "abcd"})
        EXPECT_THROW(XLSFluege(XlsBlattAusText(Blatt("0800", kaputt))), EImportError) << kaputt;

    // The sheet the fuzz target found: a departure "2400" was a whole day.
    QFile datei(QStringLiteral(TARV_FUZZ_FIXTURES "/xls-flights-time-2400"));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const auto fluege = XLSFluege(XlsBlattAusText(datei.readAll()));
    ASSERT_EQ(fluege.size(), 1u);
    EXPECT_EQ(fluege[0].Ab, 0.0);
}

// Rows a damaged workbook gives: a day outside 1950 to next year and a flight
// at a place that is no airport code are left out with their row; a simulator
// at such a place keeps its day at the home base; codes nobody knows stay.
TEST(XLSFluege, DaysAndPlacesOutsideTheRulesAreLeftOutWithTheirRow)
{
    tarv::test::FixedNow jetzt(EncodeDateTime(2024, 5, 15, 12, 0));
    tarv::test::ProfileScope profil("CLH");
    struct Fall {
        const char* datum;  // the date cell: "D\t..." or "I\t..."
        const char* nr;
        const char* von;
        const char* nach;
        const char* gelesen;  // Datum|FlugNr|Von|Nach, empty: left out
        const char* hinweis;  // the row's line, empty: none
    };
    const Fall faelle[] = {
        {"D\t2024-05-02", "LH400", "FRA", "EDDM", "02.05.2024|LH400|FRA|EDDM", ""},
        {"D\t1950-01-01", "LH400", "FRA", "QQX", "01.01.1950|LH400|FRA|QQX", ""},
        {"D\t2025-12-31", "LH400", "FRA", "MUC", "31.12.2025|LH400|FRA|MUC", ""},
        {"D\t1900-01-01", "LH400", "FRA", "MUC", "", "Zeile 2: Datum außerhalb 1950–2025"},
        {"D\t1949-12-31", "LH400", "FRA", "MUC", "", "Zeile 2: Datum außerhalb 1950–2025"},
        {"D\t2026-01-01", "LH400", "FRA", "MUC", "", "Zeile 2: Datum außerhalb 1950–2025"},
        {"I\t2", "LH400", "FRA", "MUC", "", "Zeile 2: Datum außerhalb 1950–2025"},
        {"F\t-5.5", "LH400", "FRA", "MUC", "", "Zeile 2: Datum außerhalb 1950–2025"},
        {"D\t2024-05-02", "LH400", "F>A", "MUC", "", "Zeile 2: Ort \"F>A\" ist kein Flughafen-Code"},
        {"D\t2024-05-02", "LH400", "FRA", "FRANKFURT", "", "Zeile 2: Ort \"FRANKFURT\" ist kein Flughafen-Code"},
        {"D\t2024-05-02", "LH400", "FRA", "12", "", "Zeile 2: Ort \"12\" ist kein Flughafen-Code"},
        {"D\t2024-05-02", "SIM", "Frankfurt", "Frankfurt", "02.05.2024|SIM|FRA|FRA",
         "1 Ort nicht lesbar, Heimatbasis eingesetzt"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.datum) + " " + f.von + " " + f.nach);
        const QByteArray blatt = QByteArray("TARVOLIN-XLS 1\n1\t1\tT\tDatum\n2\t1\t") + f.datum + "\n2\t2\tT\t" + f.nr +
                                 "\n2\t3\tT\t" + f.von + "\n2\t6\tT\t" + f.nach + "\nENDE\n";
        QStringList uebersprungen;
        int orte = 0;
        const auto fluege = XLSFluege(XlsBlattAusText(blatt), &uebersprungen, &orte);
        QStringList gelesen;
        for (const TFremdFlug& g : fluege)
            gelesen << DateToStr(g.Datum) + QLatin1Char('|') + g.FlugNr + QLatin1Char('|') + g.Von + QLatin1Char('|') +
                           g.Nach;
        EXPECT_EQ(gelesen.join(u' '), QString::fromUtf8(f.gelesen));
        QStringList hinweise = uebersprungen;
        if (orte > 0)
            hinweise << OrteNichtLesbar(orte);
        EXPECT_EQ(hinweise.join(u' '), QString::fromUtf8(f.hinweis));
    }
    EXPECT_EQ(XLSFluegeHinweis(QStringLiteral("/home/x/Fluege.xls"),
                               {QStringLiteral("Zeile 2: Datum außerhalb 1950–2025")}, 2),
              QStringLiteral("Nicht übernommen aus \"Fluege.xls\":\nZeile 2: Datum außerhalb 1950–2025\n2 Orte nicht "
                             "lesbar, Heimatbasis eingesetzt"));
}

// The damaged workbook through the workbook reader.
TEST(XLSFluege, ADamagedWorkbookGivesItsGoodRowsAndTellsTheOthers)
{
    tarv::test::ProfileScope profil("CLH");
    QStringList uebersprungen;
    int orte = 0;
    const auto fluege =
        XLSFluege(LeseXlsBlatt(QStringLiteral(TARV_IMPORT_FIXTURES "/Fluege_beschaedigt.xls")), &uebersprungen, &orte);
    QStringList gelesen;
    for (const TFremdFlug& g : fluege)
        gelesen << QStringLiteral("%1 %2 %3-%4").arg(DateToStr(g.Datum), g.FlugNr, g.Von, g.Nach);
    EXPECT_EQ(gelesen,
              QStringList({"02.05.2024 LH100 EDDF-MUC", "04.05.2024 SIM FRA-FRA", "05.05.2024 LH104 FRA-QQX"}));
    EXPECT_EQ(uebersprungen, QStringList({QStringLiteral("Zeile 3: Datum außerhalb ") + ImportJahreText(),
                                          QStringLiteral("Zeile 4: Ort \"F>A\" ist kein Flughafen-Code"),
                                          QStringLiteral("Zeile 5: Ort \"FRANKFURT\" ist kein Flughafen-Code")}));
    EXPECT_EQ(orte, 1);
}

}  // namespace

}  // namespace xlsfluegetest
