/*
 * Turns roster text into TDateTime values and values into "hh:mm" text. Each parser matches the
 * text with a regular expression and then builds the value through TryEncodeDate or TryEncodeTime,
 * so range checks happen only there. ParseDate reads month tokens through MonthToNumber and takes
 * a missing year from RefDate. ParseDateThisYear and TryStrToDate take that year from tarv::Today
 * instead.
 */
#include "CommonMyDateUtils.h"

#include "CommonUtils.h"
#include "Seams.h"

#include <QRegularExpression>
#include <cmath>

int SecondsOfDay(TDateTime T)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(T, h, m, s, ms);
    const int r = h * 3600 + m * 60 + s;
    // A result of 0 is raised to 1, so the result is never 0, and midnight and 00:00:01 both give
    // 1.
    return r == 0 ? 1 : r;
}

bool TryStrToZeitHHMM(const QString& S, TDateTime& Value)
{
    QString t = S;
    // Without a colon, one goes before the last two characters: "730" becomes "7:30". A text of
    // one character becomes ":5", which the pattern then refuses because the hour needs a digit.
    if (!t.contains(QLatin1Char(':')))
        t.insert(qMax<qsizetype>(0, t.size() - 2), QLatin1Char(':'));
    // The pattern lets up to nine digits through and leaves the range to TryEncodeTime: "25:00"
    // matches here and fails there, while "24:00" passes and gives 1.0.
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,9}):(\\d{1,9})(?::(\\d{1,9}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    TDateTime v = 0;
    const int sec = m.capturedStart(3) >= 0 ? m.captured(3).toInt() : 0;
    if (!TryEncodeTime(m.captured(1).toInt(), m.captured(2).toInt(), sec, 0, v))
        return false;
    Value = v;
    return true;
}

TDateTime StrToZeitHHMM(const QString& S)
{
    TDateTime v = 0;
    return TryStrToZeitHHMM(S, v) ? v : 0;
}

int MonthToNumber(const QString& Token)
{
    const QString t = UpperAscii(Token);
    // Tokens of one or two characters are read as numbers without a range check: "03" gives 3,
    // "13" gives 13 (refused later by TryEncodeDate), and "X" gives 0.
    if (t.size() <= 2)
        return StrToIntDef(t, 0);
    struct Name {
        const char16_t* token;
        int month;
    };
    static const Name names[] = {
        {u"JAN", 1},  {u"FEB", 2},  {u"MAR", 3},  {u"MÄR", 3},  {u"MäR", 3},  {u"M\u201ER", 3}, {u"MRZ", 3},
        {u"APR", 4},  {u"MAY", 5},  {u"MAI", 5},  {u"JUN", 6},  {u"JUL", 7},  {u"AUG", 8},      {u"SEP", 9},
        {u"OCT", 10}, {u"OKT", 10}, {u"NOV", 11}, {u"DEC", 12}, {u"DEZ", 12},
    };
    for (const Name& n : names) {
        if (t == QString::fromUtf16(n.token))
            return n.month;
    }
    return 0;
}

TDateTime ParseDate(const QString& S, TDateTime RefDate)
{
    const QString text = UpperAscii(TrimControl(S));
    if (text.isEmpty())
        return 0;
    // The first alternative is anchored at the start only, so text after the year is ignored. The
    // second is anchored at the end only: "05JAN" matches it, because the first alternative finds
    // no year.
    static const QRegularExpression re(
        QString::fromUtf16(u"^(\\d{1,2})(|\\.|\\s|\\/)(\\d{1,2}|\\w{3}|MÄR|MäR|M\u201ER)(|\\.|\\s|\\/)(\\d{2,4})"
                           u"|(\\d{1,2})(\\d{1,2}|\\w{3})$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return 0;
    int day = 0, month = 0, year = 0;
    if (m.capturedStart(1) >= 0) {
        day = StrToIntDef(m.captured(1), 0);
        month = MonthToNumber(m.captured(3));
        year = StrToIntDef(m.captured(5), 0);
        // "39" gives 2039 and "40" gives 1940. Three- and four-digit years stay as written.
        if (year < 40)
            year += 2000;
        else if (year < 100)
            year += 1900;
    } else {
        day = StrToIntDef(m.captured(6), 0);
        month = MonthToNumber(m.captured(7));
        // With RefDate in 2024, "05JAN" gives 05.01.2024.
        year = YearOf(RefDate);
    }
    TDateTime d = 0;
    // A match that is no calendar date throws instead of returning 0. Examples are "31.02.2024"
    // and a three-letter month the table lacks, which gives month 0.
    if (!TryEncodeDate(year, month, day, d))
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Codieren des Datums"));
    return d;
}

TDateTime ParseDateThisYear(const QString& S)
{
    return ParseDate(S, tarv::Today());
}

QString MinutesToHHMM(int Minutes)
{
    if (Minutes == 0)
        return QString();
    // The value is widened before llabs so the smallest int cannot overflow. Hours are not
    // wrapped: -75 gives "-01:15" and 1500 gives "25:00".
    const qint64 a = std::llabs(static_cast<qint64>(Minutes));
    const QString r = ZeroPad(a / 60, 2) + QLatin1Char(':') + ZeroPad(a % 60, 2);
    return Minutes < 0 ? QLatin1Char('-') + r : r;
}

QString DayFractionToHHMM(TDateTime T)
{
    const double hours = T * 24.0;
    qint64 h = static_cast<qint64>(std::trunc(hours));
    // Hours are truncated and the remaining minutes rounded half to even. 0.999999 days is 23 h
    // and 59.99856 min; the minutes round to 60, which moves into the hour, so the result is
    // "24:00".
    qint64 m = RoundHalfEven((hours - static_cast<double>(h)) * 60.0);
    if (m == 60) {
        m = 0;
        ++h;
    }
    // Width 2 pads with blanks, and the replace turns them into zeros: 7 h 5 min gives "07:05".
    QString r = QStringLiteral("%1:%2").arg(h, 2).arg(m, 2);
    r.replace(QLatin1Char(' '), QLatin1Char('0'));
    return r;
}

QString FormatDateOrEmpty(const QString& Format, TDateTime Value, TForceDate Force)
{
    if (Value == 0 && Force == TForceDate::No)
        return QString();
    return FormatDateTime(Format, Value);
}

bool TryStrToDate(const QString& S, TDateTime& Value)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})\\.(\\d{1,2})(?:\\.(\\d{1,4}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(S);
    if (!m.hasMatch())
        return false;
    const int thisYear = YearOf(tarv::Today());
    int year = thisYear;
    if (m.capturedStart(3) >= 0) {
        year = m.captured(3).toInt();
        if (m.captured(3).size() <= 2) {
            // Two-digit years fall within the 50 years before today and after it.
            year += thisYear / 100 * 100;
            // With today in 2024, "75" becomes 2075, more than 50 years ahead, and so 1975. "30"
            // stays 2030, and "5" gives 2005. A three- or four-digit year is used as written.
            if (year < thisYear - 50)
                year += 100;
            else if (year > thisYear + 50)
                year -= 100;
        }
    }
    TDateTime d = 0;
    // The day and month ranges are checked only here, so "31.04" matches the pattern but fails.
    if (!TryEncodeDate(year, m.captured(2).toInt(), m.captured(1).toInt(), d))
        return false;
    Value = d;
    return true;
}
