// The personal data sheet: dates of the profile's aircraft type, the later of
// stored and new date, next year's simulator check, the licence table by its
// headers, name and staff number; the last row of the page counts too, and
// every row is written to the dump in the temp folder.

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "HTMLParserDatenblatt.h"
#include "LogbookDump.h"
#include "ProfileScope.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

QString Fixture(const char* aName)
{
    return QStringLiteral(TARV_ONLINE_FIXTURES "/") + QString::fromLatin1(aName);
}

QString Datum(TDateTime d)
{
    return d == 0 ? QStringLiteral("-") : DateToStr(d);
}

// The values the sheet can change, as one line per key.
QStringList Termine()
{
    using namespace Settings::Termine;
    const std::pair<const char*, TDateTime> dates[] = {
        {"Medical", Medical}, {"EHilfe", EHilfe}, {"EMCRM", EMCRM}, {"CRM", CRM}, {"LPR", LPR},
        {"EM1", EM1},         {"LC1", LC1},       {"SIM", SIM},     {"REF", REF}, {"LIC", LIC},
        {"ZUP", ZUP},         {"LC2", LC2},       {"EM2", EM2},
    };
    QStringList lines;
    for (const auto& [key, value] : dates)
        lines << QString::fromLatin1(key) + QLatin1Char('=') + Datum(value);
    lines << QStringLiteral("User=") + Settings::User::Name + QLatin1Char('|') + Settings::User::Vorname +
                 QLatin1Char('|') + Settings::User::PKNr;
    return lines;
}

class DatenblattTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TempDir = root.File(QStringLiteral("temp")) + QLatin1Char('/');
        QDir().mkpath(TempDir);
        // What the settings held before the sheet was read.
        using namespace Settings::Termine;
        Medical = EncodeDate(2024, 6, 30);
        SIM = EncodeDate(2024, 1, 1);
        ZUP = EncodeDate(2030, 1, 1);
        LC2 = EncodeDate(2025, 5, 5);
        EM2 = EncodeDate(2025, 5, 6);
        Settings::User::Name = QStringLiteral("Alt");
        Settings::User::PKNr = QStringLiteral("999");
    }

    tarv::test::TempRoot root;
    tarv::test::FixedNow now{EncodeDateTime(2024, 1, 20, 9, 0)};
    tarv::test::ProfileScope profile{"LH", "FO", "A330"};
};

TEST_F(DatenblattTest, TheSheetOfAnA330PilotGivesTheA340DatesTheLaterOfTwoAndItsLastRow)
{
    THTMLParserDatenblatt parser;
    EXPECT_TRUE(parser.Parse(Fixture("BCDM2401.html")));

    EXPECT_EQ(Termine(), QStringList({
                             "Medical=31.07.2025",  // the earlier MED row after it changes nothing
                             "EHilfe=30.11.2025", "EMCRM=31.10.2024", "CRM=30.09.2024", "LPR=15.05.2029",
                             "EM1=30.04.2024",  // EM_A340, not the later EM_A330
                             "LC1=28.02.2025",  // LC_A340, not the later LC_A330
                             "SIM=12.03.2025",  // OPC_A340 of 12 March 2024, the page's last row
                             "REF=-",           // REF_A340 without a date
                             "LIC=30.06.2025",  // the table with seven headers only
                             "ZUP=15.08.2025",  // replaced, although earlier
                             "LC2=05.05.2025", "EM2=06.05.2025",
                             "User=Müller-Lüdenscheidt|Jörg|0123456",  // staff number from a table without title row
                         }));

    // Every row with cells, in the page's order.
    QFile dump(TempDir + QStringLiteral("dblatt.txt"));
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/datenblatt_dump.txt"), text));
    EXPECT_EQ(text, parser.Dump().join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_TRUE(
        parser.Dump().contains(QStringLiteral("Col:[Licence][Valid][Issued][State][Rating][TR-IR-EXP][Remarks]")));
    EXPECT_TRUE(parser.Dump().contains(
        QStringLiteral("Data:(D.FCL.1234)(30.06.2025)(01.01.2014)(DE)(A330/A340)(30.06.2025)()")));
}

TEST_F(DatenblattTest, RowsAreReadInMemoryWithoutTouchingSettingsOrDump)
{
    struct Case {
        const char* what;
        const char* muster;  // the profile's type
        const char* page;
        const char* expected;  // the values afterwards, as Termine() gives them, joined by ";"
    };
    const QString start = Termine().join(QLatin1Char(';'));
    const Case cases[] = {
        {"a type other than the A330 is its own code", "A320",
         "<table><tr><th>Crew Qual</th></tr><tr><td>EM_A320</td><td></td><td></td><td></td><td></td>"
         "<td>01.02.2026</td></tr>",
         "Medical=30.06.2024;EHilfe=-;EMCRM=-;CRM=-;LPR=-;EM1=01.02.2026;LC1=-;SIM=01.01.2024;REF=-;LIC=-;"
         "ZUP=01.01.2030;LC2=05.05.2025;EM2=06.05.2025;User=Alt||999"},
        {"a day that does not exist keeps the stored date", "A330",
         "<table><tr><th>Crew Qual</th></tr><tr><td>MED</td><td></td><td></td><td></td><td>31.02.2026</td></tr>",
         nullptr},
        {"a simulator check that is no date gives no date of 1900", "A330",
         "<table><tr><th>Crew Sim</th></tr><tr><td>REF_A340</td><td></td><td></td><td></td><td></td><td></td>"
         "<td>n/a</td><td></td></tr><tr><td>OPC_A340</td><td></td><td></td><td></td><td></td><td></td><td></td>"
         "<td>&nbsp;</td></tr>",
         nullptr},
        {"codes are compared exactly", "A330",
         "<table><tr><th>Crew Qual</th></tr><tr><td>med</td><td></td><td></td><td></td><td>01.01.2030</td></tr>"
         "<tr><td>EM_A3400</td><td></td><td></td><td></td><td></td><td>01.01.2030</td></tr>",
         nullptr},
        {"a licence table whose sixth header is another one", "A330",
         "<table><tr><th>Crew Lic</th></tr><tr><th>1</th><th>2</th><th>3</th><th>4</th><th>5</th><th>EXP</th>"
         "<th>TR-IR-EXP</th></tr><tr><td>X</td><td>01.01.2030</td></tr>",
         nullptr},
        {"a page without tables", "A330", "<p>Wartung</p>", nullptr},
    };
    const TDatenblattWerte vorher = TDatenblattWerte::AusSettings();
    for (const Case& c : cases) {
        tarv::test::ProfileScope typ("LH", "FO", c.muster);
        TDatenblattWerte werte = vorher;
        DatenblattLesen(QByteArray(c.page), werte);
        EXPECT_EQ(Termine().join(QLatin1Char(';')), start) << c.what;  // the settings stay
        werte.InSettings();
        EXPECT_EQ(Termine().join(QLatin1Char(';')).toStdString(),
                  c.expected ? std::string(c.expected) : start.toStdString())
            << c.what;
        vorher.InSettings();
    }
    EXPECT_FALSE(QFile::exists(TempDir + QStringLiteral("dblatt.txt")));
}

TEST_F(DatenblattTest, AMissingTempFolderFailsTheDumpAndSaysWhy)
{
    ASSERT_TRUE(QDir(TempDir).removeRecursively());
    THTMLParserDatenblatt parser;
    EXPECT_THROW(parser.Parse(Fixture("BCDM2401.html")), EInOutError);
    TempDir.clear();
    EXPECT_THROW(parser.Parse(Fixture("BCDM2401.html")), EInOutError);
    EXPECT_FALSE(QFile::exists(QStringLiteral("dblatt.txt")));  // nothing beside the test either
}

}  // namespace
