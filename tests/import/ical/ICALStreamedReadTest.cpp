// The roster read event by event: the lines made from a file's bytes one at a
// time are those of the whole decoded and unfolded text, a calendar hands its
// events on without keeping them, and the read gives what reading the whole
// file into a calendar, writing it out and reading that back gave, damaged and
// odd files included.

#include "CommonUtils.h"
#include "ICALEinlesen.h"
#include "IcalKalenderLesen.h"
#include "Importer.h"
#include "ModelBaseTime.h"
#include "ScriptedDialogs.h"
#include "VCalendar.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtCore/QStringEncoder>
#include <algorithm>

namespace icalstreamedreadtest {

namespace {

// Calls Next until it returns false and collects every line, so the source is used up afterwards.
QStringList AlleZeilen(TVLineSource& aLines)
{
    QStringList l;
    QString z;
    while (aLines.Next(z))
        l << z;
    return l;
}

// Puts the given byte-order mark in front of the text encoded in the chosen UTF-16 byte order. The
// tests pass the mark that fits that byte order.
QByteArray Utf16(const QString& aText, QStringEncoder::Encoding aEncoding, const char* aBom)
{
    QStringEncoder enc(aEncoding);
    return QByteArray(aBom) + QByteArray(enc.encode(aText));
}

// The read as it was: the whole file into a calendar, the calendar written out
// and read again, then the events of that calendar.
QString GelesenWieFrueher(const QByteArray& aBytes)
{
    // The old path: the whole file is decoded, unfolded into lines and parsed into one storage
    // before anything is checked.
    TVObjStorage storage;
    storage.SetRaw(TVObjStorage::Unfold(TVObjStorage::DecodeFile(aBytes)));
    // A block left open is reported by name, in the same form that GelesenJetzt cuts out of the
    // exception text.
    if (!storage.FehlendesEnde().isEmpty())
        return QStringLiteral("endet vorzeitig: ") + storage.FehlendesEnde();
    // Zero top-level objects fall under this outcome as well as two or more.
    if (storage.Count() != 1)
        return QStringLiteral("zu viele");
    // The single item is taken to be a calendar, so its PRODID can be checked against the own
    // export.
    const auto* erster = static_cast<const TVCalendar*>(storage.Item(0));
    if (erster->IstEigenerExport())
        return QStringLiteral("eigener Export");
    // The calendar is written out as raw text and read back into a fresh calendar before its
    // events are listed.
    TVCalendar cal;
    cal.SetRaw(storage.Item(0)->Raw());
    int ohne = 0;
    // Counts the entries that have no start into ohne and returns only the entries it keeps.
    const auto kept = tarv::test::IcalKalenderLesen(cal, ohne);
    // Both readers build the same text: the listing, the count of entries without start, then
    // SInfo|sreq|sdep|Bemerkung for each kept flight. Because the format is shared, the test can
    // compare two strings.
    QString s = TICALEinlesen::Listing(kept) + QStringLiteral("ohne Beginn: %1\n").arg(ohne);
    for (const auto& f : kept)
        s += f->SInfo + QLatin1Char('|') + f->sreq + QLatin1Char('|') + f->sdep + QLatin1Char('|') + f->Bemerkung +
             QLatin1Char('\n');
    return s;
}

// Maps the new reader's exceptions onto the outcome strings of GelesenWieFrueher.
QString GelesenJetzt(const QByteArray& aBytes, const QString& aFile)
{
    tarv::test::ScriptedDialogs dialogs;
    TICALEinlesen r;
    std::vector<std::unique_ptr<TIcalFlug>> kept;
    try {
        kept = r.LesenDaten(aBytes, aFile);
    } catch (const EImportError& e) {
        // section(quote, 3, 3) takes the text of the second quoted part. For 'x "a" y "B" z' the
        // pieces are 'x ', 'a', ' y ', 'B', so the result is B.
        if (e.Message().contains(QLatin1String("vorzeitig")))
            return QStringLiteral("endet vorzeitig: ") + e.Message().section(QLatin1Char('"'), 3, 3);
        // No calendar or more than one: refused as the single calendar it is not.
        if (e.Message().contains(QLatin1String("statt eines Kalenders")) ||
            e.Message().contains(QLatin1String("keinen iCalendar-Dienstplan")))
            return QStringLiteral("zu viele");
        // Any other EImportError is counted as the program's own export.
        return QStringLiteral("eigener Export");
    }
    // A dialog message with no exception is mapped to the same outcome as more than one calendar.
    if (!dialogs.Messages.empty())
        return QStringLiteral("zu viele");
    QString s = TICALEinlesen::Listing(kept) + QStringLiteral("ohne Beginn: %1\n").arg(r.OhneBeginn());
    for (const auto& f : kept)
        s += f->SInfo + QLatin1Char('|') + f->sreq + QLatin1Char('|') + f->sdep + QLatin1Char('|') + f->Bemerkung +
             QLatin1Char('\n');
    return s;
}

// A calendar header with no END line, so cases can leave a calendar open or place a second header
// inside another calendar.
const char* const kKopf = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Crew//Roster//EN\r\n";

// Wraps the given event text between kKopf and END:VCALENDAR.
QByteArray Kalender(const char* aEvents)
{
    return QByteArray(kKopf) + aEvents + "END:VCALENDAR\r\n";
}

}  // namespace

TEST(ICALStreamedReadTest, FileLinesAreTheUnfoldedTextOfTheWholeFile)
{
    // The continuation lines start with two blanks and with a tab. Only the first blank or tab of
    // each is dropped by unfolding.
    const QString umlaute = QStringLiteral("SUMMARY:Müller Ærø €\r\nDESCRIPTION:a\r\n  b\r\n\tc\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"crlf with last line end", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"},
        {"lf, cr and crlf mixed, no last end", "A:1\nB:2\rC:3\r\n\r\nD:4"},
        {"continuations", "A:1\r\n 2\r\n  3\r\nB:4\n 5\r 6"},
        {"first line begins with a blank", " A:1\r\n 2\r\nB"},
        {"continuation behind an empty line", "A:1\r\n\r\n x\r\n"},
        {"blank alone on the last line", "A:1\r\n "},
        {"utf-8", umlaute.toUtf8()},
        {"utf-8 with byte-order mark", "\xEF\xBB\xBF" + umlaute.toUtf8()},
        {"byte-order mark inside the text stays",
         "A:1\r\n\xEF\xBB\xBF"
         "B:2\r\n"},
        {"fold inside a character",
         "SUMMARY:M\xC3\r\n \xBC"
         "ller\r\n"},
        {"windows-1252", "SUMMARY:M\xFCller \x80 \x9F\r\n \xE4\r\n"},
        {"windows-1252 behind a byte-order mark",
         "\xEF\xBB\xBF"
         "A:\xFC\r\n"},
        {"utf-8 cut inside the last character", "A:\xC3"},
        {"utf-16le", Utf16(umlaute, QStringEncoder::Utf16LE, "\xFF\xFE")},
        {"utf-16be", Utf16(umlaute, QStringEncoder::Utf16BE, "\xFE\xFF")},
    };
    for (const auto& c : cases) {
        // The reference result: the whole file decoded and unfolded at once.
        const QStringList ganz = TVObjStorage::Unfold(TVObjStorage::DecodeFile(c.bytes));
        // The same bytes are read once from memory and once from a QIODevice, and both must yield
        // the reference lines.
        TVFileLines lines(c.bytes);
        EXPECT_EQ(AlleZeilen(lines), ganz) << c.name;
        QBuffer datei;
        datei.setData(c.bytes);
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        TVFileLines gelesen(datei, QStringLiteral("roster.ics"));
        EXPECT_EQ(AlleZeilen(gelesen), ganz) << c.name << " read from a file";
    }

    // A file is read in pieces of 64 KiB: line ends, continuations and characters
    // at the border of two pieces, and lines longer than a piece.
    for (const QByteArray& ende : {QByteArray("\r\n x\r\n\xC3\xBC\r\n"), QByteArray("\r\r\n \xE2\x82\xAC\n"),
                                   QByteArray("\xF0\x9F\x98\x80\r"), QByteArray("\r\n\xFC")}) {
        // "A:" plus vorn-2 x's makes the first line exactly vorn bytes long, so the ending starts
        // at byte vorn. With vorn = 65535, a CR sits as the last byte of the first piece and its
        // LF as the first byte of the next piece. With 3*65536+7, the line spans more than three
        // pieces.
        for (int vorn : {65536 - 4, 65536 - 3, 65536 - 2, 65536 - 1, 65536, 65536 + 1, 3 * 65536 + 7}) {
            const QByteArray bytes = QByteArray("A:") + QByteArray(vorn - 2, 'x') + ende + "B:1";
            QBuffer datei;
            datei.setData(bytes);
            ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
            TVFileLines gelesen(datei, QStringLiteral("roster.ics"));
            EXPECT_EQ(AlleZeilen(gelesen), TVObjStorage::Unfold(TVObjStorage::DecodeFile(bytes)))
                << vorn << " " << ende.toHex().toStdString();
        }
    }

    // Long files cross the pieces the UTF-8 check reads in.
    QByteArray lang;
    // 40000 lines, each with two- and three-byte UTF-8 characters and a continuation line, so the
    // file runs well past a single piece.
    for (int i = 0; i < 40000; ++i)
        lang += "DESCRIPTION:Crew M\xC3\xBCller\\, \xE2\x82\xAC " + QByteArray::number(i) + "\r\n ab\r\n";
    TVFileLines langeZeilen(lang);
    EXPECT_EQ(AlleZeilen(langeZeilen), TVObjStorage::Unfold(TVObjStorage::DecodeFile(lang)));
    lang += "\xFC\r\n";  // one byte that is no UTF-8 at the end turns the whole file to Windows-1252
    // The encoding choice for the earlier lines depends on this last byte, so the reader must see
    // the whole file before it decodes the first line.
    TVFileLines langeZeilen1252(lang);
    EXPECT_EQ(AlleZeilen(langeZeilen1252), TVObjStorage::Unfold(TVObjStorage::DecodeFile(lang)));
}

// A UTF-16 file with a lone surrogate (found by the fuzz target): its line ends
// still split the text, read whole or line by line.
TEST(ICALStreamedReadTest, ALoneSurrogateKeepsTheLineEndsOfAUtf16File)
{
    // The file lies in the directory given by the TARV_FUZZ_FIXTURES macro.
    QFile f(QStringLiteral(TARV_FUZZ_FIXTURES "/ical-utf16-lone-surrogate"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The expected result is an empty line followed by a line holding only the lone surrogate.
    const QStringList erwartet{QString(), QString(QChar(0xD90A))};
    EXPECT_EQ(TVObjStorage::Unfold(TVObjStorage::DecodeFile(bytes)), erwartet);
    TVFileLines lines(bytes);
    EXPECT_EQ(AlleZeilen(lines), erwartet);
}

// With a sink set, each entry is handed over as soon as its block closes. The to-do is passed on,
// the time zone is not, and the calendar keeps none of them. Header values such as the PRODID are
// still stored.
TEST(ICALStreamedReadTest, ACalendarWithASinkKeepsNoEvent)
{
    const QByteArray text = Kalender(
        "BEGIN:VEVENT\r\nSUMMARY:A\r\nEND:VEVENT\r\n"
        "BEGIN:VTIMEZONE\r\nTZID:X\r\nEND:VTIMEZONE\r\n"
        "BEGIN:VTODO\r\nSUMMARY:B\r\nEND:VTODO\r\n"
        "BEGIN:VEVENT\r\nSUMMARY:C\r\nEND:VEVENT\r\n");
    TVCalendar cal;
    QStringList gereicht;
    // The sink takes ownership of each entry. Only the summary is copied out, and the entry is
    // destroyed when the lambda returns.
    cal.SetEntitySink([&](std::unique_ptr<TVCalEntity> e) { gereicht << e->VSummary.PropertyValue(); });
    TVFileLines lines(text);
    cal.ReadLines(lines);
    EXPECT_EQ(gereicht, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(cal.Count(), 0);
    EXPECT_EQ(cal.VProdID, QStringLiteral("-//Crew//Roster//EN"));
}

// Rosters that stress the text model: each read gives what the read through a
// whole calendar written out and read back gave.
TEST(ICALStreamedReadTest, TheReadGivesWhatTheWholeCalendarGave)
{
    // A flight whose DESCRIPTION begins with a heading line before the crew entries. It is reused
    // by several cases.
    const QByteArray flug =
        "BEGIN:VEVENT\r\nSUMMARY:LH400: FRA-JFK\r\nCATEGORIES:DP-FLT\r\n"
        "DTSTART:20240610T100000Z\r\nDTEND:20240610T184000Z\r\n"
        "DESCRIPTION:Cockpit:\\nCP: Muster\\, Max (12345)\\nFO: Beispiel\\, Eva (23456)\r\n"
        "END:VEVENT\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"plain roster", Kalender(flug + "BEGIN:VEVENT\r\nSUMMARY:C/I\r\nCATEGORIES:DP-C/I\r\n"
                                         "DTSTART:20240610T081000Z\r\nEND:VEVENT\r\n"
                                         "BEGIN:VEVENT\r\nSUMMARY:HTL\r\nCATEGORIES:DP-HTL\r\n"
                                         "DTSTART:20240610T200000Z\r\nDESCRIPTION:Hotel: Hilton\r\nEND:VEVENT\r\n")},
        {"folded and lower case",
         "begin:vcalendar\nprodid:x\nbegin:vevent\nsummary:LH\n 401: JFK-FRA\n"
         "dtstart:20240612T200000Z\ndtend:20240613T033000Z\nend:vevent\nend:vcalendar\n"},
        {"quoted-printable running on over the next block",
         Kalender("X-NOTE;ENCODING=QUOTED-PRINTABLE:a=\r\nBEGIN:VEVENT\r\nSUMMARY:lost\r\nDTSTART:20240601T100000Z\r\n"
                  "END:VEVENT\r\n" +
                  flug)},
        {"quoted-printable in an event with trailing blanks",
         Kalender("BEGIN:VEVENT\r\nSUMMARY;ENCODING=QUOTED-PRINTABLE:SIM=3D1 =\r\nFRA=20=20\r\n"
                  "CATEGORIES:DP-SIM\r\nLOCATION;ENCODING=QUOTED-PRINTABLE:=20\r\nDTSTART:20240618T060000Z\r\n"
                  "DTEND:20240618T100000Z\r\nEND:VEVENT\r\n")},
        {"utf-8 flagged twice", Kalender("BEGIN:VEVENT\r\nSUMMARY;CHARSET=UTF-8;CHARSET=UTF-8;ENCODING=QUOTED-"
                                         "PRINTABLE:M=C3=BCller\r\nDTSTART:20240601T100000Z\r\nEND:VEVENT\r\n")},
        {"a day with a zone", Kalender("BEGIN:VEVENT\r\nSUMMARY:OFF\r\nDTSTART;VALUE=DATE:20240615T100000Z\r\n"
                                       "DTEND;VALUE=DATE:20240616\r\nEND:VEVENT\r\n")},
        {"nested blocks, to-dos and unknown types",
         Kalender("BEGIN:VTIMEZONE\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
                  "BEGIN:VTODO\r\nSUMMARY:SB1\r\nDTSTART:20240620T050000Z\r\nDTEND:20240620T170000Z\r\n"
                  "BEGIN:VALARM\r\nDTSTART:20240619T050000Z\r\nEND:VALARM\r\nEND:VTODO\r\n"
                  "BEGIN:VUNKNOWN\r\nSUMMARY:U\r\nEND:VUNKNOWN\r\n"
                  "BEGIN:VEVENT\r\nBEGIN:VEVENT\r\nSUMMARY:inner\r\nEND:VEVENT\r\nEND:VEVENT\r\n" +
                  flug)},
        {"entries without start and a bad date", Kalender("BEGIN:VEVENT\r\nSUMMARY:A\r\nEND:VEVENT\r\n"
                                                          "BEGIN:VEVENT\r\nSUMMARY:B\r\nDTSTART:18991230T1\r\n"
                                                          "END:VEVENT\r\n" +
                                                          flug)},
        {"lines outside any calendar and blank lines",
         "junk\r\n\r\n  \r\nBEGIN:VCARD\r\nFN:x\r\nEND:VCARD\r\n" + Kalender(flug) + "trailing\r\n"},
        {"two calendars", Kalender(flug) + Kalender(flug)},
        {"event not closed", Kalender("BEGIN:VEVENT\r\nSUMMARY:open\r\n") + Kalender(flug)},
        {"calendar not closed", QByteArray(kKopf) + flug},
        {"second calendar not closed", Kalender(flug) + kKopf + "BEGIN:VEVENT\r\n"},
        {"own export",
         "BEGIN:VCALENDAR\r\nPRODID:" + TVCalendar::EigeneProdID.toUtf8() + "\r\n" + flug + "END:VCALENDAR\r\n"},
        {"windows-1252", Kalender("BEGIN:VEVENT\r\nSUMMARY:M\xFCller\r\nDTSTART:20240601T100000Z\r\nEND:VEVENT\r\n")},
        {"end line of another case", Kalender("BEGIN:VEVENT\r\nSUMMARY:x\r\nend:VEVENT\r\nDTSTART:20240601T100000Z\r\n"
                                              "END:VEVENTS\r\n" +
                                              flug)},
    };
    // Compared as std::string, so a mismatch prints both full texts.
    for (const auto& c : cases)
        EXPECT_EQ(GelesenJetzt(c.bytes, QStringLiteral("roster.ics")).toStdString(),
                  GelesenWieFrueher(c.bytes).toStdString())
            << c.name;
}

TEST(ICALStreamedReadTest, ErrorsOfTheTextComeInTheOrderOfTheChecks)
{
    tarv::test::ScriptedDialogs dialogs;
    // One reader is reused for every call. Each call is expected to fail on its own input alone.
    TICALEinlesen r;
    // A bad escape is raised wherever it stands.
    EXPECT_THROW(
        r.LesenDaten(Kalender("BEGIN:VEVENT\r\nSUMMARY;ENCODING=QUOTED-PRINTABLE:=ZZ\r\nEND:VEVENT\r\n") + kKopf,
                     QStringLiteral("a.ics")),
        EConvertError);
    // A value that was decoded twice fails only once the file is taken: a cut file
    // is told as such first.
    const QByteArray zweimal =
        "BEGIN:VEVENT\r\nSUMMARY;QUOTED-PRINTABLE;QUOTED-PRINTABLE:=3DZZ\r\nDTSTART:20240601T100000Z\r\nEND:VEVENT\r\n";
    // In a complete calendar, the twice-decoded value fails with EConvertError once the entries
    // are taken.
    EXPECT_THROW(r.LesenDaten(Kalender(zweimal), QStringLiteral("a.ics")), EConvertError);
    // With the END line missing, the cut file is reported as an EImportError before the bad value
    // is reached.
    EXPECT_THROW(r.LesenDaten(QByteArray(kKopf) + zweimal, QStringLiteral("a.ics")), EImportError);
    EXPECT_TRUE(dialogs.Messages.empty());
    // Two calendars are refused before the values are taken.
    EXPECT_THROW(r.LesenDaten(Kalender(zweimal) + Kalender(""), QStringLiteral("a.ics")), EImportError);
    // Neither refusal shows a dialog message.
    EXPECT_TRUE(dialogs.Messages.empty());
}

}  // namespace icalstreamedreadtest
