// The aircraft fleet lists: the periods of two small workbooks (made by
// fixtures/make_fleet_xls.py), the type codes per list, the lists' dates, and
// the import through the main window's command into table aircraft.

#include "CommonDbFixture.h"
#include "FlottenEinlesen.h"
#include "Importer.h"
#include "LogbookServices.h"
#include "MainActions.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// Both workbooks are read twice here: once directly by the period test and once chosen through the
// main window's command in the import tests below.
const QString k737 = QStringLiteral(TARV_IMPORT_FIXTURES "/BOEING-737.xls");
const QString k727 = QStringLiteral(TARV_IMPORT_FIXTURES "/BOEING-727.xls");

// Turns one period into a single pipe-joined line with its dates as yyyy-mm-dd, so a whole
// expected row is compared at once and a mismatch prints every field.
QString Zeile(const TAircraftPeriode& p)
{
    const auto d = [](TDateTime t) { return FormatDateTime(QStringLiteral("yyyy-mm-dd"), t); };
    return QStringList{p.Tailsign, p.Type, p.Owner, d(p.Erstflug), d(p.Von), d(p.Bis), QString::number(p.Status)}.join(
        QLatin1Char('|'));
}

QStringList Zeilen(const std::vector<TAircraftPeriode>& aPerioden)
{
    QStringList z;
    for (const auto& p : aPerioden)
        z << Zeile(p);
    return z;
}

TEST(FlottenPerioden, PeriodsOfTheWorkbooks)
{
    // Now is fixed because two-digit years are resolved against the current date: with 15.05.2024,
    // "65" can only be 1965.
    tarv::test::FixedNow now{EncodeDateTime(2024, 5, 15, 12, 0)};
    // Status "C" is stored at once; the one without status ends the day before
    // its new operator's delivery on 15.05.1995 and goes on with it; "65" is
    // 1965 (2065 lies ahead); the foreign registration and the row without
    // one are left out; "s"/"r" and "00." are the lists' own writing.
    EXPECT_EQ(Zeilen(FlottenPerioden(LeseXlsBlatt(k737), k737)),
              QStringList({"D-ABXA|B738|Lufthansa|1989-02-01|1989-04-12|2100-01-01|0",
                           "D-ABFA|B732|Lufthansa|1965-01-01|1965-01-01|1995-05-14|1",
                           "D-ABFA|B732|Germania|1965-01-01|1995-05-15|2100-01-01|1",
                           "D-ABIA|B735|Lufthansa|1990-05-01|1990-06-01|2100-01-01|2"}));
    // "DEL/DATE" and the operator right of the registration; the 727's codes.
    EXPECT_EQ(Zeilen(FlottenPerioden(LeseXlsBlatt(k727), k727)),
              QStringList({"D-ABKA|B722|Condor|1971-03-01|1971-03-01|2100-01-01|5",
                           "D-ABKB|B727|Condor|1966-05-02|1966-05-02|2100-01-01|0"}));
}

// One row of the parameter table: the workbook's file name, the type and subtype texts from the
// sheet, and the code expected from them.
struct TypFall {
    const char* datei;
    const char* typ;
    const char* subTyp;
    const char* code;
};

class FlottenTypCodeTest : public ::testing::TestWithParam<TypFall> {};

TEST_P(FlottenTypCodeTest, CodeOfTheTypeText)
{
    const TypFall& f = GetParam();
    EXPECT_EQ(FlottenTypCode(QString::fromUtf8(f.datei), QString::fromUtf8(f.typ), QString::fromUtf8(f.subTyp)),
              QString::fromUtf8(f.code));
}

// The file name decides the family: "230" gives B722 from the 727 list but B752 from the 757 list,
// and "8K" in the 777 list gives B787. " RJ100 " shows that surrounding spaces are tolerated, and
// the DC-8 case takes its code from the subtype when the type is empty.
INSTANTIATE_TEST_SUITE_P(
    Listen, FlottenTypCodeTest,
    ::testing::Values(TypFall{"AIRBUS-320.XLS", "321-231", "", "A321"}, TypFall{"AIRBUS-300.XLS", "*300B4", "", "A300"},
                      TypFall{"AIRBUS-330.XLS", "330-343", "", "A333"}, TypFall{"AIRBUS-330.XLS", "330", "", "A330"},
                      TypFall{"BOEING-727.XLS", "130", "", "B721"}, TypFall{"BOEING-727.XLS", "230", "", "B722"},
                      TypFall{"BOEING-727.XLS", "30C", "", "B727"}, TypFall{"BOEING-737-2.XLS", "530", "", "B735"},
                      TypFall{"BOEING-747.XLS", "430", "", "B744"}, TypFall{"BOEING-757.XLS", "230", "", "B752"},
                      TypFall{"BOEING-767.XLS", "330ER", "", "B763"}, TypFall{"BOEING-777.XLS", "8K", "", "B787"},
                      TypFall{"BOEING-777.XLS", "FBT", "", "B777"}, TypFall{"DC-8.XLS", "", "DC863", "DC863"},
                      TypFall{"EMBRAER.XLS", "190LR", "", "E190"}, TypFall{"CANADAIR.XLS", "900", "", "CRJ9"},
                      TypFall{"ATR.XLS", "72-500", "", "AT72"}, TypFall{"BAE-146.XLS", " RJ100 ", "", "RJ1H"},
                      TypFall{"BAE-146.XLS", "RJ70", "", "RJ70"}, TypFall{"BAE-146.XLS", "RJ85", "", "RJ85"},
                      TypFall{"BAE-146.XLS", "146-200", "", "B462"}, TypFall{"BAE-146.XLS", "146-300", "", "B463"},
                      TypFall{"FOKKER.XLS", "F*100", "", "F100"}));

TEST(FlottenDatum, TextsAndCells)
{
    // Now is fixed at 15.05.2024 so the century choice stays stable: "12.04.24" lies before now
    // and stays 2024, while "16.05.24" lies one day after it and falls back to 1924.
    tarv::test::FixedNow now{EncodeDateTime(2024, 5, 15, 12, 0)};
    const auto text = [](const char* t) {
        TXlsZelle z;
        z.Art = TXlsZelle::TArt::Text;
        z.Text = QString::fromUtf8(t);
        return z;
    };
    TXlsZelle zahl;
    zahl.Art = TXlsZelle::TArt::Zahl;
    zahl.Zahl = 65;
    TXlsZelle datum;
    datum.Art = TXlsZelle::TArt::Datum;
    datum.Datum = EncodeDate(2065, 1, 1);  // a date cell is taken as it stands
    const struct {
        TXlsZelle zelle;
        const char* erwartet;
    } faelle[] = {
        {text("65"), "1965-01-01"},
        {zahl, "1965-01-01"},
        {text("05.95"), "1995-05-01"},
        {text(" 12.04.24 "), "2024-04-12"},
        {text("16.05.24"), "1924-05-16"},
        {text("0105.95"), "1995-05-01"},
        {text("s12.05.1995"), "1995-05-12"},
        {text("r00.06.90"), "1990-06-01"},
        {datum, "2065-01-01"},
        {text("n/a"), "-"},
        {text(""), "-"},
        {text("31.02.95"), "-"},
    };
    // "-" marks a refused cell. The cell's text is streamed with a failure to name the case, and
    // it is empty for the number and date cells.
    for (const auto& f : faelle) {
        // d starts at 0, but on a failed parse the result is "-" whatever d holds.
        TDateTime d = 0;
        const bool ok = FlottenDatum(f.zelle, d);
        EXPECT_EQ(ok ? FormatDateTime(QStringLiteral("yyyy-mm-dd"), d) : QStringLiteral("-"),
                  QString::fromUtf8(f.erwartet))
            << f.zelle.Text.toStdString();
    }
}

// SetUp routes the import service's fleet hook to AircraftListeEinlesen, so the main window's
// command reaches the real import. TearDown puts back a default TImportServices before the base
// class deletes the database, so no later test inherits the hook.
class FlottenEinlesenTest : public tarv::test::CommonDbFixture {
protected:
    void SetUp() override
    {
        CommonDbFixture::SetUp();
        ImportServices().FlottenEinlesen = [](const QString& aFile) { AircraftListeEinlesen(aFile); };
    }
    void TearDown() override
    {
        ImportServices() = TImportServices();
        CommonDbFixture::TearDown();
    }
    // As a member, the fixed clock is built before SetUp runs and outlives TearDown, so the whole
    // import sees 15.05.2024.
    tarv::test::FixedNow now{EncodeDateTime(2024, 5, 15, 12, 0)};
};

TEST_F(FlottenEinlesenTest, TwoWorkbooksGiveTheTypesOfTheirRegistrations)
{
    // No parent window is given, and ChooseFiles is replaced so no file dialog opens; it returns
    // both workbooks whatever it is asked.
    TMainActions actions(nullptr);
    actions.ChooseFiles = [](int, const QString&) { return QStringList{k737, k727}; };
    actions.Run(TMainImport::Airport);
    // A single "Fertig !" is shown for both files together, not one per workbook.
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].message, "Fertig !");
    EXPECT_EQ(Datacom->FindMuster(QStringLiteral("D-ABXA"), EncodeDate(2010, 1, 1)), "B738");
    EXPECT_EQ(Datacom->FindMuster(QStringLiteral("D-ABKA"), EncodeDate(1975, 1, 1)), "B722");
    // N737BA is the foreign registration the period test leaves out, so no type is found for it.
    EXPECT_EQ(Datacom->FindMuster(QStringLiteral("N737BA"), EncodeDate(2010, 1, 1)), "");
    // Again: the same rows, updated by registration and start.
    actions.Run(TMainImport::Airport);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Tailsign, Owner, Von, Bis FROM aircraft WHERE Tailsign = 'D-ABFA' "
                                  "ORDER BY Von")),
              QStringList({"D-ABFA|Lufthansa|1965-01-01|1995-05-14", "D-ABFA|Germania|1995-05-15|2100-01-01"}));
}

TEST_F(FlottenEinlesenTest, AFileThatIsNoWorkbookStoresNothing)
{
    // A text file with a workbook's name: the command throws, and the row count taken before must
    // be unchanged afterwards.
    const QString datei = root.Write(QStringLiteral("BOEING-747.xls"), "kein Excel");
    const QStringList vorher = Rows(QStringLiteral("SELECT count(*) FROM aircraft"));
    TMainActions actions(nullptr);
    actions.ChooseFiles = [&](int, const QString&) { return QStringList{datei}; };
    EXPECT_THROW(actions.Run(TMainImport::Airport), ETarvException);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM aircraft")), vorher);
}

}  // namespace
