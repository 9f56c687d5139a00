// A month of a logbook exported into an iCalendar file: the file against a
// golden copy, checked by an independent calendar parser (Debian's
// python3-icalendar), and refused by the roster import as the program's own
// export; an ICAL folder that cannot be written; the export dialog naming the
// file after its period strip.

#include "../../import/merge/MergeDbFixture.h"
#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DataCrew.h"
#include "ExportForm.h"
#include "ICALEinlesen.h"
#include "ICALExport.h"
#include "ModelEinsatzplan.h"
#include "ModelUmlauf.h"
#include "ScriptedDialogs.h"
#include "Zeitraumframe.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QToolButton>

namespace icalexporttest {

namespace {

// A long-haul rotation with crew and check-in, a whole day OFF and a standby.
const char* const kRoster =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:C/I\r\nCATEGORIES:DP-C/I\r\nDTSTART:20240610T081000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240610T100000Z\r\n"
    "DTEND:20240610T184000Z\r\nDESCRIPTION:CP: Muster\\, Max (12345)\\nFO: Beispiel\\, Eva (23456)\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:LH401: JFK-FRA\r\nCATEGORIES:DP-FLT\r\nDTSTART:20240612T200000Z\r\n"
    "DTEND:20240613T033000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240615\r\nDTEND;VALUE=DATE:20240616\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nSUMMARY:RES: FRA\r\nDTSTART:20240618T040000Z\r\nDTEND:20240618T120000Z\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Eight months of duties: every eighth day a long-haul rotation FRA-JFK with
// two nights in New York, the days between short-haul days FRA-MUC-FRA, each
// leg with its crew.
QByteArray VieleUmlaeufe()
{
    QByteArray r = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const auto zeit = [](TDateTime t) {
        return FormatDateTime(QStringLiteral("yyyymmdd\"T\"hhnn\"00Z\""), t).toUtf8();
    };
    const auto flug = [&](const QByteArray& aNr, const QByteArray& aStrecke, TDateTime aAb, TDateTime aAn) {
        r += "BEGIN:VEVENT\r\nSUMMARY:" + aNr + ": " + aStrecke + "\r\nCATEGORIES:DP-FLT\r\nDTSTART:" + zeit(aAb) +
             "\r\nDTEND:" + zeit(aAn) + "\r\nDESCRIPTION:CP: Muster\\, Max (12345)\\nFO: Beispiel\\, Eva (23456)\r\n" +
             "END:VEVENT\r\n";
    };
    for (int d = 0; d < 240; ++d) {
        const TDateTime tag = EncodeDate(2024, 6, 1) + d;
        if (d % 8 == 0) {
            flug("LH400", "FRA-JFK", tag + 10.0 / 24, tag + 18.67 / 24);
            flug("LH401", "JFK-FRA", tag + 2 + 20.0 / 24, tag + 3 + 3.5 / 24);
        } else if (d % 8 > 3) {
            flug("LH" + QByteArray::number(100 + d % 8), "FRA-MUC", tag + 6.0 / 24, tag + 7.0 / 24);
            flug("LH" + QByteArray::number(200 + d % 8), "MUC-FRA", tag + 8.0 / 24, tag + 9.0 / 24);
        }
    }
    return r + "END:VCALENDAR\r\n";
}

// Keeps every entry as a line of text.
class TAufzeichnung : public TCustomExport {
public:
    void SaveIt(TExportItem& aItem) override
    {
        Text +=
            QStringLiteral("%1 %2 %3 %4 | %5\n")
                .arg(ExportTypCaption(aItem.typ), FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), aItem.UTCStart()),
                     FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), aItem.UTCEnde()), aItem.asubject, aItem.aBody);
    }
    // Each rotation of the list on its own, as one item: what an export of
    // the whole list in batches must give.
    void JedeEinzeln(const TUmlaufList& aListe)
    {
        for (TUmlObj* uml : aListe.Items()) {
            TExportItem item(uml);
            ExportIt(item);
        }
    }
    QString Text;
};

// Texts for New York only; counts the questions per kind and airport.
class TZaehlendeQuellen : public IExportQuellen {
public:
    void Wechselkurs(const QString& aIATA, QString& aCode, QString& aEuroText, QString& aWaehrText) override
    {
        ++Fragen[QStringLiteral("Kurs ") + aIATA];
        const bool usa = aIATA == QLatin1String("JFK");
        aCode = usa ? QStringLiteral("USD") : QStringLiteral("EUR");
        aEuroText = usa ? QStringLiteral("1 EUR = 1,10 US-Dollar (USD)") : QString();
        aWaehrText = usa ? QStringLiteral("1 USD = 0,91 EUR") : QString();
    }
    QString Hotel(const QString& aIATA) override { return Text(QStringLiteral("Hotel "), aIATA); }
    QString Einreise(const QString& aIATA) override { return Text(QStringLiteral("Einreise "), aIATA); }
    QString Ausreise(const QString& aIATA) override { return Text(QStringLiteral("Ausreise "), aIATA); }
    QMap<QString, int> Fragen;

private:
    QString Text(const QString& aArt, const QString& aIATA)
    {
        ++Fragen[aArt + aIATA];
        return aIATA == QLatin1String("JFK") ? aArt + QStringLiteral("in New York") : QString();
    }
};

class ICALExportFileTest : public tarv::test::MergeDbFixture {
protected:
    void SetUp() override
    {
        MergeDbFixture::SetUp();
        airports.Add("FRA", "EDDF", 50.03, -8.57, "Europe/Berlin", true);
        airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
        Settings::Path::ICAL = dir.filePath(QStringLiteral("export"));
        Settings::Export::Flug = Settings::Export::Pickup = Settings::Export::Crew = true;
        Settings::Export::Buchung = Settings::Export::Waehr = Settings::Export::Hotel = false;
        Settings::Export::AnAb = false;
        Settings::Export::Geb = true;
    }

    // The roster stored and the rotations regrouped, as after a real import.
    void Logbuch(const QByteArray& aRoster = kRoster)
    {
        const QString f = dir.filePath(QStringLiteral("roster.ics"));
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aRoster);
        file.close();
        TICALEinlesen().Importiere(f);
        Rebuild(true, EncodeDate(2024, 5, 1));
        dialogs.Messages.clear();
    }

    void Export(TICALExport& aTarget, QStringList& log)
    {
        TExportParam p;
        p.von = EncodeDate(2024, 6, 1);
        p.bis = EncodeDate(2024, 6, 30);
        TZeitraum monat;
        monat.SetBisdate(p.bis);
        monat.SetModus(TZeitraumModus::Monat);
        p.fname = monat.CreateFilename();
        ExportZeitraum(aTarget, p, [&log](const QString& s) { log << s; });
    }

    tarv::test::FakeAirports airports;
    tarv::test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ICALExportFileTest, TheDialogNamesTheFileAsItsPeriodStripDoes)
{
    Logbuch();
    Settings::Export::Typ = 1;
    TExportForm form(nullptr);
    EXPECT_TRUE(form.ZielButton(1)->isChecked());
    TZeitraumframe* zeitraum = form.Zeitraum();
    ASSERT_NE(zeitraum, nullptr);
    // It opens on the current month.
    EXPECT_EQ(zeitraum->Vondate(), EncodeDate(2024, 5, 1));
    EXPECT_EQ(zeitraum->Bisdate(), EncodeDate(2024, 5, 31));

    // A whole year chosen day by day is a free range, named by its days.
    zeitraum->SetBisdate(EncodeDate(2024, 12, 31));
    zeitraum->SetVondate(EncodeDate(2024, 1, 1));
    ASSERT_TRUE(form.ExportStarten()) << form.Log()->toPlainText().toStdString();
    const QDir export_(Settings::Path::ICAL);
    EXPECT_EQ(export_.entryList(QDir::Files), QStringList{QStringLiteral("tarv 2024-01-01 - 2024-12-31.ics")});
    EXPECT_TRUE(
        form.Log()->toPlainText().contains(export_.filePath(QStringLiteral("tarv 2024-01-01 - 2024-12-31.ics"))));

    // The same days as the year.
    zeitraum->Jahrbutton()->click();
    ASSERT_TRUE(form.ExportStarten());
    EXPECT_TRUE(export_.exists(QStringLiteral("tarv Y2024.ics")));
    EXPECT_EQ(zeitraum->Zeitraum().CreateFilename(), QStringLiteral("tarv Y2024.ics"));
}

// January of the next year leaves January of this year alone, and a file that
// is there already is replaced only when the user says so; both file targets.
TEST_F(ICALExportFileTest, JanuaryOfTwoYearsLeavesTwoFilesAndAnOldOneGoesOnlyAfterAQuestion)
{
    Logbuch();
    Settings::Path::Text = Settings::Path::ICAL;
    const QDir export_(Settings::Path::ICAL);
    struct Ziel {
        int typ;
        const char* endung;
    };
    for (const Ziel& z : {Ziel{1, ".ics"}, Ziel{3, ".xlsx"}}) {
        SCOPED_TRACE(z.typ);
        Settings::Export::Typ = z.typ;
        TExportForm form(nullptr);
        const auto datei = [&](int aJahr) {
            return export_.filePath(QStringLiteral("tarv %1-01-01 - %1-01-31").arg(aJahr) +
                                    QString::fromLatin1(z.endung));
        };
        for (const int jahr : {2024, 2025}) {
            form.Zeitraum()->SetBisdate(EncodeDate(jahr, 1, 31));
            form.Zeitraum()->SetVondate(EncodeDate(jahr, 1, 1));
            ASSERT_TRUE(form.ExportStarten()) << form.Log()->toPlainText().toStdString();
        }
        EXPECT_TRUE(QFile::exists(datei(2024)));
        EXPECT_TRUE(QFile::exists(datei(2025)));
        EXPECT_TRUE(dialogs.Questions.isEmpty());

        // January 2024 again, its file changed since: kept on "No", replaced on "Yes".
        QFile alt(datei(2024));
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("alt");
        alt.close();
        form.Zeitraum()->SetBisdate(EncodeDate(2024, 1, 31));
        form.Zeitraum()->SetVondate(EncodeDate(2024, 1, 1));
        dialogs.Answer(false);
        EXPECT_FALSE(form.ExportStarten());
        ASSERT_EQ(dialogs.Questions.size(), 1);
        EXPECT_TRUE(dialogs.Questions.first().message.contains(datei(2024)))
            << dialogs.Questions.first().message.toStdString();
        ASSERT_TRUE(alt.open(QIODevice::ReadOnly));
        EXPECT_EQ(alt.readAll(), QByteArray("alt"));
        alt.close();
        const QString log = form.Log()->toPlainText();
        EXPECT_TRUE(log.contains(QStringLiteral("Nicht exportiert"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Datei erzeugt"))) << log.toStdString();

        dialogs.Answer(true);
        EXPECT_TRUE(form.ExportStarten());
        EXPECT_EQ(dialogs.Questions.size(), 2);
        EXPECT_GT(QFileInfo(datei(2024)).size(), 3);
        EXPECT_TRUE(form.Log()->toPlainText().contains(QStringLiteral("Datei erzeugt: ") + datei(2024)));
        dialogs.Questions.clear();
    }
}

TEST_F(ICALExportFileTest, AMonthIsWrittenValidAndIsNotReadBackAsARoster)
{
    Logbuch();
    TICALExport target;
    QStringList log;
    Export(target, log);
    const QString file = dir.filePath(QStringLiteral("export/tarv 2024 M06.ics"));
    EXPECT_EQ(log.first(), QStringLiteral("Verbunden"));
    EXPECT_EQ(log.last(), QStringLiteral("Datei erzeugt: ") + file);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_TRUE(tarv::test::MatchesGolden(QStringLiteral(TARV_GOLDEN_DIR "/ical_juni.ics"), QString::fromUtf8(bytes)));

    // An independent reader: every event has the properties a calendar needs.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, icalendar\n"
                             "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                             "assert cal['VERSION'] == '2.0' and cal['PRODID']\n"
                             "uids = []\n"
                             "for e in cal.walk('VEVENT'):\n"
                             "    uids.append(str(e['UID']))\n"
                             "    print(e.decoded('DTSTART'), str(e['SUMMARY']))\n"
                             "assert len(uids) == len(set(uids)), 'uid twice'\n"),
              file});
    ASSERT_TRUE(py.waitForFinished(60000));
    const QString out = QString::fromUtf8(py.readAllStandardOutput());
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().constData();
    EXPECT_TRUE(out.contains(QStringLiteral("2024-06-15 OFF"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("2024-06-10 10:00:00+00:00 LH400 FRA-JFK"))) << out.toStdString();

    // It is not read as a roster: an export lists rotations, and its entries
    // would stay in the logbook as custom duties that no roster replaces.
    const QString vorher = Dump();
    try {
        TICALEinlesen().Importiere(file);
        ADD_FAILURE() << "the export was read as a roster";
    } catch (const EImportError& e) {
        EXPECT_EQ(e.Message(), file + QStringLiteral(" ist ein Kalender-Export dieses Programms, kein Dienstplan, "
                                                     "und wird nicht eingelesen."));
    }
    EXPECT_EQ(Dump(), vorher);
}

TEST_F(ICALExportFileTest, AnUnwritableFolderIsReportedAndNoFileIsClaimed)
{
    Logbuch();
    // The ICAL folder's place is taken by a file.
    QFile sperre(Settings::Path::ICAL);
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    TICALExport target;
    QStringList log;
    try {
        Export(target, log);
        FAIL() << "the failure was swallowed";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.Message().contains(Settings::Path::ICAL)) << e.Message().toStdString();
    }
    EXPECT_FALSE(log.isEmpty());
    for (const QString& l : log)
        EXPECT_FALSE(l.startsWith(QStringLiteral("Datei erzeugt"))) << l.toStdString();
}

TEST_F(ICALExportFileTest, TheWindowLogsEveryLineOfTheRunInOrder)
{
    Logbuch();
    Settings::Export::Typ = 1;
    TExportForm form(nullptr);
    form.Zeitraum()->SetBisdate(EncodeDate(2024, 6, 30));
    form.Zeitraum()->SetVondate(EncodeDate(2024, 6, 1));
    TExportParam p;
    p.von = EncodeDate(2024, 6, 1);
    p.bis = EncodeDate(2024, 6, 30);
    p.fname = form.Zeitraum()->CreateFilename();
    QStringList log;
    TICALExport target;
    ExportZeitraum(target, p, [&log](const QString& s) { log << s; });
    ASSERT_GT(log.size(), 3);

    // The dialog's log: the steps of the run around the target's own lines.
    const QStringList schritte = {QStringLiteral("Connecting..."),
                                  QStringLiteral("Lösche alte Einträge..."),
                                  QStringLiteral("Alte Einträge erfasst"),
                                  QStringLiteral("Transfer gestartet..."),
                                  QStringLiteral("Transfer abschliessen..."),
                                  QStringLiteral("Disconnect...")};
    const auto ohneSchritte = [&schritte](const QString& text) {
        QStringList l;
        for (const QString& z : text.split(QLatin1Char('\n')))
            if (!schritte.contains(z))
                l << z;
        return l;
    };
    // The file of the run above is there: replaced after the question.
    dialogs.Answer(true);
    ASSERT_TRUE(form.ExportStarten());
    EXPECT_EQ(ohneSchritte(form.Log()->toPlainText()), log);

    // A failing run: the lines up to the failure, then its cause.
    QDir(Settings::Path::ICAL).removeRecursively();
    QFile sperre(Settings::Path::ICAL);
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    EXPECT_FALSE(form.ExportStarten());
    const QStringList lines = ohneSchritte(form.Log()->toPlainText());
    ASSERT_EQ(lines.size(), log.size());
    EXPECT_EQ(lines.mid(0, log.size() - 1), log.mid(0, log.size() - 1));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Export abgebrochen: "))) << lines.last().toStdString();
    EXPECT_EQ(dialogs.Messages.size(), 1);
}

// Rotations exported as a list, their entries read in batches, give the same
// entries as each rotation read and exported on its own; the layover store and
// the rates are asked once per airport, and what a batch read is let go.
TEST_F(ICALExportFileTest, AListOfRotationsGivesTheEntriesOfEachOnItsOwn)
{
    Settings::Export::Buchung = Settings::Export::Waehr = Settings::Export::Hotel = Settings::Export::AnAb = true;
    profile.emplace("LH");
    Logbuch(VieleUmlaeufe());
    const TDateTime von = EncodeDate(2024, 6, 1);
    const TDateTime bis = EncodeDate(2025, 2, 1);
    ASSERT_NE(DataCrew, nullptr);
    DataCrew->PreloadCrewlisten(von - 6, bis + 6, false);

    const std::unique_ptr<TUmlaufList> einzeln = TEinsatzplan::AlleEinsaetzeVonBis(von, bis);
    TAufzeichnung vorbild;
    TZaehlendeQuellen vorbildQuellen;
    vorbild.SetQuellen(&vorbildQuellen);
    vorbild.JedeEinzeln(*einzeln);

    const std::unique_ptr<TUmlaufList> liste = TEinsatzplan::AlleEinsaetzeVonBis(von, bis);
    ASSERT_GT(liste->Count(), 128);  // more than one batch
    TAufzeichnung ziel;
    TZaehlendeQuellen quellen;
    ziel.SetQuellen(&quellen);
    ziel.ExportUmlaeufe(*liste);
    EXPECT_EQ(ziel.Text, vorbild.Text);
    EXPECT_TRUE(ziel.Text.contains(QStringLiteral("CP> 12345   MUSTER MAX"))) << ziel.Text.left(2000).toStdString();
    EXPECT_TRUE(ziel.Text.contains(QStringLiteral("Hotel in New York"))) << ziel.Text.left(2000).toStdString();
    EXPECT_GT(vorbildQuellen.Fragen.value(QStringLiteral("Hotel JFK")), 20);
    ASSERT_FALSE(quellen.Fragen.isEmpty());
    for (auto it = quellen.Fragen.cbegin(); it != quellen.Fragen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    for (const TUmlObj* uml : liste->Items())
        EXPECT_FALSE(uml->EintraegeGeladen());

    // A choice of rotations: only those are exported.
    TAufzeichnung kurz;
    kurz.SetQuellen(&quellen);
    kurz.ExportUmlaeufe(*liste, [](const TUmlObj& u) { return u.Datum()->UTCStart() < EncodeDate(2024, 6, 9); });
    EXPECT_TRUE(vorbild.Text.startsWith(kurz.Text));
    EXPECT_EQ(kurz.Text.count(QStringLiteral("LH400 FRA-JFK")), 1) << kurz.Text.toStdString();
    EXPECT_EQ(kurz.Text.count(QStringLiteral("LH401 JFK-FRA")), 1) << kurz.Text.toStdString();
}

// With a crew range each batch of rotations reads its crews (ahead, while the
// batch before is exported): every entry gets the crew a preload of the whole
// range gives it, also at the range's ends.
TEST_F(ICALExportFileTest, CrewsReadBatchByBatchAreThoseOfAPreloadOfTheWholeRange)
{
    profile.emplace("LH");
    Logbuch(VieleUmlaeufe());
    const TDateTime von = EncodeDate(2024, 6, 1);
    const TDateTime bis = EncodeDate(2025, 2, 1);
    ASSERT_NE(DataCrew, nullptr);
    const struct {
        TDateTime crewVon, crewBis;
    } bereiche[] = {{von - 6, bis + 6}, {EncodeDate(2024, 7, 10), EncodeDate(2024, 11, 3)}};
    for (const auto& b : bereiche) {
        SCOPED_TRACE(FormatDateTime(QStringLiteral("dd.mm.yy"), b.crewVon).toStdString());
        DataCrew->PreloadCrewlisten(b.crewVon, b.crewBis, true);
        const std::unique_ptr<TUmlaufList> einzeln = TEinsatzplan::AlleEinsaetzeVonBis(von, bis);
        TAufzeichnung vorbild;
        TZaehlendeQuellen vorbildQuellen;
        vorbild.SetQuellen(&vorbildQuellen);
        vorbild.JedeEinzeln(*einzeln);
        ASSERT_TRUE(vorbild.Text.contains(QStringLiteral("CP> 12345   MUSTER MAX")));

        DataCrew->PreloadCrewlisten(von + 100, von + 101, true);
        const std::unique_ptr<TUmlaufList> liste = TEinsatzplan::AlleEinsaetzeVonBis(von, bis);
        ASSERT_GT(liste->Count(), 128);  // more than one batch
        TAufzeichnung ziel;
        TZaehlendeQuellen quellen;
        ziel.SetQuellen(&quellen);
        ziel.ExportUmlaeufe(*liste, {}, b.crewVon, b.crewBis);
        EXPECT_EQ(ziel.Text, vorbild.Text);
    }
}

}  // namespace icalexporttest
