// The sheet of a legacy Excel workbook comes from the reader tarvolin-xls, run
// in a process of its own: a workbook that makes the library fault ends only
// that process and is refused with its name; the reader's text is read back
// cell by cell, and what it does not write is refused.

#include "Importer.h"
#include "TestEnvironment.h"
#include "XlsBlatt.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

QString Fixture(const char* aName)
{
    return QStringLiteral(TARV_IMPORT_FIXTURES "/") + QString::fromLatin1(aName);
}

// The cells as the workbook readers see them.
QStringList Zellen(const TXlsBlatt& aBlatt)
{
    QStringList l;
    for (int z = 1; z <= aBlatt.LetzteZeile(); ++z)
        for (int s = 1; s <= aBlatt.LetzteSpalte(); ++s)
            if (!aBlatt.Zelle(z, s).IsLeer())
                l << QStringLiteral("%1/%2 %3").arg(z).arg(s).arg(XlsText(aBlatt.Zelle(z, s)));
    return l;
}

// The refusal of LeseXlsBlatt, or "accepted".
QString Ablehnung(const QString& aDatei)
{
    try {
        (void)LeseXlsBlatt(aDatei);
        return QStringLiteral("accepted");
    } catch (const EImportError& e) {
        return e.Message();
    }
}

class ScopedXlsLeser {
public:
    explicit ScopedXlsLeser(const QString& aProgramm) { SetXlsLeser(aProgramm); }
    ~ScopedXlsLeser() { SetXlsLeser(QString()); }
};

// Damaged copies of the test workbooks on which FreeXL reads far past a buffer
// of its own while opening them (found by mutating the workbooks): the reader's
// process ends, the program refuses the file.
TEST(XlsBlatt, AWorkbookThatMakesTheLibraryFaultIsRefusedWithItsName)
{
    const QString datei = Fixture("fuzz/xls-freexl-open-underflow.xls");
    ASSERT_TRUE(QFile::exists(datei));
    const QString m = Ablehnung(datei);
    EXPECT_TRUE(m.startsWith(QStringLiteral("xls-freexl-open-underflow.xls ist keine lesbare Excel-Arbeitsmappe")))
        << m.toStdString();
}

// A small workbook whose one long text many cells show makes the reader print
// far more than the file holds (10 MB from 34 KB): the output is taken only up
// to its ceiling, the reader is ended and the file refused as too large.
TEST(XlsBlatt, AWorkbookWhoseOutputPassesItsCeilingIsRefusedAsTooLarge)
{
    const QString datei = Fixture("WUK_lange_Texte.xls");
    ASSERT_TRUE(QFile::exists(datei));
    EXPECT_EQ(Ablehnung(datei), QStringLiteral("WUK_lange_Texte.xls ist zu groß für eine Excel-Tabelle: die "
                                               "Arbeitsmappe zeigt mehr als 4 MB Text; es wurde nichts eingelesen."));
    try {
        (void)LeseXlsBlatt(datei, QStringLiteral("eine Wechselkurs-Tabelle"));
        ADD_FAILURE() << "accepted";
    } catch (const EImportError& e) {
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("WUK_lange_Texte.xls ist zu groß für eine Wechselkurs-Tabelle")))
            << e.Message().toStdString();
    }
    // The ceiling: 16 times the workbook, at least 4 MB.
    const std::pair<qint64, qint64> grenzen[] = {
        {0, 4 * 1024 * 1024}, {34304, 4 * 1024 * 1024}, {1024 * 1024, 16 * 1024 * 1024}, {-1, 4 * 1024 * 1024}};
    for (const auto& [mappe, grenze] : grenzen)
        EXPECT_EQ(XlsAusgabeGrenze(mappe), grenze) << mappe;
    // The workbooks of the tests stay far below it.
    for (const char* name : {"WUK_2003_2007.xls", "Fluege.xls", "BOEING-737.xls"})
        EXPECT_EQ(Ablehnung(Fixture(name)), QStringLiteral("accepted")) << name;
}

// A reader that crashes, gives up, prints text cut short, or is not there.
TEST(XlsBlatt, AReaderThatFailsGivesTheFileAsUnreadable)
{
    tarv::test::TempRoot root;
    const QString mappe = root.Write(QStringLiteral("Fluege.xls"), "egal");
    struct Fall {
        const char* name;
        const char* skript;  // the reader's shell text; nullptr: no reader at all
        const char* meldung;
    };
    const Fall faelle[] = {
        {"crashes", "kill -SEGV $$\n",
         "Fluege.xls ist keine lesbare Excel-Arbeitsmappe (*.xls): der Leser ist abgestürzt."},
        {"refuses", "echo 'Fehler -2' >&2\nexit 3\n",
         "Fluege.xls ist keine lesbare Excel-Arbeitsmappe (*.xls, Fehler -2)."},
        {"cut short", "printf 'TARVOLIN-XLS 1\\n1\\t1\\tT\\tDatum\\n'\n",
         "Fluege.xls ist keine lesbare Excel-Arbeitsmappe: Die Ausgabe des Lesers der Arbeitsmappe ist fehlerhaft "
         "(Zeile 3)."},
        {"missing", nullptr, "Fluege.xls kann nicht gelesen werden: das Programm "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QString programm = root.File(QStringLiteral("fehlt/tarvolin-xls"));
        if (f.skript) {
            programm = root.Write(QStringLiteral("leser-%1.sh").arg(QString::fromLatin1(f.name)),
                                  QByteArray("#!/bin/sh\n") + f.skript);
            QFile::setPermissions(programm, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        ScopedXlsLeser leser(programm);
        const QString m = Ablehnung(mappe);
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(f.meldung))) << m.toStdString();
    }
}

// The reader beside the program reads the workbook of the tests.
TEST(XlsBlatt, TheReaderBesideTheProgramReadsAWorkbook)
{
    ASSERT_FALSE(XlsLeser().isEmpty());
    const QStringList zellen = Zellen(LeseXlsBlatt(Fixture("Fluege.xls")));
    ASSERT_FALSE(zellen.isEmpty());
    EXPECT_TRUE(zellen.front().startsWith(QStringLiteral("1/1 "))) << zellen.join(QLatin1Char('\n')).toStdString();
}

TEST(XlsBlatt, TheReadersTextGivesItsCellsAndNothingElse)
{
    const TXlsBlatt blatt = XlsBlattAusText(
        "TARVOLIN-XLS 1\n"
        "1\t1\tT\tA\\tB\\\\C\\nD\n"
        "1\t3\tI\t-7\n"
        "2\t1\tF\t0.1\n"
        "2\t2\tD\t2024-06-05\n"
        "2\t3\tS\t2024-06-05 08:30:00\n"
        "3\t1\tZ\t17:45:00\n"
        "3\t2\tF\tnan\n"
        "3\t3\tD\t2024-13-45\n"
        "ENDE\n");
    EXPECT_EQ(Zellen(blatt),
              QStringList({"1/1 A\tB\\C\nD", "1/3 -7", "2/1 0.1", "2/2 05.06.2024", "2/3 05.06.2024", "3/1 17:45"}));
    EXPECT_EQ(blatt.Zelle(2, 3).Datum, EncodeDateTime(2024, 6, 5, 8, 30));

    const char* const kaputt[] = {
        "",                                                // nothing
        "TARVOLIN-XLS 2\nENDE\n",                          // another layout
        "TARVOLIN-XLS 1\n1\t1\tT\tx\n",                    // cut short
        "TARVOLIN-XLS 1\nENDE\nENDE\n",                    // something after the end
        "TARVOLIN-XLS 1\n1\t1\tX\tx\nENDE\n",              // a kind it does not write
        "TARVOLIN-XLS 1\n1\t1\tT\tx\\q\nENDE\n",           // an escape it does not write
        "TARVOLIN-XLS 1\n1\t1\tI\tzwei\nENDE\n",           // no number
        "TARVOLIN-XLS 1\n0\t1\tT\tx\nENDE\n",              // row 0
        "TARVOLIN-XLS 1\n1\t202\tT\tx\nENDE\n",            // past the last column read
        "TARVOLIN-XLS 1\n2\t1\tT\tx\n1\t1\tT\ty\nENDE\n",  // out of order
        "TARVOLIN-XLS 1\n1\t1\tT\tx\n1\t1\tT\ty\nENDE\n",  // twice
        "TARVOLIN-XLS 1\n1\t1\tT\tx\ty\nENDE\n",           // a field too many
    };
    for (const char* k : kaputt)
        EXPECT_THROW(XlsBlattAusText(QByteArray(k)), EImportError) << k;
}

}  // namespace
