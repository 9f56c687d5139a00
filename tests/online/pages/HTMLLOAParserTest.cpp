// The airport briefing page: headline, the three tables, fuel note and text
// blocks into one briefing, and a saved page stored in the common database.

#include "CommonDb.h"
#include "CommonSchema.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "HTMLLOAParser.h"
#include "PersonalDb.h"
#include "ScopedInstall.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

// The name runs up to the ICAO code, its inner blanks cut to one; non-breaking spaces count as
// blanks, an EM-Field that is no number gives 0, and a headline without a slash gives no IATA
// code, field or variation.
TEST(LOAHeadline, NameCodesFieldAndVariation)
{
    const QString nbsp(QChar(0x00A0));
    struct Case {
        QString text;
        QString name, icao, iata;
        int em;
        QString variation;
    } cases[] = {
        {QStringLiteral("Frankfurt Main   EDDF/FRA EM-Field: 123 Variation: 2E"), QStringLiteral("Frankfurt Main"),
         QStringLiteral("EDDF"), QStringLiteral("FRA"), 123, QStringLiteral("2E")},
        // The name goes on after the three blanks, in front of the ICAO code.
        {QStringLiteral("Frankfurt   Main EDDF/FRA EM-Field: 5 Variation: 1W"), QStringLiteral("Frankfurt Main"),
         QStringLiteral("EDDF"), QStringLiteral("FRA"), 5, QStringLiteral("1W")},
        // Non-breaking spaces as the page writes them.
        {QStringLiteral("Munich") + nbsp + nbsp + nbsp + QStringLiteral("EDDM/MUC") + nbsp +
             QStringLiteral("EM-Field:") + nbsp + QStringLiteral("77 Variation:") + nbsp + QStringLiteral("3E") + nbsp,
         QStringLiteral("Munich"), QStringLiteral("EDDM"), QStringLiteral("MUC"), 77, QStringLiteral("3E")},
        // No slash: all of it is the ICAO part.
        {QStringLiteral("Paris   LFPG"), QStringLiteral("Paris"), QStringLiteral("LFPG"), QString(), 0, QString()},
        {QStringLiteral("Wien   LOWW/VIE EM-Field: n/a Variation: 4E"), QStringLiteral("Wien"), QStringLiteral("LOWW"),
         QStringLiteral("VIE"), 0, QStringLiteral("4E")},
    };
    for (const Case& c : cases) {
        const auto h = THTMLLOAParser::ParseHeadline(c.text);
        // Labels any failing check with its headline.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(h.Name, c.name);
        EXPECT_EQ(h.ICAO, c.icao);
        EXPECT_EQ(h.IATA, c.iata);
        EXPECT_EQ(h.EmField, c.em);
        EXPECT_EQ(h.Variation, c.variation);
    }
}

// A full briefing page: a headline in non-breaking spaces, type, runway and alternate tables, a
// fourth short table, a fuel paragraph, a paragraph outside the blocks, and a pre section whose
// OPS, ATC and RMK lines open blocks.
const char* const FullPage = R"(<html><head><meta charset="utf-8"></head><body>
<h2>Frankfurt Main&nbsp;&nbsp;&nbsp;EDDF/FRA EM-Field: 123 Variation: 2E</h2>
<table>
<tr><th>Type</th><th>737</th><th>A320</th><th>744</th></tr>
<tr><td>Qualification</td><td>&nbsp;A</td><td>B</td><td>&nbsp;</td></tr>
<tr><td>Perf.Documentation</td><td>&nbsp;P</td><td>&nbsp;Q</td><td>&nbsp;R</td></tr>
<tr><td>Handling</td><td>&nbsp;H</td><td>&nbsp;I</td><td>&nbsp;J</td></tr>
<tr><td>Remark</td><td>&nbsp;X</td></tr>
</table>
<table>
<tr><th>RWY</th><th>Apch</th><th>C-IAL-Min</th><th>D-IAL-Min</th></tr>
<tr><th>07C Length0 m</th></tr>
<tr><td>ILS Z</td><td>200/550</td><td>200/600</td><td>extra</td></tr>
<tr><td>RNAV</td><td>400/1500</td><td>400/1600</td></tr>
<tr><th>RWY</th></tr>
<tr><th>18 Length1800 m</th></tr>
<tr><td></td><td>999</td><td>999</td></tr>
<tr><td>VOR</td><td>500/2000</td><td>500/2400</td></tr>
</table>
<table>
<tr><th>ICAO</th><th>IATA</th><th>Name</th><th>Dist</th><th>TT</th></tr>
<tr><td>EDDM</td><td>MUC</td><td>Munich</td><td>164</td><td>35</td></tr>
<tr><td> EDDS </td><td>STR</td><td>Stuttgart</td><td>90</td><td>25</td></tr>
</table>
<table><tr><td>EDDK</td><td>CGN</td></tr></table>
<p>Fuel: add 500 kg for holding</p>
<p>Intro line that is no block</p>
<pre>
OPS
  Night curfew 2300-0500 LT
ATC clearance on 121.9
Expect long taxi
RMK
Bird activity
</pre>
</body></html>)";

TEST(LOAPage, TablesParagraphsAndBlocks)
{
    // ReadPage reads the page from memory without storing it.
    const auto loa = THTMLLOAParser::ReadPage(QByteArray(FullPage));
    ASSERT_TRUE(loa);
    EXPECT_EQ(loa->fName, QStringLiteral("Frankfurt Main"));
    EXPECT_EQ(loa->Lang, QStringLiteral("EDDF"));
    EXPECT_EQ(loa->Kurz, QStringLiteral("FRA"));
    EXPECT_EQ(loa->EmField, 123);
    EXPECT_EQ(loa->Variation, QStringLiteral("2E"));

    // The type headers after "Type", joined by ";".
    EXPECT_EQ(loa->AirTypes(), QStringLiteral("737;A320;744"));
    // One character per type column with the leading non-breaking space dropped; the cell of 744
    // holding only "&nbsp;" gives a blank.
    EXPECT_EQ(loa->Qualification().left(4), QStringLiteral("AB  "));
    EXPECT_EQ(loa->Performance().left(4), QStringLiteral("PQR "));
    EXPECT_EQ(loa->Handling().left(4), QStringLiteral("HIJ "));

    ASSERT_EQ(loa->RWYs.size(), 2u);
    const TRWY& r1 = *loa->RWYs[0];
    // "07C Length0 m" gives ID 07C and length 0; the fourth cell "extra" of the ILS Z row is not
    // read.
    EXPECT_EQ(r1.ID.trimmed(), QStringLiteral("07C"));
    EXPECT_EQ(r1.length, 0);
    ASSERT_EQ(r1.Approaches.size(), 2u);
    EXPECT_EQ(r1.Approaches[0]->Typ, QStringLiteral("ILS Z"));
    EXPECT_EQ(r1.Approaches[0]->CMin, QStringLiteral("200/550"));
    EXPECT_EQ(r1.Approaches[0]->DMin, QStringLiteral("200/600"));
    EXPECT_EQ(r1.Approaches[1]->DMin, QStringLiteral("400/1600"));
    const TRWY& r2 = *loa->RWYs[1];
    EXPECT_EQ(r2.length, 1800);
    // The row with an empty first cell after the header of runway 18 adds no approach.
    ASSERT_EQ(r2.Approaches.size(), 1u);  // the minima before it went nowhere
    EXPECT_EQ(r2.Approaches[0]->Typ, QStringLiteral("VOR"));
    EXPECT_EQ(r2.Approaches[0]->CMin, QStringLiteral("500/2000"));

    // The fourth table, with only two cells, adds no alternate; " EDDS " is trimmed.
    ASSERT_EQ(loa->Alternates.size(), 2u);  // the fourth table is not read
    EXPECT_EQ(loa->Alternates[0]->Lang, QStringLiteral("EDDM"));
    EXPECT_EQ(loa->Alternates[0]->Kurz, QStringLiteral("MUC"));
    EXPECT_EQ(loa->Alternates[0]->Dist, 164);
    EXPECT_EQ(loa->Alternates[0]->TT, 35);
    EXPECT_EQ(loa->Alternates[1]->Lang, QStringLiteral("EDDS"));

    EXPECT_EQ(loa->Fuel, QStringLiteral("add 500 kg for holding"));
    // A block keeps its heading line and the indentation of the lines after it; "ATC clearance on
    // 121.9" opens the ATC block itself.
    EXPECT_EQ(loa->OPS, (QStringList{QStringLiteral("OPS"), QStringLiteral("  Night curfew 2300-0500 LT")}));
    EXPECT_EQ(loa->ATC, (QStringList{QStringLiteral("ATC clearance on 121.9"), QStringLiteral("Expect long taxi")}));
    EXPECT_TRUE(loa->RST.isEmpty());
    ASSERT_FALSE(loa->RMK.isEmpty());
    EXPECT_EQ(loa->RMK.first(), QStringLiteral("RMK"));
    EXPECT_EQ(loa->RMK.at(1), QStringLiteral("Bird activity"));
}

// Lines in the fuel paragraph split by br are read as blocks too, while Fuel keeps its text from
// "OPS" on.
TEST(LOAPage, FuelFollowedByBlocksIsSplitToo)
{
    const auto loa =
        THTMLLOAParser::ReadPage(QByteArray("<h2>X   EDDF/FRA</h2><p>Fuel: OPS<br>min fuel 3t<br>CFR<br>cat 10</p>"));
    EXPECT_EQ(loa->Fuel.left(3), QStringLiteral("OPS"));
    EXPECT_EQ(loa->OPS, (QStringList{QStringLiteral("OPS"), QStringLiteral("min fuel 3t")}));
    EXPECT_EQ(loa->cfr, (QStringList{QStringLiteral("CFR"), QStringLiteral("cat 10")}));
}

// Opens a common database holding one airport, FRA/EDDF, and points the global Datacom at it for
// the parser.
class LOAPageStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        com = tarv::test::OpenSeededCommonDb(root, root.File(QStringLiteral("Data")), [](QSqlDatabase& db) {
            tarv::db::InsertRow(db, QStringLiteral("airports"),
                                {{"AIRPKurz", "FRA"}, {"AIRPLang", "EDDF"}, {"Name", "Frankfurt"}});
        });
        Datacom = com.get();
    }
    void TearDown() override
    {
        // Datacom is cleared before the database it points to is freed.
        Datacom = nullptr;
        com.reset();
    }
    tarv::test::TempRoot root;
    std::unique_ptr<TDatacom> com;
};

// A stored page fills loalh, its approaches and the airport's status; a page without a headline
// fails, says why, and leaves the one stored row alone.
TEST_F(LOAPageStoreTest, ParseStoresThePageOrTellsWhyNot)
{
    THTMLLOAParser parser;
    EXPECT_TRUE(parser.Parse(root.Write(QStringLiteral("loaFRA.htm"), QByteArray(FullPage))));
    EXPECT_EQ(parser.Fehler(), QString());
    const QSqlDatabase db = com->Connection();
    // The OPS column holds the block without its "OPS" heading line.
    EXPECT_EQ(tarv::test::SqlRows(db, QStringLiteral("select AIRPLang, AIRPKurz, OPS from loalh")),
              QStringList{QStringLiteral("EDDF|FRA|  Night curfew 2300-0500 LT")});
    // Runway 07C has two approaches and runway 18 one, three rows in all.
    EXPECT_EQ(tarv::test::SqlRows(db, QStringLiteral("select count(*) from airprwy")), QStringList{"3"});
    EXPECT_EQ(tarv::test::SqlRows(db, QStringLiteral("select Status from airports where AIRPLang = 'EDDF'")),
              QStringList{"1"});

    EXPECT_FALSE(parser.Parse(root.Write(QStringLiteral("loaXXX.htm"), QByteArray("<p>Fuel: 3t</p>"))));
    EXPECT_EQ(parser.Fehler(), QStringLiteral("Die Seite \"loaXXX.htm\" hat keine Überschrift mit dem ICAO-Code des "
                                              "Flughafens; es wurde nichts eingelesen."));
    EXPECT_EQ(tarv::test::SqlRows(db, QStringLiteral("select count(*) from loalh")), QStringList{"1"});
}

// The briefing's free texts keep tab and line breaks and lose every other
// control character (written as character references), which is counted.
TEST_F(LOAPageStoreTest, ControlCharactersOfTheTextsAreDroppedAndCounted)
{
    // Puts a BEL reference into the Handling cell of A320, and a character 1 and a tab into the
    // OPS text.
    const QByteArray seite = QByteArray(FullPage)
                                 .replace("<td>&nbsp;I</td>", "<td>&nbsp;&#7;I</td>")
                                 .replace("Night curfew", "Night&#1; cur\tfew");
    THTMLLOAParser parser;
    EXPECT_TRUE(parser.Parse(root.Write(QStringLiteral("loaFRA.htm"), seite)));
    // Both control characters count; the tab does not.
    EXPECT_EQ(parser.Steuerzeichen(), 2);
    const QSqlDatabase db = com->Connection();
    EXPECT_EQ(tarv::test::SqlRows(db, QStringLiteral("select substr(Handling, 1, 3), OPS from loalh")),
              QStringList{QStringLiteral("HIJ|  Night cur\tfew 2300-0500 LT")});
}

// Each case fails with its own message and leaves airports and loalh as they were.
TEST_F(LOAPageStoreTest, APageWithoutItsBriefingOrWithoutAnAirportCodeStoresNothing)
{
    const QSqlDatabase db = com->Connection();
    // The airports' codes and names followed by the stored briefings, compared before and after
    // each case.
    const auto stand = [&db] {
        return tarv::test::SqlRows(db, QStringLiteral("select AIRPLang, AIRPKurz, Name from airports")) +
               tarv::test::SqlRows(db, QStringLiteral("select AIRPLang from loalh"));
    };
    const QStringList vorher = stand();
    // The fixture is a real page cut off within its headline.
    QFile abgeschnitten(QStringLiteral(TARV_ONLINE_FIXTURES "/loaFRA_abgeschnitten.htm"));
    ASSERT_TRUE(abgeschnitten.open(QIODevice::ReadOnly));
    const QByteArray voll(FullPage);
    const struct {
        const char* was;
        QByteArray seite;
        const char* fehler;
    } faelle[] = {
        // Cut off inside its headline, 75 bytes: the "code" read was " &nb".
        {"cut off after the headline", abgeschnitten.readAll(),
         "Die Datei \"loaXXX.htm\" enthält kein Briefing; es wurde nichts eingelesen."},
        {"a whole headline alone", "<h2>Frankfurt Main&nbsp;&nbsp;&nbsp;EDDF/FRA EM-Field: 123</h2>",
         "Die Datei \"loaXXX.htm\" enthält kein Briefing; es wurde nichts eingelesen."},
        {"an ICAO code that is none", QByteArray(voll).replace("EDDF/FRA", "1DDF/FRA"),
         "Die Überschrift der Seite \"loaXXX.htm\" nennt \"1DDF\", keinen Flughafencode; es wurde nichts "
         "eingelesen."},
        {"an IATA code that is none", QByteArray(voll).replace("EDDF/FRA", "EDDF/F-A"),
         "Die Überschrift der Seite \"loaXXX.htm\" nennt \"F-A\", keinen Flughafencode; es wurde nichts "
         "eingelesen."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        THTMLLOAParser parser;
        // A fresh parser per case, so no error or count carries over.
        EXPECT_FALSE(parser.Parse(root.Write(QStringLiteral("loaXXX.htm"), f.seite)));
        EXPECT_EQ(parser.Fehler(), QString::fromUtf8(f.fehler));
        EXPECT_EQ(stand(), vorher);
    }
}

}  // namespace
