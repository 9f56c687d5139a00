// The crew portal's crew, simulator crew, delay and request-deadline pages, and
// the crew-list import's choice of reader by the file's name.

#include "CrewlisteEinlesen.h"
#include "DMPriv.h"
#include "Flugbuchitem.h"
#include "HTMLCrewParser.h"
#include "HTMLDelayParser.h"
#include "HTMLMPGParser.h"
#include "HinweisQueries.h"
#include "Importer.h"
#include "LogbookEntries.h"
#include "MergeDbFixture.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace {

// A fixed date handed to CrewSeiteLesen and DelayDateiFlug as the current day, so every run passes
// them the same value.
const TDateTime Heute = EncodeDate(2024, 1, 10);

// Builds a whole HTML page with one table from rows of cell texts, each cell wrapped in aZelle
// ("td" unless given), without escaping; {{"A", ""}} gives
// "<html><body><table><tr><td>A</td><td></td></tr></table></body></html>" as UTF-8.
QByteArray Tabelle(const QList<QStringList>& aZeilen, const char* aZelle = "td")
{
    QString html = QStringLiteral("<html><body><table>");
    for (const QStringList& z : aZeilen) {
        html += QStringLiteral("<tr>");
        for (const QString& c : z)
            html += QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(aZelle), c);
        html += QStringLiteral("</tr>");
    }
    return (html + QStringLiteral("</table></body></html>")).toUtf8();
}

// The reader follows the file name alone: a .json extension in any case means API, "SIM" counts
// only in upper case and only in the file name, .htm or .html means a page, .txt a text, and
// anything else, including no extension, PDF.
TEST(CrewlisteEinlesen, TheReaderByTheFilesName)
{
    struct Case {
        const char* file;
        TCrewLeser leser;
    };
    const Case cases[] = {
        {"/d/Crew240105_LH400_FRA.json", TCrewLeser::API},
        {"/d/CrewSIM240105.JSON", TCrewLeser::API},  // a crew-API list, whatever its name says
        {"/d/SimCrewSIM240105_FFS1.htm", TCrewLeser::SimSeite},
        {"/d/SIMCR240105.txt", TCrewLeser::SimText},
        {"/d/SIM240105", TCrewLeser::SimText},
        {"/SIM/Crew240105_LH400_FRA.htm", TCrewLeser::Seite},  // "SIM" of a folder does not count
        {"/d/crewsim240105.htm", TCrewLeser::Seite},           // nor in lower case
        {"/d/Crew240105_LH400_FRA.html", TCrewLeser::Seite},
        {"/d/Crew240105_LH400_FRA.TXT", TCrewLeser::Text},
        {"/d/Crew240105_LH400_FRA.pdf", TCrewLeser::PDF},
        {"/SIM/Crew240105_LH400_FRA", TCrewLeser::PDF},
    };
    // The file name streamed after the check marks which case failed.
    for (const Case& c : cases)
        EXPECT_EQ(CrewLeserFuer(QString::fromLatin1(c.file)), c.leser) << c.file;
}

// The first row carries flight, date and route; the second, the column names; each later row with
// a first cell, a member. "LH 400 - 1/05JAN24" becomes flight LH400 of 5 Jan 2024, "LH401-06"
// becomes LH401, and "WEBER, EVA" becomes the name WEBER.
TEST(CrewPage, RowsBecomeTheColumnLayout)
{
    const QByteArray seite =
        Tabelle({{QStringLiteral("BCIL"), QStringLiteral("LH 400 - 1/05JAN24"), QStringLiteral("FRA 1020-1330 JFK"),
                  QStringLiteral("A/C: 744"), QString()},
                 {QStringLiteral("FKT"), QStringLiteral("NAME"), QStringLiteral("PKNR"), QStringLiteral("EX"),
                  QStringLiteral("TO")},
                 {QStringLiteral("CP"), QStringLiteral("MUELLER, HANS"), QStringLiteral("123456"),
                  QStringLiteral("LH399-05"), QStringLiteral("LH401-06")},
                 // No first cell: its cells only continue the line before, which has all it needs.
                 {QString(), QStringLiteral("X"), QStringLiteral("1"), QString(), QString()},
                 {QStringLiteral("PU"), QStringLiteral("WEBER, EVA"), QStringLiteral("345678"), QString(), QString()}});
    TImportResult r;
    CrewSeiteLesen(seite, Heute, r);
    // One header row gives one crew.
    ASSERT_EQ(r.Crews.Count(), 1);
    const TImpCrew& c = *r.Crews.At(0);
    EXPECT_EQ(c.FlugNr(), QStringLiteral("LH400"));
    EXPECT_EQ(c.Plan()->UTCStartdatum(), EncodeDate(2024, 1, 5));
    EXPECT_EQ(c.KopfVon, QStringLiteral("FRA1020-1330JFK"));
    // The row without a first cell adds no third member.
    ASSERT_EQ(c.CrewName.size(), 2u);
    EXPECT_EQ(c.CrewName[0]->id, QStringLiteral("123456"));
    EXPECT_EQ(c.CrewName[0]->Nach, QStringLiteral("LH401"));
    EXPECT_EQ(c.CrewName[1]->Name, QStringLiteral("WEBER"));
}

TEST(CrewPage, SimulatorTables)
{
    // One table per member: three cells, the seat header, the staff number.
    const QByteArray seite =
        "<table><tr><th>L</th><th>x</th></tr><tr><td>1</td><td>CP</td><td>L</td><td>123456</td></tr></table>"
        "<table><tr><th>R</th></tr><tr><td>2</td><td>FO</td><td>R</td><td>234567</td></tr></table>"
        "<table><tr><th>R</th><th>x</th></tr><tr><td>3</td><td>FO</td><td>SCHMIDT, ANNA</td><td>234567</td></tr>"
        "</table>";
    // Sammeln gets both the path and the bytes; only the file name, "SIM240105_FFS1.htm", reaches
    // the text's first line.
    THTMLSimCrewParser_New p;
    p.Sammeln(QStringLiteral("/d/SimCrewSIM240105_FFS1.htm"), seite);
    // Tables 1 and 3 become member lines (number, function, third cell, seat header, staff
    // number), joined by newlines with none at the end; table 2, whose header row has a single
    // cell, gives no line.
    EXPECT_EQ(p.SimCrewText(), QStringLiteral("SIMCR\tSIM240105_FFS1.htm\n1\tCP\tL\tL\t123456\n"
                                              "3\tFO\tSCHMIDT, ANNA\tR\t234567"));
}

// Each case gives a page, whether DelaySeiteLesen accepts it, and the delay text it should yield.
TEST(DelayPage, Layouts)
{
    struct Case {
        const char* what;
        QByteArray seite;
        bool gelesen;
        QString delay;
    };
    // The character 6 separates the delay values; empty values leave neither a value nor a
    // separator, as the "only the first value" case shows.
    const QString sechs(QChar(6));
    const Case cases[] = {
        {"DEPT, five cells on DEL and its three values",
         Tabelle({{QStringLiteral("DEPT"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                   QStringLiteral("d"), QStringLiteral("DEL"), QStringLiteral("93 0:25"), QStringLiteral("15"),
                   QStringLiteral("81")}}),
         true, QStringLiteral("93 0:25") + sechs + QStringLiteral("15") + sechs + QStringLiteral("81")},
        {"only the first value",
         Tabelle({{QStringLiteral("DEPT"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                   QStringLiteral("d"), QStringLiteral("DEL"), QStringLiteral("93"), QString(), QString()}}),
         true, QStringLiteral("93")},
        {"DEPT among the last five lines",
         Tabelle({{QStringLiteral("x"), QStringLiteral("DEPT"), QStringLiteral("a"), QStringLiteral("b")}}), false,
         QString()},
        {"Delay 1 and Delay 2 labels",
         Tabelle({{QStringLiteral("Delay 1"), QStringLiteral("a"), QStringLiteral("b")},
                  {QStringLiteral("93")},
                  {QStringLiteral("Delay 2"), QStringLiteral("c")},
                  {QStringLiteral("15")}}),
         true, QStringLiteral("93") + sechs + QStringLiteral("15")},
        {"a delay page without delays",
         Tabelle({{QStringLiteral("DEPT"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                   QStringLiteral("d"), QStringLiteral("ARR")}}),
         true, QString()},
        // Another page (an error page, a letter) is no delay page: nothing to read.
        {"a page without the delay table", Tabelle({{QStringLiteral("nothing")}}), false, QString()},
    };
    for (const Case& c : cases) {
        // Starts empty for every case, so a refused page is seen to leave it empty.
        QString delay;
        EXPECT_EQ(DelaySeiteLesen(c.seite, delay), c.gelesen) << c.what;
        EXPECT_EQ(delay, c.delay) << c.what;
    }
}

// A name reads as "Delay", a YYMMDD date, "_" and the flight number, with or without a folder;
// "delay" in lower case and the day 31 Feb 2024 are refused.
TEST(DelayPage, TheFlightByTheFilesName)
{
    struct Case {
        const char* name;
        bool ok;
        const char* flugnr;
        TDateTime tag;
    };
    const Case cases[] = {
        {"/d/Delay240105_LH400_FRA.htm", true, "LH400", EncodeDate(2024, 1, 5)},
        {"Delay240105_LH400.htm", true, "LH400", EncodeDate(2024, 1, 5)},
        {"/d/delay240105_LH400_FRA.htm", false, "", 0},
        {"/d/Delay240231_LH400_FRA.htm", false, "", 0},
    };
    for (const Case& c : cases) {
        QString flugnr;
        TDateTime tag = 0;
        EXPECT_EQ(DelayDateiFlug(QString::fromLatin1(c.name), flugnr, tag, Heute), c.ok) << c.name;
        // Flight and day are checked only where the name is accepted.
        if (c.ok) {
            EXPECT_EQ(flugnr, QString::fromLatin1(c.flugnr)) << c.name;
            EXPECT_EQ(tag, c.tag) << c.name;
        }
    }
}

// A request-deadline page whose month cell holds aMonat; the Requestschluss cell has another class
// beside crewContent and blanks around its date, and a Hinweis row lies between the deadlines.
QByteArray TerminSeite(const char* aMonat)
{
    return QByteArray(
               "<table><tr><td class=\"crewKey\">Streichschluss:</td><td class=\"crewContent\">15.02.2020 "
               "12:00</td></tr><tr><td class=\"crewKey\">Hinweis:</td><td class=\"crewContent\">x</td></tr>"
               "<tr><td class=\"crewKey\">Requestschluss:</td><td class=\"other crewContent\"> 20.02.2020 "
               "</td></tr><tr><td class=\"crewKey\">Aktueller Request-Monat:</td><td class=\"crewContent\">") +
           aMonat + "</td></tr></table>";
}

TEST(RequestPage, TheDeadlinesOfTheRequestMonth)
{
    QString subcat, value;
    ASSERT_TRUE(RequestTermineLesen(TerminSeite("03/2020"), subcat, value));
    // The request month as a date number: ParseRequesttermine below turns 43891 back into 1 March
    // 2020.
    EXPECT_EQ(subcat, QStringLiteral("43891"));
    // Each deadline as upper-case key, tab, trimmed value, tab; the Hinweis row is left out.
    EXPECT_EQ(value, QStringLiteral("STREICHSCHLUSS\t15.02.2020 12:00\tREQUESTSCHLUSS\t20.02.2020\t"));
    const TRequestTermine t = THinweisQueries::ParseRequesttermine(subcat.toDouble(), value);
    EXPECT_EQ(t.ReqMonth, EncodeDate(2020, 3, 1));
    EXPECT_EQ(t.Streichschluss, EncodeDate(2020, 2, 15));
    EXPECT_EQ(t.Requestschluss, EncodeDate(2020, 2, 20));

    // A dot instead of the slash, month 13 and an empty month are all refused.
    for (const char* monat : {"03.2020", "13/2020", ""})
        EXPECT_FALSE(RequestTermineLesen(TerminSeite(monat), subcat, value)) << monat;
}

// The tests below use its priv, root, reloads and Rows.
class PagesDbTest : public tarv::test::MergeDbFixture {};

// Only a file whose name and day match a stored flight changes that flight's delay, and only that
// change reloads the logbook views.
TEST_F(PagesDbTest, ADelayGoesIntoItsFlight)
{
    auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                      EncodeDateTime(2024, 1, 5, 10, 20), EncodeDateTime(2024, 1, 5, 18, 30));
    ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    const QByteArray seite =
        Tabelle({{QStringLiteral("DEPT"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                  QStringLiteral("d"), QStringLiteral("DEL"), QStringLiteral("93"), QStringLiteral("15"), QString()}});
    // Loads the flight afresh on each call; "(no flight)" keeps a lost flight apart from an empty
    // delay.
    const auto delay = [&] {
        auto flug = priv->LoadFlug(EncodeDate(2024, 1, 5), QStringLiteral("LH400"), QString());
        return flug ? flug->Delay() : QStringLiteral("(no flight)");
    };
    // A name that names no flight, and a page that is no delay page, are refused
    // with the file's name; nothing changes.
    const struct {
        const char* name;
        QByteArray seite;
        const char* meldung;
    } falsch[] = {
        {"delay240105_LH400_FRA.htm", seite,
         "Der Name der Datei \"delay240105_LH400_FRA.htm\" nennt keinen Flug (\"Delay\", Datum JJMMTT, \"_\", "
         "Flugnummer); es wurde nichts eingelesen."},
        {"Delay240105_LH400_FRA.htm", QByteArray(),
         "Die Datei \"Delay240105_LH400_FRA.htm\" enthält keine Delay-Seite des Crew-Portals (Tabelle mit \"DEPT\" "
         "oder \"DELAY 1\"); es wurde nichts eingelesen."},
        {"Delay240105_LH400_FRA.htm", "<html><body><p>Liebe Kollegen,</p><p>bis bald!</p></body></html>",
         "Die Datei \"Delay240105_LH400_FRA.htm\" enthält keine Delay-Seite des Crew-Portals (Tabelle mit \"DEPT\" "
         "oder \"DELAY 1\"); es wurde nichts eingelesen."},
    };
    // Each wrong file must throw EImportError; if DelayEinlesen returns, ADD_FAILURE reports the
    // message that was expected.
    for (const auto& f : falsch) {
        try {
            DelayEinlesen(root.Write(QStringLiteral("Delay/") + QString::fromLatin1(f.name), f.seite));
            ADD_FAILURE() << f.meldung;
        } catch (const EImportError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
        // After each refusal the stored flight still has no delay.
        EXPECT_EQ(delay(), QString());
    }
    // The day 6 Jan finds no flight: no exception, no delay, no reload.
    DelayEinlesen(root.Write(QStringLiteral("Delay/Delay240106_LH400_FRA.htm"), seite));  // no such flight
    EXPECT_EQ(delay(), QString());
    EXPECT_EQ(reloads, 0);
    DelayEinlesen(root.Write(QStringLiteral("Delay/Delay240105_LH400_FRA.htm"), seite));
    // The page's empty third value leaves "93", the character 6 and "15".
    EXPECT_EQ(delay(), QStringLiteral("93") + QChar(6) + QStringLiteral("15"));
    EXPECT_EQ(reloads, 1);  // the logbook views show it
}

// The lower-case name with .json goes to the API reader; the two unusable members are skipped,
// counted and reported in one message.
TEST_F(PagesDbTest, TheCrewListCommandTellsTheMembersItLeftOut)
{
    auto f = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                      EncodeDateTime(2024, 1, 5, 10, 20), EncodeDateTime(2024, 1, 5, 18, 30));
    ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    // Records the messages the import shows; exactly one is expected below.
    tarv::test::ScriptedDialogs dialogs;
    // One member with a carriage return in the staff number, one with
    // neither name nor staff number, one sound member.
    const QString datei =
        root.Write(QStringLiteral("Crew/crew240105_LH400_FRA.json"),
                   R"({"flightDesignator": "LH400", "flightDate": "2024-01-05", "departureAirport": "FRA",
            "arrivalAirport": "JFK", "crewMembers": [
              {"pkNumber": "345\r78", "lastName": "Weber", "firstName": "Eva", "crewPosition": "PU"},
              {"lastName": "", "firstName": "", "crewPosition": "FB"},
              {"pkNumber": "123456", "lastName": "Mueller", "firstName": "Hans", "crewPosition": "CP"}]})");
    CrewlisteEinlesen(datei);
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Import"));
    EXPECT_EQ(dialogs.Messages[0].message, QStringLiteral("Nicht eingelesen aus ") + datei +
                                               QStringLiteral(":\n1 Eintrag mit Steuerzeichen\n1 Eintrag ohne "
                                                              "lesbaren Namen"));
    // Only Mueller is stored.
    EXPECT_EQ(Rows(QStringLiteral("select Position, PkNr from flugcrew where Position > 0")),
              QStringList{QStringLiteral("3|123456")});
}

// Parse stores the deadlines under their request month, so a day in March 2020 finds them.
TEST_F(PagesDbTest, TheDeadlinesAreStoredForTheDutyPlan)
{
    THTMLMPGParser p;
    EXPECT_TRUE(p.Parse(root.Write(QStringLiteral("MPG.htm"), TerminSeite("03/2020"))));
    TRequestTermine t;
    ASSERT_TRUE(THinweisQueries::GetRequesttermine(EncodeDate(2020, 3, 17), t));
    EXPECT_EQ(t.Requestschluss, EncodeDate(2020, 2, 20));
    // A page without a request month stores nothing and still says so.
    EXPECT_TRUE(p.Parse(root.Write(QStringLiteral("MPG2.htm"), TerminSeite("04.2020"))));
    EXPECT_FALSE(THinweisQueries::GetRequesttermine(EncodeDate(2020, 4, 1), t));
}

}  // namespace
