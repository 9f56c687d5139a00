// The spreadsheet of flights: the departure and arrival times given as text are
// times of the day, the end of the day included.

#include "DateTime.h"
#include "Importer.h"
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

}  // namespace

}  // namespace xlsfluegetest
