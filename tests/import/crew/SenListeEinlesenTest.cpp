// The seniority lists and the CLH crew master data: the fields of each layout,
// the dates, the re-import of one list beside the other, and a bad record that
// leaves the crew table as it was, through the main window's commands.

#include "Importer.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "SenListeEinlesen.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

using tarv::test::PersonalDbFixture;

QString Zeile(const TDataCrew::TSenRow& r)
{
    const auto d = [](TDateTime t) { return t == 0 ? QStringLiteral("-") : DateToStr(t); };
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(r.SenRang)
        .arg(r.PkNr, r.Name, r.Vorname, r.Fkt, r.Flotte, r.Firma, r.Kurs)
        .arg(d(r.Geburtstag) + QLatin1Char('|') + d(r.SenDatum1) + QLatin1Char('|') + d(r.SenDatum2));
}

QStringList Zeilen(TSenListe aListe, const char* aText)
{
    QStringList z;
    for (const auto& r : SenListeLese(aListe, QString::fromUtf8(aText)))
        z << Zeile(r);
    return z;
}

TEST(SenListeLese, FieldsOfTheThreeLayouts)
{
    // Cockpit: rank; surname; first name; staff number; birthday; seniority
    // dates; airline; fleet; function. An empty airline is LH; 62 is 1962, 18
    // is 2018; an unreadable date leaves the dates after it unset.
    EXPECT_EQ(Zeilen(TSenListe::Cockpit,
                     "12;Meier;Hans;123456;01.02.62;03.04.18;05.06.2019;;A320;CP\r\n"
                     "          ;leer\n"
                     "13;Kurz;Eva;123457;xx.02.70;03.04.18;;LH;B747;FO\n"),
              QStringList({"12|123456|MEIER|HANS|CP|A320|LH||01.02.1962|03.04.2018|05.06.2019",
                           "13|123457|KURZ|EVA|FO|B747|LH||-|-|-"}));
    // A four-digit year is read whole.
    EXPECT_EQ(Zeilen(TSenListe::Cockpit, "14;Lang;Udo;123458;01.02.1962;03.04.2018;;LH;B747;FO\n"),
              QStringList({"14|123458|LANG|UDO|FO|B747|LH||01.02.1962|03.04.2018|-"}));
    // Cabin: the rank negative; "PU" with a fleet naming "FB" is "PUFB", a
    // fleet naming "PUR" makes the function "PUR".
    EXPECT_EQ(Zeilen(TSenListe::Kabine,
                     "120;Schulz;Anna;654321;LH;24.12.80;01.01.05;K12;PU;A340 FB\n"
                     "121;Roth;Ina;654322;LH;24.12.80;01.01.05;K13;FB;PUR\n"),
              QStringList({"-120|654321|SCHULZ|ANNA|PUFB|A340 FB|LH|K12|24.12.1980|01.01.2005|-",
                           "-121|654322|ROTH|INA|PUR|PUR|LH|K13|24.12.1980|01.01.2005|-"}));
    // CLH: records after the "ID" header only; names as written; empty airline CLH.
    EXPECT_EQ(Zeilen(TSenListe::CLH,
                     "Stammdaten CLH, Stand 2024\n"
                     "7,Vor,Kopf\n"
                     "ID,x,Name,Vorname,a,b,Fkt,Flotte,PkNr,c,d,Geb,Firma\n"
                     "7,x,Berg,Jan,a,b,FO,CRJ,c123,c,d,09.09.99,\n"),
              QStringList({"7|C123|Berg|Jan|FO|CRJ|CLH||09.09.1999|-|-"}));
}

// A file the fuzz target found, as text.
QString FuzzFixture(const char* aName)
{
    QFile f(QStringLiteral(TARV_FUZZ_FIXTURES "/") + QLatin1String(aName));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << aName;
    return QString::fromUtf8(f.readAll());
}

TEST(SenListeLese, ABadRecordIsRefusedWithItsLine)
{
    const struct {
        TSenListe liste;
        QString text;
        const char* erwartet;
    } faelle[] = {
        {TSenListe::Cockpit, QStringLiteral("1;A;B;111;;;;;;CP\nzwei;C;D;222;;;;;;FO\n"), "Zeile 2"},
        {TSenListe::Kabine, QStringLiteral("1;A;B;;LH\n"), "Personalnummer"},
        {TSenListe::CLH, QStringLiteral("ID\n1,x,A,B,a,b,FO,CRJ,111,,,,\n\n4.5,x,A,B,a,b,FO,CRJ,112,,,,\n"), "Zeile 4"},
        // A negative number would be stored in the other list (found by the fuzz
        // target); the smallest one cannot even be turned round.
        {TSenListe::Kabine, FuzzFixture("senliste-cabin-negative-rank"),
         "Zeile 1: Die Senioritätsnummer \"-3\" ist negativ."},
        {TSenListe::Kabine, QStringLiteral("-2147483648;A;B;333\n"), "Zeile 1: Die Senioritätsnummer"},
        {TSenListe::Cockpit, QStringLiteral("1;A;B;111;;;;;;CP\n-7;C;D;222;;;;;;FO\n"),
         "Zeile 2: Die Senioritätsnummer \"-7\" ist negativ."},
        // A record that lost a field: the rest would be stored shifted (the
        // function as staff number, the rank in the name).
        {TSenListe::Cockpit, FuzzFixture("senliste-cockpit-shifted"),
         "Zeile 2: Die Zeile hat 9 Felder statt mindestens 10."},
        {TSenListe::Kabine, QStringLiteral("1;A;B;111;LH;;;;PU;A340\n2;C;D;222;LH;;;PU\n"),
         "Zeile 2: Die Zeile hat 8 Felder statt mindestens 10."},
        {TSenListe::CLH, QStringLiteral("ID\n1,x,A,B,a,b,FO,CRJ,C111\n"),
         "Zeile 2: Die Zeile hat 9 Felder statt mindestens 13."},
        {TSenListe::Cockpit, QStringLiteral("1;A;B;CP;;;;;;CP\n"), "Zeile 1: \"CP\" ist keine Personalnummer."},
        {TSenListe::Kabine, QStringLiteral("1;A;B;01.02.62;LH;;;;PU;A340\n"),
         "Zeile 1: \"01.02.62\" ist keine Personalnummer."},
        // A date outside the years a logbook holds: a four-digit year is read
        // whole, two digits by the pivot (39: 2039).
        {TSenListe::Cockpit, QStringLiteral("1;A;B;111;05.06.2049;;;;;CP\n"),
         "Zeile 1: Das Datum \"05.06.2049\" liegt nicht zwischen 1950 und"},
        {TSenListe::Cockpit, QStringLiteral("1;A;B;111;01.02.62;05.06.-2147483649;;;;CP\n"),
         "Zeile 1: Das Datum \"05.06.-2147483649\" liegt nicht zwischen 1950 und"},
        {TSenListe::Kabine, QStringLiteral("1;A;B;111;LH;24.12.80;01.01.39;K1;PU;A340\n"),
         "Zeile 1: Das Datum \"01.01.39\" liegt nicht zwischen 1950 und"},
        {TSenListe::CLH, QStringLiteral("ID\n7,x,Berg,Jan,a,b,FO,CRJ,c123,c,d,09.09.1949,\n"),
         "Zeile 2: Das Datum \"09.09.1949\" liegt nicht zwischen 1950 und"},
        // Control characters in a staff number or a name: shown as blanks.
        {TSenListe::Cockpit, QStringLiteral("1;A;B;345\u000778;;;;;;CP\n"),
         "Zeile 1: Die Zeile enthält Steuerzeichen.\n1;A;B;345 78;;;;;;CP"},
        {TSenListe::Kabine, QStringLiteral("1;Me\u001bier;B;111;LH;;;;PU;A340\n"),
         "Zeile 1: Die Zeile enthält Steuerzeichen.\n1;Me ier;B;111;LH;;;;PU;A340"},
    };
    for (const auto& f : faelle) {
        try {
            SenListeLese(f.liste, f.text);
            ADD_FAILURE() << f.text.toStdString();
        } catch (const EImportError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.erwartet))) << e.Message().toStdString();
        }
    }
}

// A long field is quoted as every reader quotes a damaged text: its first 40
// characters and "…"; so is the line below the cause.
TEST(SenListeLese, ALongFieldAndItsLineAreQuotedCut)
{
    const QString x60(60, QLatin1Char('x'));
    const QString x40(40, QLatin1Char('x'));
    const QString pk = QStringLiteral("A-").repeated(30);
    const struct {
        TSenListe liste;
        QString text;
        QString erwartet;
    } faelle[] = {
        {TSenListe::Cockpit, x60 + QStringLiteral(";A;B;111;;;;;;CP\n"),
         QStringLiteral("Zeile 1: Die Senioritätsnummer \"") + x40 + QStringLiteral("…\" ist keine ganze Zahl.")},
        // A negative rank with leading zeros is still a whole number.
        {TSenListe::Kabine,
         QStringLiteral("-") + QString(58, QLatin1Char('0')) + QStringLiteral("3;A;B;111;LH;;;;PU;A340\n"),
         QStringLiteral("Zeile 1: Die Senioritätsnummer \"-") + QString(39, QLatin1Char('0')) +
             QStringLiteral("…\" ist negativ.")},
        {TSenListe::Cockpit, QStringLiteral("1;A;B;") + pk + QStringLiteral(";;;;;;CP\n"),
         QStringLiteral("Zeile 1: \"") + pk.left(40) + QStringLiteral("…\" ist keine Personalnummer.\n1;A;B;") +
             pk.left(34) + QStringLiteral("…")},
    };
    for (const auto& f : faelle) {
        try {
            SenListeLese(f.liste, f.text);
            ADD_FAILURE() << f.text.toStdString();
        } catch (const EImportError& e) {
            EXPECT_TRUE(e.Message().startsWith(f.erwartet)) << e.Message().toStdString();
        }
    }
}

// A line that is quoted whole in its cause (a line without separators is its
// first field; a long first field is cut as the line is) is not quoted again.
TEST(SenListeLese, TheDamagedLineIsQuotedOnce)
{
    const QString x60(60, QLatin1Char('x'));
    const struct {
        QString text;
        QString erwartet;
    } faelle[] = {
        {QStringLiteral("Kein Trenner hier\n"),
         QStringLiteral("Zeile 1: Die Senioritätsnummer \"Kein Trenner hier\" ist keine ganze Zahl.")},
        {x60 + QStringLiteral(";A;B;111;;;;;;CP\n"), QStringLiteral("Zeile 1: Die Senioritätsnummer \"") +
                                                         x60.left(40) + QStringLiteral("…\" ist keine ganze Zahl.")},
        // A cause that quotes only a field keeps the line below it.
        {QStringLiteral("1;A;B;CP;;;;;;CP\n"),
         QStringLiteral("Zeile 1: \"CP\" ist keine Personalnummer.\n1;A;B;CP;;;;;;CP")},
    };
    for (const auto& f : faelle) {
        try {
            SenListeLese(TSenListe::Cockpit, f.text);
            ADD_FAILURE() << f.text.toStdString();
        } catch (const EImportError& e) {
            EXPECT_EQ(e.Message(), f.erwartet);
        }
    }
}

class SenListeEinlesenTest : public ::testing::Test, protected PersonalDbFixture {
protected:
    void SetUp() override
    {
        OpenPersonalDb(Use::GlobalWithCrew);
        ImportServices().SeniorityCOCEinlesen = SenListeCOCEinlesen;
        ImportServices().SeniorityCABEinlesen = SenListeCABEinlesen;
        ImportServices().StammlisteCLHEinlesen = StammdatenCLHEinlesen;
    }
    void TearDown() override
    {
        ImportServices() = TImportServices();
        ClosePersonalDb();
    }
    // Runs the main window's command on a file with that text.
    void Run(TMainImport aImport, const char* aText)
    {
        const QString datei = root.Write(QStringLiteral("sen_liste.txt"), aText);
        TMainActions actions(nullptr);
        actions.ChooseFiles = [&](int, const QString&) { return QStringList{datei}; };
        actions.Run(aImport);
    }
    QStringList Crew() const
    {
        return Rows(QStringLiteral("SELECT PkNr, Name, SenRang, SenDatum1, Firma, Kurs FROM crew ORDER BY PkNr"));
    }
    tarv::test::ScriptedDialogs dialogs;
};

TEST_F(SenListeEinlesenTest, ACockpitListReplacesCockpitNumbersAndKeepsTheCabin)
{
    Run(TMainImport::SeniorityCAB, "120;Schulz;Anna;654321;LH;24.12.80;01.01.05;K12;PU;A340\n");
    Run(TMainImport::SeniorityCOC,
        "1;Alt;Otto;100001;01.01.60;01.01.90;;;A320;CP\n"
        "2;Meier;Hans;123456;01.02.62;03.04.18;;;A320;FO\n");
    Run(TMainImport::SeniorityCOC, "5;Meier;Hans;123456;01.02.62;03.04.18;;;A320;CP\n");
    // The member missing from the new list keeps the name, not the number.
    EXPECT_EQ(Crew(), QStringList({"100001|ALT|||LH|", "123456|MEIER|5|2018-04-03|LH|",
                                   "654321|SCHULZ|-120|2005-01-01|LH|K12"}));
}

TEST_F(SenListeEinlesenTest, ABadRecordLeavesTheTableAsItWas)
{
    Run(TMainImport::SeniorityCOC, "1;Alt;Otto;100001;01.01.60;01.01.90;;;A320;CP\n");
    const QStringList vorher = Crew();
    try {
        Run(TMainImport::SeniorityCOC, "1;Neu;Ulf;100002;01.01.60;01.01.90;;;A320;CP\nx;Neu;Ute;100003\n");
        ADD_FAILURE() << "no error";
    } catch (const ETarvException& e) {
        // The file is named once, as every import names it.
        EXPECT_EQ(e.Message(), QStringLiteral("Nicht eingelesen:\nDie Datei \"sen_liste.txt\", Zeile 2: Die "
                                              "Senioritätsnummer \"x\" ist keine ganze Zahl.\nx;Neu;Ute;100003"));
    }
    EXPECT_EQ(Crew(), vorher);
    ASSERT_EQ(vorher.size(), 1);
}

}  // namespace
