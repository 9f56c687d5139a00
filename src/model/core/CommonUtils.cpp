/*
 * Stateless helpers for message boxes, string cutting and padding, text decoding, moving files and
 * creating folders, and number and coordinate text with the decimal comma. Most functions stand
 * alone. FormatFixed and FormatNumber share FixedDigits and FormatDecimal from the anonymous
 * namespace. StrToFloatDef and StrToIntDef wrap the Try parsers, and ReplaceFile forwards to
 * MoveFileRenamed. A failed file move throws EInOutError, while the parsers return false and leave
 * their output argument unchanged.
 */
#include "CommonUtils.h"

#include "Seams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

// ---- Message boxes ----

void ShowInfo(const QString& Msg, const QString& Caption)
{
    // The caption falls back to "Information" only when Caption is empty; a caption of blanks is
    // passed as it is.
    tarv::UserDialogs().Inform(Msg, Caption.isEmpty() ? QStringLiteral("Information") : Caption,
                               tarv::DialogIcon::Information);
}

bool AskYesNo(const QString& Question, const QString& Title)
{
    // Title and Question become one message, Title on the first line, and the caption is always
    // "Confirm"; the answer is kept so the repaint below can run first.
    const bool yes = tarv::UserDialogs().Ask(Title + QLatin1Char('\n') + Question, QStringLiteral("Confirm"));
    // Let the window behind repaint before the caller goes on.
    if (QCoreApplication* app = QCoreApplication::instance(); app && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
    return yes;
}

// ---- Strings ----

QString RemoveBlanks(const QString& S)
{
    // Only U+0020 is removed; tabs, line breaks and non-breaking spaces stay.
    QString r = S;
    r.remove(QLatin1Char(' '));
    return r;
}

QString TextAfter(const QString& Sub, const QString& S)
{
    // Only the first occurrence counts: TextAfter("=", "a=b=c") gives "b=c". An empty Sub is found
    // at 0, so all of S comes back.
    const qsizetype p = S.indexOf(Sub);
    if (p < 0)
        return QString();
    return S.mid(p + Sub.size());
}

QString FetchToken(QString& S, QChar Delim)
{
    // Example: S = "a;b;c" with ';' returns "a" and leaves S = "b;c"; a third call returns "c" and
    // empties S.
    const qsizetype p = S.indexOf(Delim);
    if (p < 0) {
        QString all = S;
        S.clear();
        return all;
    }
    QString token = S.left(p);
    // The delimiter is removed together with the token, so the next call starts right after it.
    S.remove(0, p + 1);
    return token;
}

QString FetchTokenStr(QString& S, const QString& Delim)
{
    // An empty delimiter counts as absent. Otherwise indexOf would return 0, giving an empty token
    // and never shortening S.
    const qsizetype p = Delim.isEmpty() ? -1 : S.indexOf(Delim);
    if (p < 0) {
        QString all = S;
        S.clear();
        return all;
    }
    QString token = S.left(p);
    S.remove(0, p + Delim.size());
    return token;
}

QString InsertAfterPos(const QString& Text, int N, const QString& Ins)
{
    // When Text is shorter than N, Text is dropped and only Ins comes back. N equal to the length
    // appends, and a negative N is clamped to 0, so Ins goes in front: ("abcd", 2, "X") gives
    // "abXcd".
    if (Text.size() < N)
        return Ins;
    if (N < 0)
        N = 0;
    return Text.left(N) + Ins + Text.mid(N);
}

QString ZeroPad(qint64 N, int Width)
{
    // The minus sign takes one place of Width: ZeroPad(-5, 3) pads "5" to the width 2 as "05" and
    // returns "-05". A number already wider than Width is never cut.
    QString digits = QString::number(N < 0 ? -N : N);
    const int w = N < 0 ? Width - 1 : Width;
    if (digits.size() < w)
        digits = QString(w - digits.size(), QLatin1Char('0')) + digits;
    return N < 0 ? QLatin1Char('-') + digits : digits;
}

QString PadRight(const QString& S, int Width)
{
    // Text longer than Width comes back whole, never truncated.
    if (S.size() >= Width)
        return S;
    QString r;
    r.reserve(Width);
    r += S;
    r.resize(Width, QLatin1Char(' '));
    return r;
}

bool ReplaceLineWithPrefix(QStringList& Lines, const QString& Prefix, const QString& NewLine)
{
    // startsWith with an empty prefix is true for every line, so an empty prefix is refused
    // instead of replacing the first line.
    if (Prefix.isEmpty())
        return false;
    for (QString& line : Lines) {
        if (line.startsWith(Prefix)) {
            line = NewLine;
            return true;
        }
    }
    return false;
}

QString UpperAscii(const QString& S)
{
    QString r = S;
    // Subtracting 32 maps a to z onto A to Z. Accented letters such as "ä" are left as they are.
    for (QChar& c : r) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return r;
}

bool IstAsciiBuchstabe(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IstAsciiZiffer(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QString TrimControl(const QString& S)
{
    qsizetype b = 0, e = S.size();
    // Every code unit up to 32 is trimmed, so NUL, tab, CR and LF go along with blanks. A
    // non-breaking space (U+00A0) stays.
    while (b < e && S[b].unicode() <= 32)
        ++b;
    while (e > b && S[e - 1].unicode() <= 32)
        --e;
    return S.mid(b, e - b);
}

QString FreierText(const QString& aText, int* aEntfernt)
{
    QString text;
    text.reserve(aText.size());
    for (QChar c : aText) {
        const bool erlaubt = c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
        // Other_Control covers the C0 and C1 control codes. The counter is only incremented, never
        // reset, so the caller starts it at the value it wants.
        if (c.category() == QChar::Other_Control && !erlaubt) {
            if (aEntfernt)
                ++*aEntfernt;
            continue;
        }
        text += c;
    }
    return text;
}

QString DecodeUtf8Or1252(const QByteArray& Bytes)
{
    // The whole buffer is decoded in one call. hasError then reports any invalid or truncated
    // sequence, and any such error sends the entire text to the fallback, not just the bad bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(Bytes);
    if (!utf8.hasError())
        return text;
    // Windows-1252: Latin-1 apart from the bytes 0x80 to 0x9F.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    text.clear();
    text.reserve(Bytes.size());
    // Each byte becomes one character. Bytes outside 0x80 to 0x9F keep their own value as code
    // point, as in Latin-1.
    for (char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b <= 0x9F ? QChar(high[b - 0x80]) : QChar(b));
    }
    return text;
}

// ---- Files ----

bool MoveFileRenamed(const QString& Source, const QString& Dest)
{
    QString src = Source;
    src.replace(QLatin1Char('?'), QLatin1Char('_'));
    // The check and the rest of the move use the name with "?" replaced, not Source as given.
    if (!QFileInfo(src).isFile())
        throw EInOutError(QStringLiteral("Datei nicht gefunden: ") + src);
    // Moving a file onto itself counts as done; without this the copy path would remove the only
    // file at the end.
    if (QFileInfo(src).absoluteFilePath() == QFileInfo(Dest).absoluteFilePath())
        return true;
    // A rename replaces the destination in one step when both lie on one disk.
    if (std::rename(QFile::encodeName(src).constData(), QFile::encodeName(Dest).constData()) == 0)
        return true;

    QFile in(src);
    if (!in.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Datei kann nicht geöffnet werden: ") + src);
    // The copy is written beside the destination and renamed over it at the end.
    QSaveFile out(Dest);
    if (!out.open(QIODevice::WriteOnly))
        throw EInOutError(QStringLiteral("Datei kann nicht geschrieben werden: ") + Dest);
    while (!in.atEnd()) {
        // The copy goes in blocks of 1 MiB, so large files are never read into memory whole.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            break;
    }
    if (in.error() != QFile::NoError) {
        out.cancelWriting();
        // commit after cancelWriting discards the partial copy and leaves Dest as it was.
        out.commit();
        throw EInOutError(QStringLiteral("Datei kann nicht gelesen werden: ") + src);
    }
    if (!out.commit())
        throw EInOutError(QStringLiteral("Datei kann nicht geschrieben werden: ") + Dest);
    in.close();
    // The source is removed only after commit has put the complete copy in place.
    QFile::remove(src);
    return true;
}

bool ReplaceFile(const QString& Source, const QString& Dest)
{
    // The destination is replaced only by the finished move, never deleted first.
    return MoveFileRenamed(Source, Dest);
}

QString FindPathNoCase(const QString& Dir, const QString& Name)
{
    QString dir = Dir;
    // Trailing slashes are stripped, but a lone "/" is kept: "/data//" becomes "/data".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const QString exact = dir + QLatin1Char('/') + Name;
    // A direct hit avoids listing the folder.
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        if (e.compare(Name, Qt::CaseInsensitive) == 0)
            return dir + QLatin1Char('/') + e;
    }
    // With no match the exact spelling is returned, so callers can create the file under that
    // name.
    return exact;
}

bool MakeOwnerOnlyPath(const QString& Dir)
{
    // The path is cleaned and made absolute, so the recursion ends at the root, whose parent is
    // itself.
    const QString path = QDir::cleanPath(QFileInfo(Dir).absoluteFilePath());
    // An existing folder returns true without its mode being touched.
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    // Parents are created first, from the top down, each one owner-only as well.
    if (parent != path && !MakeOwnerOnlyPath(parent))
        return false;
    constexpr QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Made with the owner's bits only, then set once more: the umask can only take bits away.
    if (!QDir().mkdir(path, ownerOnly))
        return QFileInfo(path).isDir();  // made meanwhile by another process
    // mkdir's permissions pass through the umask; setting them again gives exactly rwx------.
    QFile::setPermissions(path, ownerOnly);
    return true;
}

void RemoveTemporaryLeftovers(const QString& Dir, const QString& Prefix, bool Folders)
{
    if (Dir.isEmpty())
        return;
    // The glob only pre-filters. The escaped prefix plus exactly six letters or digits must make
    // up the whole name: with Prefix "tmp", "tmpAb3dE9" is removed, but "tmpAb3dE9.bak" and
    // "tmp_data" stay.
    const QRegularExpression muster(QStringLiteral("^") + QRegularExpression::escape(Prefix) +
                                    QStringLiteral("[A-Za-z0-9]{6}$"));
    // NoSymLinks keeps links out of the listing, so a link is neither removed nor followed into
    // another folder.
    const QDir::Filters art = Folders ? QDir::Dirs | QDir::NoDotAndDotDot : QDir::Files | QDir::System;
    const QFileInfoList eintraege =
        QDir(Dir).entryInfoList({Prefix + QStringLiteral("*")}, art | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& fi : eintraege) {
        if (!muster.match(fi.fileName()).hasMatch())
            continue;
        if (Folders)
            QDir(fi.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(fi.absoluteFilePath());
    }
}

QString WithSlash(const QString& Folder)
{
    // An empty folder stays empty instead of becoming "/".
    if (Folder.isEmpty() || Folder.endsWith(QLatin1Char('/')))
        return Folder;
    return Folder + QLatin1Char('/');
}

// ---- Numbers ----

qint64 RoundHalfEven(double X)
{
    // nearbyint uses the current rounding mode, by default to nearest with ties to even: 2.5 gives
    // 2, 3.5 gives 4.
    return static_cast<qint64>(std::nearbyint(X));
}

double Round2Dec(double X)
{
    const double c = X * 100.0;
    // d is the digit after the cents of X*100, rounded. 1.005 is stored just below 1.005, so c is
    // 100.4999…, d rounds to 5, and the nudged value 100.51 rounds to 101, giving 1.01. For
    // negative X, d is never positive, so this branch is taken.
    const qint64 d = RoundHalfEven((c - std::trunc(c)) * 10.0);
    if (d < 5)
        return static_cast<double>(RoundHalfEven(X * 100.0)) / 100.0;
    return static_cast<double>(RoundHalfEven((X + 0.0001) * 100.0)) / 100.0;
}

namespace {

// The value's 15 significant digits rounded half away from zero to Decimals
// places: integer digits and fraction digits, without sign.
void FixedDigits(double a, int decimals, QString& intPart, QString& fracPart)
{
    // std::to_chars ignores the C library's locale: under a German LC_NUMERIC
    // printf would put a comma where the digits expect a point.
    char buf[64];
    // Precision 14 in scientific form gives 15 significant digits, for example
    // "3.12500000000000e+00" for 3.125.
    const std::to_chars_result res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
    const QString s = QString::fromLatin1(buf, res.ptr - buf);
    const qsizetype ePos = s.indexOf(QLatin1Char('e'));
    QString digits = s.left(ePos);
    digits.remove(QLatin1Char('.'));
    // For 3.125 the exponent is 0, so point is 1 with the digits "312500000000000"; two decimals
    // keep "312", the next digit '5' rounds up, and "313" splits into "3" and "13".
    int point = s.mid(ePos + 1).toInt() + 1;  // digits before the decimal point
    // A value below 1 gets leading zeros instead: 0.00123 has exponent -3, so point is -2, two
    // zeros are prepended, and point becomes 0.
    if (point <= 0) {
        digits = QString(-point, QLatin1Char('0')) + digits;
        point = 0;
    }
    // Exponents beyond 14 add zeros up to the decimal point, as with 1e20.
    if (digits.size() < point)
        digits += QString(point - digits.size(), QLatin1Char('0'));
    const int keep = point + decimals;
    if (digits.size() > keep) {
        const bool up = digits[keep] >= QLatin1Char('5');
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            // The carry runs leftwards through nines. 9.999 with two decimals keeps "999", all
            // three turn to 0, and the loop ends with i below 0.
            for (; i >= 0; --i) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            if (i < 0) {
                // A carry out of the first digit adds a new leading "1" and moves the decimal
                // point one place: "000" becomes "1000", giving "10" and "00".
                digits.prepend(QLatin1Char('1'));
                ++point;
            }
        }
    } else {
        // More decimals than available digits are filled with zeros.
        digits += QString(keep - digits.size(), QLatin1Char('0'));
    }
    intPart = digits.left(point);
    while (intPart.size() > 1 && intPart[0] == QLatin1Char('0'))
        intPart.remove(0, 1);
    // When point is 0 the integer part is empty and becomes "0".
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
    fracPart = digits.mid(point);
}

QString FormatDecimal(double value, int decimals, bool thousands)
{
    // NaN and infinity cannot be split into digits, so they fall back to QString::number.
    if (!std::isfinite(value))
        return QString::number(value);
    if (decimals < 0)
        decimals = 0;
    QString intPart, fracPart;
    // The digits come from the absolute value; the sign is added once at the end.
    FixedDigits(std::fabs(value), decimals, intPart, fracPart);
    if (thousands) {
        // Dots go in every three digits from the right: "1234567" becomes "1234.567", then
        // "1.234.567".
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, QLatin1Char('.'));
    }
    QString r = intPart;
    if (decimals > 0)
        r += QLatin1Char(',') + fracPart;
    // A value that rounds to all zeros gets no minus: -0.001 with two decimals gives "0,00".
    // signbit also catches -0.0.
    const bool zero = std::none_of(r.cbegin(), r.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (std::signbit(value) && !zero)
        r.prepend(QLatin1Char('-'));
    return r;
}

}  // namespace

QString FormatFixed(double Value, int Decimals)
{
    return FormatDecimal(Value, Decimals, false);
}

QString FormatNumber(double Value, int Decimals)
{
    return FormatDecimal(Value, Decimals, true);
}

QString FloatToStr(double Value)
{
    // 'g' with 15 digits gives the shortest form and may use an exponent, as in "1e+20", which
    // keeps its form apart from the comma.
    QString r = QString::number(Value, 'g', 15);
    r.replace(QLatin1Char('.'), QLatin1Char(','));
    return r;
}

bool TryStrToFloat(const QString& S, double& Value)
{
    // Only the comma is accepted as decimal separator: "1,5", ",5", "1," and "1,5e3" pass, while
    // "1.5", "" and thousands dots fail.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!re.match(S).hasMatch())
        return false;
    QString t = S.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    Value = v;
    return true;
}

double StrToFloatDef(const QString& S, double Default)
{
    double v = 0;
    return TryStrToFloat(S, v) ? v : Default;
}

bool TryStrToInt(const QString& S, int& Value)
{
    // Signs and surrounding blanks are allowed; hex, fractions and trailing text such as "12abc"
    // fail.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!re.match(S).hasMatch())
        return false;
    bool ok = false;
    // Values outside the int range, such as "3000000000", pass the pattern but make toInt fail, so
    // the result is false.
    const int v = S.trimmed().toInt(&ok);
    if (!ok)
        return false;
    Value = v;
    return true;
}

int StrToIntDef(const QString& S, int Default)
{
    int v = 0;
    return TryStrToInt(S, v) ? v : Default;
}

// ---- Coordinates and offsets ----

QString FormatDegMinSec(double X)
{
    const double a = std::fabs(X);
    qint64 deg = static_cast<qint64>(std::trunc(a));
    const double minutes = (a - static_cast<double>(deg)) * 60.0;
    qint64 min = static_cast<qint64>(std::trunc(minutes));
    // Seconds are rounded, so 10.9999 gives 59.64 seconds, rounded to 60. The carries below turn
    // this into "11 0 0".
    qint64 sec = static_cast<qint64>(std::round((minutes - static_cast<double>(min)) * 60.0));
    if (sec >= 60) {
        sec -= 60;
        ++min;
    }
    if (min >= 60) {
        min -= 60;
        ++deg;
    }
    return QStringLiteral("%1 %2 %3").arg(deg).arg(min).arg(sec);
}

QString FormatLatitude(double X)
{
    // Zero counts as north; the sign itself is dropped by FormatDegMinSec.
    return (X >= 0 ? QStringLiteral("N ") : QStringLiteral("S ")) + FormatDegMinSec(X);
}

QString FormatLongitude(double X)
{
    return (X >= 0 ? QStringLiteral("W ") : QStringLiteral("E ")) + FormatDegMinSec(X);
}

QString FormatUTCOffset(double Hours, TNoUnit NoUnit)
{
    const double a = std::fabs(Hours);
    qint64 h = static_cast<qint64>(std::trunc(a));
    // Rounding the minutes can reach 60: 1.999 gives 59.94, rounded to 60, which the carry turns
    // into two whole hours.
    qint64 m = RoundHalfEven((a - static_cast<double>(h)) * 60.0);
    if (m >= 60) {
        m -= 60;
        ++h;
    }
    QString r = QString::number(h);
    if (m > 0)
        r += QLatin1Char(':') + QString::number(m);
    // A zero offset gets no sign. The sign follows Hours itself, so -3.5 gives "-3:30".
    if (h != 0 || m != 0)
        r.prepend(Hours > 0 ? QLatin1Char('+') : QLatin1Char('-'));
    if (NoUnit == TNoUnit::No)
        r += QStringLiteral(" Std.");
    return r;
}
