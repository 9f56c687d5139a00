// The tax evaluation on stored rotations: which rotations and days each table
// takes, further training, travel times, a rotation over New Year, and the two
// workbooks read back.

#include "SpesenTestDb.h"
#include "SteuerWorkbooks.h"
#include "SteuernViewModel.h"
#include "XlsxReader.h"

#include <QDir>
#include <QFile>

namespace steuernviewmodeltest {

using namespace tarv::test;
using tarv::test::DT;

namespace {

// The stored legs run over New Year 2023/24, through March and April 2024, and on 31 December
// 2024. The model is set to 2024 with MUC as the local place, SIM as further training, SIM and EK
// as training symbols, and 90 minutes for the way from home.
class SteuernViewModelTest : public SpesenDbTest {
protected:
    void SetUp() override
    {
        SpesenDbTest::SetUp();
        // Over New Year into 2024.
        Leg(1, "LH400", "FRA", "JFK", DT(2023, 12, 31, 10), DT(2023, 12, 31, 18));
        Leg(1, "LH401", "JFK", "FRA", DT(2024, 1, 1, 22), DT(2024, 1, 2, 6));
        // 3rd to 6th March from 06:00 local, nights at MUC, JFK, MUC.
        Leg(1, "LH100", "FRA", "MUC", DT(2024, 3, 3, 5), DT(2024, 3, 3, 6));
        Leg(1, "LH410", "MUC", "JFK", DT(2024, 3, 4, 0, 30), DT(2024, 3, 4, 8, 30));
        Leg(1, "LH411", "JFK", "MUC", DT(2024, 3, 5, 1), DT(2024, 3, 5, 9));
        Leg(1, "LH101", "MUC", "FRA", DT(2024, 3, 6, 8), DT(2024, 3, 6, 9));
        Leg(3, "SIM", "FRA", "FRA", DT(2024, 4, 10, 8), DT(2024, 4, 10, 12));
        Leg(5, "EK", "FRA", "FRA", DT(2024, 4, 15, 9), DT(2024, 4, 15, 17));
        Leg(5, "S", "FRA", "FRA", DT(2024, 4, 16, 9), DT(2024, 4, 16, 17));
        Leg(13, "SB", "FRA", "FRA", DT(2024, 4, 20, 5), DT(2024, 4, 20, 17));
        // On 31 December only.
        Leg(1, "LH102", "FRA", "MUC", DT(2024, 12, 31, 5), DT(2024, 12, 31, 6));
        Leg(1, "LH103", "MUC", "FRA", DT(2024, 12, 31, 12), DT(2024, 12, 31, 13));
        // Rebuild turns the legs into rotations. Any message it raises fails setup and prints the
        // first message.
        Rebuild();
        ASSERT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages[0].message.toStdString();
        vm.Jahr = 2024;
        // The spaces are part of the input. CalcSteuernNS trims them.
        vm.Ort = QStringLiteral(" MUC ");
        vm.SimIsWeiterbildung = true;
        vm.WBSymbols = QStringLiteral("SIM;EK");
        // The per diem start lies 90 minutes before the first leg. LH100 leaves at 05:00 UTC,
        // 06:00 local, so the rotation starts at 04:30.
        vm.TimeHomeHin = 90 * OneMinute;
    }
    // One line per commuting row: the dates, the type, the days, and then the counts for Ziel1,
    // Ziel2 and Bildung.
    QStringList FahrtenText() const
    {
        QStringList out;
        for (const TFahrtZeile& z : vm.Fahrten())
            out << QStringLiteral("%1-%2 %3 %4 %5/%6/%7")
                       .arg(DateToStr(z.Von), DateToStr(z.Bis), z.Typ)
                       .arg(z.Tage)
                       .arg(z.Ziel1)
                       .arg(z.Ziel2)
                       .arg(z.Bildung);
        return out;
    }
    FixedNow now{DT(2025, 3, 1, 10)};
    TSteuernViewModel vm;
};

}  // namespace

TEST_F(SteuernViewModelTest, TheRotationsOfTheYearInTheCommutingTable)
{
    vm.CalcSteuernNS();
    // The place is trimmed in the model itself.
    EXPECT_EQ(vm.Ort, QStringLiteral("MUC"));
    EXPECT_EQ(Zeilen(FahrtenText()), Zeilen({
                                         "31.12.2023-02.01.2024 Einsatz 3 1/0/0",
                                         "03.03.2024-06.03.2024 Einsatz 4 1/2/0",
                                         "10.04.2024-10.04.2024 Sim 1 0/0/1",
                                         "15.04.2024-15.04.2024 ??? 1 0/0/1",  // "EK" listed
                                         "16.04.2024-16.04.2024 ??? 1 1/0/0",  // "S" is not "SIM"
                                         "20.04.2024-20.04.2024 Stby/Res 1 1/0/0",
                                         "31.12.2024-31.12.2024 Einsatz 1 1/0/0",
                                     }));
    // With SIM no longer training, only S listed and no place, the March rotation loses its two
    // MUC trips. The simulator and EK count as trips home, and S as training.
    vm.SimIsWeiterbildung = false;
    vm.Ort.clear();
    vm.WBSymbols = QStringLiteral("S");
    vm.CalcSteuernNS();
    EXPECT_EQ(FahrtenText()[1], QStringLiteral("03.03.2024-06.03.2024 Einsatz 4 1/0/0"));
    EXPECT_EQ(FahrtenText()[2], QStringLiteral("10.04.2024-10.04.2024 Sim 1 1/0/0"));
    EXPECT_EQ(FahrtenText()[3], QStringLiteral("15.04.2024-15.04.2024 ??? 1 1/0/0"));
    EXPECT_EQ(FahrtenText()[4], QStringLiteral("16.04.2024-16.04.2024 ??? 1 0/0/1"));
}

TEST_F(SteuernViewModelTest, ThePerDiemTableDayByDay)
{
    // The rotation numbers come from the first leg's UTC date and hour: LH100 on 3 March 2024 at
    // 05 gives 2024030305. The New Year rotation counts 2 days here, 1 and 2 January.
    vm.CalcSteuernPauschale();
    QStringList einsatz;
    for (const TEinsatzZeile& z : vm.Einsatz())
        einsatz << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                       .arg(z.UmlNr, DateToStr(z.Startdatum), FormatDateTime(QStringLiteral("hh:nn"), z.Startzeit),
                            DateToStr(z.Enddatum), FormatDateTime(QStringLiteral("hh:nn"), z.Endzeit), z.Art)
                       .arg(z.Tage);
    // Office duties left out, standby never; only the days of 2024.
    EXPECT_EQ(Zeilen(einsatz), Zeilen({
                                   "2023123110 31.12.2023 09:30 02.01.2024 07:00 Einsatz 2",
                                   "2024030305 03.03.2024 04:30 06.03.2024 10:00 Einsatz 4",
                                   "2024041008 10.04.2024 08:30 10.04.2024 14:00 Sim 1",
                                   "2024123105 31.12.2024 04:30 31.12.2024 14:00 Einsatz 1",
                               }));
    QStringList tage;
    double erhalten = 0;
    for (const TDetailZeile& d : vm.Detail())
        if (d.UmlNr == QLatin1String("2024030305")) {
            tage << DateToStr(d.Datum);
            erhalten += d.Erhalten;
        }
    EXPECT_EQ(tage, QStringList({"03.03.2024", "04.03.2024", "05.03.2024", "06.03.2024"}));
    // The rotation's row carries the sum of its days' amounts.
    EXPECT_DOUBLE_EQ(vm.Einsatz()[1].Erhalten, erhalten);
    ASSERT_EQ(vm.Detail().back().UmlNr.toStdString(), "2024123105");
    // Detail rows hold whole hours.
    EXPECT_EQ(vm.Detail().back().Stunden, 9);  // 04:30 to 14:00

    vm.DienstInPauschale = false;
    vm.CalcSteuernPauschale();
    QStringList arten;
    for (const TEinsatzZeile& z : vm.Einsatz())
        arten << z.Art;
    EXPECT_EQ(arten, QStringList({"Einsatz", "Einsatz", "Sim", "???", "???", "Einsatz"}));
}

TEST_F(SteuernViewModelTest, ARotationOverNewYearCountsInBothYears)
{
    // In 2023 only the New Year rotation is met. Its commuting row keeps all 3 days, while the per
    // diem tables hold only 31 December.
    vm.Jahr = 2023;
    vm.CalcSteuernNS();
    vm.CalcSteuernPauschale();
    ASSERT_EQ(vm.Fahrten().size(), 1u);
    EXPECT_EQ(vm.Fahrten()[0].Tage, 3);  // the trip is the whole rotation
    ASSERT_EQ(vm.Einsatz().size(), 1u);
    EXPECT_EQ(vm.Einsatz()[0].Tage, 1);
    ASSERT_EQ(vm.Detail().size(), 1u);
    EXPECT_EQ(vm.Detail()[0].Datum, EncodeDate(2023, 12, 31));
}

TEST_F(SteuernViewModelTest, BothWorkbooksOfTheYear)
{
    vm.KMHome = 42;
    vm.KMOrt = 7;
    // A file that is not a workbook already stands at the target name. It is replaced, and the
    // same name is reported.
    root.Write(QStringLiteral("fahrten2024.xlsx"), "kein Arbeitsbuch");
    vm.Auswerten();
    ASSERT_EQ(vm.FahrtenFile(), root.File(QStringLiteral("fahrten2024.xlsx")));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("Steuerliche Auswertung"));
    EXPECT_EQ(dialogs.Messages[0].message,
              QStringLiteral("Die Fahrtenauswertung wird in der Datei \r---> ") + vm.FahrtenFile() +
                  QStringLiteral(" <--- gespeichert.\rDie Neuberechnung der Verpflegungspauschale wird in der Datei "
                                 "\r---> ") +
                  vm.PauschaleFile() + QStringLiteral(" <--- gespeichert."));

    const QMap<QString, QString> namen = ReadXlsxDefinedNames(vm.FahrtenFile());
    EXPECT_EQ(namen.keys(), QStringList({"Bem1", "Bem2", "Jahr", "KM1", "KM2", "Ziel1", "Ziel2"}));
    const QVector<QVector<QVariant>> f = ReadXlsxSheet(vm.FahrtenFile());
    const auto zelle = [](const QVector<QVector<QVariant>>& s, int r, int c) {
        return r < s.size() && c < s[r].size() ? s[r][c] : QVariant();
    };
    // "Fahrten!$C$1" and so on.
    const auto benannt = [&](const QString& n) {
        const QString ref = namen.value(n).section(QLatin1Char('!'), 1).remove(QLatin1Char('$'));
        // For "Fahrten!$C$1" the reference becomes "C1", read as row 0 and column 2. This works
        // only for one-letter columns.
        return zelle(f, ref.mid(1).toInt() - 1, ref.at(0).unicode() - 'A');
    };
    EXPECT_EQ(benannt(QStringLiteral("Jahr")).toString(), QStringLiteral("Jahr 2024"));
    EXPECT_EQ(benannt(QStringLiteral("KM1")).toDouble(), 42);
    EXPECT_EQ(benannt(QStringLiteral("KM2")).toDouble(), 7);
    EXPECT_EQ(benannt(QStringLiteral("Ziel1")).toString(), QStringLiteral("FRA"));
    EXPECT_EQ(benannt(QStringLiteral("Ziel2")).toString(), QStringLiteral("MUC"));
    EXPECT_EQ(benannt(QStringLiteral("Bem2")).toString(),
              QStringLiteral("MUC = Während eines mehrtägigen Einsatzes Übernachtung in Wohnnähe. Daraus folgt "
                             "Heimfahrt und erneute Anfahrt."));
    // FahrtenErsteZeile counts from 1, and the sheet's rows are indexed from 0. The header "Von"
    // sits one row above the first trip.
    const int erste = FahrtenErsteZeile - 1;
    EXPECT_EQ(zelle(f, erste - 1, 0).toString(), QStringLiteral("Von"));
    EXPECT_EQ(zelle(f, erste, 0).toDouble(), EncodeDate(2023, 12, 31));  // a date cell
    EXPECT_EQ(zelle(f, erste + 1, 1).toDouble(), EncodeDate(2024, 3, 6));
    EXPECT_EQ(zelle(f, erste + 1, 5).toDouble(), 2);
    EXPECT_EQ(zelle(f, erste + 5, 2).toString(), QStringLiteral("Stby/Res"));
    EXPECT_EQ(zelle(f, erste + 7, 0).toString(), QStringLiteral("Summe"));
    // Ziel1 counts 1 + 1 + 0 + 0 + 1 + 1 + 1 = 5 trips home. Row 6 of 7 is the standby, and the
    // sum row follows the seventh trip.
    EXPECT_EQ(zelle(f, erste + 7, 4).toDouble(), 5);               // trips to the home base
    // 5 trips of 42 km home and the 2 MUC trips of 7 km give 224.
    EXPECT_EQ(zelle(f, erste + 8, 4).toDouble(), 5 * 42 + 2 * 7);  // the distance

    EXPECT_EQ(ReadXlsxDefinedNames(vm.PauschaleFile()).value(QStringLiteral("Jahr")), QStringLiteral("Einsatz!$G$1"));
    const QVector<QVector<QVariant>> e = ReadXlsxSheet(vm.PauschaleFile(), 0);
    EXPECT_EQ(zelle(e, 0, 6).toString(), QStringLiteral("Jahr 2024"));
    const int ersteE = EinsatzErsteZeile - 1;
    EXPECT_EQ(zelle(e, ersteE + 1, 0).toString(), QStringLiteral("2024030305"));
    EXPECT_EQ(zelle(e, ersteE + 1, 1).toDouble(), EncodeDate(2024, 3, 3));
    // The start time is stored as a fraction of a day: 04:30 is 4.5/24.
    EXPECT_NEAR(zelle(e, ersteE + 1, 2).toDouble(), 4.5 / 24, 1e-9);
    EXPECT_DOUBLE_EQ(zelle(e, ersteE + 1, 6).toDouble(), vm.Einsatz()[1].Erhalten);
    EXPECT_EQ(zelle(e, ersteE + 1, 7).toDouble(), 4);
    const QVector<QVector<QVariant>> d = ReadXlsxSheet(vm.PauschaleFile(), 1);
    // The detail sheet has one row more than the rows up to the last detail row.
    ASSERT_EQ(d.size(), static_cast<int>(DetailErsteZeile + vm.Detail().size() + 1));
    const TDetailZeile& letzte = vm.Detail().back();
    const int z = DetailErsteZeile - 1 + static_cast<int>(vm.Detail().size()) - 1;
    EXPECT_EQ(zelle(d, z, 0).toString(), letzte.UmlNr);
    EXPECT_EQ(zelle(d, z, 1).toDouble(), letzte.Datum);
    EXPECT_EQ(zelle(d, z, 2).toString(), letzte.Land);
    EXPECT_EQ(zelle(d, z, 3).toDouble(), letzte.Stunden);
    EXPECT_DOUBLE_EQ(zelle(d, z, 4).toDouble(), letzte.Pauschale);
    EXPECT_EQ(zelle(d, z, 6).toString(), letzte.Ort);
    // Once written, no temporary ".part" file is left beside the workbook.
    EXPECT_FALSE(QFile::exists(vm.FahrtenFile() + QStringLiteral(".part")));
}

TEST_F(SteuernViewModelTest, AWorkbookThatCannotBeWrittenRaisesAndKeepsTheOldFile)
{
    const QString alt = root.Write(QStringLiteral("fahrten2024.xlsx"), "alt");
    // A folder in the place of the temporary file.
    QDir().mkpath(alt + QStringLiteral(".part/x"));
    EXPECT_ANY_THROW(vm.Auswerten());
    QFile f(alt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("alt"));
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

}  // namespace steuernviewmodeltest
