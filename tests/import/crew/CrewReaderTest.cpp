// The crew-list readers on their own: printed lists (BCRL and BCIL layouts of
// the converted PDF), the printout's text layouts, and the crew API's list.
// Each fills crews and writes nothing.

#include "APICrewlistEinlesen.h"
#include "BCRLPDFEinlesen.h"
#include "CrewText.h"
#include "DateTime.h"
#include "FlugGes.h"
#include "PdfXmlBuilder.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// The reference day handed to every reader. The printed days (05JAN24, 06JAN24) carry no century,
// yet the expected lines say 05.01.2024, five days before this date.
const TDateTime Heute = EncodeDate(2024, 1, 10);

// A crew as one line: flight, day, route, header texts, then each member as
// function/surname/first name/staff number/from/to.
std::string Zeile(const TImpCrew& c)
{
    // Builds one crew line in this order: flight number, the plan's UTC start day as dd.mm.yyyy,
    // Von-Nach, then KopfVon and KopfNach in brackets. An empty KopfVon therefore shows as "[|",
    // as in the BCRL expectation.
    QString s = c.FlugNr() + QLatin1Char(' ') +
                FormatDateTime(QStringLiteral("dd.mm.yyyy"), c.Plan()->UTCStartdatum()) + QLatin1Char(' ') + c.Von() +
                QLatin1Char('-') + c.Nach() + QStringLiteral(" [") + c.KopfVon + QLatin1Char('|') + c.KopfNach +
                QLatin1Char(']');
    // Members are written in CrewName order, their six fields joined by '/'. Empty fields leave
    // slashes side by side, so "CP/MUELLER/HANS/123456//" means no from or to flight.
    for (const auto& m : c.CrewName)
        s += QStringLiteral(" ") +
             QStringList{m->Fkt, m->Name, m->VorName, m->id, m->Von, m->Nach}.join(QLatin1Char('/'));
    return s.toStdString();
}

// One line per crew in r.Crews order, so comparing with a V checks the count, the order and every
// field at once.
std::vector<std::string> Zeilen(const TImportResult& r)
{
    std::vector<std::string> z;
    // Crews are reached by index through Count and At, and each is dereferenced to pass a
    // reference to Zeile.
    for (int i = 0; i < r.Crews.Count(); ++i)
        z.push_back(Zeile(*r.Crews.At(i)));
    return z;
}

using V = std::vector<std::string>;

// ---- printed lists ----

QByteArray BCRL(bool mitDatum = true)
{
    // The heading row (top 20) and the flight row (top 50) come first; member rows start at top
    // 120. The left positions put each text into a column.
    tarv::test::PdfXmlBuilder b;
    b.Page(1).Font(0, 8, QStringLiteral("Helvetica"));
    b.Text(20, 30, 40, 10, 0, QStringLiteral("BCRL CREW LIST"));
    b.Text(50, 150, 40, 10, 0, QStringLiteral("LH400"));
    // Without this text the list has no day; the next test expects no crew and the skip reason
    // "ohne Datum".
    if (mitDatum)
        b.Text(50, 240, 40, 10, 0, QStringLiteral("FR/05JAN24"));
    b.Text(50, 330, 40, 10, 0, QStringLiteral("FRA 1020"));
    b.Text(50, 460, 40, 10, 0, QStringLiteral("- JFK 1330"));
    // The aircraft follows the "A/C:" label as its own text. The expectation passes "744" through
    // GetStatMuster, not as written.
    b.Text(50, 620, 40, 10, 0, QStringLiteral("A/C:"));
    b.Text(50, 650, 40, 10, 0, QStringLiteral("744"));
    // Cockpit: a member in the left half, then one in the right half only.
    b.Text(120, 30, 20, 10, 0, QStringLiteral("CP"));
    b.Text(120, 100, 60, 10, 0, QStringLiteral("MUELLER,"));
    b.Text(120, 170, 60, 10, 0, QStringLiteral("HANS"));
    b.Text(120, 380, 15, 10, 0, QStringLiteral("123456"));
    // A member only in the right half at top 140. The Columns test shows the reader maps 460, 520
    // and 780 to function, name and staff number.
    b.Text(140, 460, 20, 10, 0, QStringLiteral("FO"));
    b.Text(140, 520, 60, 10, 0, QStringLiteral("SCHMIDT, ANNA"));
    b.Text(140, 780, 15, 10, 0, QStringLiteral("234567"));
    // A function with no name or number: the expected line has no member for it.
    b.Text(170, 30, 20, 10, 0, QStringLiteral("KG"));
    // Cabin: any function but P1 and P2 is a cabin attendant.
    b.Text(200, 30, 20, 10, 0, QStringLiteral("PU"));
    b.Text(200, 160, 60, 10, 0, QStringLiteral("WEBER, EVA"));
    b.Text(200, 400, 40, 10, 0, QStringLiteral("345678"));
    // "LH399-FRA" and "LH401 X" become LH399 and LH401 in the expected line, so only the flight
    // number of each is kept.
    b.Text(200, 670, 40, 10, 0, QStringLiteral("LH399-FRA"));
    b.Text(200, 730, 40, 10, 0, QStringLiteral("LH401 X"));
    b.Text(215, 30, 20, 10, 0, QStringLiteral("P2"));
    b.Text(215, 160, 60, 10, 0, QStringLiteral("KLEIN, OTTO"));
    b.Text(215, 400, 40, 10, 0, QStringLiteral("456789"));
    return b.Xml();
}

// One crew from the whole list, and it is marked with TagPruefen.
TEST(BCRLPDF, TablesOfCockpitAndCabin)
{
    TImportResult r;
    BCRLXmlLesen(BCRL(), Heute, r);
    ASSERT_EQ(r.Crews.Count(), 1);
    EXPECT_TRUE(r.Crews.At(0)->TagPruefen);
    // PU comes out as FB while P2 stays P2. The right-half FO follows the left-half CP, and KG
    // leaves no trace.
    EXPECT_EQ(Zeilen(r), V{"LH400 05.01.2024 FRA-JFK [|" + GetStatMuster(QStringLiteral("744")).toStdString() +
                           "] CP/MUELLER/HANS/123456// FO/SCHMIDT/ANNA/234567// "
                           "FB/WEBER/EVA/345678/LH399/LH401 P2/KLEIN/OTTO/456789//"});
}

TEST(BCRLPDF, AListWithoutDateOrNumberGivesNoCrew)
{
    TImportResult r;
    // BCRL(false) drops only the day text; everything else of the list is unchanged.
    BCRLXmlLesen(BCRL(false), Heute, r);
    EXPECT_EQ(r.Crews.Count(), 0);
    EXPECT_EQ(r.Uebersprungen, QStringList{QStringLiteral("ohne Datum")});

    // Texts of no known layout give nothing either.
    TImportResult leer;
    // A lone flight number with no BCRL heading is not recognised as any layout, so not even a
    // skip reason is recorded.
    BCRLXmlLesen(tarv::test::PdfXmlBuilder().Page(1).Text(50, 150, 40, 10, 0, QStringLiteral("LH400")).Xml(), Heute,
                 leer);
    EXPECT_EQ(leer.Crews.Count(), 0);
    EXPECT_TRUE(leer.Uebersprungen.isEmpty());
}

// One BCIL section whose header texts lie at fixed offsets from the heading's left at 63; its
// single member row lies 70 below the header.
void BCILAbschnitt(tarv::test::PdfXmlBuilder& b, int top, const char* flug, const char* tag, const char* dep,
                   const char* arr, const char* fkt, const char* name, const char* pknr)
{
    b.Text(top, 63, 20, 10, 0, QStringLiteral("BCIL"));
    b.Text(top, 63 + 60, 40, 10, 0, QString::fromLatin1(flug));
    b.Text(top, 63 + 140, 40, 10, 0, QString::fromLatin1(tag));
    b.Text(top, 63 + 340, 40, 10, 0, QString::fromLatin1(dep));
    b.Text(top, 63 + 430, 20, 10, 0, QString::fromLatin1(arr));
    b.Text(top, 63 + 700, 60, 10, 0, QStringLiteral("A/C: A320 D-AIZA"));
    b.Text(top + 70, 30, 20, 10, 0, QString::fromLatin1(fkt));
    b.Text(top + 70, 100, 80, 10, 0, QString::fromLatin1(name));
    b.Text(top + 70, 430, 40, 10, 0, QString::fromLatin1(pknr));
    // "LH98 -" is expected back as LH98, without the trailing dash.
    b.Text(top + 70, 540, 40, 10, 0, QStringLiteral("LH98 -"));
    b.Text(top + 70, 650, 40, 10, 0, QStringLiteral("LH99"));
}

// Two headings on one page give two crews, each with its own flight, day and route. "1330-JFK"
// gives the arrival JFK.
TEST(BCRLPDF, EachBCILSectionIsAFlightOfItsOwn)
{
    tarv::test::PdfXmlBuilder b;
    b.Page(1);
    BCILAbschnitt(b, 40, "LH400", "FR/05JAN24", "FRA 1020", "1330-JFK", "CP", "MUELLER, HANS", "123456");
    BCILAbschnitt(b, 300, "LH401", "SA/06JAN24", "JFK 1500", "0500-FRA", "PU", "WEBER, EVA", "345678");
    TImportResult r;
    BCRLXmlLesen(b.Xml(), Heute, r);
    // The aircraft text "A320 D-AIZA" gives only A320. Unlike the BCRL table, BCIL keeps the
    // function PU as written.
    EXPECT_EQ(Zeilen(r), (V{"LH400 05.01.2024 FRA-JFK [|A320] CP/MUELLER/HANS/123456/LH98/LH99",
                            "LH401 06.01.2024 JFK-FRA [|A320] PU/WEBER/EVA/345678/LH98/LH99"}));
}

TEST(BCRLPDF, Columns)
{
    using R = TBCRLPDFEinlesen;
    // Cockpit halves side by side: the right half is read as the left one.
    EXPECT_EQ(R::CockpitSpalte(120), R::fName);
    // Static mappings from a left position to a field, usable without any document.
    EXPECT_EQ(R::CockpitSpalte(520), R::fName);
    EXPECT_EQ(R::CockpitSpalte(460), R::fFkt);
    EXPECT_EQ(R::CockpitSpalte(780), R::fId);
    // Cabin bounds are exclusive: the ignored columns stay ignored.
    EXPECT_EQ(R::KabinenSpalte(79), R::fFkt);
    // 79 still maps to the function, but 120, 150 and 480 fall in gaps the reader ignores.
    EXPECT_EQ(R::KabinenSpalte(120), R::fNone);
    EXPECT_EQ(R::KabinenSpalte(150), R::fNone);
    EXPECT_EQ(R::KabinenSpalte(480), R::fNone);
    EXPECT_EQ(R::KabinenSpalte(700), R::fVon);
    // BCIL headers count from the heading's left.
    EXPECT_EQ(R::KopfSpalte(R::TDocument::BCIL, 63 + 60, 63), R::fFlugNr);
    EXPECT_EQ(R::KopfSpalte(R::TDocument::BCIL, 100 + 60, 100), R::fFlugNr);
    // The same offset 60 only means the flight number when measured from the heading's actual left
    // (100 here, not 63).
    EXPECT_EQ(R::KopfSpalte(R::TDocument::BCIL, 63 + 60, 100), R::fNone);
}

// ---- text layouts ----

TEST(CrewText, ColumnLayoutWithTabsAndInFixedColumns)
{
    // what labels the failure, text is fed to CrewTextLesen, and crews holds the expected lines.
    struct Case {
        const char* what;
        QString text;
        V crews;
    };
    // Fixed-column layout: the padded arguments below keep each field at the same character
    // position.
    const QString fest = QStringLiteral("%1  %2 %3   %4         %5");
    // In the tab case, spaces inside "LH 400" and around "MUELLER , HANS " are dropped. "LH399-05"
    // keeps only LH399, and the header route loses its spaces. Each new BCIL line starts a crew of
    // its own.
    const Case cases[] = {
        {"TAB-separated, two flights: each its own, positions anew",
         QStringLiteral("BCIL\tLH 400 - 1/05JAN24\tFRA 1020-1330 JFK\tA/C: 744\r\n"
                        "FKT\tNAME\tPKNR\tVON\tNACH\r\n"
                        "CP\tMUELLER , HANS \t123456\tLH399-05\tLH401-06\r\n"
                        "FO\tSCHMIDT,ANNA\t234567\t\t\r\n"
                        "BCIL\tLH 401 - 1/06JAN24\tJFK 1500-0500 FRA\tA/C: 744\r\n"
                        "FKT\r\n"
                        "PU\tWEBER, EVA\t345678\n"),
         {"LH400 05.01.2024 FRA-JFK [FRA1020-1330JFK|744] CP/MUELLER/HANS/123456/LH399/LH401 "
          "FO/SCHMIDT/ANNA/234567//",
          "LH401 06.01.2024 JFK-FRA [JFK1500-0500FRA|744] PU/WEBER/EVA/345678//"}},
        {"fixed columns",
         QStringLiteral("BCIL LH400 -1/05JAN24 FRA1020-1330JFK A/C:744\n"
                        "FKT\n") +
             fest.arg(QStringLiteral("CP   "), QStringLiteral("MUELLER, HANS            "), QStringLiteral("123456  "),
                      QStringLiteral("LH 399  "), QStringLiteral("LH401   ")) +
             QStringLiteral("\n"),
         {"LH400 05.01.2024 FRA-JFK [FRA1020-1330JFK|744] CP/MUELLER/HANS/123456/LH399/LH401"}},
        {"members before any header belong to no flight", QStringLiteral("FKT\nCP\tMUELLER, HANS\t123456\n"), {}},
    };
    // Each case gets a fresh result, so crews cannot carry over between cases.
    for (const Case& c : cases) {
        TImportResult r;
        CrewTextLesen(c.text, Heute, r);
        EXPECT_EQ(Zeilen(r), c.crews) << c.what;
    }
}

TEST(CrewText, TableLayout)
{
    // Tables are named by "t", rows start with "r", and "f" gives a field index and its value,
    // split by a space or a tab. The cabin function "3" comes out as FB.
    const QString text = QStringLiteral(
        "BCRL\n"
        "t FLIGHTDATA\n"
        "r 1\n"
        "f 1 LH400 X\n"
        "f 2 05JAN24\n"
        "f 3 FRA 1020/10:20\n"
        "f 4 JFK 1330/13:30\n"
        "f 5 A/C: 744\n"
        "t COCPIT\n"
        "r 1\n"
        "f 0 CP\n"
        "f 1 MUELLER, HANS\n"
        "f 2 123456\n"
        "r 2\n"
        "f 0 FO\n"
        "f 1 SCHMIDT, ANNA\n"
        "f 2 234567\n"
        "t CABIN\n"
        "r 1\n"
        "f\t0\t3\n"
        "f\t3\tWEBER, EVA\n"
        "f\t4\t345678\n"
        "f\t9\tLH399-05\n"
        "f\t10\tLH401-06\n");
    TImportResult r;
    CrewTextLesen(text, Heute, r);
    // The departure and arrival fields "FRA 1020/10:20" and "JFK 1330/13:30" form the header
    // "FRA1020-1330JFK", the same as in the BCIL texts.
    EXPECT_EQ(Zeilen(r), V{"LH400 05.01.2024 FRA-JFK [FRA1020-1330JFK|744] CP/MUELLER/HANS/123456// "
                           "FO/SCHMIDT/ANNA/234567// FB/WEBER/EVA/345678/LH399/LH401"});
}

TEST(CrewText, SimulatorText)
{
    TImportResult r;
    // The device and day come from the file name SIM240105_FFS1_B.htm: flight FFS1 on 05.01.2024
    // with an empty route. The third field of a member line is its Platz.
    SimCrewLesen(QStringLiteral("SIMCR\tSIM240105_FFS1_B.htm\n"
                                "x\tCP\tL\tMUELLER, HANS\t123456\n"
                                "\n"
                                "x\tFO\tR\tSCHMIDT, ANNA\t234567\n"),
                 Heute, r);
    ASSERT_EQ(r.Crews.Count(), 1);
    const TImpCrew& c = *r.Crews.At(0);
    EXPECT_TRUE(c.Simulator);
    // The empty line takes a position of its own.
    EXPECT_EQ(Zeile(c), "FFS1 05.01.2024 - [SIM|FFS1] CP/MUELLER/HANS/123456// ///// FO/SCHMIDT/ANNA/234567//");
    // Index 2 is the FO after the empty position at 1, and it keeps its Platz "R".
    EXPECT_EQ(c.CrewName.at(2)->Platz, QStringLiteral("R"));
}

TEST(CrewText, TextsInEveryEncodingAndLineEnd)
{
    // Latin-1 bytes with CRLF line ends, against UTF-8 with a byte-order mark and LF.
    const QByteArray latin1 =
        "BCIL\tLH 400 - 1/05JAN24\tFRA 1020-1330 JFK\tA/C: 744\r\nFKT\r\nCP\tM\xdcLLER, J\xd6RG\t1\r\n";
    const QByteArray utf8 =
        "\xef\xbb\xbf"
        "BCIL\tLH 400 - 1/05JAN24\tFRA 1020-1330 JFK\tA/C: 744\nFKT\nCP\tM\xc3\x9cLLER, J\xc3\x96RG\t1\n";
    // CrewTextDecode must give the same umlauts for both byte forms before the reader sees them.
    for (const QByteArray& bytes : {latin1, utf8}) {
        TImportResult r;
        CrewTextLesen(CrewTextDecode(bytes), Heute, r);
        ASSERT_EQ(r.Crews.Count(), 1);
        ASSERT_EQ(r.Crews.At(0)->CrewName.size(), 1u);
        EXPECT_EQ(r.Crews.At(0)->CrewName.at(0)->Name, QString::fromUtf8("MÜLLER"));
        EXPECT_EQ(r.Crews.At(0)->CrewName.at(0)->VorName, QString::fromUtf8("JÖRG"));
    }
}

// ---- crew API ----

TEST(APICrewlist, MembersWithoutStaffNumberAndOffDuty)
{
    // The FO with dutyCode "OD" is left out. Weber has no pkNumber, so a number is made from her
    // name and courseNumber.
    const QByteArray json = R"({"flightDesignator": "LH400", "flightDate": "2024-01-05", "departureAirport": "FRA",
        "arrivalAirport": "JFK", "crewMembers": [
          {"pkNumber": "123456", "lastName": "Mueller", "firstName": "Hans", "crewPosition": "CP",
           "exFlight": {"flightDesignator": "LH399"}, "toFlight": {"flightDesignator": "LH401"}},
          {"pkNumber": "999999", "lastName": "Off", "firstName": "Duty", "crewPosition": "FO", "dutyCode": "OD"},
          {"lastName": "Weber", "firstName": "Eva", "courseNumber": 12.7, "crewPosition": "PU"}]})";
    TImportResult r;
    APICrewlistTextLesen(json, r);
    // "WeEv0012" comes from two letters each of lastName and firstName plus courseNumber 12.7 as
    // 0012. The API list leaves both header texts empty.
    EXPECT_EQ(Zeilen(r), V{"LH400 05.01.2024 FRA-JFK [|] CP/Mueller/Hans/123456/LH399/LH401 PU/Weber/Eva/WeEv0012//"});

    APICrewList::TCrewMember m;
    m.lastName = QStringLiteral("K");
    m.courseNumber = 12345;
    // With a one-letter name and courseNumber 12345, the made-up number is "K12345": the whole
    // number, after the single letter.
    EXPECT_EQ(APICrewPkNr(m), QStringLiteral("K12345"));

    TImportResult ohneDatum;
    // A list without flightDate is refused by an exception, not by a skip reason.
    EXPECT_THROW(APICrewlistTextLesen(R"({"flightDesignator": "LH400"})", ohneDatum), EImportError);

    // A flight day outside the years a logbook holds: the crew is left out and counted.
    tarv::test::FixedNow jetzt(EncodeDateTime(2026, 12, 14, 12, 0));
    // With now fixed in December 2026, the accepted range named in the reason is 1950–2027. Both
    // 1012 and 2099 fall outside it and are counted, not thrown.
    for (const char* tag : {"1012-05-02", "2099-01-05"}) {
        TImportResult r;
        APICrewlistTextLesen(QByteArray(R"({"flightDesignator": "LH400", "flightDate": ")") + tag +
                                 R"(", "crewMembers": [{"pkNumber": "123456", "lastName": "Mueller"}]})",
                             r);
        EXPECT_EQ(r.Crews.Count(), 0) << tag;
        EXPECT_EQ(r.Uebersprungen, QStringList{QStringLiteral("mit einem Flugtag außerhalb 1950–2027")}) << tag;
    }

    // A saved list whose day is no time of the API is refused naming the file.
    tarv::test::TempRoot root;
    // A saved file whose flightDate is not an ISO 8601 time. The message names the file and the
    // field, and nothing is read.
    const QString datei =
        root.Write(QStringLiteral("crewlist_LH400.json"), R"({"flightDesignator": "LH400", "flightDate": "gestern"})");
    TImportResult gespeichert;
    try {
        APICrewlistEinlesen(datei, gespeichert);
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Datei \"crewlist_LH400.json\", Feld \"flightDate\": \"gestern\" ist "
                                              "keine Zeitangabe nach ISO 8601; es wurde nichts eingelesen."));
    }
}

}  // namespace
