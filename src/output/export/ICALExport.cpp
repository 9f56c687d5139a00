/*
 * Builds an iCalendar file from the entries of a run and writes it into the ICAL folder under the
 * run's file name. Connect resets the state and puts the calendar header into FText. SaveIt logs
 * each entry and queues a copy of it in FWartend, and each full batch of kJeSchub entries goes to
 * the shared work queue, where Schreibe appends its events to FText and records UIDs in FUids.
 * Between Connect's header and Save's wait, only these batches append to FText. Save hands over
 * the rest, waits, closes the calendar and replaces the file in one commit. Disconnect waits for
 * the worker and drops the buffers.
 */
#include "ICALExport.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "Flugbuchitem.h"
#include "Seams.h"
#include "VCalendar.h"
#include "WorkQueue.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

const QString TICALExport::UidSuffix = QStringLiteral("dienstplan.tarvolin.local");

namespace {

// A part of a line folded as TVObjStorage::Fold does: a continuation line
// begins with a blank, no line holds more than 75 octets, no character is cut.
void AppendFolded(QByteArray& aOut, QStringView aPart)
{
    // ORing all code units tells in one pass whether every character is below 0x80.
    const char16_t* const zeichen = reinterpret_cast<const char16_t*>(aPart.data());
    const qsizetype n = aPart.size();
    char16_t oder = 0;
    for (qsizetype i = 0; i < n; ++i)
        oder |= zeichen[i];
    if (oder < 0x80) {
        // Plain ASCII: an octet a character, 75 on the first line and a blank
        // and 74 on each further one.
        const qsizetype alt = aOut.size();
        // This is the worst case: n octets, a CRLF and a blank for every 74 characters plus one,
        // and the final CRLF. For n=150 it reserves 150+9+2=161, while 158 are used (75, 74 and 1
        // characters, two breaks). The surplus is trimmed at the end.
        const qsizetype hoechstens = alt + n + (n / 74 + 1) * 3 + 2;
        if (aOut.capacity() < hoechstens)
            aOut.reserve(std::max(hoechstens, 2 * aOut.capacity()));
        // The buffer is sized to the worst case first, so that the loop writes through a raw
        // pointer and the resize below trims it.
        aOut.resize(hoechstens);
        char* p = aOut.data() + alt;
        qsizetype i = 0;
        qsizetype platz = 75;
        for (;;) {
            const qsizetype stueck = std::min(platz, n - i);
            for (qsizetype k = 0; k < stueck; ++k)
                p[k] = static_cast<char>(zeichen[i + k]);
            p += stueck;
            i += stueck;
            if (i >= n)
                break;
            *p++ = '\r';
            *p++ = '\n';
            *p++ = ' ';
            // A continuation line's blank takes one octet, so 74 characters remain.
            platz = 74;
        }
        *p++ = '\r';
        *p++ = '\n';
        aOut.resize(p - aOut.constData());
        return;
    }
    // A surrogate's octets depend on its partner: the calendar writer's own fold.
    for (const QChar c : aPart) {
        if (c.isSurrogate()) {
            // Each line that Fold returns gets its own CRLF.
            for (const QString& f : TVObjStorage::Fold(aPart.toString()))
                aOut += f.toUtf8() + "\r\n";
            return;
        }
    }
    // At most three octets a character; a line holds 24 characters at least.
    const qsizetype alt = aOut.size();
    const qsizetype hoechstens = alt + aPart.size() * 3 + (aPart.size() / 24 + 1) * 3 + 2;
    if (aOut.capacity() < hoechstens)
        aOut.reserve(std::max(hoechstens, 2 * aOut.capacity()));
    aOut.resize(hoechstens);
    char* const anfang = aOut.data();
    char* p = anfang + alt;
    int octets = 0;
    for (const QChar c : aPart) {
        const char16_t u = c.unicode();
        // This is the UTF-8 length of a single code unit. Surrogates went to the branch above, so
        // no character needs four octets here.
        const int len = u < 0x80 ? 1 : (u < 0x800 ? 2 : 3);
        // A character never straddles a break. For example, with 2-octet characters, 37 fill 74
        // octets and the 38th would make 76, so it starts the next line.
        if (octets + len > 75) {
            *p++ = '\r';
            *p++ = '\n';
            *p++ = ' ';
            // The continuation line's blank already counts as one octet.
            octets = 1;
        }
        if (len == 1) {
            *p++ = static_cast<char>(u);
        } else if (len == 2) {
            *p++ = static_cast<char>(0xC0 | (u >> 6));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        } else {
            *p++ = static_cast<char>(0xE0 | (u >> 12));
            *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        }
        octets += len;
    }
    *p++ = '\r';
    *p++ = '\n';
    aOut.resize(p - anfang);
}

// A date-time as FormatDateTime writes "yyyymmdd", "hhnn" and "ss" of it: with
// a four-digit year digit by digit, else by FormatDateTime itself.
class TZiffern {
public:
    explicit TZiffern(TDateTime aWert) : FWert(aWert)
    {
        DecodeDate(aWert, FJahr, FMonat, FTag);
        DecodeTime(aWert, FStunde, FMinute, FSekunde, FMs);
    }
    // Only a four-digit year with all other fields below 100 takes the digit-by-digit path. Every
    // other value goes to FormatDateTime, so the text is the same either way.
    bool Einfach() const
    {
        const auto zwei = [](int v) { return v >= 0 && v < 100; };
        return FJahr >= 1000 && FJahr <= 9999 && zwei(FMonat) && zwei(FTag) && zwei(FStunde) && zwei(FMinute) &&
               zwei(FSekunde);
    }
    void Datum(QString& aOut) const
    {
        if (!Einfach()) {
            aOut += FormatDateTime(QStringLiteral("yyyymmdd"), FWert);
            return;
        }
        Zahl(aOut, FJahr, 4);
        Zahl(aOut, FMonat, 2);
        Zahl(aOut, FTag, 2);
    }
    void StundeMinute(QString& aOut) const
    {
        if (!Einfach()) {
            aOut += FormatDateTime(QStringLiteral("hhnn"), FWert);
            return;
        }
        Zahl(aOut, FStunde, 2);
        Zahl(aOut, FMinute, 2);
    }
    void Sekunde(QString& aOut) const
    {
        if (!Einfach()) {
            aOut += FormatDateTime(QStringLiteral("ss"), FWert);
            return;
        }
        Zahl(aOut, FSekunde, 2);
    }

    // "dd.mmm.yy" and "hh:nn" joined by " - ", the date first or last.
    void Zeile(QString& aOut, bool aDatumZuerst) const
    {
        if (!Einfach()) {
            aOut += FormatDateTime(
                aDatumZuerst ? QStringLiteral("dd.mmm.yy - hh:nn") : QStringLiteral("hh:nn - dd.mmm.yy"), FWert);
            return;
        }
        const auto datum = [&] {
            Zahl(aOut, FTag, 2);
            aOut += QLatin1Char('.');
            aOut += ShortMonthName(FMonat);
            aOut += QLatin1Char('.');
            // The year modulo 100 gives the two-digit year; a year ending in 07 gives "07".
            Zahl(aOut, FJahr % 100, 2);
        };
        const auto zeit = [&] {
            Zahl(aOut, FStunde, 2);
            aOut += QLatin1Char(':');
            Zahl(aOut, FMinute, 2);
        };
        if (aDatumZuerst) {
            datum();
            aOut += QLatin1String(" - ");
            zeit();
        } else {
            zeit();
            aOut += QLatin1String(" - ");
            datum();
        }
    }

private:
    // Writes exactly aStellen digits with leading zeros into a four-place buffer. Callers pass 2
    // or 4, and Einfach keeps the values within those widths.
    static void Zahl(QString& aOut, int aZahl, int aStellen)
    {
        char16_t z[4];
        for (int i = aStellen - 1; i >= 0; --i) {
            z[i] = static_cast<char16_t>(u'0' + aZahl % 10);
            aZahl /= 10;
        }
        aOut.append(reinterpret_cast<const QChar*>(z), aStellen);
    }

    TDateTime FWert;
    int FJahr = 0, FMonat = 0, FTag = 0, FStunde = 0, FMinute = 0, FSekunde = 0, FMs = 0;
};

}  // namespace

TICALExport::TICALExport() = default;

TICALExport::~TICALExport()
{
    // The worker's batch writes into this object.
    if (FSchub.valid())
        FSchub.wait();
}

QString TICALExport::Escape(const QString& aText)
{
    // Each character takes two at most; written straight into the result.
    const qsizetype n = aText.size();
    // Sized for the worst case; the resize at the end trims it to what was written.
    QString out(n * 2, Qt::Uninitialized);
    const char16_t* const quelle = reinterpret_cast<const char16_t*>(aText.constData());
    char16_t* const anfang = reinterpret_cast<char16_t*>(out.data());
    char16_t* p = anfang;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = quelle[i];
        // Comma, semicolon and backslash are escaped with a backslash.
        if (c == u',' || c == u';' || c == u'\\') {
            *p++ = u'\\';
            *p++ = c;
        } else if (c == u'\r') {
            *p++ = u'\\';
            *p++ = u'n';
            // A CRLF pair becomes a single \n, and a lone CR or LF also becomes one. For example,
            // "a\r\nb" gives "a\nb" with a literal backslash.
            if (i + 1 < n && quelle[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            *p++ = u'\\';
            *p++ = u'n';
        } else {
            *p++ = c;
        }
    }
    out.resize(p - anfang);
    return out;
}

void TICALExport::AppendLine(QByteArray& aOut, const QString& aLine)
{
    QStringView line(aLine);
    // Trailing line ends are dropped, so that no empty line is folded at the end.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    // Values encoded with soft line breaks hold their own line ends.
    const char16_t* const zeichen = reinterpret_cast<const char16_t*>(line.data());
    const qsizetype n = line.size();
    // The next "\r\n" from aVon on, or -1.
    const auto zeilenende = [&](qsizetype aVon) -> qsizetype {
        for (qsizetype i = aVon; i + 1 < n; ++i)
            if (zeichen[i] == u'\r' && zeichen[i + 1] == u'\n')
                return i;
        return -1;
    };
    qsizetype von = 0;
    for (;;) {
        const qsizetype pos = zeilenende(von);
        // Each part between CRLFs is folded as a line of its own, and empty parts are skipped.
        // "A\r\n\r\nB" gives just the lines A and B.
        const QStringView part = pos < 0 ? line.mid(von) : line.mid(von, pos - von);
        if (!part.isEmpty())
            AppendFolded(aOut, part);
        if (pos < 0)
            break;
        von = pos + 2;
    }
}

QString TICALExport::ZielDatei() const
{
    // The configured ICAL folder, with a trailing slash ensured, followed by the file name of the
    // run.
    return WithSlash(Settings::Path::ICAL) + FParam.fname;
}

void TICALExport::Property(const char* aName, const QString& aValue)
{
    // A property without a value is not written.
    if (aValue.isEmpty())
        return;
    // The line is put together in a buffer kept from one property to the next.
    FZeile.resize(0);
    FZeile += QLatin1String(aName);
    FZeile += QLatin1Char(':');
    FZeile += aValue;
    AppendLine(FText, FZeile);
}

QString TICALExport::Zeitpunkt(TDateTime aWert, bool aUtc) const
{
    QString s;
    // The 16 characters are the 8 of the date, T, 4 of hour and minute, 2 of seconds and Z.
    s.reserve(16);
    const TZiffern z(aWert);
    z.Datum(s);
    s += QLatin1Char('T');
    z.StundeMinute(s);
    z.Sekunde(s);
    if (aUtc)
        s += QLatin1Char('Z');
    return s;
}

void TICALExport::Abwarten()
{
    // get also leaves FSchub invalid, so a second call does nothing.
    if (FSchub.valid())
        FSchub.get();
}

void TICALExport::Weitergeben()
{
    if (FWartend.empty())
        return;
    // The program's worker takes the batches in turn; a batch whose one before
    // failed fails as well, so that Save raises it.
    FSchub = tarv::TWorkQueue::Shared().Run([this, vorher = std::move(FSchub), schub = std::move(FWartend)]() mutable {
        if (vorher.valid())
            vorher.get();
        for (const TEintrag& e : schub)
            Schreibe(e);
    });
    // A fresh vector is assigned because a moved-from vector has no specified contents.
    FWartend = std::vector<TEintrag>();
    FWartend.reserve(kJeSchub);
}

void TICALExport::Connect()
{
    // A batch of an earlier run may still be appending to FText, so it is awaited before FText is
    // cleared. Its outcome is dropped with the future on the next line.
    if (FSchub.valid())
        FSchub.wait();
    FSchub = std::future<void>();
    FWartend.clear();
    FWartend.reserve(kJeSchub);
    FText.clear();
    AppendLine(FText, QStringLiteral("BEGIN:VCALENDAR"));
    AppendLine(FText, QStringLiteral("VERSION:2.0"));
    AppendLine(FText, QStringLiteral("PRODID:") + TVCalendar::EigeneProdID);
    AppendLine(FText, QStringLiteral("METHOD:PUBLISH"));
    FOffen = true;
    FUids.clear();
    // -1 matches no date, so the first SaveIt computes the stamp.
    FStempelTag = -1;
    FGeschrieben = false;
    Info(QStringLiteral("Verbunden"));
}

void TICALExport::SaveIt(TExportItem& aItem)
{
    // Entries that arrive outside Connect and Save are ignored.
    if (!FOffen)
        return;
    // The log shows the UTC start and end, formatted as the calendar lines will have them.
    const TZiffern start(aItem.UTCStart());
    QString info = ExportTypCaption(aItem.typ);
    info.reserve(info.size() + aItem.asubject.size() + 48);
    info += QLatin1Char(' ');
    start.Zeile(info, true);
    info += QLatin1Char(' ');
    info += aItem.asubject;
    info += QLatin1Char(' ');
    TZiffern(aItem.UTCEnde()).Zeile(info, false);
    Info(info);

    // The stamp is the date of the moment the entry is written.
    const TDateTime heute = DateOf(tarv::Now());
    // The stamp text is built only when the date changes, so the entries of one day share it.
    if (heute != FStempelTag) {
        FStempelTag = heute;
        FStempel = Zeitpunkt(heute, true);
    }
    // The entry is copied, so the worker never reads the caller's item after SaveIt returns.
    TEintrag e;
    e.Typ = aItem.typ;
    e.Betreff = aItem.asubject;
    e.Text = aItem.aBody;
    e.Stempel = FStempel;
    e.UtcStart = aItem.UTCStart();
    e.UtcEnde = aItem.UTCEnde();
    // A day alone has no zone.
    if (IsGanztagTyp(aItem.typ))
        e.Tag = DateOf(aItem.LTStart());
    FWartend.push_back(std::move(e));
    // A batch is handed over as soon as it holds kJeSchub entries.
    if (FWartend.size() >= kJeSchub)
        Weitergeben();
}

void TICALExport::Schreibe(const TEintrag& aEintrag)
{
    // Two entries of the same UTC minute would replace each other in the
    // user's calendar: the later ones get "-2", "-3" ...
    const TZiffern start(aEintrag.UtcStart);
    QString stamm;
    stamm.reserve(12);
    start.Datum(stamm);
    start.StundeMinute(stamm);
    // The UID is built from the UTC start's date and minute. The second entry starting in the same
    // minute gets stamm-2@ followed by UidSuffix. FUids is cleared in Connect, so the numbering
    // restarts with each file.
    QString uid = stamm + QLatin1Char('@') + UidSuffix;
    for (int n = 2; FUids.contains(uid); ++n)
        uid = stamm + QLatin1Char('-') + QString::number(n) + QLatin1Char('@') + UidSuffix;
    FUids.insert(uid);

    AppendLine(FText, QStringLiteral("BEGIN:VEVENT"));
    // A whole-day entry ends on the following date, which the calendar treats as exclusive.
    if (IsGanztagTyp(aEintrag.Typ)) {
        QString von, bis;
        TZiffern(aEintrag.Tag).Datum(von);
        TZiffern(aEintrag.Tag + 1).Datum(bis);
        Property("DTSTART;VALUE=DATE", von);
        Property("DTEND;VALUE=DATE", bis);
    } else {
        Property("DTSTART", Zeitpunkt(aEintrag.UtcStart, true));
        Property("DTEND", Zeitpunkt(aEintrag.UtcEnde, true));
    }
    Property("SUMMARY", Escape(aEintrag.Betreff));
    Property("DESCRIPTION", Escape(aEintrag.Text));
    Property("CATEGORIES", ExportTypCaption(aEintrag.Typ));
    Property("DTSTAMP", aEintrag.Stempel);
    Property("UID", uid);
    AppendLine(FText, QStringLiteral("END:VEVENT"));
}

void TICALExport::Save()
{
    if (!FOffen)
        return;
    // Cleared first, so later SaveIt calls and a second Save do nothing.
    FOffen = false;
    // The last, partly filled batch goes out here.
    Weitergeben();
    // Every batch must finish before END:VCALENDAR is appended and FText is read.
    Abwarten();
    AppendLine(FText, QStringLiteral("END:VCALENDAR"));
    const QString ziel = ZielDatei();
    const QString ordner = QFileInfo(ziel).absolutePath();
    // mkpath also creates any missing parent folders.
    if (!QDir().mkpath(ordner))
        throw EInOutError(QStringLiteral("Der Ordner %1 konnte nicht angelegt werden.").arg(ordner));
    QSaveFile file(ziel);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // leaves the earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(FText) != FText.size() || !file.commit())
        throw EInOutError(
            QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(ziel, file.errorString()));
    FText = QByteArray();
    // Read by Disconnect, so that the message appears only when this run's Save succeeded.
    FGeschrieben = true;
}

void TICALExport::Disconnect()
{
    FOffen = false;
    // A run that ended early: the worker's batch is dropped with the rest.
    if (FSchub.valid())
        FSchub.wait();
    FSchub = std::future<void>();
    FWartend.clear();
    FText = QByteArray();
    if (FGeschrieben)
        Info(QStringLiteral("Datei erzeugt: ") + ZielDatei());
}
