// The entries the export engine makes of a rotation, recorded by a target that
// keeps them as text lines and compared with golden sequences; the iCalendar
// target's text escaping and unique UIDs.

#include "CommonSettingsFile.h"
#include "CustomExport.h"
#include "FakeServices.h"
#include "ICALExport.h"
#include "LogbookDump.h"
#include "LogbookEntries.h"
#include "ModelUmlauf.h"
#include "ProfileScope.h"
#include "TestEnvironment.h"
#include "VCalendar.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// Short form for a date and time, minutes and hours defaulting to 0.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}

// Keeps every entry as one block of text.
class TRecordingExport : public TCustomExport {
public:
    // Writes each entry as a caption line with the type caption and local start and end, then the
    // subject, then the body with CRLF turned into '|', so a body of several lines stays on one
    // line of the record. Text only grows; nothing in the class clears it.
    void SaveIt(TExportItem& aItem) override
    {
        QString body = aItem.aBody;
        body.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        Text +=
            QStringLiteral("%1 %2 %3 LT\n  %4\n  %5\n")
                .arg(ExportTypCaption(aItem.typ), FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), aItem.LTStart()),
                     FormatDateTime(QStringLiteral("dd.mm.yy hh:nn:ss"), aItem.LTEnde()), aItem.asubject, body);
    }
    // Everything recorded so far, in the order the engine handed the entries over; the golden
    // files are compared against this.
    QString Text;
};

// Fixed lookups: only JFK has a currency other than EUR, a hotel and entry and exit rules; every
// other code gets EUR and empty texts.
class TFesteQuellen : public IExportQuellen {
public:
    void Wechselkurs(const QString& aIATA, QString& aCode, QString& aEuroText, QString& aWaehrText) override
    {
        if (aIATA == QLatin1String("JFK")) {
            aCode = QStringLiteral("USD");
            aEuroText = QStringLiteral("1 EUR = 1,10 US-Dollar (USD)");
            aWaehrText = QStringLiteral("1 USD = 0,91 EUR");
        } else {
            aCode = QStringLiteral("EUR");
            // Both texts are output parameters, so they are cleared here instead of keeping
            // whatever the caller passed in.
            aEuroText.clear();
            aWaehrText.clear();
        }
    }
    QString Hotel(const QString& aIATA) override
    {
        return aIATA == QLatin1String("JFK") ? QStringLiteral("Hilton, Manhattan; Tel. 1") : QString();
    }
    QString Einreise(const QString& aIATA) override
    {
        return aIATA == QLatin1String("JFK") ? QStringLiteral("ESTA") : QString();
    }
    QString Ausreise(const QString& aIATA) override
    {
        return aIATA == QLatin1String("JFK") ? QStringLiteral("Pass") : QString();
    }
};

class CustomExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        airports.Add("FRA", "EDDF", 50.03, -8.57, "Europe/Berlin", true);
        airports.Add("JFK", "KJFK", 40.64, 73.78, "America/New_York", false);
        // Every export option on; single tests switch off what they check.
        Settings::Export::Flug = Settings::Export::Pickup = Settings::Export::Crew = Settings::Export::Buchung =
            Settings::Export::AnAb = Settings::Export::Waehr = Settings::Export::Hotel = true;
        // The target keeps a pointer to quellen; target is declared after quellen, so it is
        // destroyed first.
        target.SetQuellen(&quellen);
    }

    // The calendar file aName in the test's export folder, opened for entries.
    void Connect(TICALExport& aIcal, const QString& aName)
    {
        // The calendar goes to the "export" folder of the temporary root; only the file name comes
        // from the parameter.
        Settings::Path::ICAL = root.File(QStringLiteral("export"));
        TExportParam p;
        p.fname = aName;
        aIcal.SetParameter(p);
        aIcal.Connect();
    }

    // FRA-JFK on 10 June 2024 (check-in 0830 UTC), JFK-FRA on 12 June; the
    // second leg is a deadhead with only the aircraft code known.
    void LangstreckeUmlauf(TUmlObj& u)
    {
        // Typ 1 for the rotation, the same type the planned entries get.
        u.Typ = 1;
        auto hin = tarv::test::PlannedEntry(1, QStringLiteral("LH400"), QStringLiteral("FRA"), QStringLiteral("JFK"),
                                            DT(2024, 6, 10, 10, 0), DT(2024, 6, 10, 18, 40));
        // The aircraft type has surrounding spaces on purpose; the golden file fixes how it is
        // written.
        hin->Muster = QStringLiteral(" B748 ");
        hin->SetCheckIn(QStringLiteral("0830"));
        auto zurueck = tarv::test::PlannedEntry(1, QStringLiteral("LH401"), QStringLiteral("JFK"),
                                                QStringLiteral("FRA"), DT(2024, 6, 12, 20, 0), DT(2024, 6, 13, 3, 30));
        zurueck->AC = QStringLiteral("744");
        zurueck->DH = true;
        // release() hands the entries over to the rotation. An ASSERT failing here ends only this
        // helper, not the calling test.
        ASSERT_TRUE(u.AddFlug(hin.release()));
        ASSERT_TRUE(u.AddFlug(zurueck.release()));
        // Two legs on different days give two shifts.
        ASSERT_EQ(u.SchichtList()->Count(), 2);
    }

    // Exports the rotation as one item of its own type and returns the whole recording, including
    // everything earlier exports in the same test wrote.
    QString Export(TUmlObj& u)
    {
        TExportItem item;
        item.typ = u.Typ;
        item.UmlObj = &u;
        target.ExportIt(item);
        return target.Text;
    }

    tarv::test::TempRoot root;
    tarv::test::ProfileScope profile{"LH"};
    tarv::test::FakeAirports airports;
    tarv::test::FakeUmlaufStore store;
    tarv::test::FakeFlugbuchLookup lookup;
    TFesteQuellen quellen;
    TRecordingExport target;
};

// TARV_GOLDEN_DIR is a string literal that is joined with "/" at compile time.
QString Golden(const char* aName)
{
    return QStringLiteral(TARV_GOLDEN_DIR "/") + QString::fromLatin1(aName);
}

}  // namespace

TEST_F(CustomExportTest, LongHaulRotationWithEveryOption)
{
    TUmlObj u;
    LangstreckeUmlauf(u);
    EXPECT_TRUE(tarv::test::MatchesGolden(Golden("export_langstrecke_legs.txt"), Export(u)));
}

TEST_F(CustomExportTest, LongHaulRotationOneEntryPerShift)
{
    // With legs switched off the engine is expected to write one entry per shift instead of one
    // per leg, as in the second golden file.
    Settings::Export::Flug = false;
    TUmlObj u;
    LangstreckeUmlauf(u);
    EXPECT_TRUE(tarv::test::MatchesGolden(Golden("export_langstrecke_schichten.txt"), Export(u)));
}

// A run keeps the time differences it worked out for itself only: a zone that
// changes before the next run shows in that run.
TEST_F(CustomExportTest, EachRunOfAListWorksOutTheTimeDifferencesAnew)
{
    TUmlaufList liste;
    auto* u = new TUmlObj();
    liste.Add(u);
    LangstreckeUmlauf(*u);
    target.ExportUmlaeufe(liste);
    // In June Frankfurt is UTC+2 and New York UTC−4, hence −6 hours relative to FRA.
    EXPECT_TRUE(target.Text.contains(QStringLiteral("LH400 FRA-JFK TimeDiff: -6 Std. (zu FRA)")))
        << target.Text.toStdString();
    {
        // While this second set of airports exists, the test expects the run to see JFK in Tokyo's
        // zone: UTC+9 against Frankfurt's UTC+2 gives +7. The first run's −6 must not come back.
        tarv::test::FakeAirports tokio;
        tokio.Add("FRA", "EDDF", 50.03, -8.57, "Europe/Berlin", true);
        tokio.Add("JFK", "KJFK", 40.64, 73.78, "Asia/Tokyo", false);
        // Cleared because Text still holds the first run.
        target.Text.clear();
        target.ExportUmlaeufe(liste);
        EXPECT_FALSE(target.Text.contains(QStringLiteral("-6 Std."))) << target.Text.toStdString();
        EXPECT_TRUE(target.Text.contains(QStringLiteral("LH400 FRA-JFK TimeDiff: +7 Std. (zu FRA)")))
            << target.Text.toStdString();
    }
}

TEST_F(CustomExportTest, OtherAirlinesGetNoEntryRulesAndTheHotelOfTheComment)
{
    // A second profile for this test only, on top of the fixture's "LH".
    tarv::test::ProfileScope de("DE");
    TUmlObj u;
    LangstreckeUmlauf(u);
    // The hotel set on the leg into JFK is expected in the output instead of the Hilton that the
    // fixed lookups would give.
    u.FirstSchicht()->LastFlug()->SetHotel(QStringLiteral("Sheraton"));
    const QString text = Export(u);
    EXPECT_FALSE(text.contains(QStringLiteral("Einreise"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Ausreise"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Hotel JFK\n  Sheraton"))) << text.toStdString();
}

TEST_F(CustomExportTest, WholeDaysAndOtherDuties)
{
    TUmlObj off;
    // Typ 6 is a whole day: start and end go through LTToUTC so that they cover the local 20 June.
    off.Typ = 6;
    ASSERT_TRUE(off.AddFlug(tarv::test::PlannedEntry(6, QStringLiteral("OFF"), QString(), QString(),
                                                     LTToUTC(DT(2024, 6, 20)), LTToUTC(DT(2024, 6, 20, 23, 59)))
                                .release()));
    off.Datum()->SetUTCStart(LTToUTC(DT(2024, 6, 20)));
    off.Datum()->SetUTCEnde(LTToUTC(DT(2024, 6, 20, 23, 59)));
    TUmlObj sb;
    // Typ 13 standby, planned 04:00 to 12:00 as given.
    sb.Typ = 13;
    auto res = tarv::test::PlannedEntry(13, QStringLiteral("RES"), QStringLiteral("FRA"), QStringLiteral("FRA"),
                                        DT(2024, 6, 21, 4, 0), DT(2024, 6, 21, 12, 0));
    res->Bemerkung = QStringLiteral("Bereitschaft");
    ASSERT_TRUE(sb.AddFlug(res.release()));
    // The OFF entry goes first; Text keeps it, so the expected string holds both blocks.
    Export(off);
    const QString text = Export(sb);
    // OFF shows 00:00 local for both start and end. The standby shows two hours later than given
    // (06:00 to 14:00 LT), and its body is the code and the remark joined by a line end, recorded
    // as '|'.
    EXPECT_EQ(text,
              QStringLiteral("OFF 20.06.24 00:00:00 20.06.24 00:00:00 LT\n  OFF\n  \n"
                             "SB/RES 21.06.24 06:00:00 21.06.24 14:00:00 LT\n  RES FRA-FRA\n  RES|Bereitschaft\n"));
}

TEST(ICALExportTest, EscapesTextAndKeepsUidsUnique)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"Zeile 1\r\nZeile 2", "Zeile 1\\nZeile 2"},
        {"Linux\nZeile", "Linux\\nZeile"},
        {"Mac\rZeile\r", "Mac\\nZeile\\n"},
        {"", ""},
    };
    // Comma, semicolon and backslash each get a backslash in front; CRLF, a lone LF and a lone CR
    // each become the two characters \n; an empty text stays empty.
    for (const Case& c : cases)
        EXPECT_EQ(TICALExport::Escape(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST_F(CustomExportTest, EntriesOfTheSameMinuteGetTheirOwnUid)
{
    TICALExport ical;
    Connect(ical, QStringLiteral("tarv M06.ics"));
    // An OFF day and a birthday on the same date both start at local midnight.
    for (int typ : {6, 10, 10}) {
        TExportItem item;
        item.typ = typ;
        // Start and end on the same local midnight; both types are expected as whole-day events.
        item.SetLT(DT(2024, 6, 20), DT(2024, 6, 20));
        // The CR between the two names must come out as \n in SUMMARY.
        item.asubject = typ == 6 ? QStringLiteral("OFF") : QStringLiteral("Anna (40)\rBernd (--)");
        ical.SaveIt(item);
    }
    ical.Save();
    ical.Disconnect();
    QFile f(root.File(QStringLiteral("export/tarv M06.ics")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // The UID is the UTC start as yyyymmddhhnn: midnight of 20 June in Berlin summer time is 22:00
    // UTC on 19 June.
    EXPECT_TRUE(text.contains("UID:202406192200@dienstplan.tarvolin.local\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("UID:202406192200-2@dienstplan.tarvolin.local\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("UID:202406192200-3@dienstplan.tarvolin.local\r\n")) << text.constData();
    // A whole-day event ends on the following date, 21 June for 20 June.
    EXPECT_TRUE(
        text.contains("DTSTART;VALUE=DATE:20240620\r\nDTEND;VALUE=DATE:20240621\r\nSUMMARY:OFF\r\n"
                      "CATEGORIES:OFF\r\n"));
    EXPECT_TRUE(text.contains("SUMMARY:Anna (40)\\nBernd (--)\r\n"));
}

// More entries than go to the file's worker at a time are written in the
// order they came: the UIDs of one minute count on from one batch to the
// next, and each entry has the stamp of the date it was handed over on.
TEST_F(CustomExportTest, ManyEntriesKeepTheirOrderUidsAndStamps)
{
    // 23:59 on 1 June, but the expected stamps below carry only the date with 00:00:00.
    tarv::test::FixedNow jetzt(DT(2024, 6, 1, 23, 59));
    TICALExport ical;
    Connect(ical, QStringLiteral("viele.ics"));
    const int anzahl = 300;
    // Entries 1 to 199 are handed over on 1 June, entries 200 to 300 on 2 June.
    const int neuerTag = 200;  // the first entry handed over after midnight
    QStringList erwartet;
    for (int i = 1; i <= anzahl; ++i) {
        // The clock moves before the 200th entry is handed over, so that entry already has the new
        // date.
        if (i == neuerTag)
            jetzt.Set(DT(2024, 6, 2, 0, 1));
        TExportItem item;
        item.typ = 1;
        item.SetUTCStart(DT(2024, 6, 10, 9, 5));
        item.SetUTCEnde(DT(2024, 6, 10, 10, 5));
        item.asubject = QStringLiteral("E%1").arg(i);
        ical.SaveIt(item);
        // One line per entry as the reader below builds it: every entry starts at 09:05, so all
        // after the first get the suffix -n with n its position.
        erwartet << QStringLiteral("SUMMARY:E%1 DTSTAMP:%2 UID:202406100905%3@dienstplan.tarvolin.local")
                        .arg(i)
                        .arg(i < neuerTag ? QStringLiteral("20240601T000000Z") : QStringLiteral("20240602T000000Z"))
                        .arg(i == 1 ? QString() : QStringLiteral("-%1").arg(i));
    }
    ical.Save();
    ical.Disconnect();

    QFile f(root.File(QStringLiteral("export/viele.ics")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList gelesen;
    QString eintrag;
    // SUMMARY starts an entry, DTSTAMP and UID are added to it and END:VEVENT closes it, so this
    // relies on SUMMARY coming before the other two in each event. trimmed() takes off the CR of
    // each CRLF.
    for (const QByteArray& zeile : f.readAll().split('\n')) {
        const QString z = QString::fromUtf8(zeile).trimmed();
        if (z.startsWith(QLatin1String("SUMMARY:")))
            eintrag = z;
        else if (z.startsWith(QLatin1String("DTSTAMP:")) || z.startsWith(QLatin1String("UID:")))
            eintrag += QLatin1Char(' ') + z;
        else if (z == QLatin1String("END:VEVENT"))
            gelesen << eintrag;
    }
    // Comparing whole lists checks count and order as well as each stamp and UID.
    EXPECT_EQ(gelesen, erwartet);
}

// The file the target writes, byte for byte the one the calendar tree writer
// (TVCalendar, TVObjStorage::SaveToFile) makes of the same entries: folding at
// 75 octets never inside a character, characters of two, three and four
// octets, unpaired surrogates, line ends in the texts, whole days, empty values.
TEST_F(CustomExportTest, TheFileIsTheOneTheCalendarWriterMakes)
{
    // The same clock as before; both files must carry a stamp of 1 June.
    tarv::test::FixedNow jetzt(DT(2024, 6, 1, 23, 59));
    Settings::Path::ICAL = root.File(QStringLiteral("export"));
    // "Crew: " and 60 x's, 66 characters in all, to push the lines past the fold.
    const QString lang = QStringLiteral("Crew: ") + QString(60, QLatin1Char('x'));
    const QString surrogat = QString::fromUtf8("\xF0\x9F\x9B\xAB");  // a four-octet character
    struct Fall {
        int typ;
        QString betreff;
        QString text;
    };
    const QList<Fall> faelle = {
        {1, QStringLiteral("LH400 FRA-JFK"), QStringLiteral("<b>LH400</b>\r\nCP   12345   MUSTER MAX\r\n")},
        {1, QString(63, QLatin1Char('s')), QString(63, QLatin1Char('d'))},    // 75 octets with the name
        {1, QString(64, QLatin1Char('s')), QString(64, QLatin1Char('d'))},    // one more
        {1, QString(141, QLatin1Char('s')), QString(300, QLatin1Char('d'))},  // two and more folds
        {1, lang + QString::fromUtf8("ÄÖÜäöüß, é; \\"), lang + QString::fromUtf8("ÄÖÜ") + lang},
        {3, QString(61, QLatin1Char('e')) + QString::fromUtf8("€€€€€€"), QString(100, QChar(0x20AC))},
        {14, QString(62, QLatin1Char('q')) + surrogat + surrogat, lang + surrogat + lang + surrogat},
        {5, QStringLiteral("einzeln ") + QChar(0xD83D) + QStringLiteral(" hoch"),
         QStringLiteral("tief ") + QChar(0xDE00) + QString(80, QLatin1Char('t')) + QChar(0xD83D)},
        {9, QString::fromUtf8("Zeilen\rMac\nUnix\r\n"), QStringLiteral("\r\n\r\n")},
        {6, QStringLiteral("OFF"), QString()},
        {21, QString(), QString(200, QChar(0x00E4))},
        {25, QStringLiteral("Layover"), QString(QChar(0xFFFF)) + QString(QChar(0x07FF)) + QString(QChar(0x0800))},
    };

    TICALExport ical;
    TExportParam p;
    p.fname = QStringLiteral("neu.ics");
    ical.SetParameter(p);
    ical.Connect();
    // The calendar is created here and handed to the tree, which owns it from then on.
    TVCalendar* kalender = new TVCalendar;
    kalender->VVersion = QStringLiteral("2.0");
    kalender->VMethode = QStringLiteral("PUBLISH");
    TVObjStorage baum;
    baum.Add(std::unique_ptr<TVBaseObj>(kalender));
    // Each entry lasts one hour; the next one starts 1.37 days later, so every start falls on a
    // different day and in a different minute and no UID needs a suffix.
    TDateTime start = DT(2024, 6, 10, 9, 5);
    for (const Fall& f : faelle) {
        TExportItem item;
        item.typ = f.typ;
        item.SetUTCStart(start);
        item.SetUTCEnde(start + 1.0 / 24);
        item.asubject = f.betreff;
        item.aBody = f.text;
        ical.SaveIt(item);

        auto ev = std::make_unique<TVCalEntity>();
        ev->VType.SetEntityType(TVType::tenVEvent);
        // Whole-day types get their local date as VALUE=DATE and end on the next date; all others
        // get UTC date-times, as the target writes them.
        if (IsGanztagTyp(f.typ)) {
            const TDateTime tag = DateOf(item.LTStart());
            ev->VDtStart.Params() << QStringLiteral("VALUE=DATE");
            ev->VDtStart.SetDateTime(tag);
            ev->VDtEnd.Params() << QStringLiteral("VALUE=DATE");
            ev->VDtEnd.SetDateTime(tag + 1);
        } else {
            ev->VDtStart.SetDateTime(start);
            ev->VDtStart.SetIsUtc(true);
            ev->VDtEnd.SetDateTime(start + 1.0 / 24);
            ev->VDtEnd.SetIsUtc(true);
        }
        // Midnight UTC of 1 June, the date of the fixed clock.
        ev->VDTStamp.SetDateTime(DT(2024, 6, 1));
        ev->VDTStamp.SetIsUtc(true);
        // The same UID as the target makes: the start minute, '@' and the shared suffix.
        ev->VUID.SetPropertyValue(FormatDateTime(QStringLiteral("yyyymmddhhnn"), start) + QLatin1Char('@') +
                                  TICALExport::UidSuffix);
        // Summary and description go through the same Escape as the target, so only the tree's own
        // writing can differ.
        ev->VDescription.SetPropertyValue(TICALExport::Escape(f.text));
        ev->VCategories.SetPropertyValue(ExportTypCaption(f.typ));
        ev->VSummary.SetPropertyValue(TICALExport::Escape(f.betreff));
        kalender->Add(std::move(ev));
        start += 1.37;
    }
    ical.Save();
    ical.Disconnect();
    const QString vorbild = root.File(QStringLiteral("vorbild.ics"));
    // The reference file is written outside the export folder, so it cannot replace the target's
    // file.
    baum.SaveToFile(vorbild);

    // A file that cannot be opened reads as empty, which the ASSERT below catches before two empty
    // files could compare equal.
    const auto lesen = [](const QString& aDatei) {
        QFile f(aDatei);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray erwartet = lesen(vorbild);
    ASSERT_FALSE(erwartet.isEmpty());
    EXPECT_EQ(lesen(root.File(QStringLiteral("export/neu.ics"))), erwartet);
}
