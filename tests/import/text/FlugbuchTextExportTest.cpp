// The logbook as a text file: the columns per kind of entry, the order of the
// rows, the encoding and line ends a spreadsheet program reads, and the main
// window's command with its file name.

#include "CommonUtils.h"
#include "DutyType.h"
#include "FakeServices.h"
#include "FlugbuchTextExport.h"
#include "Flugbuchitem.h"
#include "LogbookDump.h"
#include "LogbookEntries.h"
#include "PersonalDb.h"
#include "ScriptedDialogs.h"
#include "TextExport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QMap>
#include <optional>

namespace {

class FlugbuchTextExportTest : public ::testing::Test, protected tarv::test::PersonalDbFixture {
protected:
    void SetUp() override { OpenPersonalDb(Use::Global); }
    void TearDown() override { ClosePersonalDb(); }

    void Speichere(std::unique_ptr<TFlugbuchitem> f) { ASSERT_TRUE(priv->SaveNewFlug(f.get())); }

    // The written file: its bytes, and its lines without the byte-order mark.
    QByteArray Bytes(const QString& aFile) const
    {
        QFile f(aFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    tarv::test::ScriptedDialogs dialogs;
    tarv::test::FakeFlugbuchLookup muster;  // no registration has a known type
};

TEST_F(FlugbuchTextExportTest, AnEmptyLogbookGivesTheHeaderOnly)
{
    const QString datei = root.File(QStringLiteral("Flugbuch.txt"));
    FlugbuchTextExport(datei);
    EXPECT_EQ(Bytes(datei), QByteArray("\xEF\xBB\xBF"
                                       "Datum\tTyp\tUmlNr\tFlugNr\tVon\tPlanAB\tPlanAN\tNach\tKZ\tAB\tAN\tDH\tLVO\t"
                                       "gelandet\tPIC\tBemerkung\r\n"));
}

TEST_F(FlugbuchTextExportTest, EveryRowInTheOrderOfDayAndLeg)
{
    using tarv::test::PlannedEntry;
    const TDateTime tag = EncodeDate(2024, 6, 3);
    auto hin = PlannedEntry(DutyType::Flug, QStringLiteral("LH100"), QStringLiteral("FRA"), QStringLiteral("MUC"),
                            tag + 6.0 / 24, tag + 7.0 / 24 + 5.0 / 1440, 1);
    hin->KZ = QStringLiteral("AIZA");
    hin->Ist()->SetUTCStart(tag + 6.0 / 24 + 2.0 / 1440);
    hin->Ist()->SetUTCEnde(tag + 7.0 / 24 + 1.0 / 1440);
    hin->Gelandet = 1;
    hin->LVO = true;
    hin->PIC = 59;
    hin->umlnr = QStringLiteral("4711");
    // A comment never breaks the line or shifts a column; umlauts stay.
    hin->Bemerkung = QString::fromUtf8("Kapitän Müller\tCAT III\r\nzweite Zeile");
    Speichere(std::move(hin));
    auto zurueck = PlannedEntry(DutyType::Flug, QStringLiteral("LH101"), QStringLiteral("MUC"), QStringLiteral("FRA"),
                                tag + 8.0 / 24, tag + 9.0 / 24, 2);
    zurueck->DH = true;
    Speichere(std::move(zurueck));
    Speichere(PlannedEntry(DutyType::Urlaub, QStringLiteral("U"), QString(), QString(),
                           EncodeDate(2024, 6, 9) + 22.0 / 24, EncodeDate(2024, 6, 10) + 21.0 / 24 + 59.0 / 1440, 0));
    Speichere(PlannedEntry(DutyType::Geburtstag, QStringLiteral("GEB"), QString(), QString(),
                           EncodeDate(2024, 6, 11) + 8.0 / 24, EncodeDate(2024, 6, 11) + 9.0 / 24, 0));
    // The earliest day comes first, whenever it was entered.
    Speichere(PlannedEntry(DutyType::Off, QStringLiteral("OFF"), QString(), QString(),
                           EncodeDate(2024, 5, 31) + 22.0 / 24, EncodeDate(2024, 6, 1) + 21.0 / 24 + 59.0 / 1440, 0));

    const QString datei = root.File(QStringLiteral("Flugbuch.txt"));
    FlugbuchTextExport(datei);
    const QByteArray bytes = Bytes(datei);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(bytes.count("\r\n"), 6);
    EXPECT_EQ(bytes.count('\n'), 6);
    EXPECT_TRUE(tarv::test::MatchesGolden(
        QStringLiteral(TARV_GOLDEN_DIR "/flugbuch_text.txt"),
        QString::fromUtf8(bytes.mid(3)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
}

// An actual time that is not known leaves its field empty: never 00:00:00, and
// never the take-off standing in for the landing.
TEST_F(FlugbuchTextExportTest, MissingActualTimesLeaveTheirFieldsEmpty)
{
    const TDateTime tag = EncodeDate(2024, 6, 3);
    const std::optional<TDateTime> keine;
    struct Leg {
        const char* nr;
        std::optional<TDateTime> ab, an;
        const char* felder;  // AB and AN
    };
    const Leg legs[] = {{"LH100", 6 * OneHour + 5 * OneMinute, keine, "06:05:00|"},
                        {"LH101", keine, 9 * OneHour + 10 * OneMinute, "|09:10:00"},
                        {"LH102", 0.0, 11 * OneHour, "00:00:00|11:00:00"},
                        {"LH103", keine, keine, "|"}};
    for (int i = 0; i < 4; ++i) {
        auto f = tarv::test::PlannedEntry(DutyType::Flug, QString::fromLatin1(legs[i].nr), QStringLiteral("FRA"),
                                          QStringLiteral("MUC"), tag + (6 + 2 * i) * OneHour,
                                          tag + (7 + 2 * i) * OneHour, i + 1);
        f->SetIstZeiten(tag, legs[i].ab, legs[i].an);
        Speichere(std::move(f));
    }
    const QString datei = root.File(QStringLiteral("Flugbuch.txt"));
    FlugbuchTextExport(datei);
    const QStringList zeilen = QString::fromUtf8(Bytes(datei).mid(3)).split(QStringLiteral("\r\n"));
    ASSERT_GE(zeilen.size(), 5);
    // The legs by their flight numbers: the file orders them by their times.
    QMap<QString, QStringList> nachNr;
    for (int i = 1; i <= 4; ++i) {
        const QStringList felder = zeilen[i].split(QLatin1Char('\t'));
        ASSERT_GT(felder.size(), 10) << zeilen[i].toStdString();
        nachNr.insert(felder[3], felder);
    }
    for (const Leg& leg : legs) {
        const QStringList felder = nachNr.value(QString::fromLatin1(leg.nr));
        ASSERT_GT(felder.size(), 10) << leg.nr;
        EXPECT_EQ(felder[9] + QLatin1Char('|') + felder[10], QString::fromLatin1(leg.felder)) << leg.nr;
    }
}

TEST_F(FlugbuchTextExportTest, TheCommandAddsTheExtensionAndReplacesAnOldFileWhole)
{
    FlugbuchTextExportHook() = [](const QString& aFile) { FlugbuchTextExport(aFile); };
    const QString alt = root.Write(QStringLiteral("export/Flugbuch.txt"), "alter Inhalt, viel länger als der neue");
    FlugbuchTextExportieren(root.File(QStringLiteral("export/Flugbuch")));
    EXPECT_TRUE(
        Bytes(alt).startsWith("\xEF\xBB\xBF"
                              "Datum\t"));
    EXPECT_TRUE(Bytes(alt).endsWith("Bemerkung\r\n"));
    ASSERT_EQ(dialogs.Messages.size(), 1);
    EXPECT_EQ(dialogs.Messages[0].caption + QLatin1Char(':') + dialogs.Messages[0].message,
              QStringLiteral("Flugbuch:Flugbuch exportiert"));

    // A folder that is not there: the cause is told, no success.
    dialogs.Messages.clear();
    EXPECT_THROW(FlugbuchTextExportieren(root.File(QStringLiteral("fehlt/Flugbuch.txt"))), EInOutError);
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    FlugbuchTextExportHook() = nullptr;
}

}  // namespace
