/*
 * Implements the transfer rules both ends share: mapping folder kinds to their words, splitting a
 * command line, resolving a sent path against the four virtual folders, writing and reading
 * Unix-style listing lines, deciding whether a local file must be sent, and tidying and splitting
 * a typed address. Every function here is free and keeps no state. ListenZeile and ParseListing
 * are two halves of one line format, and GetPathAntwort and PfadAusGetPath are two halves of
 * another, so a change to one side must keep the other able to read it.
 */
#include "TransferProtocol.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarv::transfer {

namespace {

// English month abbreviations, used both to write listing lines and to read them back; the index
// is the month minus one.
const char* const kMonate[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// True for any character below 0x20 and for DEL; paths and listed names that carry line breaks,
// TABs or the like are refused through this.
bool HatSteuerzeichen(const QString& aText)
{
    for (const QChar c : aText)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

}  // namespace

QString OrdnerName(TOrdner aOrdner)
{
    switch (aOrdner) {
        case TOrdner::Programm:
            return QStringLiteral("Programm");
        case TOrdner::Daten:
            return QStringLiteral("Daten");
        case TOrdner::Layover:
            return QStringLiteral("Layover");
        case TOrdner::Temp:
            return QStringLiteral("Temp");
        case TOrdner::Keiner:
            break;
    }
    return QString();
}

TOrdner OrdnerVonName(const QString& aName)
{
    // Keiner is left out of the loop, so an empty or unknown word falls through to the final
    // return.
    for (TOrdner o : {TOrdner::Programm, TOrdner::Daten, TOrdner::Layover, TOrdner::Temp})
        if (aName == OrdnerName(o))
            return o;
    return TOrdner::Keiner;
}

QString TTransferOrdner::Pfad(TOrdner aOrdner) const
{
    switch (aOrdner) {
        case TOrdner::Programm:
            return Programm;
        case TOrdner::Daten:
            return Daten;
        case TOrdner::Layover:
            return Layover;
        case TOrdner::Temp:
            return Temp;
        case TOrdner::Keiner:
            break;
    }
    return QString();
}

QString TFtpBefehl::ErstesFeld() const
{
    return Parameter.section(QLatin1Char('\t'), 0, 0);
}

TFtpBefehl ParseFtpBefehl(const QByteArray& aZeile)
{
    QByteArray zeile = aZeile;
    // Any mix of trailing CR and LF is cut, so "NOOP\r\n" and "NOOP\n" both give the word "NOOP".
    while (zeile.endsWith('\n') || zeile.endsWith('\r'))
        zeile.chop(1);
    qsizetype trenner = -1;
    for (qsizetype i = 0; i < zeile.size(); ++i)
        if (zeile.at(i) == ' ' || zeile.at(i) == '\t') {
            trenner = i;
            break;
        }
    TFtpBefehl b;
    // Only the word is upper-cased. The parameter keeps its case and every later blank: "stor my
    // file.zip" gives "STOR" and "my file.zip". A line with no separator gets an empty parameter.
    b.Wort = (trenner < 0 ? zeile : zeile.left(trenner)).toUpper();
    if (trenner >= 0)
        b.Parameter = QString::fromUtf8(zeile.mid(trenner + 1));
    return b;
}

TVirtuellerPfad LoesePfad(TOrdner aAktuell, const QString& aPfad)
{
    TVirtuellerPfad p;
    if (HatSteuerzeichen(aPfad))
        return p;
    QString pfad = aPfad;
    // Backslashes become slashes before splitting, so "Temp\a.zip" and "Temp/a.zip" resolve alike.
    pfad.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList teile;
    // Empty parts and "." vanish, so "//Temp/./a.zip" leaves the parts "Temp" and "a.zip".
    for (const QString& t : pfad.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (t != QLatin1String("."))
            teile << t;
    for (const QString& t : teile)
        if (t == QLatin1String("..") || t.contains(QLatin1Char(':')))
            return p;  // no way up, and no drive
    // A leading slash starts at the root; any other path starts at the current folder.
    TOrdner ordner = pfad.startsWith(QLatin1Char('/')) ? TOrdner::Keiner : aAktuell;
    // A first part that names a folder restarts at the root. From Daten, "Temp/x" gives Temp with
    // x, not Daten/Temp/x, which would be too deep.
    if (!teile.isEmpty() && OrdnerVonName(teile.first()) != TOrdner::Keiner)
        ordner = TOrdner::Keiner;
    // From the root, the first part must be a folder word, so "/foo" fails and "/Temp" gives Temp.
    if (ordner == TOrdner::Keiner && !teile.isEmpty()) {
        ordner = OrdnerVonName(teile.takeFirst());
        if (ordner == TOrdner::Keiner)
            return p;
    }
    // At most one bare file name may remain inside a folder, so "Temp/a/b" fails. An empty path
    // gives the current folder itself, and "/" gives the root.
    if (teile.size() > 1 || (teile.size() == 1 && ordner == TOrdner::Keiner))
        return p;
    p.Ok = true;
    p.Ordner = ordner;
    p.Datei = teile.isEmpty() ? QString() : teile.first();
    return p;
}

QString GetPathAntwort(const QString& aArt)
{
    // The word is compared exactly: "Temp" gives "C:\Temp\", while "temp" gives "N/V".
    const TOrdner o = OrdnerVonName(aArt);
    if (o == TOrdner::Keiner)
        return QStringLiteral("N/V");
    return QStringLiteral("C:\\") + OrdnerName(o) + QLatin1Char('\\');
}

QString PfadAusGetPath(const QString& aAntwort)
{
    // The reply "\"C:\Temp\\"" loses its quotes and then its first three characters, leaving
    // "Temp\", which LoesePfad resolves from any folder. "N/V" has exactly three characters, so it
    // yields an empty path.
    QString text = aAntwort.trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    // This text is the 500 reply that TTransferSession::Behandle sends when handling fails.
    if (text == QLatin1String("Unknown Internal Error"))
        return QString();
    return text.mid(3);
}

QByteArray ListenZeile(const QFileInfo& aDatei, const QDateTime& aJetzt)
{
    const QDateTime t = aDatei.lastModified();
    const QDate d = t.date();
    // Files within 180 days of aJetzt, on either side, show HH:mm. Older ones show the year padded
    // to five characters, the same width: " 2019".
    const bool neu = qAbs(t.secsTo(aJetzt)) < 180LL * 86400;
    const QByteArray wann = neu ? t.time().toString(QStringLiteral("HH:mm")).toLatin1()
                                : QByteArray::number(d.year()).rightJustified(5, ' ');
    // The permission, link-count and owner fields are fixed; they only fill the columns that
    // ParseListing skips. Each line ends in CRLF.
    return QByteArray("-rw-r--r-- 1 tarv tarv ") + QByteArray::number(aDatei.size()) + ' ' + kMonate[d.month() - 1] +
           ' ' + QByteArray::number(d.day()).rightJustified(2, ' ') + ' ' + wann + ' ' + aDatei.fileName().toUtf8() +
           "\r\n";
}

QList<TListenEintrag> ParseListing(const QByteArray& aListing, const QDateTime& aJetzt)
{
    // Only lines starting with "-" (plain files) match. Group 1 is the size, at most 18 digits so
    // it fits qint64. Group 2 is the month, 3 the day, 4 and 5 the time or 6 the year. Group 7 is
    // the name, which may hold blanks.
    static const QRegularExpression zeile(QStringLiteral(
        R"(^-\S*\s+\d+\s+\S+\s+\S+\s+(\d{1,18})\s+([A-Za-z]{3})\s+(\d{1,2})\s+(?:(\d{1,2}):(\d{2})|(\d{4}))\s(.+)$)"));
    QList<TListenEintrag> liste;
    for (const QByteArray& roh : aListing.split('\n')) {
        QString text = QString::fromUtf8(roh);
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        const QRegularExpressionMatch m = zeile.match(text);
        if (!m.hasMatch())
            continue;
        int monat = 0;
        // The month compare ignores case. An unknown month leaves 0, and the line is skipped
        // further down.
        for (int i = 0; i < 12; ++i)
            if (m.captured(2).compare(QLatin1String(kMonate[i]), Qt::CaseInsensitive) == 0)
                monat = i + 1;
        const int tag = m.captured(3).toInt();
        TListenEintrag e;
        e.Name = m.captured(7);
        e.Groesse = m.captured(1).toLongLong();
        if (monat == 0 || HatSteuerzeichen(e.Name))
            continue;
        // The year form gives midnight of that day; an impossible date such as Feb 30 drops the
        // line.
        if (!m.captured(6).isEmpty()) {
            const QDate d(m.captured(6).toInt(), monat, tag);
            if (!d.isValid())
                continue;
            e.Geaendert = QDateTime(d, QTime(0, 0));
        } else {
            const QTime zeit(m.captured(4).toInt(), m.captured(5).toInt());
            // A time carries no year, so the current year is assumed. A result more than a day
            // after aJetzt moves to the year before: with aJetzt on 2 January, "Dec 30 10:00"
            // becomes last year's 30 December.
            QDate d(aJetzt.date().year(), monat, tag);
            if (d.isValid() && QDateTime(d, zeit) > aJetzt.addDays(1))
                d = QDate(aJetzt.date().year() - 1, monat, tag);
            // A time such as "99:99" passes the pattern but is invalid, and so is 29 February in a
            // non-leap year; either drops the line.
            if (!d.isValid() || !zeit.isValid())
                continue;
            e.Geaendert = QDateTime(d, zeit);
        }
        liste << e;
    }
    return liste;
}

bool IsGeaendert(const QFileInfo& aDatei, const QList<TListenEintrag>& aListing)
{
    // A name holding "TARV" in any case is always sent, whatever the listing says.
    if (aDatei.fileName().toUpper().contains(QLatin1String("TARV")))
        return true;
    // The first entry whose name matches without regard to case decides. When no entry matches,
    // the receiver lacks the file and it is sent.
    for (const TListenEintrag& e : aListing) {
        if (e.Name.compare(aDatei.fileName(), Qt::CaseInsensitive) != 0)
            continue;
        if (e.Groesse != aDatei.size())
            return true;
        // 1e-7 days: about 9 ms.
        return aDatei.lastModified() > e.Geaendert.addMSecs(9);
    }
    return true;
}

QString NormalizeAdresse(const QString& aText)
{
    QString text = aText;
    text.remove(QLatin1Char(' '));
    QString port;
    const qsizetype doppelpunkt = text.indexOf(QLatin1Char(':'));
    QString host = text;
    if (doppelpunkt >= 0) {
        host = text.left(doppelpunkt);
        port = text.mid(doppelpunkt);
    }
    static const QRegularExpression vierGruppen(QStringLiteral(R"(^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$)"));
    if (!vierGruppen.match(host).hasMatch())
        return text;
    QStringList gruppen;
    for (QString g : host.split(QLatin1Char('.'))) {
        // Stripping stops at one character, so "000" becomes "0" and not an empty group.
        while (g.size() > 1 && g.startsWith(QLatin1Char('0')))
            g.remove(0, 1);
        gruppen << g;
    }
    return gruppen.join(QLatin1Char('.')) + port;
}

bool TrenneHostPort(const QString& aAdresse, QString& aHost, quint16& aPort)
{
    // The last colon separates the port: "host:2121" gives host and 2121. ":21" sets the port but
    // returns false for the empty host. "host:0" or "host:x" returns false and leaves both outputs
    // untouched.
    const QString text = aAdresse.trimmed();
    const qsizetype doppelpunkt = text.lastIndexOf(QLatin1Char(':'));
    if (doppelpunkt < 0) {
        aHost = text;
        return !aHost.isEmpty();
    }
    bool ok = false;
    const int port = text.mid(doppelpunkt + 1).toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return false;
    aHost = text.left(doppelpunkt);
    aPort = static_cast<quint16>(port);
    return !aHost.isEmpty();
}

}  // namespace tarv::transfer
