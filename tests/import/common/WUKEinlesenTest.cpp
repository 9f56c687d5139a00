// Exchange-rate workbooks: the month columns and rates of a small workbook
// (made by fixtures/make_wuk_xls.py), the table of the common database they go
// into through the main window's command, and the exchange-rate window's months.

#include "CommonDbFixture.h"
#include "Datumsbereich.h"
#include "Importer.h"
#include "LogbookServices.h"
#include "MainActions.h"
#include "ModelWechselkurse.h"
#include "WUKEinlesen.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

const QString kMappe = QStringLiteral(TARV_IMPORT_FIXTURES "/WUK_2003_2007.xls");

QByteArray Bytes(const QString& aFile)
{
    QFile f(aFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(WUKLese, MonthColumnsAndRatesOfTheSheet)
{
    QStringList kurse;
    for (const TWukKurs& k : WUKLese(Bytes(kMappe)))
        kurse << QStringLiteral("%1 %2/%3 %4 %5 %6 %7")
                     .arg(k.CoAlpha)
                     .arg(k.Monat)
                     .arg(k.Jahr)
                     .arg(k.Land, k.Waehrung)
                     .arg(k.Numcode)
                     .arg(k.InEuro, 0, 'g', 10);
    // The text headers ("Land", "Währung", "Bemerkung") are no months; the
    // cedi is brought to the new cedi before July 2007; "1.234,56" is a text
    // with thousands separators, 17.61 a number; rates of 0 or none are left
    // out; the euro row is "Europa"; the row after the empty one is not read.
    EXPECT_EQ(kurse, QStringList({
                         "GHS 3/2003 Ghana Cedi 288 8",
                         "JPY 3/2003 Japan Yen 392 1234.56",
                         "USD 3/2003 USA US-Dollar 840 17.61",
                         "EUR 3/2003 Europa Euro 978 1",
                         QString::fromUtf8("ATS 3/2003 Österreich Schilling 40 13.7603"),
                         "GHS 4/2003 Ghana Cedi 288 850",
                         "JPY 4/2003 Japan Yen 392 130.5",
                         "USD 4/2003 USA US-Dollar 840 1.0865",
                         "EUR 4/2003 Europa Euro 978 1",
                         "GHS 6/2007 Ghana Cedi 288 1300",
                         "USD 6/2007 USA US-Dollar 840 1.35",
                         "EUR 6/2007 Europa Euro 978 1",
                         "GHS 7/2007 Ghana Cedi 288 1.3",
                         "USD 7/2007 USA US-Dollar 840 1.37",
                         "EUR 7/2007 Europa Euro 978 1",
                     }));
}

// A damaged workbook: the months of 1900 and 2090 and the rates below 0 are
// left out and told with their column or cell; the good ones are read.
TEST(WUKLese, MonthsAndRatesThatCannotBeRightAreLeftOutAndTold)
{
    QStringList uebersprungen;
    QStringList kurse;
    for (const TWukKurs& k :
         WUKKurse(LeseXlsBlatt(QStringLiteral(TARV_IMPORT_FIXTURES "/WUK_beschaedigt.xls")), &uebersprungen))
        kurse << QStringLiteral("%1 %2/%3 %4").arg(k.CoAlpha).arg(k.Monat).arg(k.Jahr).arg(k.InEuro, 0, 'g', 10);
    EXPECT_EQ(kurse, QStringList({"USD 5/2024 1.08", "JPY 5/2024 170.5", "CHF 6/2024 0.98"}));
    const QString jahre = ImportJahreText();
    EXPECT_EQ(uebersprungen, QStringList({QStringLiteral("Spalte 6: Monat 01/1900 außerhalb ") + jahre,
                                          QStringLiteral("Spalte 7: Monat 03/2090 außerhalb ") + jahre,
                                          QStringLiteral("Zeile 5, Spalte 8: Kurs \"-63\" ist nicht positiv"),
                                          QStringLiteral("Zeile 6, Spalte 8: Kurs \"-1,5\" ist nicht positiv")}));
    EXPECT_EQ(WUKHinweis(QStringLiteral("/tmp/WUK_beschaedigt.xls"), uebersprungen.mid(2)),
              QStringLiteral("Nicht eingelesen aus \"WUK_beschaedigt.xls\":\nZeile 5, Spalte 8: Kurs \"-63\" ist nicht "
                             "positiv\nZeile 6, Spalte 8: Kurs \"-1,5\" ist nicht positiv"));
}

TEST(WUKLese, AFileThatIsNoWorkbookIsRefusedWithItsName)
{
    tarv::test::TempRoot root;
    const QString datei = root.Write(QStringLiteral("WUK_kaputt.xls"), "kein Excel");
    try {
        WUKKurse(LeseXlsBlatt(datei));
        ADD_FAILURE() << "no error";
    } catch (const EImportError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("WUK_kaputt.xls"))) << e.Message().toStdString();
    }
    EXPECT_THROW(WUKLese(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)), EImportError);
}

class WUKEinlesenTest : public tarv::test::CommonDbFixture {
protected:
    void SetUp() override
    {
        CommonDbFixture::SetUp();
        ImportServices().WUKEinlesen = [](const QString& aFile) { WUKEinlesen(aFile); };
    }
    void TearDown() override
    {
        ImportServices() = TImportServices();
        CommonDbFixture::TearDown();
    }
    // The main window's "WUK einlesen" with the workbook chosen.
    void Einlesen(const QString& aFile)
    {
        TMainActions actions(nullptr);
        ASSERT_TRUE(actions.Available(TMainImport::WUK));
        actions.ChooseFiles = [aFile](int, const QString&) { return QStringList({aFile}); };
        actions.Run(TMainImport::WUK);
    }
};

TEST_F(WUKEinlesenTest, TheWorkbookFillsTheTableOnceAndTheWindowShowsTheMonths)
{
    Einlesen(kMappe);
    QStringList meldungen;
    for (const auto& m : dialogs.Messages)
        meldungen << m.caption + QStringLiteral(": ") + m.message;
    EXPECT_EQ(meldungen,
              QStringList({"Einlesen: WUK-Tabelle(n) werden eingelesen", "Einlesen: Wuk-Tabelle(n) sind eingelesen"}));
    const QStringList einmal = Rows(QStringLiteral("select * from wuk order by CoAlpha, Jahr, Monat"));
    EXPECT_EQ(einmal.size(), 15);
    EXPECT_EQ(Rows(QStringLiteral("select Numcode, DEZ, Waehrung, InEuro from wuk "
                                  "where CoAlpha = 'USD' and Jahr = 2003 and Monat = 3")),
              QStringList({"840|0|US-Dollar|17.61"}));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from wuk where abs(InDM * 1.95583 - InEuro) > 1e-9")),
              QStringList({"0"}));

    // Importing again updates the same rows.
    Einlesen(kMappe);
    EXPECT_EQ(Rows(QStringLiteral("select * from wuk order by CoAlpha, Jahr, Monat")), einmal);

    // The exchange-rate window's months of a country.
    QStringList monate;
    for (const TWukMonat& m : TWukList::LoadKurse(QStringLiteral("USA")))
        monate << QStringLiteral("%1/%2 %3").arg(m.Monat).arg(m.Jahr).arg(m.InEuro);
    EXPECT_EQ(monate, QStringList({"3/2003 17.61", "4/2003 1.0865", "6/2007 1.35", "7/2007 1.37"}));
}

TEST_F(WUKEinlesenTest, ARefusedRowLeavesTheTableAsItWas)
{
    tarv::db::ExecSQL(Db(), QStringLiteral("CREATE TRIGGER nein BEFORE INSERT ON wuk WHEN NEW.CoAlpha = 'JPY' "
                                           "BEGIN SELECT RAISE(ABORT, 'verweigert'); END"));
    try {
        Einlesen(kMappe);
        ADD_FAILURE() << "no error";
    } catch (const ETarvException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("WUK_2003_2007.xls"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("JPY"))) << e.Message().toStdString();
    }
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from wuk")), QStringList({"0"}));
}

// Through the main window's command: the damaged workbook stores its good
// rates and tells the others; the one whose output is too large stores nothing
// and says what it is too large for.
TEST_F(WUKEinlesenTest, ADamagedWorkbookStoresItsGoodRatesAndATooLargeOneNothing)
{
    Einlesen(QStringLiteral(TARV_IMPORT_FIXTURES "/WUK_beschaedigt.xls"));
    EXPECT_EQ(Rows(QStringLiteral("select CoAlpha, Jahr, Monat, InEuro from wuk order by CoAlpha, Jahr, Monat")),
              QStringList({"CHF|2024|6|0.98", "JPY|2024|5|170.5", "USD|2024|5|1.08"}));
    EXPECT_EQ(Rows(QStringLiteral("select count(*) from wuk where InEuro <= 0 or Jahr < 1950")), QStringList({"0"}));
    QStringList meldungen;
    for (const auto& m : dialogs.Messages)
        meldungen << m.caption;
    EXPECT_TRUE(meldungen.contains(QStringLiteral("Wechselkurse"))) << meldungen.join(u',').toStdString();

    const QStringList vorher = Rows(QStringLiteral("select * from wuk"));
    try {
        Einlesen(QStringLiteral(TARV_IMPORT_FIXTURES "/WUK_lange_Texte.xls"));
        ADD_FAILURE() << "accepted";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(
            QStringLiteral("WUK_lange_Texte.xls ist zu groß für eine Wechselkurs-Tabelle")))
            << e.what();
    }
    EXPECT_EQ(Rows(QStringLiteral("select * from wuk")), vorher);
}

}  // namespace
