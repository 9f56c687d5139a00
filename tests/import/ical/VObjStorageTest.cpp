// vCalendar text read into calendars and written back: unfolding, parameters,
// quoted-printable, character sets, byte-order marks, date-times and folding.

#include "CommonUtils.h"
#include "VCalendar.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtCore/QStringEncoder>

namespace {

// Adds a test failure unless the storage holds exactly one item, and returns that item as a
// calendar. It returns null when the count is not one or the item is no TVCalendar, so callers
// check for null before they use it.
TVCalendar* OnlyCalendar(TVObjStorage& s)
{
    EXPECT_EQ(s.Count(), 1);
    return s.Count() == 1 ? dynamic_cast<TVCalendar*>(s.Item(0)) : nullptr;
}

// Gives the n-th entity of the storage's single calendar, or null when OnlyCalendar found none, so
// every Event call also checks the item count.
TVCalEntity* Event(TVObjStorage& s, int n)
{
    TVCalendar* cal = OnlyCalendar(s);
    return cal ? cal->GetCalEntityByItemIndex(n) : nullptr;
}

// Takes the literal as UTF-8 and unfolds it into the line list that SetRaw takes, so the tests
// written with plain "\n" endings skip DecodeFile's byte handling but still pass through Unfold.
QStringList Lines(const char* aText)
{
    return TVObjStorage::Unfold(QString::fromUtf8(aText));
}

}  // namespace

TEST(VPropertyTest, ParsesNameParametersAndValue)
{
    struct Case {
        const char* line;
        const char* name;
        const char* params;
        const char* value;
        bool set;
    };
    // Each row gives the parsed name, the parameters joined with "|", the value, and whether the
    // property counts as set. A lower-case name and parameter come back upper-cased with the outer
    // blanks gone, while the value keeps its case. A blank outside quotes splits parameters, and
    // quotes are stripped, so "X;A=1 B=2;\"C D\":v" yields A=1|B=2|C D. A line without a colon
    // keeps its whole text as value, and an empty value leaves the property unset.
    const Case cases[] = {
        {"SUMMARY:LH400: FRA-JFK", "SUMMARY", "", "LH400: FRA-JFK", true},
        {"  dtstart;value=date:20200305  ", "DTSTART", "VALUE=DATE", "20200305", true},
        {"DESCRIPTION:a;b;c", "DESCRIPTION", "", "a;b;c", true},  // ";" behind ":" is value
        {"X;A=1 B=2;\"C D\":v", "X", "A=1|B=2|C D", "v", true},
        {"no colon at all", "", "", "no colon at all", true},
        {"LOCATION:", "LOCATION", "", "", false},
        {"   ", "", "", "", false},
    };
    for (const Case& c : cases) {
        // A fresh property for each row, so nothing from one row carries into the next.
        TVProperty p(nullptr);
        p.SetText(QString::fromUtf8(c.line));
        EXPECT_EQ(p.PropertyName(), QString::fromUtf8(c.name)) << c.line;
        EXPECT_EQ(p.PropertyParams().join(QLatin1Char('|')), QString::fromUtf8(c.params)) << c.line;
        EXPECT_EQ(p.PropertyValue(), QString::fromUtf8(c.value)) << c.line;
        EXPECT_EQ(p.IsSet(), c.set) << c.line;
    }
    // Writing the text back puts the quotes again around the parameter that holds a blank, so this
    // line round-trips unchanged.
    TVProperty q(nullptr);
    q.SetText(QStringLiteral("X;\"C D\";E:v"));
    EXPECT_EQ(q.Text(), QStringLiteral("X;\"C D\";E:v"));
}

TEST(VObjStorageTest, ReadsCalendarsAcrossTheTextModelsCases)
{
    // Lower-case BEGIN, an empty line between events, a nested alarm, a QP value
    // with soft breaks, a CHARSET=UTF-8 value and a 150-character continuation.
    const QString lang = QString(150, QLatin1Char('x'));
    // The ten a's, then CRLF and a blank, then 150 x's form one folded LOCATION line that Unfold
    // must join. The DTEND carries month 13.
    const QByteArray text =
        "begin:vcalendar\r\nVERSION:2.0\r\nPRODID:-//x//y\r\n"
        "BEGIN:VEVENT\r\nSUMMARY:eins\r\nDTSTART:20200305T143000Z\r\n"
        "BEGIN:VALARM\r\nSUMMARY:alarm\r\nEND:VALARM\r\n"
        "DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Zeile 1=0D=0A=\r\nZeile 2 =C3=A4\r\n"
        "END:VEVENT\r\n\r\n"
        "BEGIN:VEVENT\r\nSUMMARY;CHARSET=UTF-8:M\xc3\xbcller\r\nLOCATION:" +
        QByteArray(10, 'a') + "\r\n " + lang.toLatin1() +
        "\r\nDTSTART;VALUE=DATE:20200305\r\nDTEND:20201305T000000\r\nSTATUS:UNKNOWN\r\n"
        "X-ALERTED:yes\r\nEND:VEVENT\r\nend:vcalendar\r\n\r\n";
    TVObjStorage s;
    // The same chain a file read goes through: bytes to text, continuation lines joined, then the
    // calendars built.
    s.SetRaw(TVObjStorage::Unfold(TVObjStorage::DecodeFile(text)));
    TVCalendar* cal = OnlyCalendar(s);
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->VVersion, QStringLiteral("2.0"));
    EXPECT_EQ(cal->VProdID, QStringLiteral("-//x//y"));
    // Two entities: the empty line between the events and the nested alarm add none.
    ASSERT_EQ(cal->Count(), 2);

    TVCalEntity* e1 = Event(s, 0);
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->VSummary.PropertyValue(), QStringLiteral("eins"));  // the alarm's summary is skipped
    EXPECT_TRUE(e1->VDtStart.IsUtc());
    EXPECT_EQ(e1->VDtStart.DateTime(), EncodeDateTime(2020, 3, 5, 14, 30));
    // QP: soft break continues with the whole next line; bytes are not UTF-8 flagged
    EXPECT_EQ(e1->VDescription.PropertyValue(), QStringLiteral("Zeile 1\r\nZeile 2 ") + QChar(0xC3) + QChar(0xA4));
    // Once the value is decoded, the ENCODING parameter is no longer listed.
    EXPECT_TRUE(e1->VDescription.PropertyParams().isEmpty());

    TVCalEntity* e2 = Event(s, 1);
    ASSERT_NE(e2, nullptr);
    EXPECT_EQ(e2->VSummary.PropertyValue(), QStringLiteral("Müller"));
    // The CHARSET parameter is dropped as well once the bytes have been read as UTF-8.
    EXPECT_TRUE(e2->VSummary.PropertyParams().isEmpty());
    // the whole continuation line is appended, not only 100 characters of it
    EXPECT_EQ(e2->VLocation.PropertyValue(), QString(10, QLatin1Char('a')) + lang);
    EXPECT_FALSE(e2->VDtStart.IsUtc());
    // A VALUE=DATE start is midnight of that date, not UTC, and keeps its parameter.
    EXPECT_EQ(e2->VDtStart.DateTime(), EncodeDate(2020, 3, 5));
    EXPECT_TRUE(e2->VDtStart.PropertyParams().contains(QStringLiteral("VALUE=DATE")));
    EXPECT_FALSE(e2->VDtEnd.IsSet());  // month 13
    EXPECT_TRUE(e2->VStatus.IsSet());
    // A status the model does not know still sets the property, with the value tstUnknown.
    EXPECT_EQ(e2->VStatus.Status(), TVCalStatusType::tstUnknown);
    // "yes" is stored as "1" and reads as on.
    EXPECT_TRUE(e2->VAlertShown.IsON());
    EXPECT_EQ(e2->VAlertShown.PropertyValue(), QStringLiteral("1"));
}

TEST(VObjStorageTest, QuotedPrintableUtf8AndErrors)
{
    // The value ends in a soft break followed by an empty line. Because of CHARSET=UTF-8, the
    // decoded bytes C3 B6 become one "ö".
    const char* text =
        "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:K=C3=B6ln=\n\nEND:VEVENT\n"
        "END:VCALENDAR\n";
    TVObjStorage s;
    s.SetRaw(Lines(text));
    ASSERT_NE(Event(s, 0), nullptr);
    EXPECT_EQ(Event(s, 0)->VSummary.PropertyValue(), QStringLiteral("Köln"));

    TVObjStorage bad;
    // "=ZZ" is no hex pair, so reading the whole text fails with EConvertError.
    EXPECT_THROW(bad.SetRaw(Lines("BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY;ENCODING=QUOTED-PRINTABLE:a=ZZ\n"
                                  "END:VEVENT\nEND:VCALENDAR\n")),
                 EConvertError);
    // A calendar-level X-FMA-STATE with the value x is refused with the same error.
    EXPECT_THROW(bad.SetRaw(Lines("BEGIN:VCALENDAR\nX-FMA-STATE:x\nEND:VCALENDAR\n")), EConvertError);
    // An "=" with only one character behind it is dropped and that character kept.
    EXPECT_EQ(DecodeQuotedPrintable(QStringLiteral("a=4")), QStringLiteral("a4"));

    // The encoder breaks behind a blank, so no line of the value begins with one.
    const QString lang = QStringLiteral("Wort ").repeated(30);
    // Thirty "Wort " make 150 characters, so the encoded value must wrap. The "=" and the "ü" are
    // both encoded.
    const QString enc = EncodeQuotedPrintable(lang + QStringLiteral("=ü"));
    for (const QString& l : enc.split(QStringLiteral("\r\n"))) {
        EXPECT_FALSE(l.startsWith(QLatin1Char(' '))) << l.toStdString();
        // Each encoded line, the soft-break "=" included, stays within 76 characters.
        EXPECT_LE(l.size(), 76);
    }
    QString decoded = enc;
    // Removing the soft breaks undoes the wrapping before the value is decoded again.
    decoded.replace(QStringLiteral("=\r\n"), QString());
    EXPECT_EQ(DecodeQuotedPrintable(decoded), (lang + QStringLiteral("=ü")).trimmed());
}

TEST(VObjStorageTest, TellsTheEndLineATextCutShortLacks)
{
    struct Fall {
        const char* text;
        const char* fehlt;
    };
    // FehlendesEnde names the END line of the innermost block still open, or is empty when every
    // block closed. A cut "END:VCALEN" closes nothing, and with VEVENT open an END:VCALENDAR still
    // reports END:VEVENT.
    const Fall faelle[] = {
        {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:A\nEND:VEVENT\nEND:VCALENDAR\n", ""},
        {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:A\nEND:VEVENT\n", "END:VCALENDAR"},
        {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:A\nEND:VEVENT\nEND:VCALEN", "END:VCALENDAR"},
        {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:A\nEND:VCALENDAR\n", "END:VEVENT"},
        // A block the model skips (an alarm) must be closed as well.
        {"BEGIN:VCALENDAR\nBEGIN:VEVENT\nBEGIN:VALARM\nEND:VEVENT\nEND:VCALENDAR\n", "END:VALARM"},
        {"BEGIN:VCARD\nFN:A\n", "END:VCARD"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        TVObjStorage s;
        s.SetRaw(Lines(f.text));
        EXPECT_EQ(s.FehlendesEnde(), QString::fromLatin1(f.fehlt));
    }
    // Read again, the storage forgets the cut of the text before.
    TVObjStorage s;
    s.SetRaw(Lines("BEGIN:VCALENDAR\n"));
    // This text is complete, so the cut of the earlier read must not survive it.
    s.SetRaw(Lines("BEGIN:VCALENDAR\nEND:VCALENDAR\n"));
    EXPECT_TRUE(s.FehlendesEnde().isEmpty());
}

TEST(VObjStorageTest, FileEncodingsAreRecognised)
{
    QTemporaryDir dir;
    const QString body = QStringLiteral(
        "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nSUMMARY:Düsseldorf\r\nEND:VEVENT\r\n"
        "END:VCALENDAR\r\n");
    QStringEncoder le(QStringEncoder::Utf16LE);
    QStringEncoder be(QStringEncoder::Utf16BE);
    QStringEncoder latin(QStringEncoder::Latin1);
    // A byte-order mark selects UTF-8, UTF-16LE or UTF-16BE. Without one, the UTF-8 bytes must
    // read the same, and so must the Latin-1 file, whose "ü" is the single byte FC, which is not
    // valid UTF-8.
    const std::pair<const char*, QByteArray> cases[] = {
        {"utf8 bom", QByteArray("\xEF\xBB\xBF") + body.toUtf8()},
        {"utf8", body.toUtf8()},
        {"utf16le bom", QByteArray("\xFF\xFE") + QByteArray(le.encode(body))},
        {"utf16be bom", QByteArray("\xFE\xFF") + QByteArray(be.encode(body))},
        {"windows-1252", QByteArray(latin.encode(body))},
    };
    for (const auto& [name, bytes] : cases) {
        const QString file = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".ics"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        TVObjStorage s;
        s.LoadFromFile(file);
        ASSERT_NE(Event(s, 0), nullptr) << name;
        EXPECT_EQ(Event(s, 0)->VSummary.PropertyValue(), QStringLiteral("Düsseldorf")) << name;
    }
    TVObjStorage s;
    // A file that does not exist raises EInOutError and no conversion error.
    EXPECT_THROW(s.LoadFromFile(dir.filePath(QStringLiteral("fehlt.ics"))), EInOutError);
}

TEST(VObjStorageTest, WritesFoldsAndReadsBackEqual)
{
    QTemporaryDir dir;
    TVObjStorage s;
    auto cal = std::make_unique<TVCalendar>();
    cal->VVersion = QStringLiteral("2.0");
    cal->VMethode = QStringLiteral("PUBLISH");
    auto ev = std::make_unique<TVCalEntity>();
    ev->VType.SetEntityType(TVType::tenVEvent);
    ev->VDtStart.SetDateTime(EncodeDateTime(2020, 3, 5, 14, 30));
    ev->VDtStart.SetIsUtc(true);
    // The parameter is added before the date is set, so DTEND is written in date form.
    ev->VDtEnd.Params() << QStringLiteral("VALUE=DATE");
    ev->VDtEnd.SetDateTime(EncodeDate(2020, 3, 6));
    const QString lang = QString(155, QLatin1Char('a')) + QStringLiteral("äöü€😀");  // 160 characters
    ev->VSummary.SetPropertyValue(lang);
    ev->VStatus.SetPropertyValue(QStringLiteral("unknown"));
    ev->VRRule.SetReccurence(TVCalReccurenceType::rrWeekly);
    cal->Add(std::move(ev));
    s.Add(std::move(cal));
    const QString file = dir.filePath(QStringLiteral("a.ics"));
    s.SaveToFile(file);

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The writer puts no UTF-8 byte-order mark in front.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Splitting at '\n' leaves each line's CR in place, hence the limit of 76.
    const QList<QByteArray> lines = bytes.split('\n');
    for (const QByteArray& l : lines) {
        EXPECT_LE(l.size(), 76) << l.constData();  // 75 octets and the CR
        // A line that survives a UTF-8 round trip unchanged does not end inside a multi-byte
        // sequence.
        EXPECT_TRUE(QString::fromUtf8(l).toUtf8() == l) << "a character was cut";
    }
    EXPECT_TRUE(bytes.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:"));
    EXPECT_TRUE(
        bytes.contains("\r\nMETHOD:PUBLISH\r\nBEGIN:VEVENT\r\nDTSTART:20200305T143000Z\r\n"
                       "DTEND;VALUE=DATE:20200306\r\nSUMMARY:aaa"));
    EXPECT_TRUE(bytes.contains("\r\nSTATUS:\r\n"));  // a status read as UNKNOWN is written empty
    EXPECT_TRUE(bytes.contains("RRULE:W1 TH #0"));   // 5 March 2020 is a Thursday
    EXPECT_TRUE(bytes.endsWith("END:VEVENT\r\nEND:VCALENDAR\r\n"));

    TVObjStorage back;
    back.LoadFromFile(file);
    ASSERT_NE(Event(back, 0), nullptr);
    EXPECT_EQ(Event(back, 0)->VSummary.PropertyValue(), lang);
    EXPECT_EQ(Event(back, 0)->VDtEnd.DateTime(), EncodeDate(2020, 3, 6));
    EXPECT_EQ(Event(back, 0)->VRRule.Reccurence(), TVCalReccurenceType::rrWeekly);
    EXPECT_EQ(Event(back, 0)->VRRule.ReccurenceOn(), 5);
}

TEST(VObjStorageTest, UnwritableTargetRaisesWithItsCause)
{
    QTemporaryDir dir;
    // A folder that is a file, and a target that is a folder: both fail, even
    // for a user who may write everywhere, and the folder stays as it was.
    const QString datei = dir.filePath(QStringLiteral("datei"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alt");
    f.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ordner.ics")));
    // Both targets fail: a path below a plain file, and a path that names a folder.
    for (const QString& ziel : {datei + QStringLiteral("/x.ics"), dir.filePath(QStringLiteral("ordner.ics"))}) {
        TVObjStorage s;
        s.Add(std::make_unique<TVCalendar>());
        try {
            s.SaveToFile(ziel);
            ADD_FAILURE() << "no error for " << ziel.toStdString();
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(ziel)) << e.Message().toStdString();
            // More than 40 characters beyond the path means the message carries a cause after it.
            EXPECT_GT(e.Message().size(), ziel.size() + 40) << "the cause is missing";
        }
    }
    // Neither failed save replaced the folder or overwrote the file's "alt".
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("ordner.ics"))).isDir());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("alt"));
}

TEST(VCalDateTimeTest, ReadsAndWritesTheForms)
{
    struct Case {
        const char* text;
        bool set;
        bool utc;
        TDateTime value;
    };
    // Month 13 and a letter inside the date both leave the value unset, so value and UTC flag are
    // checked only for set rows.
    const Case cases[] = {
        {"20200305T143000", true, false, EncodeDateTime(2020, 3, 5, 14, 30)},
        {"20200305T143000Z", true, true, EncodeDateTime(2020, 3, 5, 14, 30)},
        {"20200305", true, false, EncodeDate(2020, 3, 5)},
        {"20201305T000000", false, false, 0},
        {"2020x305", false, false, 0},
    };
    TVCalEntity owner;
    for (const Case& c : cases) {
        // A fresh property on one owner for each row, so a failed parse cannot keep the previous
        // value.
        TVCalDateTime d(&owner, VCalEntPropertyType::tprDtStart);
        d.SetPropertyValue(QString::fromLatin1(c.text));
        EXPECT_EQ(d.IsSet(), c.set) << c.text;
        if (c.set) {
            EXPECT_EQ(d.IsUtc(), c.utc) << c.text;
            EXPECT_DOUBLE_EQ(d.DateTime(), c.value) << c.text;
        }
    }
    // The offset is the one of the value's own date: summer and winter.
    TVCalDateTime s(&owner, VCalEntPropertyType::tprDtStart);
    s.SetPropertyValue(QStringLiteral("20200705T120000"));
    // These expectations assume a local zone two hours ahead of UTC in July and one hour ahead in
    // January.
    EXPECT_NEAR(s.GetUtc(), EncodeDateTime(2020, 7, 5, 10, 0), 1e-9);
    s.SetPropertyValue(QStringLiteral("20200105T120000Z"));
    EXPECT_NEAR(s.GetLocal(), EncodeDateTime(2020, 1, 5, 13, 0), 1e-9);
}

TEST(VObjStorageTest, FoldsAtSeventyFiveOctetsNeverInsideACharacter)
{
    const QString a72(72, QLatin1Char('a'));
    const QString emoji = QStringLiteral("😀");
    const QChar hoch(char16_t(0xD83D));
    struct Case {
        QString line;
        QStringList pieces;
    };
    // Each piece may hold 75 UTF-8 octets, and each later piece starts with one blank. For
    // example, a72+"aaä" is 74 ASCII octets plus 2 for "ä", which makes 76, so "ä" moves on. The
    // emoji needs 4 octets, so it fits behind 71 letters but not behind 72. An empty line yields
    // no piece.
    const Case cases[] = {
        {QString(75, QLatin1Char('a')), {QString(75, QLatin1Char('a'))}},
        {QString(76, QLatin1Char('a')), {QString(75, QLatin1Char('a')), QStringLiteral(" a")}},
        {a72 + QStringLiteral("aä"), {a72 + QStringLiteral("aä")}},  // 73 + 2
        {a72 + QStringLiteral("aaä"), {a72 + QStringLiteral("aa"), QStringLiteral(" ä")}},
        {a72 + QStringLiteral("€"), {a72 + QStringLiteral("€")}},  // 72 + 3
        {a72 + QStringLiteral("a€"), {a72 + QStringLiteral("a"), QStringLiteral(" €")}},
        {a72.left(71) + emoji, {a72.left(71) + emoji}},  // 71 + 4
        {a72 + emoji, {a72, QStringLiteral(" ") + emoji}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QString(), {}},
    };
    // Fold is static and needs no storage.
    for (const Case& c : cases)
        EXPECT_EQ(TVObjStorage::Fold(c.line), c.pieces) << c.line.size();

    // Unpaired surrogates, at the end and before a plain letter: no character
    // lost, and no piece longer than 75 octets as written.
    for (const QString& line : {a72 + hoch, a72 + QLatin1Char('a') + hoch + QLatin1Char('b'), QString(hoch) + a72}) {
        const QStringList pieces = TVObjStorage::Fold(line);
        QString back;
        for (const QString& p : pieces) {
            EXPECT_LE(p.toUtf8().size(), 75);
            // The first piece is taken whole, and each later one loses its leading blank. The
            // rebuilt text then equals the input only if folding neither lost nor added a
            // character.
            back += back.isEmpty() ? p : p.mid(1);
        }
        EXPECT_EQ(back, line);
    }
}
