// A whole run of the logbook printout on a logbook in the personal database:
// the preview first, then the print dialog and the print into a PDF file,
// which pdftotext reads back with the rows, the crew names and the totals;
// and the pages laid out for a lower sheet chosen in the print dialog.

#include "CommonSettingsFile.h"
#include "DataAccess.h"
#include "FakeServices.h"
#include "FlugbuchDruck.h"
#include "Flugbuchitem.h"
#include "LogbookEntries.h"
#include "MyPreview.h"
#include "PersonalDb.h"
#include "ScopedInstall.h"
#include "ScriptedPrintUi.h"
#include "WorkerConnections.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cstdio>

namespace flugbuchdruckpdftest {

namespace {

TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

class FlugbuchPdfTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override
    {
        // pdftotext comes with poppler-utils, which the build's package list
        // installs: a machine without it fails here rather than skip the test.
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            << "pdftotext is missing: install poppler-utils (tools/deps.sh)";
        OpenPersonalDb(Use::GlobalWithCrew);
    }
    void TearDown() override { ClosePersonalDb(); }

    // The logbook of March 2024 printed without its preview, with the first
    // officers of the crews.
    static void PrintMarch(TMyPreview& aPreview)
    {
        TFlugbuchDruck druck;
        druck.Vondate = DT(2024, 3, 1);
        druck.Bisdate = DT(2024, 3, 31);
        druck.Optionen.Vorschau = false;
        druck.Optionen.FO = true;
        druck.Run(aPreview);
    }

    void Leg(const char* flugnr, const char* von, const char* nach, TDateTime ab, TDateTime an, int landungen, int pic,
             bool dh = false)
    {
        auto f = tarv::test::PlannedEntry(1, QString::fromLatin1(flugnr), QString::fromLatin1(von),
                                          QString::fromLatin1(nach), ab, an);
        f->Ist()->SetUTCStart(ab);
        f->Ist()->SetUTCEnde(an);
        f->KZ = QStringLiteral("D-AIKA");
        f->Gelandet = landungen;
        f->PIC = pic;
        f->DH = dh;
        ASSERT_TRUE(priv->SaveNewFlug(f.get()));
    }

    // The PDF's text with its layout kept.
    static QString PdfText(const QString& aFile)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), aFile, QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    tarv::test::FakeAirports airports;
    tarv::test::FakeBlz68 blz68;
    tarv::test::FakeFlugbuchLookup lookup;
    tarv::test::FixedNow now{DT(2024, 4, 2, 9, 30)};
    tarv::test::ScopedValue<double> flugstd{Settings::Start::Flugstd, 100.0};
    tarv::test::ScopedValue<double> startPic{Settings::Start::PIC, 0.0};
    tarv::test::ScopedValue<int> landungen{Settings::Start::Landungen, 40};
    tarv::test::ScopedValue<int> lvo{Settings::Start::LVO, 0};
    tarv::test::ScriptedPrintUi ui;
};

}  // namespace

TEST_F(FlugbuchPdfTest, PrintsTheRowsAndTotalsIntoAPdfFile)
{
    Leg("LH400", "FRA", "JFK", DT(2024, 3, 4, 10), DT(2024, 3, 4, 18, 45), 1, 525);
    Leg("LH401", "JFK", "FRA", DT(2024, 3, 6, 22), DT(2024, 3, 7, 5, 50), 0, 0);
    Leg("LH402", "FRA", "MUC", DT(2024, 3, 8, 6), DT(2024, 3, 8, 7), 0, 0, true);  // deadhead
    Leg("LH410", "FRA", "BOS", DT(2024, 2, 10, 9), DT(2024, 2, 10, 17), 1, 0);     // before the period
    Leg("LH420", "FRA", "ORD", DT(2024, 4, 10, 9), DT(2024, 4, 10, 18), 1, 0);     // after it
    const QString leer;
    crew->InsertFlugCrew(QStringLiteral("LH400"), QStringLiteral("FRA"), DT(2024, 3, 4), leer, leer, leer,
                         QStringLiteral("320"), 0, leer);
    crew->InsertFlugCrew(QStringLiteral("LH400"), QStringLiteral("FRA"), DT(2024, 3, 4), QStringLiteral("FO"),
                         QStringLiteral("FO1"), leer, leer, 1, QStringLiteral("1R"));
    crew->InsertCrew(QStringLiteral("FO1"), QStringLiteral("Erika"), QStringLiteral("Copilotin"), QStringLiteral("FO"),
                     QString(), 0, 0, 0, 0);

    const QString file = root.File(QStringLiteral("flugbuch.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    tarv::test::SetupPdfPrinter(printer, file);
    TMyPreview preview(nullptr, &printer);
    TDateTime sd = 0, ed = 0;
    crew->PreloadCrewlisten(DT(2023, 1, 1), DT(2023, 2, 1), false);
    PrintMarch(preview);

    // The preview came first and drew a page; then the print dialog.
    EXPECT_EQ(ui.Previews, 1);
    EXPECT_FALSE(ui.PreviewImage.isNull());
    EXPECT_EQ(ui.Dialogs, 1);
    EXPECT_EQ(ui.DialogPageCount, 1);
    EXPECT_EQ(ui.ProgressPages, (QList<int>{1}));
    // The crew module's range of before the run is back.
    crew->GetPreloadRange(sd, ed);
    EXPECT_EQ(sd, DT(2023, 1, 1));
    EXPECT_EQ(ed, DT(2023, 2, 1));

    ASSERT_TRUE(QFileInfo(file).size() > 0);
    const QString text = PdfText(file);
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("Flugbuch vom 01.03.2024 - 31.03.2024")));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite 1 - 1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Stand : 02.04.2024 09:30:00")));
    EXPECT_TRUE(text.contains(QRegularExpression(
        QStringLiteral("04\\.03\\.2024 +LH400 +FRA +D-AIKA +10:00 +18:45 +JFK +08:45 .*1 +08:45 +FO COPILOTIN"))));
    EXPECT_TRUE(text.contains(
        QRegularExpression(QStringLiteral("06\\.03\\.2024 +LH401 +JFK +D-AIKA +22:00 +05:50 +FRA +07:50"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("08\\.03\\.2024 +DH +LH402 +FRA"))));
    EXPECT_FALSE(text.contains(QStringLiteral("LH410")));
    EXPECT_FALSE(text.contains(QStringLiteral("LH420")));
    // "Gesamt": 8:45 + 7:50 (the deadhead not), 1 landing, 8:45 PIC.
    // "Total": 100 h + 8:00 before the period + 16:35, 40 + 1 + 1 landings.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("16:35 .*1 +08:45 +Gesamt"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("124:35 +42 +08:45 +Total"))));
}

TEST_F(FlugbuchPdfTest, ALowerSheetChosenInThePrintDialogGetsPagesOfItsOwn)
{
    // 45 legs: one page of 50 lines on A4, two of 33 on A4 turned to landscape.
    for (int k = 0; k < 45; ++k) {
        const QByteArray nr = "LH" + QByteArray::number(100 + k);
        Leg(nr.constData(), "FRA", "MUC", DT(2024, 3, 1 + k / 2, k % 2 ? 12 : 6),
            DT(2024, 3, 1 + k / 2, k % 2 ? 13 : 7), 1, 0);
    }
    const QString file = root.File(QStringLiteral("quer.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    tarv::test::SetupPdfPrinter(printer, file);
    ui.OnDialog = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); };
    TMyPreview preview(nullptr, &printer);
    TFlugbuchDruck druck;
    druck.Vondate = DT(2024, 3, 1);
    druck.Bisdate = DT(2024, 3, 31);
    druck.Optionen.Vorschau = false;
    druck.Run(preview);

    EXPECT_EQ(ui.DialogPageCount, 1);  // asked on the upright sheet
    EXPECT_EQ(druck.Zeilen(), 33);
    EXPECT_EQ(ui.ProgressPages, (QList<int>{1, 2}));
    const QString text = PdfText(file);
    SCOPED_TRACE(text.toStdString());
    const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    // Every row above the page's foot: 33 rows, then the page totals.
    EXPECT_EQ(pages[0].count(QStringLiteral("D-AIKA")), 33);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Seite 1 - 2")));
    const QStringList lines = pages[0].split(QLatin1Char('\n'));
    const auto line = [&lines](const char* aText) {
        for (qsizetype k = 0; k < lines.size(); ++k)
            if (lines[k].contains(QLatin1String(aText)))
                return k;
        return qsizetype(-1);
    };
    ASSERT_GT(line("LH132"), 0);
    EXPECT_GT(line("Seite-Gesamt"), line("LH132"));
    EXPECT_TRUE(lines.value(line("Seite-Gesamt")).contains(QStringLiteral("33:00")));
    EXPECT_EQ(pages[1].count(QStringLiteral("D-AIKA")), 12);
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Seite 2 - 2")));
}

// The crews are read on a thread of their own while the run goes on. When
// that read fails, the run fails with its cause and writes no file, and the
// thread has ended when the run returns, as after a run that succeeds.
TEST_F(FlugbuchPdfTest, ACrewReadThatFailsOnItsOwnThreadFailsTheRunWithItsCause)
{
    Leg("LH400", "FRA", "JFK", DT(2024, 3, 4, 10), DT(2024, 3, 4, 18, 45), 1, 525);
    crew->InsertFlugCrew(QStringLiteral("LH400"), QStringLiteral("FRA"), DT(2024, 3, 4), QStringLiteral("FO"),
                         QStringLiteral("FO1"), QString(), QString(), 1, QString());
    crew->InsertCrew(QStringLiteral("FO1"), QStringLiteral("Erika"), QStringLiteral("Copilotin"), QStringLiteral("FO"),
                     QString(), 0, 0, 0, 0);
    const QString datenbank = priv->DatabaseFile();
    const auto drucke = [](const QString& aFile) {
        QPrinter printer(QPrinter::HighResolution);
        tarv::test::SetupPdfPrinter(printer, aFile);
        TMyPreview preview(nullptr, &printer);
        PrintMarch(preview);
    };
    const QString gut = root.File(QStringLiteral("gut.pdf"));
    drucke(gut);
    EXPECT_EQ(tarv::db::RunningWorkers(datenbank), 0);
    EXPECT_TRUE(PdfText(gut).contains(QStringLiteral("FO COPILOTIN")));

    // The file under the open connection gives way to one that is no
    // database, without the log beside it: the entries are read through the
    // open connection, the crews through a new one on the file.
    const QString kaputt = root.Write(QStringLiteral("kaputt.db"), QByteArray(4096, 'x'));
    ASSERT_EQ(std::rename(QFile::encodeName(kaputt).constData(), QFile::encodeName(datenbank).constData()), 0);
    for (const char* seite : {"-wal", "-shm"})
        QFile::remove(datenbank + QLatin1String(seite));
    const QString file = root.File(QStringLiteral("flugbuch.pdf"));
    try {
        drucke(file);
        ADD_FAILURE() << "the run succeeded";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("not a database"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(tarv::db::RunningWorkers(datenbank), 0);
}

}  // namespace flugbuchdruckpdftest
