// BLZ68 lists: rows read from the converted PDF by position, their season keys
// around the clock changes, the table of the common database they go into, the
// look-up that finds them at once, and one list converted from a real PDF.

#include "CommonDbFixture.h"
#include "ImpBlz68.h"
#include "Importer.h"
#include "MiniPdf.h"
#include "ModelBaseTime.h"
#include "PdfXmlBuilder.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"
#include "ViewModelBLZ68.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QStandardPaths>

namespace {

// One line of a fake converted list: top is its vertical position, and each text goes into the
// column whose left position Liste assigns to it.
struct TZeile {
    int top;
    const char* flotte;
    const char* von;
    const char* nach;
    const char* zeit;
    const char* ab;
    const char* bis;
};

// Builds converter-style XML in which each column sits at a fixed left position (40, 160, 240,
// 360, 540, 660). The "x" and "y" texts at 480 and 760 fill columns that never show up in what is
// read, and the first argument of Text is top, the second left.
QByteArray Liste(const QList<TZeile>& zeilen)
{
    tarv::test::PdfXmlBuilder b;
    b.Page(1).Font(0, 9, QStringLiteral("Helvetica"));
    {
        // Page head and foot lie outside the rows.
        b.Text(110, 160, 30, 12, 0, QStringLiteral("Von"));
        // The head at top 110 and the foot at 1180 are not read as rows, yet rows at 111 and 1179
        // in the next test are, so only the lines strictly between them count.
        b.Text(1180, 160, 30, 12, 0, QStringLiteral("XXX"));
    }
    for (const TZeile& z : zeilen) {
        b.Text(z.top, 40, 40, 12, 0, QString::fromUtf8(z.flotte));
        b.Text(z.top, 160, 30, 12, 0, QString::fromUtf8(z.von));
        b.Text(z.top, 240, 30, 12, 0, QString::fromUtf8(z.nach));
        b.Text(z.top, 360, 40, 12, 0, QString::fromUtf8(z.zeit));
        b.Text(z.top, 480, 30, 12, 0, QStringLiteral("x"));
        b.Text(z.top, 540, 60, 12, 0, QString::fromUtf8(z.ab));
        b.Text(z.top, 660, 60, 12, 0, QString::fromUtf8(z.bis));
        b.Text(z.top, 760, 30, 12, 0, QStringLiteral("y"));
    }
    return b.EndPage().Xml();
}

// Renders each read row as route, fleet Typ, time, both dates as ISO and the season key from
// BLZ68Saisontyp, so order and every derived value are checked together.
QStringList Gelesen(const std::vector<TImpBlz68>& rows)
{
    QStringList l;
    for (const TImpBlz68& r : rows)
        l << r.von + QLatin1Char(' ') + r.nach + QLatin1Char(' ') + QString::number(r.Typ) + QLatin1Char(' ') +
                 TimeToIso(r.blz68) + QLatin1Char(' ') + DateToIso(r.from) + QLatin1Char(' ') + DateToIso(r.till) +
                 QStringLiteral(" key ") + QString::number(BLZ68Saisontyp(r));
    return l;
}

TEST(ImpBlz68Read, RowsByPositionWithTheirSeasonKeys)
{
    const auto rows = BLZ68ReadXml(Liste({
        {111, "A320", "FRA", "MUC", "1:05", "01.04.2024", "26.10.2024"},
        {200, "A320", "FRA", "MUC", "01:10", "01.11.2024", "29.03.2025"},
        // The last Sunday of March: the day after is in summer time.
        {220, "B737", "FRA", "TXL", "0:55", "31.03.2024", "26.10.2024"},
        {240, "B737", "FRA", "TXL", "0:55", "30.03.2024", "30.03.2024"},
        // The day after 26 October starts in summer time (before 01:00 UTC).
        {260, "E190", "MUC", "FRA", "0:50", "26.10.2024", "26.10.2024"},
        {280, "E190", "MUC", "FRA", "0:50", "27.10.2024", "29.03.2025"},
        // No fleet: the A320 family; unreadable time and date give 0.
        {300, "", "HAM", "FRA", "xx", "01.06.2024", "kein"},
        // Without a departure the row is dropped.
        {320, "A320", "", "FRA", "1:00", "01.06.2024", "01.07.2024"},
        {1179, "A320", "FRA", "CDG", "1:15:30", "01.06.2024", "01.07.2024"},
    }));
    // The fleets map to Typ 0 (A320 or empty), 1 (B737) and 3 (E190). The keys show winter as
    // Typ+1 and summer as Typ+7, e.g. E190 gives 4 and 10. An unreadable time gives 00:00:00, an
    // unreadable date gives day 0 (1899-12-30), seconds as in 1:15:30 are kept, and the row
    // without a departure is gone.
    EXPECT_EQ(Gelesen(rows), QStringList({
                                 "FRA MUC 0 01:05:00 2024-04-01 2024-10-26 key 7",
                                 "FRA MUC 0 01:10:00 2024-11-01 2025-03-29 key 1",
                                 "FRA TXL 1 00:55:00 2024-03-31 2024-10-26 key 8",
                                 "FRA TXL 1 00:55:00 2024-03-30 2024-03-30 key 2",
                                 "MUC FRA 3 00:50:00 2024-10-26 2024-10-26 key 10",
                                 "MUC FRA 3 00:50:00 2024-10-27 2025-03-29 key 4",
                                 "HAM FRA 0 00:00:00 2024-06-01 1899-12-30 key 7",
                                 "FRA CDG 0 01:15:30 2024-06-01 2024-07-01 key 7",
                             }));
    // The listing format writes dates as dd.mm.yyyy and ends every row with a newline; the PDF
    // tests expect the same text in the file written beside the list.
    EXPECT_EQ(BLZ68Liste({rows.front()}), QStringLiteral("FRA MUC 0 01:05:00 01.04.2024 26.10.2024\n"));
}

// The one rule of every reader: places are airport codes, days are readable
// and lie within the years a logbook holds; a row that breaks it is left out
// and counted.
TEST(ImpBlz68Read, RowsOutsideThePlaceAndDayRuleAreLeftOutAndCounted)
{
    // With now fixed in 2024, the allowed span reads 1950–2025 in the messages, so a row from 1900
    // and one running to 2100 are both out.
    tarv::test::FixedNow now{EncodeDate(2024, 5, 15)};
    const auto rows = BLZ68ReadXml(Liste({
        {200, "A320", "FRA", "MUC", "1:05", "01.04.2024", "26.10.2024"},
        {220, "A320", "FRANKFURT", "MUC", "1:05", "01.04.2024", "26.10.2024"},
        {240, "A320", "FRA", "1234", "1:05", "01.04.2024", "26.10.2024"},
        {260, "A320", "FRA", "EDDM", "1:05", "01.01.1900", "26.10.2024"},
        {280, "A320", "FRA", "MUC", "1:05", "01.04.2024", "31.12.2100"},
        {300, "A320", "FRA", "MUC", "1:05", "31.02.2024", "26.10.2024"},
        {320, "B737", "HAM", "EDDM", "0:55", "27.10.2024", "29.03.2025"},
    }));
    QStringList uebersprungen;
    // BLZ68Pruefen returns only the kept rows and appends one reason per dropped row in row order.
    // "FRANKFURT" and "1234" are no places, and 31.02.2024 is no date, while the four-letter EDDM
    // is accepted as a place.
    EXPECT_EQ(Gelesen(BLZ68Pruefen(rows, uebersprungen)),
              QStringList({"FRA MUC 0 01:05:00 2024-04-01 2024-10-26 key 7",
                           "HAM EDDM 1 00:55:00 2024-10-27 2025-03-29 key 2"}));
    EXPECT_EQ(uebersprungen, QStringList({"ohne lesbaren Ort", "ohne lesbaren Ort", "mit Datum außerhalb 1950–2025",
                                          "mit Datum außerhalb 1950–2025", "ohne lesbares Datum"}));
}

class ImpBlz68Test : public tarv::test::CommonDbFixture {
protected:
    // Converts a time held as a fraction of a day to minutes, rounded to whole seconds first so
    // equality is exact: 1:05 is 65/1440 day, which gives 3900 s and then 65.
    static double Minuten(double aTage) { return std::round(aTage * 1440 * 60) / 60; }
};

TEST_F(ImpBlz68Test, ACorrectedListReplacesItsRowsAndTheLookUpSeesItAtOnce)
{
    // A summer and a winter row for the same route, so the date decides which one the look-up
    // returns: June gives 65, December gives 70.
    BLZ68Store(BLZ68ReadXml(Liste({{200, "A320", "FRA", "MUC", "1:05", "01.04.2024", "26.10.2024"},
                                   {220, "A320", "FRA", "MUC", "1:10", "27.10.2024", "29.03.2025"}})));
    // The look-up has read the table and keeps it.
    EXPECT_EQ(Minuten(FindBlz68(QStringLiteral("FRA"), QStringLiteral("MUC"), 0, EncodeDate(2024, 6, 15))), 65);
    EXPECT_EQ(Minuten(FindBlz68(QStringLiteral("FRA"), QStringLiteral("MUC"), 0, EncodeDate(2024, 12, 15))), 70);

    // The corrected summer value replaces the stored row instead of joining it.
    BLZ68Store(BLZ68ReadXml(Liste({{200, "A320", "FRA", "MUC", "1:00", "01.04.2024", "26.10.2024"}})));
    // The new value is seen without any reload. The winter row stored before stays, and the
    // table's Typ column holds the season keys 7 and 1, not the fleet Typ.
    EXPECT_EQ(Minuten(FindBlz68(QStringLiteral("FRA"), QStringLiteral("MUC"), 0, EncodeDate(2024, 6, 15))), 60);
    EXPECT_EQ(Rows(QStringLiteral("select Von, Nach, Typ, Datum, DatumBis from blz68 order by Datum")),
              QStringList({"FRA|MUC|7|2024-04-01|2024-10-26", "FRA|MUC|1|2024-10-27|2025-03-29"}));

    // The BLZ68 window shows the route's values, there and back.
    tarv::test::FixedNow now{EncodeDate(2024, 5, 15)};
    // The search is given the route in lower case and still finds the stored FRA-MUC rows. Index 0
    // is the route as asked, and index 1 is the way back, MUC-FRA, which has no row and shows
    // 00:00.
    TBLZ68ViewModel window;
    window.Clear();
    ASSERT_TRUE(window.Suchen(QStringLiteral("fra"), QStringLiteral("muc")));
    EXPECT_TRUE(window.Sommer[0].startsWith(QStringLiteral("01:00 / "))) << window.Sommer[0].toStdString();
    EXPECT_TRUE(window.Winter[0].startsWith(QStringLiteral("01:10 / "))) << window.Winter[0].toStdString();
    EXPECT_TRUE(window.Sommer[1].startsWith(QStringLiteral("00:00 / "))) << window.Sommer[1].toStdString();
}

TEST_F(ImpBlz68Test, ARefusedRowLeavesTheTableAsItWas)
{
    BLZ68Store(BLZ68ReadXml(Liste({{200, "A320", "FRA", "MUC", "1:05", "01.04.2024", "26.10.2024"}})));
    const QStringList vorher = Rows(QStringLiteral("select * from blz68"));
    // The trigger is created after the first store so that it aborts only the BER row of the
    // second list.
    tarv::db::ExecSQL(Db(), QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON blz68 WHEN NEW.Von = 'BER' "
                                           "BEGIN SELECT RAISE(ABORT, 'verweigert'); END"));
    try {
        BLZ68Store(BLZ68ReadXml(Liste({{200, "A320", "FRA", "MUC", "1:00", "01.04.2024", "26.10.2024"},
                                       {220, "A320", "BER", "MUC", "1:00", "01.04.2024", "26.10.2024"}})));
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& e) {
        // The error names the refused route as BER-MUC together with the trigger's own text.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("BER-MUC"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("verweigert"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Rows(QStringLiteral("select * from blz68")), vorher);
    // The look-up still answers 65, not the refused list's 60.
    EXPECT_EQ(Minuten(FindBlz68(QStringLiteral("FRA"), QStringLiteral("MUC"), 0, EncodeDate(2024, 6, 15))), 65);
}

TEST_F(ImpBlz68Test, AListFromAPdfGoesIntoTheTableWithItsListingBeside)
{
    // BLZ68Einlesen needs the external converter, so without it the test is skipped rather than
    // failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
        GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
    // The converter writes positions at 1.5 times the PDF points.
    const auto at = [](double top, double left, const char* text) {
        // Takes positions in the converter's units, the same as Liste's columns, and divides them
        // by 1.5 to get PDF points for MiniPdf.
        return tarv::test::MiniPdfText{left / 1.5, top / 1.5 + 8, QString::fromLatin1(text)};
    };
    const QString pdf = root.Write(QStringLiteral("listen/blz68.pdf"),
                                   tarv::test::MiniPdf({{at(60, 40, "BLZ68 Sommer 2024"), at(300, 40, "A320"),
                                                         at(300, 165, "FRA"), at(300, 240, "MUC"), at(300, 360, "1:05"),
                                                         at(300, 540, "01.04.2024"), at(300, 660, "26.10.2024")}}));
    // A folder where the listing would go: the listing is left out, the table filled.
    QDir().mkpath(root.File(QStringLiteral("listen/blz68.txt")));
    BLZ68Einlesen(pdf);
    EXPECT_EQ(Rows(QStringLiteral("select Von, Nach, Typ, Datum, DatumBis from blz68")),
              QStringList({"FRA|MUC|7|2024-04-01|2024-10-26"}));

    // With the folder removed, the listing is written beside the PDF under the same base name, and
    // a second read still leaves one row in the table.
    QDir(root.File(QStringLiteral("listen/blz68.txt"))).removeRecursively();
    BLZ68Einlesen(pdf);
    QFile liste(root.File(QStringLiteral("listen/blz68.txt")));
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    EXPECT_EQ(liste.readAll(), QByteArray("FRA MUC 0 01:05:00 01.04.2024 26.10.2024\n"));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from blz68")), QStringList({"1"}));
}

// A row outside the one rule is listed as read but not stored, and the user is
// told which file left what out; a list that keeps no row stores nothing.
TEST_F(ImpBlz68Test, RowsOutsideTheRuleAreToldWithTheFileAndNotStored)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty())
        GTEST_SKIP() << "pdftohtml (poppler-utils) is not installed";
    tarv::test::FixedNow now{EncodeDate(2024, 5, 15)};
    tarv::test::ScriptedDialogs dialogs;
    const auto at = [](double top, double left, const char* text) {
        return tarv::test::MiniPdfText{left / 1.5, top / 1.5 + 8, QString::fromLatin1(text)};
    };
    const QString pdf = root.Write(
        QStringLiteral("listen/blz68.pdf"),
        tarv::test::MiniPdf(
            {{at(300, 40, "A320"), at(300, 165, "FRA"), at(300, 240, "MUC"), at(300, 360, "1:05"),
              at(300, 540, "01.04.2024"), at(300, 660, "26.10.2024"), at(340, 40, "A320"), at(340, 165, "FRANKFURT"),
              at(340, 240, "MUC"), at(340, 360, "1:05"), at(340, 540, "01.04.2024"), at(340, 660, "26.10.2024")}}));
    // Of the two rows read, only the FRA-MUC row is stored. One message names the file and counts
    // the row without a place, and the listing keeps both rows as they were read.
    BLZ68Einlesen(pdf);
    EXPECT_EQ(Rows(QStringLiteral("select Von, Nach, Typ, Datum, DatumBis from blz68")),
              QStringList({"FRA|MUC|7|2024-04-01|2024-10-26"}));
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_EQ(dialogs.Messages[0].caption, QStringLiteral("BLZ68"));
    EXPECT_EQ(dialogs.Messages[0].message,
              QStringLiteral("Nicht eingelesen aus ") + pdf + QStringLiteral(":\n1 Eintrag ohne lesbaren Ort"));
    QFile liste(root.File(QStringLiteral("listen/blz68.txt")));
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    EXPECT_EQ(liste.readAll(), QByteArray("FRA MUC 0 01:05:00 01.04.2024 26.10.2024\n"
                                          "FRANKFURT MUC 0 01:05:00 01.04.2024 26.10.2024\n"));

    const QString nurFalsch = root.Write(
        QStringLiteral("listen/blz68_falsch.pdf"),
        tarv::test::MiniPdf({{at(340, 40, "A320"), at(340, 165, "FRANKFURT"), at(340, 240, "MUC"), at(340, 360, "1:05"),
                              at(340, 540, "01.04.2024"), at(340, 660, "26.10.2024")}}));
    try {
        // A list whose only row breaks the rule throws instead of showing a message, adding that
        // nothing was read. The row stored by the first list stays.
        BLZ68Einlesen(nurFalsch);
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nicht eingelesen aus ") + nurFalsch +
                                   QStringLiteral(":\n1 Eintrag ohne lesbaren Ort\nEs wurde nichts eingelesen."));
    }
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from blz68")), QStringList({"1"}));
}

}  // namespace
