// The roster printout reader on the converter's XML: header fields, column
// rules, the phase machine, and how rows become duties, crews and hotels.

#include "CommonMyDateUtils.h"
#include "FakeServices.h"
#include "ModelAktuell.h"
#include "ModelProfil.h"
#include "ModelTyp.h"
#include "NetLinePDF.h"
#include "PdfXmlBuilder.h"
#include "ProfileScope.h"
#include "TestEnvironment.h"
#include "roster/RosterDoc.h"

#include <gtest/gtest.h>
#include <QDomDocument>
#include <QFile>
#include <optional>

namespace netlinepdftest {

namespace {

using tarv::test::RosterCrew;
using tarv::test::RosterDoc;
using tarv::test::RosterDuty;

// Builds a date-only TDateTime at midnight, for running dates and for the expected values below.
TDateTime D(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

QDomDocument Parse(const QByteArray& xml)
{
    QDomDocument doc;
    // A malformed document fails the test here, but the (then empty) document is still returned,
    // so the reader runs on it anyway.
    EXPECT_TRUE(doc.setContent(xml));
    return doc;
}

// What a listed duty says, in one line.
QString Zeile(const TImpFlug& f)
{
    // Each duty becomes "dd.mm. FlugNr Von-Nach UTC-start-UTC-end T<Typ>". After that come " DH",
    // " ci=", " co=", " h=" and " i=" parts, each only when its field is set. So expected lines
    // name only what a row filled, e.g. "02.06. 4U710 FRA-TXL 05:00-06:10 T1 ci=04:10". The first
    // arg call fills %1 to %6 and each later call fills the next placeholder. The date uses
    // SchichtDatum, so a duty starting the evening before in UTC still shows its own day.
    return QStringLiteral("%1 %2 %3-%4 %5-%6 T%7%8%9%10%11%12")
        .arg(FormatDateTime(QStringLiteral("dd.mm."), f.SchichtDatum()), f.FlugNr(), f.Von(), f.Nach(),
             FormatDateTime(QStringLiteral("hh:nn"), f.Plan()->UTCStart()),
             FormatDateTime(QStringLiteral("hh:nn"), f.Plan()->UTCEnde()))
        .arg(f.Typ)
        .arg(f.DH ? QStringLiteral(" DH") : QString())
        .arg(f.sCheckin.isEmpty() ? QString() : QStringLiteral(" ci=") + f.sCheckin)
        .arg(f.sCheckout.isEmpty() ? QString() : QStringLiteral(" co=") + f.sCheckout)
        .arg(f.SHotel.isEmpty() ? QString() : QStringLiteral(" h=") + f.SHotel)
        .arg(f.SInfo.isEmpty() ? QString() : QStringLiteral(" i=") + f.SInfo.trimmed());
}

// The listed duties, one line each.
std::string Zeilen(const TNetLinePDF& r)
{
    // All duties are joined into one newline-separated string, so a failed EXPECT_EQ prints the
    // whole list instead of one line at a time.
    QStringList z;
    for (const auto& f : r.Fluglist)
        z << Zeile(*f);
    return z.join(QLatin1Char('\n')).toStdString();
}

std::string Erwartet(const QStringList& z)
{
    // Joined exactly like Zeilen, so an expected list compares equal only when every line and the
    // order match.
    return z.join(QLatin1Char('\n')).toStdString();
}

// The fixture pins the clock and installs an airline profile. Each test therefore sees the same
// "now" and a known profile before any reader is built.
class NetLinePDFTest : public ::testing::Test {
protected:
    // emplace destroys the current ProfileScope before the new one is built, so only one profile
    // scope is active at a time.
    void Profil(const char* firma) { profile.emplace(firma); }

    // Reads a document with the airline preset as the entry routine would.
    void Lies(TNetLinePDF& r, const QByteArray& xml, const char* company)
    {
        // The preset goes in before AnalyseDocument. HeaderOfEachAirline shows that an empty
        // preset still ends with a company taken from the header line.
        r.company = QString::fromLatin1(company);
        r.AnalyseDocument(Parse(xml));
    }

    // 15 May 2024 12:00 is returned as the current time, so any value derived from "now" is the
    // same on every run.
    tarv::test::FixedNow now{EncodeDateTime(2024, 5, 15, 12, 0)};
    // Starts as "GW". Tests that need the CLH profile replace it through Profil.
    std::optional<tarv::test::ProfileScope> profile{std::in_place, "GW"};
};

// ---- dates --------------------------------------------------------------------------

TEST_F(NetLinePDFTest, DayNumbersContinueTheRunningDate)
{
    TNetLinePDF r;
    // The running date starts at 29 June. Every day number that follows is read against it.
    r.Akt = D(2024, 6, 29);
    struct Schritt {
        const char* text;
        TDateTime ergebnis;
        TDateTime akt;
    };
    // Steps run in order and each depends on the running date the step before left behind. "01"
    // after 30 June goes to July. "date", read while the running date is 3 July, comes out as 1
    // August.
    const Schritt schritte[] = {
        {"30", D(2024, 6, 30), D(2024, 6, 30)},
        {"31", 0, D(2024, 6, 30)},  // June has 30 days: nothing, and the running date stays
        {"01", D(2024, 7, 1), D(2024, 7, 1)},
        {"02", D(2024, 7, 2), D(2024, 7, 2)},
        {"Tu 02", D(2024, 7, 2), D(2024, 7, 2)},  // the day behind a weekday
        {"We 3", D(2024, 7, 3), D(2024, 7, 3)},
        {"date", D(2024, 8, 1), D(2024, 8, 1)},  // no number counts as day 1
    };
    // Both the returned date and the updated running date are checked, because later steps depend
    // on the running date having moved or, for "31", having stayed put.
    for (const Schritt& s : schritte) {
        EXPECT_EQ(r.IntWandeldatum(QString::fromLatin1(s.text)), s.ergebnis) << s.text;
        EXPECT_EQ(r.Akt, s.akt) << s.text;
    }
    // Year rollover: day 01 read after 30 December gives 1 January of the next year.
    r.Akt = D(2024, 12, 30);
    EXPECT_EQ(r.IntWandeldatum(QStringLiteral("01")), D(2025, 1, 1));
}

// ---- row classes --------------------------------------------------------------------

TEST_F(NetLinePDFTest, FlugOKClassifiesRows)
{
    // One row as FlugOK sees it. klasse is the number FlugOK is expected to return for the row
    // under the given company.
    struct Fall {
        const char* name;
        const char* nr;
        int typ;
        const char* dep;
        const char* ab;
        const char* cio;
        const char* hotel;
        const char* stops;
        bool datiert;
        const char* company;
        int klasse;
    };
    // Rows of one kind share a result: 5 for C/I, S/U and PICK UP, and 6 for C/O. A hotel code
    // gives 2 even beside C/O. Undated rows and rows with stops give 0. OFF gives 1, except at LHI
    // where only OFF_M does. A DH flag only keeps its row when other content, such as a check-in
    // or a place, decides the result.
    const Fall faelle[] = {
        {"leg", "4U710", 1, "FRA", "05:00", "", "", "", true, "GWI", 1},
        {"no date", "4U710", 1, "FRA", "05:00", "", "", "", false, "GWI", 0},
        {"text only", "SIM", 9, "", "", "", "", "", true, "GWI", 8},
        {"text of a leg type", "TRAIN", 1, "", "", "", "", "", true, "GWI", 8},
        {"stops", "4U710", 1, "FRA", "05:00", "", "", "CGN", true, "GWI", 0},
        {"empty", "", -1, "", "", "", "", "", true, "GWI", 0},
        {"place only", "", -1, "LHR", "", "", "", "", true, "GWI", 7},
        {"CO_DLH", "CO_DLH", 9, "FRA", "05:00", "", "", "", true, "GWI", 0},
        {"OA", "OA", 9, "", "", "", "", "", true, "GWI", 3},
        {"--", "--", 9, "FRA", "05:00", "", "", "", true, "GWI", 3},
        {"OFF", "OFF", 6, "", "", "", "", "", true, "GWI", 1},
        {"OFF of a day the month lacks", "OFF", 6, "", "", "", "", "", false, "GWI", 0},
        {"OFF at LHI", "OFF", 6, "", "", "", "", "", true, "LHI", 3},
        {"OFF_M", "OFF_M", 6, "", "", "", "", "", true, "LHI", 1},
        {"cancelled", "X", 9, "FRA", "05:00", "", "", "", true, "GWI", 4},
        {"pick-up", "PICK UP", 9, "FRA", "05:00", "", "", "", true, "GWI", 5},
        {"check-in", "", -1, "", "05:00", "C/I", "", "", true, "GWI", 5},
        {"sign-up", "", -1, "", "05:00", "S/U", "", "", true, "GWI", 5},
        {"check-out", "", -1, "", "", "C/O", "", "", true, "GWI", 6},
        {"deadhead flag", "4U702", 1, "FRA", "05:00", "DH", "", "", true, "GWI", 1},
        {"deadhead flag without a duty", "", -1, "", "", "DH", "", "", true, "GWI", 0},
        {"deadhead flag without a duty at a place", "", -1, "LHR", "", "DH", "", "", true, "GWI", 7},
        {"check-in flagged deadhead without a duty", "", -1, "", "05:00", "C/I DH", "", "", true, "GWI", 5},
        {"hotel", "", -1, "", "", "", "H1", "", true, "GWI", 2},
        {"hotel wins over check-out", "", -1, "", "", "C/O", "H1", "", true, "GWI", 2},
    };
    for (const Fall& f : faelle) {
        // A fresh reader for each case, with the case's company, so no state carries over between
        // rows.
        TNetLinePDF r;
        r.company = QString::fromLatin1(f.company);
        TImpFlug z;
        z.SetFlugNr(QString::fromLatin1(f.nr));
        // The same text goes into the flight number and into SDuty, because FlugOK may look at
        // either.
        z.SDuty = QString::fromLatin1(f.nr);
        z.Typ = f.typ;
        z.sdep = QString::fromLatin1(f.dep);
        z.sab = QString::fromLatin1(f.ab);
        z.sCheckinout = QString::fromLatin1(f.cio);
        z.SHotel = QString::fromLatin1(f.hotel);
        z.sStops = QString::fromLatin1(f.stops);
        // Only dated rows get a UTC start date. An undated row is left without one, which FlugOK
        // rejects with 0.
        if (f.datiert)
            z.Plan()->SetUTCStartdatum(D(2024, 6, 2));
        EXPECT_EQ(r.FlugOK(z), f.klasse) << f.name;
    }
}

// ---- completing duty rows -----------------------------------------------------------

TEST_F(NetLinePDFTest, CompletedRowsGetTypeTimesAndAircraft)
{
    // One raw row and, when it is listed, the line Zeile gives for it and the aircraft model
    // derived from the row's aircraft code.
    struct Fall {
        const char* firma;
        RosterDuty zeile;
        const char* erwartet;  // Zeile() of the listed duty; empty: not listed
        const char* muster;
    };
    // Aircraft codes map to models: AB to A319, 320 to A320, and, under CLH, AR8 to RJ85 and E95
    // to E195. A leg from 23:00 to 00:30 keeps both times as printed. X and OA rows are never
    // listed.
    const Fall faelle[] = {
        {"GW",
         {.date = "02", .duty = "4U710", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"},
         "02.06. 4U710 FRA-TXL 05:00-06:10 T1",
         "A319"},
        {"GW",
         {.date = "02", .duty = "4U710", .dep = "FRA", .ab = "23:00", .an = "00:30", .arr = "TXL", .ac = "320"},
         "02.06. 4U710 FRA-TXL 23:00-00:30 T1",
         "A320"},
        {"CLH",
         {.date = "02", .duty = "LH123", .dep = "MUC", .ab = "05:00", .an = "06:10", .arr = "FRA", .ac = "AR8"},
         "02.06. LH123 MUC-FRA 05:00-06:10 T1",
         "RJ85"},
        {"CLH",
         {.date = "02", .duty = "LH125", .dep = "MUC", .ab = "05:00", .an = "06:10", .arr = "FRA", .ac = "E95"},
         "02.06. LH125 MUC-FRA 05:00-06:10 T1",
         "E195"},
        // No aircraft on a leg: a deadhead.
        {"GW",
         {.date = "02", .duty = "4U702", .dep = "FRA", .ab = "10:00", .an = "11:00", .arr = "MUC"},
         "02.06. 4U702 FRA-MUC 10:00-11:00 T1 DH",
         ""},
        {"GW",
         {.date = "02", .duty = "DH/4U702", .dep = "FRA", .ab = "10:00", .an = "11:00", .arr = "MUC", .ac = "320"},
         "02.06. 4U702 FRA-MUC 10:00-11:00 T1 DH",
         "A320"},
        {"GW",
         {.date = "02", .duty = "TAXI", .dep = "FRA", .ab = "10:00", .an = "11:00", .arr = "FRA"},
         "02.06. TAXI FRA-FRA 10:00-11:00 T1 DH",
         ""},
        // Same place: the code decides; a whole-day code with real times is another duty.
        {"GW",
         {.date = "02", .duty = "SBY", .dep = "FRA", .ab = "05:00", .an = "17:00", .arr = "FRA"},
         "02.06. SBY FRA-FRA 05:00-17:00 T13",
         ""},
        {"GW",
         {.date = "02", .duty = "OFF", .dep = "FRA", .ab = "08:00", .an = "16:00", .arr = "FRA"},
         "02.06. OFF FRA-FRA 08:00-16:00 T9",
         ""},
        // Only a departure and an aircraft: simulator.
        {"GW",
         {.date = "02", .duty = "SIM1", .dep = "FRA", .ab = "08:00", .an = "12:00", .arr = "", .ac = "320"},
         "02.06. SIM1 FRA-FRA 08:00-12:00 T3",
         "A320"},
        // A whole day: leg 0, the local day.
        {"GW", {.date = "02", .duty = "OFF"}, "02.06. OFF - 22:00-21:59 T6", ""},
        {"GW", {.date = "02", .duty = "X", .dep = "FRA", .ab = "05:00", .an = "06:00", .arr = "MUC"}, "", ""},
        {"GW", {.date = "02", .duty = "OA"}, "", ""},
    };
    for (const Fall& f : faelle) {
        // Each case switches the profile first, because company and InputSource below are chosen
        // from IsCLH().
        Profil(f.firma);
        TNetLinePDF r;
        // The "GW" profile reads as company GWI, and any CLH profile as CLH with the CLH source.
        r.company = IsCLH() ? QStringLiteral("CLH") : QStringLiteral("GWI");
        r.InputSource = IsCLH() ? TInputSource::CLHPDF : TInputSource::DEPDF;
        // With the running date at 1 June, the row's day "02" resolves to 2 June.
        r.Akt = D(2024, 6, 1);
        auto z = std::make_unique<TImpFlug>();
        z->SDate = QString::fromLatin1(f.zeile.date);
        z->SDuty = QString::fromLatin1(f.zeile.duty);
        z->sdep = QString::fromLatin1(f.zeile.dep);
        z->sab = QString::fromLatin1(f.zeile.ab);
        z->san = QString::fromLatin1(f.zeile.an);
        z->sarr = QString::fromLatin1(f.zeile.arr);
        z->sAC = QString::fromLatin1(f.zeile.ac);
        // The row is handed over as a unique_ptr. The return value says whether it ended up in
        // Fluglist.
        const bool gelistet = r.AnalyseAndAddflug(z);
        EXPECT_EQ(gelistet, *f.erwartet != 0) << f.zeile.duty;
        if (!gelistet)
            continue;
        ASSERT_EQ(r.Fluglist.size(), 1u);
        const TImpFlug& l = *r.Fluglist[0];
        EXPECT_EQ(Zeile(l), QString::fromUtf8(f.erwartet)) << f.zeile.duty;
        EXPECT_EQ(l.Muster, QString::fromLatin1(f.muster)) << f.zeile.duty;
        // Whole-day types are stored with leg 0, whatever the row held.
        if (IsGanztagTyp(l.Typ)) {
            EXPECT_EQ(l.Leg(), 0);
        }
    }
}

// ---- crew names ---------------------------------------------------------------------

TEST_F(NetLinePDFTest, CrewNamesInBothFormsAndTheCLHForm)
{
    // A raw crew line and the expected members, each written as function|surname|first name|id.
    struct Fall {
        const char* company;
        const char* namen;
        QStringList erwartet;  // Fkt|Name|VorName|id
    };
    // The id is the first six letters of the surname plus the first two of the first name.
    // MUELLER/HANS gives MUELLEHA, and MEIER, with only five letters, gives MEIERAN. CLH ids use
    // the six surname letters only. "KOCH- LEHMANN" is joined to KOCHLEHMANN. In the list form a
    // first name may hold several words ("HANS PETER"). "continued on next page" adds no member.
    const Fall faelle[] = {
        {"GWI",
         " cockpit: CP MUELLER, HANS, FO SCHMIDT, EVA cabin: PU MEIER, ANNA, FA KOCH- LEHMANN, LENA",
         {"CP|MUELLER|HANS|MUELLEHA", "FO|SCHMIDT|EVA|SCHMIDEV", "PU|MEIER|ANNA|MEIERAN",
          "FA|KOCHLEHMANN|LENA|KOCHLELE"}},
        {"GWI",
         " crew on event: MUELLER, HANS PETER SCHMIDT, EVA",
         {"|MUELLER|HANS PETER|MUELLEHA", "|SCHMIDT|EVA|SCHMIDEV"}},
        {"GWI",
         " cockpit: MUELLER, HANS SCHMIDT, EVA continued on next page",
         {"|MUELLER|HANS|MUELLEHA", "|SCHMIDT|EVA|SCHMIDEV"}},
        {"CLH",
         " cockpit: MUELLER, SCHMIDT cabin: MEIER- KOCH",
         {"|MUELLER||MUELLE", "|SCHMIDT||SCHMID", "|MEIERKOCH||MEIERK"}},
    };
    for (const Fall& f : faelle) {
        TImpCrew c;
        c.snames = QString::fromLatin1(f.namen);
        // The CLH form has surnames only, so it has its own splitter.
        if (QLatin1String(f.company) == QLatin1String("CLH"))
            TNetLinePDF::SplitCrewNamesCLH(c);
        else
            TNetLinePDF::SplitCrewNames(c);
        QStringList namen;
        for (const auto& m : c.CrewName) {
            namen << m->Fkt + QLatin1Char('|') + m->Name + QLatin1Char('|') + m->VorName + QLatin1Char('|') + m->id;
            // Every member's id was built from the name, so each must carry the IdAusNamen mark.
            EXPECT_TRUE(m->IdAusNamen);
        }
        EXPECT_EQ(Erwartet(namen), Erwartet(f.erwartet)) << f.namen;
    }
    // Plain "SURNAME, FIRST" is the list form. A leading function code is not, unless "crew on
    // event:" appears in the text.
    EXPECT_TRUE(TNetLinePDF::IsCrewListForm(QStringLiteral("MUELLER, HANS")));
    EXPECT_FALSE(TNetLinePDF::IsCrewListForm(QStringLiteral("CP MUELLER, HANS")));
    EXPECT_TRUE(TNetLinePDF::IsCrewListForm(QStringLiteral("CP MUELLER crew on event:")));
}

// ---- column tables ------------------------------------------------------------------

TEST_F(NetLinePDFTest, ColumnTablesAtTheirBoundaries)
{
    using F = TNetLinePDF::TFeld;
    // Others: offset from a section at 100; CIB: absolute places.
    const std::pair<int, F> andere[] = {
        {109, F::fDate}, {110, F::fHotel}, {141, F::fHotel}, {142, F::fCheckinout}, {149, F::fCheckinout},
        {150, F::fDuty}, {234, F::fDuty},  {235, F::fReq},   {245, F::fDep},        {259, F::fDep},
        {260, F::fAb},   {290, F::fAn},    {329, F::fAn},    {330, F::fArr},        {370, F::fAC},
        {399, F::fAC},   {400, F::fNone},
    };
    // Each pair of neighbouring entries pins one boundary relative to the section start at 100.
    // For example, 141 is still hotel and 142 is already check-in/out. From 400 on nothing
    // matches.
    for (const auto& [left, feld] : andere)
        EXPECT_EQ(TNetLinePDF::FlugSpalte(QStringLiteral("GWI"), left, 100), feld) << left;
    // Unlike the others, CIB has a rank column (592 to 639) and no check-in/out column among the
    // places tested.
    const std::pair<int, F> cib[] = {
        {92, F::fDate}, {93, F::fHotel}, {199, F::fHotel}, {200, F::fDuty}, {330, F::fReq},
        {370, F::fDep}, {390, F::fAb},   {430, F::fAn},    {500, F::fArr},  {540, F::fAC},
        {591, F::fAC},  {592, F::fRank}, {639, F::fRank},  {640, F::fNone},
    };
    for (const auto& [left, feld] : cib)
        EXPECT_EQ(TNetLinePDF::FlugSpalte(QStringLiteral("CIB"), left, 500), feld) << left;

    // Crew columns come back as plain numbers. CLH here stands for the layout of every airline
    // other than CIB, measured from the section start at 100.
    const std::pair<int, int> crewAndere[] = {{109, 9}, {110, 1},  {119, 1},  {120, 15}, {134, 15}, {135, 3}, {199, 3},
                                              {200, 5}, {300, 10}, {340, 11}, {400, 6},  {469, 6},  {470, 9}};
    for (const auto& [left, spalte] : crewAndere)
        EXPECT_EQ(TNetLinePDF::CrewSpalte(QStringLiteral("CLH"), left, 100), spalte) << left;
    // The CIB crew table orders its columns differently. For example, 109 already gives 1 where
    // CLH gives 9.
    const std::pair<int, int> crewCib[] = {{109, 1},  {110, 9}, {120, 3}, {220, 5}, {320, 10},
                                           {380, 11}, {430, 6}, {490, 7}, {519, 7}, {520, 15}};
    for (const auto& [left, spalte] : crewCib)
        EXPECT_EQ(TNetLinePDF::CrewSpalte(QStringLiteral("CIB"), left, 100), spalte) << left;

    // GWI and CIB agree up to 115 and then part. GWI switches to 17 at 200 and to 9 at 360, while
    // CIB switches to 9 at 400 and to 17 at 650.
    const std::tuple<const char*, int, int> hotel[] = {
        {"GWI", 114, 16}, {"GWI", 115, 15}, {"GWI", 199, 15}, {"GWI", 200, 17}, {"GWI", 359, 17}, {"GWI", 360, 9},
        {"CIB", 114, 16}, {"CIB", 115, 15}, {"CIB", 399, 15}, {"CIB", 400, 9},  {"CIB", 649, 9},  {"CIB", 650, 17},
    };
    for (const auto& [company, left, spalte] : hotel)
        EXPECT_EQ(TNetLinePDF::HotelSpalte(QString::fromLatin1(company), left, 100), spalte) << company << left;
}

// ---- header -------------------------------------------------------------------------

TEST_F(NetLinePDFTest, HeaderOfEachAirline)
{
    // One header as printed. erwartet lists the six values the reader should take from it.
    struct Fall {
        const char* preset;
        const char* kopf;
        const char* titel;
        const char* cibName;
        const char* erwartet;  // name|first name|staff number|home base|company|function
        TInputSource quelle;
    };
    // The first header line carries base, company, aircraft type, a number and CREW-function. With
    // an empty preset the company comes from that line. When the title has no staff number, the
    // header's number (4711) is used. A number placed before the name, as for CFG, and a leading
    // "Dr." are both handled.
    const Fall faelle[] = {
        {"GWI", "HAMGWI/A320/4711/CREW-CP X", "Individual duty plan for MUELLER, HANS (123456)", "",
         "MUELLER|HANS|123456|HAM|GWI|CP", TInputSource::DEPDF},
        {"", "MUCCLH/CRJ/4711/CREW-FO X", "Individual duty plan for MUELLER, HANS", "", "MUELLER|HANS|4711|MUC|CLH|FO",
         TInputSource::CLHPDF},
        {"CFG", "FRACFG/A320/4711/CREW-PU X", "Individual duty plan for 123456 MUELLER, HANS", "",
         "MUELLER|HANS|123456|FRA|CFG|PU", TInputSource::DEPDF},
        {"", "FRALHI/A320/4711/CREW-FA X", "Individual duty plan for Dr. MUELLER, HANS (123456)", "",
         "MUELLER|HANS|123456|FRA|LHI|FA", TInputSource::DEPDF},
        // CIB: the title gives nothing, the line below the period gives the name.
        {"CIB", "FRACIB/A320/4711/CREW-CP X", "Individual duty plan for MUELLER, HANS (123456)", "654321 MUELLER, HANS",
         "MUELLER|HANS|654321|FRA|CIB|CP", TInputSource::DEPDF},
    };
    for (const Fall& f : faelle) {
        RosterDoc doc;
        // The period "01JUN24 - 30JUN24" is checked below as Start 1 June and End 30 June for
        // every airline.
        doc.Header(QString::fromLatin1(f.kopf), QString::fromLatin1(f.titel), QStringLiteral("01JUN24 - 30JUN24"));
        // Empty for everyone but CIB. Only CIB takes the name and number from this line.
        doc.CibName(QString::fromLatin1(f.cibName));
        TNetLinePDF r;
        Lies(r, doc.Xml(), f.preset);
        EXPECT_EQ(QStringList({r.iName, r.iVorname, r.PkNr, r.Homebase, r.company, r.Fkt}).join(QLatin1Char('|')),
                  QString::fromLatin1(f.erwartet))
            << f.kopf;
        EXPECT_EQ(r.InputSource, f.quelle) << f.kopf;
        EXPECT_EQ(r.Start, D(2024, 6, 1));
        EXPECT_EQ(r.Ende, D(2024, 6, 30));
    }
}

TEST_F(NetLinePDFTest, PeriodFromSeparateTexts)
{
    RosterDoc doc;
    // The period is spread over separate texts on one line (top 90). The reader joins them left to
    // right.
    doc.Text(90, 30, QStringLiteral("Period:"))
        .Text(90, 90, QStringLiteral("01JUN24"))
        .Text(90, 140, QStringLiteral("-"))
        .Text(90, 160, QStringLiteral("30JUN24"))
        .Text(90, 300, QStringLiteral("12DEC24"));  // right of the period: not read
    TNetLinePDF r;
    Lies(r, doc.Xml(), "GWI");
    EXPECT_EQ(r.Start, D(2024, 6, 1));
    EXPECT_EQ(r.Ende, D(2024, 6, 30));
}

// The converter may write the period's line after the duty rows (a period
// printed in a footer or another text flow): the rows are dated from it all the
// same, never from a running date of 0.
TEST_F(NetLinePDFTest, RowsAreDatedFromAPeriodThatComesAfterThem)
{
    // A converter file from the fixtures directory in which the period's line comes after the duty
    // rows.
    QFile f(QStringLiteral(TARV_IMPORT_FIXTURES "/roster_period_after_rows.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TNetLinePDF r;
    Lies(r, f.readAll(), "GWI");
    EXPECT_EQ(r.Start, D(2024, 6, 1));
    EXPECT_EQ(r.Ende, D(2024, 6, 30));
    // Nine duties are read, and every one falls inside the period, which shows none was dated from
    // an unset running date.
    ASSERT_EQ(r.Fluglist.size(), 9u);
    for (const auto& e : r.Fluglist)
        EXPECT_TRUE(e->SchichtDatum() >= D(2024, 6, 1) && e->SchichtDatum() <= D(2024, 6, 30))
            << Zeile(*e).toStdString();
    // Only the date and flight number of the second duty are compared.
    EXPECT_EQ(Zeile(*r.Fluglist[1]).left(13), QStringLiteral("06.06. 4U800 "));

    // Page by page: the rows of a page after the period's page are dated from it too,
    // and a later page with a period of its own dates its rows from that.
    RosterDoc zwei;
    // The first page has only a table with day 03 and no header. The July period appears on the
    // next page, yet both rows come out in July.
    zwei.DutyTable(120, 30, {{.date = "03", .duty = "OFF"}});
    zwei.NewPage();
    zwei.Header(QStringLiteral("FRAGWI/A320/4711/CREW-CP X"), QStringLiteral("Individual duty plan for A, B (1)"),
                QStringLiteral("01JUL24 - 31JUL24"));
    zwei.DutyTable(120, 30, {{.date = "04", .duty = "OFF"}});
    TNetLinePDF z;
    Lies(z, zwei.Xml(), "GWI");
    EXPECT_EQ(Zeilen(z), Erwartet({"03.07. OFF - 22:00-21:59 T6", "04.07. OFF - 22:00-21:59 T6"}));
}

// ---- tables -------------------------------------------------------------------------

TEST_F(NetLinePDFTest, CheckInOutAndHotelRowsAttachToTheirDuty)
{
    RosterDoc doc;
    doc.Header(QStringLiteral("FRAGWI/A320/4711/CREW-CP X"), QStringLiteral("Individual duty plan for A, B (1)"),
               QStringLiteral("01JUN24 - 30JUN24"));
    // Rows without a date keep the date of the row before. The C/I time attaches to the first leg
    // after it, the C/O time to the leg before it, and PICK UP 08:30 becomes the check-in of
    // 4U900. H1 and EWR land on 4U900, the first as hotel and the second as info.
    doc.DutyTable(
        120, 30,
        {
            {.date = "02", .ab = "04:10", .cio = "C/I"},
            {.duty = "4U710", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"},
            {.duty = "4U711", .dep = "TXL", .ab = "07:00", .an = "08:10", .arr = "FRA", .ac = "AB"},
            {.an = "08:40", .cio = "C/O"},
            {.date = "05", .duty = "PICK UP", .dep = "FRA", .ab = "08:30"},
            {.duty = "4U900", .dep = "FRA", .ab = "09:30", .an = "17:45", .arr = "JFK", .ac = "330"},
            {.hotel = "H1"},
            {.dep = "EWR"},  // a further place of the duty
            {.date = "07", .duty = "4U901", .dep = "JFK", .ab = "19:00", .an = "06:30", .arr = "FRA", .ac = "330"},
            {.date = "09", .duty = "INFO"},  // text only: handed on to the next duty
            {.duty = "SIM1", .dep = "FRA", .ab = "08:00", .an = "12:00", .ac = "320"},
        });
    TNetLinePDF r;
    Lies(r, doc.Xml(), "GWI");
    EXPECT_EQ(Zeilen(r), Erwartet({
                             "02.06. 4U710 FRA-TXL 05:00-06:10 T1 ci=04:10",
                             "02.06. 4U711 TXL-FRA 07:00-08:10 T1 co=08:40",
                             "05.06. 4U900 FRA-JFK 09:30-17:45 T1 ci=08:30 h=H1 i=EWR",
                             "07.06. 4U901 JFK-FRA 19:00-06:30 T1",
                             "09.06. SIM1 FRA-FRA 08:00-12:00 T3 i=INFO",
                         }));
    // 4U901 lands at 06:30 after departing at 19:00, so its end moves to the next day, 8 June.
    EXPECT_EQ(r.Fluglist[3]->Plan()->UTCEnde(), EncodeDateTime(2024, 6, 8, 6, 30));
}

TEST_F(NetLinePDFTest, ADeadheadFlagWithoutADutyMakesNoDuty)
{
    // Rows that carry the flag in the check-in column but no duty code: none of
    // them is a duty of its own, and none changes the duty before it.
    Profil("CLH");
    RosterDoc doc;
    doc.Header(QStringLiteral("MUCCLH/CRJ/4711/CREW-FO X"), QStringLiteral("Individual duty plan for MUELLER, HANS"),
               QStringLiteral("01JUN24 - 30JUN24"));
    // The DH rows carry only an arrival time or a date. Day 04, which holds nothing but the flag,
    // does not appear in the result at all.
    doc.DutyTable(
        120, 30,
        {
            {.date = "02", .duty = "LH1940", .dep = "MUC", .ab = "05:00", .an = "06:10", .arr = "FRA", .ac = "AR8"},
            {.an = "08:40", .cio = "DH"},
            {.duty = "LH1941", .dep = "FRA", .ab = "09:00", .an = "10:10", .arr = "MUC", .ac = "AR8"},
            {.an = "10:40", .cio = "CDH//O"},
            {.date = "04", .cio = "DH"},
            {.date = "05", .duty = "OFF"},
        });
    TNetLinePDF r;
    Lies(r, doc.Xml(), "CLH");
    EXPECT_EQ(Zeilen(r), Erwartet({
                             "02.06. LH1940 MUC-FRA 05:00-06:10 T1",
                             "02.06. LH1941 FRA-MUC 09:00-10:10 T1",
                             "05.06. OFF - 22:00-21:59 T6",
                         }));
}

TEST_F(NetLinePDFTest, DaysRunIntoTheNextMonthAndAnImpossibleDayIsSkipped)
{
    // The period runs into July, so rows after 30 June continue in the next month.
    RosterDoc doc;
    doc.Header(QStringLiteral("FRAGWI/A320/4711/CREW-CP X"), QStringLiteral("Individual duty plan for A, B (1)"),
               QStringLiteral("01JUN24 - 03JUL24"));
    // Day 31 does not exist in June and is dropped. The running date stays at 30 June, so "01"
    // becomes 1 July and the undated 4U711 row inherits 2 July.
    doc.DutyTable(
        120, 30,
        {{.date = "29", .duty = "OFF"},
         {.date = "30", .duty = "OFF"},
         {.date = "31", .duty = "OFF"},
         {.date = "01", .duty = "SBY", .dep = "FRA", .ab = "05:00", .an = "17:00", .arr = "FRA"},
         {.date = "02", .duty = "4U710", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"},
         {.duty = "4U711", .dep = "TXL", .ab = "07:00", .an = "08:10", .arr = "FRA", .ac = "AB"}});
    TNetLinePDF r;
    Lies(r, doc.Xml(), "GWI");
    EXPECT_EQ(Zeilen(r), Erwartet({
                             "29.06. OFF - 22:00-21:59 T6",
                             "30.06. OFF - 22:00-21:59 T6",
                             "01.07. SBY FRA-FRA 05:00-17:00 T13",
                             "02.07. 4U710 FRA-TXL 05:00-06:10 T1",
                             "02.07. 4U711 TXL-FRA 07:00-08:10 T1",
                         }));
}

TEST_F(NetLinePDFTest, TablesSideBySideAndTheEndOfTheDutyTable)
{
    RosterDoc doc;
    doc.Header(QStringLiteral("FRAGWI/A320/4711/CREW-CP X"), QStringLiteral("Individual duty plan for A, B (1)"),
               QStringLiteral("01JUN24 - 30JUN24"));
    // Two tables on the same band, one at left 30 and one at left 450. Rows of the left table come
    // out first, then those of the right.
    doc.DutyTable(
        120, 30,
        {{.date = "01", .duty = "OFF"},
         {.date = "02", .duty = "4U710", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"}});
    doc.DutyTable(
        120, 450,
        {{.date = "16", .duty = "OFF"},
         {.date = "17", .duty = "4U712", .dep = "FRA", .ab = "09:00", .an = "10:00", .arr = "HAM", .ac = "AB"}});
    // 95 units below the last row: the duty table has ended; these texts are no duties.
    doc.Text(240, 30, QStringLiteral("18")).Text(240, 84, QStringLiteral("LATE"));
    TNetLinePDF r;
    Lies(r, doc.Xml(), "GWI");
    EXPECT_EQ(Zeilen(r), Erwartet({
                             "01.06. OFF - 22:00-21:59 T6",
                             "02.06. 4U710 FRA-TXL 05:00-06:10 T1",
                             "16.06. OFF - 22:00-21:59 T6",
                             "17.06. 4U712 FRA-HAM 09:00-10:00 T1",
                         }));
    // Only the entries of SpaltenList with a nonzero Top count as duty tables here.
    std::vector<const TSpalte*> tabellen;
    for (const TSpalte* s : r.SpaltenList())
        if (s->Top != 0)
            tabellen.push_back(s);
    ASSERT_EQ(tabellen.size(), 2u);
    EXPECT_EQ(tabellen[0]->left, 30);
    // The left table ends at 440, short of the right table's left edge at 450.
    EXPECT_EQ(tabellen[0]->right, 440);
    EXPECT_EQ(tabellen[1]->left, 450);
}

TEST_F(NetLinePDFTest, CrewTablesOnLaterPagesAndHotels)
{
    RosterDoc doc;
    doc.Header(QStringLiteral("FRAGWI/A320/4711/CREW-CP X"), QStringLiteral("Individual duty plan for A, B (1)"),
               QStringLiteral("01JUN24 - 30JUN24"));
    doc.DutyTable(
        120, 30,
        {{.date = "02", .duty = "4U710", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"},
         {.duty = "4U711", .dep = "TXL", .ab = "07:00", .an = "08:10", .arr = "FRA", .ac = "AB"}});
    // The crew table repeats date, flight, places and times of a duty, followed by the crew line.
    doc.CrewTable(300, 30,
                  {{"02", "4U710", "FRA", "05:00", "06:10", "TXL", {"cockpit: CP MUELLER, HANS, FO SCHMIDT, EVA"}}});
    // The next page opens its table with a "date" heading: with crews listed it is a crew table.
    doc.NewPage();
    doc.Text(120, 30, QStringLiteral("date")).Text(120, 69, QStringLiteral("duty"));
    // The second page's row, and on the next lines its crew names, which are split over two texts
    // and read as one list.
    doc.Text(132, 42, QStringLiteral("05"))
        .Text(132, 69, QStringLiteral("4U900"))
        .Text(132, 141, QStringLiteral("FRA"))
        .Text(132, 234, QStringLiteral("09:30"))
        .Text(132, 279, QStringLiteral("17:45"))
        .Text(132, 339, QStringLiteral("JFK"));
    doc.Text(144, 54, QStringLiteral("cockpit: CP KOCH, LENA,"));
    doc.Text(156, 54, QStringLiteral("FO MEIER, ANNA"));
    // Each hotel is code, name and phone. "Sheraton- Hotel" is joined like a hyphenated surname,
    // and Findhotel returns name and phone separated by a space.
    doc.Hotels(200, 30, {{"H1", "Hilton Midtown", "+1 212 586"}, {"H2", "Sheraton- Hotel", "+1 212 000"}});
    TNetLinePDF r;
    Lies(r, doc.Xml(), "GWI");
    // Crew tables add crews, never duties: still the two legs of the first page.
    EXPECT_EQ(r.Fluglist.size(), 2u);
    ASSERT_EQ(r.Crewlist.Count(), 2);
    QStringList crews;
    for (int i = 0; i < r.Crewlist.Count(); ++i) {
        const TImpCrew* c = r.Crewlist.At(i);
        QString s = FormatDateTime(QStringLiteral("dd.mm. hh:nn "), c->Plan()->UTCStart()) + c->FlugNr() +
                    QLatin1Char(' ') + c->Von() + QLatin1Char('-') + c->Nach();
        for (const auto& m : c->CrewName)
            s += QLatin1Char(' ') + m->Fkt + QLatin1Char(':') + m->Name;
        crews << s;
    }
    EXPECT_EQ(Erwartet(crews), Erwartet({"02.06. 05:00 4U710 FRA-TXL CP:MUELLER FO:SCHMIDT",
                                         "05.06. 09:30 4U900 FRA-JFK CP:KOCH FO:MEIER"}));
    // The crew printed once for the rotation reaches its second leg.
    EXPECT_EQ(r.Crewlist.GetCrews(r.Fluglist[1].get()), r.Crewlist.At(0));
    ASSERT_EQ(r.HotelList.Count(), 2);
    EXPECT_EQ(r.HotelList.Findhotel(QStringLiteral("H1")), QStringLiteral("Hilton Midtown +1 212 586"));
    EXPECT_EQ(r.HotelList.Findhotel(QStringLiteral("H2")), QStringLiteral("SheratonHotel +1 212 000"));
}

TEST_F(NetLinePDFTest, ACrewTableBelowTheDutiesKeepsItsOwnMonth)
{
    // The last duty (day 20) is still open when the crew table begins; the
    // crew of day 2 below it belongs to June, not to July.
    RosterDoc doc;
    doc.Header(QStringLiteral("FRAGWI/A320/4711/CREW-CP X"), QStringLiteral("Individual duty plan for A, B (1)"),
               QStringLiteral("01JUN24 - 30JUN24"));
    doc.DutyTable(
        120, 30,
        {{.date = "02", .duty = "4U710", .dep = "FRA", .ab = "05:00", .an = "06:10", .arr = "TXL", .ac = "AB"},
         {.date = "20", .duty = "OFF"}});
    // The crew table starts 30 units below the last duty row.
    doc.CrewTable(doc.Bottom() + 30, 30,
                  {{"02", "4U710", "FRA", "05:00", "06:10", "TXL", {"cockpit: CP MUELLER, HANS, FO SCHMIDT, EVA"}}});
    TNetLinePDF r;
    Lies(r, doc.Xml(), "GWI");
    EXPECT_EQ(Zeilen(r), Erwartet({"02.06. 4U710 FRA-TXL 05:00-06:10 T1", "20.06. OFF - 22:00-21:59 T6"}));
    ASSERT_EQ(r.Crewlist.Count(), 1);
    // 5:00 on 2 June shows the crew table did not read day 02 against the running date left by day
    // 20, which would have moved it into July.
    EXPECT_EQ(r.Crewlist.At(0)->Plan()->UTCStart(), EncodeDateTime(2024, 6, 2, 5, 0));
    EXPECT_EQ(r.Crewlist.GetCrews(r.Fluglist[0].get()), r.Crewlist.At(0));
}

TEST_F(NetLinePDFTest, AnH1AtTheLeftEdgeStartsTheHotelsOnlyForCIB)
{
    for (const char* company : {"CIB", "GWI"}) {
        // RosterDoc gets true only for CIB, so each layout is built its own way.
        RosterDoc doc(QLatin1String(company) == QLatin1String("CIB"));
        doc.Header(QStringLiteral("FRA") + QString::fromLatin1(company) + QStringLiteral("/A320/4711/CREW-CP X"),
                   QStringLiteral("Individual duty plan for A, B (1)"), QStringLiteral("01JUN24 - 30JUN24"));
        doc.DutyTable(150, 60, {{.date = "02", .duty = "OFF"}});
        // H1 stands at left 50, to the left of the duty table at 60.
        doc.Text(230, 50, QStringLiteral("H1")).Text(230, 80, QStringLiteral("Hotel Palma"));
        TNetLinePDF r;
        Lies(r, doc.Xml(), company);
        // Only CIB reads the hotel from this position. GWI lists none.
        EXPECT_EQ(r.HotelList.Count(), QLatin1String(company) == QLatin1String("CIB") ? 1 : 0) << company;
    }
}

}  // namespace

}  // namespace netlinepdftest
