// The per-diem rates read from the shipped common database: every year gives the
// German statutory domestic rates of that year.

#include "DataAccess.h"
#include "DataRoot.h"
#include "SpesenSql.h"

#include <gtest/gtest.h>
#include <QFileInfo>

using namespace tarv::db;

namespace {

// Runs the per-diem lookup against the shipped common database file. The fixture opens a named
// SQLite connection on that file and installs a TSqlSpesenSource bound to the same name as the
// source GetSpesenByDauer reads. After each test it undoes both, in the reverse order. The single
// test walks a table of years and, for two airports, checks the three duration bands, the short
// travel-day rule and the returned country code.
const QString Connection = QStringLiteral("shippedspesen");

class ShippedSpesen : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString file = tarv::SharedFile(QStringLiteral("tarvcomm.s3db"));
        // A fatal failure here skips the test body, and the message names the path that was looked
        // for.
        ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        OpenSqlite(Connection, file);
        SetSpesenSource(&Source);
    }
    void TearDown() override
    {
        // Reverse of SetUp: the global source is unset before the connection it reads is closed.
        SetSpesenSource(nullptr);
        CloseConnection(Connection);
    }
    // Built from the connection name when the fixture is constructed, which happens before SetUp
    // opens that connection.
    TSqlSpesenSource Source{Connection};
};

}  // namespace

TEST_F(ShippedSpesen, EveryYearGivesItsStatutoryDomesticRates)
{
    // 8 to 14 hours, 14 to 24 hours, a full day. 2000 and 2001: 10 / 20 / 46 DM at
    // 1.95583 DM per EUR.
    struct Case {
        int year;
        double sp814, sp1424, sp24;
    };
    const Case cases[] = {
        {2000, 5.11, 10.23, 23.52}, {2001, 5.11, 10.23, 23.52}, {2002, 6, 12, 24},  {2003, 6, 12, 24},
        {2004, 6, 12, 24},          {2005, 6, 12, 24},          {2006, 6, 12, 24},  {2007, 6, 12, 24},
        {2008, 6, 12, 24},          {2009, 6, 12, 24},          {2010, 6, 12, 24},  {2011, 6, 12, 24},
        {2012, 6, 12, 24},          {2013, 6, 12, 24},          {2014, 12, 12, 24}, {2015, 12, 12, 24},
        {2016, 12, 12, 24},         {2017, 12, 12, 24},         {2018, 12, 12, 24}, {2019, 12, 12, 24},
        {2020, 14, 14, 28},         {2021, 14, 14, 28},         {2022, 14, 14, 28}, {2023, 14, 14, 28},
        {2024, 14, 14, 28},         {2025, 14, 14, 28},
    };
    for (const Case& c : cases) {
        for (const char* iata : {"FRA", "MUC"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.year).arg(QLatin1String(iata)).toStdString());
            // Mid-June keeps each lookup well inside its calendar year, away from any change of
            // rates at a year's edge.
            const TDateTime day = EncodeDate(c.year, 6, 15);
            QString code;
            // 10 hours falls in the 8 to 14 band, 20 in the 14 to 24 band and 24 is a full day;
            // false marks a day that is not an arrival or departure day.
            EXPECT_DOUBLE_EQ(c.sp814, GetSpesenByDauer(QLatin1String(iata), day, 10 * OneHour, false, code));
            // Both airports must resolve to the domestic country code, which the lookup hands back
            // through its last argument.
            EXPECT_EQ(QStringLiteral("DE"), code);
            EXPECT_DOUBLE_EQ(c.sp1424, GetSpesenByDauer(QLatin1String(iata), day, 20 * OneHour, false, code));
            EXPECT_DOUBLE_EQ(c.sp24, GetSpesenByDauer(QLatin1String(iata), day, 24 * OneHour, false, code));
            // An arrival or departure day under 8 hours counts at the 8-hour rate.
            EXPECT_DOUBLE_EQ(c.sp814, GetSpesenByDauer(QLatin1String(iata), day, 5 * OneHour, true, code));
        }
    }
}
