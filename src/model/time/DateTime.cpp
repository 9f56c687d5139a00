/*
 * Converts TDateTime (days since 30.12.1899, with the time of day as fraction) to and from
 * calendar fields, Qt types and text. Split is the common first step: it separates a value into a
 * day number and milliseconds, and the decoders, rounding and Qt conversions all build on it.
 * Compose is its inverse. Years 1 to 9999 are computed by integer arithmetic in CivilOf and
 * DayOfCivil; other years, weekdays and month arithmetic go through QDate. DecodeDate keeps a
 * per-thread cache of the last day it decoded. FormatDateTime interprets format letters with
 * German day and month names, and the Iso functions write and read a fixed layout.
 */
#include "DateTime.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace {

const char* const kLongMonths[12] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
const char* const kShortMonths[12] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                      "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
const char* const kLongDays[7] = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
const char* const kShortDays[7] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};

// Splits a value into its day number and the milliseconds of its time of day,
// rounded to the millisecond as the original's decoding does.
void Split(TDateTime value, qint64& day, qint64& msec)
{
    double whole = std::trunc(value);
    double frac = std::fabs(value - whole);
    day = static_cast<qint64>(whole);
    // The fraction is taken as a positive amount even for negative values. -1.25 gives day -1 and
    // 21,600,000 ms, so the time is 06:00 counted forward from the start of 29.12.1899.
    msec = static_cast<qint64>(std::llround(frac * MSecsPerDay));
    // Rounding can reach a whole day: 0.99999999999 gives 86,400,000 ms. That becomes 0 ms of the
    // next day number away from zero, keeping msec below one day for every caller.
    if (msec >= static_cast<qint64>(MSecsPerDay)) {
        msec -= static_cast<qint64>(MSecsPerDay);
        day += value < 0 ? -1 : 1;
    }
}

// The calendar date of a day number, worked out by integer arithmetic on the
// Gregorian cycle of 400 years (the same dates QDate gives): asked for many
// thousand times while a month or the duty plan is read. Only for the years 1 to
// 9999; false outside them, where QDate answers.
constexpr qint64 ErsterTag = -693593;   // 01.01.0001
constexpr qint64 LetzterTag = 2958465;  // 31.12.9999

bool CivilOf(qint64 day, int& year, int& month, int& dd)
{
    if (day < ErsterTag || day > LetzterTag)
        return false;
    // Days since 01.03.0000 of the proleptic calendar: the leap day ends a year.
    const qint64 z = day + 693899;
    // Within the range z is at least 306, so all divisions below see non-negative numbers and
    // truncation equals floor. 146097 is the number of days in 400 Gregorian years.
    const qint64 era = z / 146097;
    const qint64 doe = z - era * 146097;
    // Removing the leap days of the 4-, 100- and 400-year cycles (1460, 36524 and 146096 days)
    // lets a single division by 365 give the year within the era.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March (0 is March, 11 is February); each five months from March span
    // 153 days. Day 0 traces through z 693899, era 4, doe 109511, yoe 299, doy 304 and mp 9 to
    // 30.12.1899.
    const qint64 mp = (5 * doy + 2) / 153;
    dd = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February close the March-based year, so they belong to the next calendar year.
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return true;
}

// The day number of a calendar date, the inverse of CivilOf; the date must be valid.
qint64 DayOfCivil(int year, int month, int day)
{
    // January and February are moved into the previous year so the leap day comes last, as in
    // CivilOf. The only caller in this file passes years from 1 on, so y is at least 0. 01.01.0001
    // gives y 0, mp 10 and doy 306, and so -693593, which is ErsterTag.
    const qint64 y = year - (month <= 2 ? 1 : 0);
    const qint64 era = y / 400;
    const qint64 yoe = y - era * 400;
    const qint64 mp = month > 2 ? month - 3 : month + 9;
    const qint64 doy = (153 * mp + 2) / 5 + day - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 693899;
}

bool Schaltjahr(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

TDateTime Compose(qint64 day, qint64 msec)
{
    // The fraction takes the sign of the day, undoing Split: day -1 with 6 h gives -1.25.
    double frac = msec / MSecsPerDay;
    return day < 0 ? day - frac : day + frac;
}

}  // namespace

QDate DateTimeEpoch()
{
    // Made once: every conversion of a day serial starts from it.
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out)
{
    // By arithmetic, as CivilOf decodes: the same day numbers as QDate gives.
    static constexpr int kTage[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // DayOfCivil assumes a valid date, so every range is checked here first.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    // 29 February passes only in leap years: in 2000 but not in 1900.
    const int tage = month == 2 && Schaltjahr(year) ? 29 : kTage[month - 1];
    if (day > tage)
        return false;
    out = static_cast<double>(DayOfCivil(year, month, day));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    // An invalid date gives 0, the epoch 30.12.1899, without any error.
    TDateTime v = 0;
    TryEncodeDate(year, month, day, v);
    return v;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999) {
        // 24:00:00.000 is accepted as the end of the day, like the original.
        if (!(hour == 24 && minute == 0 && second == 0 && msec == 0))
            return false;
    }
    // 12:00 gives 0.5. 24:00 gives 1.0, which is midnight of the next day.
    out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    TDateTime v = 0;
    TryEncodeTime(hour, minute, second, msec, v);
    return v;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    // An invalid part counts as 0, so an invalid date with a valid time gives a time on
    // 30.12.1899.
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, msec);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    qint64 d, ms;
    Split(value, d, ms);
    // Times of the same day follow one another: the last day's date is kept.
    thread_local qint64 tTag = std::numeric_limits<qint64>::min();
    thread_local int tJahr = 0, tMonat = 0, tTagImMonat = 0;
    // The cache is per thread, so threads decoding different days do not mix results. Only CivilOf
    // results are stored, so dates decoded through QDate are never cached.
    if (d == tTag) {
        year = tJahr;
        month = tMonat;
        day = tTagImMonat;
        return;
    }
    if (CivilOf(d, year, month, day)) {
        tTag = d;
        tJahr = year;
        tMonat = month;
        tTagImMonat = day;
        return;
    }
    // Outside the years 1 to 9999, QDate counts the days from the epoch.
    QDate q = DateTimeEpoch().addDays(d);
    year = q.year();
    month = q.month();
    day = q.day();
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec)
{
    qint64 d, ms;
    Split(value, d, ms);
    // After Split, ms is always below one day, so hour lies between 0 and 23.
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

TDateTime DateOf(TDateTime value)
{
    qint64 d, ms;
    Split(value, d, ms);
    // Rounding in Split can move the day: DateOf(0.99999999999) is 1, not 0.
    return static_cast<double>(d);
}

TDateTime TimeOf(TDateTime value)
{
    qint64 d, ms;
    Split(value, d, ms);
    // The result is never negative: TimeOf(-1.25) is 0.25.
    return ms / MSecsPerDay;
}

int YearOf(TDateTime v)
{
    int y, m, d;
    DecodeDate(v, y, m, d);
    return y;
}
int MonthOf(TDateTime v)
{
    int y, m, d;
    DecodeDate(v, y, m, d);
    return m;
}
int DayOf(TDateTime v)
{
    int y, m, d;
    DecodeDate(v, y, m, d);
    return d;
}
int HourOf(TDateTime v)
{
    int h, m, s, ms;
    DecodeTime(v, h, m, s, ms);
    return h;
}
int MinuteOf(TDateTime v)
{
    int h, m, s, ms;
    DecodeTime(v, h, m, s, ms);
    return m;
}
int SecondOf(TDateTime v)
{
    int h, m, s, ms;
    DecodeTime(v, h, m, s, ms);
    return s;
}

int DayOfWeek(TDateTime v)
{
    // QDate numbers Monday 1 to Sunday 7. The % 7 + 1 turns this into Sunday 1 to Saturday 7, the
    // order of kShortDays and kLongDays; DayOfTheWeek keeps QDate's numbering.
    return ToQDate(v).dayOfWeek() % 7 + 1;
}
int DayOfTheWeek(TDateTime v)
{
    return ToQDate(v).dayOfWeek();
}
bool IsLeapYear(int year)
{
    return QDate::isLeapYear(year);
}
int DaysInAMonth(int year, int month)
{
    return QDate(year, month, 1).daysInMonth();
}
int DaysInMonth(TDateTime v)
{
    return ToQDate(v).daysInMonth();
}

TDateTime StartOfTheMonth(TDateTime v)
{
    QDate q = ToQDate(v);
    return EncodeDate(q.year(), q.month(), 1);
}

TDateTime EndOfTheMonth(TDateTime v)
{
    QDate q = ToQDate(v);
    // The result is the last millisecond of the month, so a comparison with <= takes in the whole
    // last day.
    return EncodeDate(q.year(), q.month(), q.daysInMonth()) + EncodeTime(23, 59, 59, 999);
}

TDateTime StartOfTheYear(TDateTime v)
{
    return EncodeDate(YearOf(v), 1, 1);
}

TDateTime IncMonth(TDateTime v, int months)
{
    QDate q = ToQDate(v).addMonths(months);  // Qt clamps the day like the original
    // Only the date goes through QDate; the time of day is carried over unchanged.
    return FromQDate(q) + TimeOf(v);
}

TDateTime IncYear(TDateTime v, int years)
{
    return IncMonth(v, years * 12);
}

TDateTime RoundToSecond(TDateTime v)
{
    qint64 d, ms;
    Split(v, d, ms);
    // Half a second rounds up. 23:59:59.600 gives 86,400,000 ms, which Compose turns into the next
    // day's midnight.
    qint64 secs = (ms + 500) / 1000;
    return Compose(d, secs * 1000);
}

TDateTime RoundToMinute(TDateTime v)
{
    qint64 d, ms;
    Split(v, d, ms);
    // As in RoundToSecond: from 30 seconds on, the value goes to the next minute, and possibly to
    // the next day.
    qint64 mins = (ms + 30000) / 60000;
    return Compose(d, mins * 60000);
}

QDate ToQDate(TDateTime v)
{
    qint64 d, ms;
    Split(v, d, ms);
    // The day comes from Split, so a time that rounds to the next day also moves the date.
    return DateTimeEpoch().addDays(d);
}

QTime ToQTime(TDateTime v)
{
    qint64 d, ms;
    Split(v, d, ms);
    // ms is below 86,400,000 and so fits an int.
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime ToQDateTime(TDateTime v)
{
    // Built as UTC, so time zone rules such as daylight-saving gaps cannot change the wall time.
    return QDateTime(ToQDate(v), ToQTime(v), Qt::UTC);
}

TDateTime FromQDate(const QDate& date)
{
    // An invalid date gives 0, the same value as the epoch itself.
    if (!date.isValid())
        return 0;
    return static_cast<double>(DateTimeEpoch().daysTo(date));
}

TDateTime FromQTime(const QTime& time)
{
    if (!time.isValid())
        return 0;
    return time.msecsSinceStartOfDay() / MSecsPerDay;
}

TDateTime FromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid())
        return 0;
    qint64 day = DateTimeEpoch().daysTo(dt.date());
    // Compose gives the time the sign of the day, matching Split for dates before the epoch.
    return Compose(day, dt.time().msecsSinceStartOfDay());
}

namespace {

// "yyyy-MM-dd" and "hh:mm:ss" written digit by digit: these texts are written for
// every stored row, and the locale's general formatter is many times slower.
// Years outside 1..9999 and invalid values take the general formatter.
void PutDigits(QChar*& out, int value, int n)
{
    // Writes the n lowest decimal digits from the right, with leading zeros. Higher digits are
    // dropped, so callers keep values within n digits.
    for (int i = n - 1; i >= 0; --i) {
        out[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    out += n;
}

QString IsoDate(const QDate& q)
{
    int y = 0, m = 0, d = 0;
    q.getDate(&y, &m, &d);
    // Invalid dates and years outside 1 to 9999 would not fit four digits, so they go to
    // QDate::toString.
    if (!q.isValid() || y < 1 || y > 9999)
        return q.toString(QStringLiteral("yyyy-MM-dd"));
    // The string is sized exactly for "yyyy-MM-dd" and filled through its data pointer without
    // being initialised first.
    QString s(10, Qt::Uninitialized);
    QChar* out = s.data();
    PutDigits(out, y, 4);
    *out++ = QLatin1Char('-');
    PutDigits(out, m, 2);
    *out++ = QLatin1Char('-');
    PutDigits(out, d, 2);
    return s;
}

QString IsoTime(const QTime& t)
{
    if (!t.isValid())
        return t.toString(QStringLiteral("hh:mm:ss"));
    QString s(8, Qt::Uninitialized);
    QChar* out = s.data();
    PutDigits(out, t.hour(), 2);
    *out++ = QLatin1Char(':');
    PutDigits(out, t.minute(), 2);
    *out++ = QLatin1Char(':');
    PutDigits(out, t.second(), 2);
    return s;
}

}  // namespace

QString DateToIso(TDateTime v)
{
    // The value is rounded to the second first, so 23:59:59.7 writes the next day's date, the same
    // date DateTimeToIso writes.
    return IsoDate(ToQDate(RoundToSecond(v)));
}
QString TimeToIso(TDateTime v)
{
    return IsoTime(ToQTime(RoundToSecond(v)));
}
QString DateTimeToIso(TDateTime v)
{
    // One rounded value feeds both parts, so date and time cannot disagree at a day boundary.
    TDateTime r = RoundToSecond(v);
    return IsoDate(ToQDate(r)) + QLatin1Char(' ') + IsoTime(ToQTime(r));
}

bool TryIsoToDateTime(const QString& text, TDateTime& out)
{
    // Accepts a date, a time or both. The time follows the date after a blank or "T", or stands
    // alone at the start. Seconds and a fraction are optional, and only "Z" or a zero offset may
    // follow, so no zone arithmetic is needed.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:(\d{4})-(\d{1,2})-(\d{1,2}))?(?:(?:[ T]|^)(\d{1,2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(?:Z|[+-]00:?00)?\s*$)"));
    auto m = re.match(text);
    // Blank text matches the pattern with both parts empty and is refused here.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(4).isEmpty()))
        return false;
    TDateTime date = 0, time = 0;
    if (!m.captured(1).isEmpty() &&
        !TryEncodeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), date))
        return false;
    if (!m.captured(4).isEmpty()) {
        int msec = 0;
        QString frac = m.captured(7);
        if (!frac.isEmpty())
            msec = static_cast<int>(std::lround(QStringLiteral("0.%1").arg(frac).toDouble() * 1000.0));
        int sec = m.captured(6).toInt();
        if (msec >= 1000) {
            msec -= 1000;
            sec += 1;
        }
        double secs = m.captured(4).toInt() * 3600.0 + m.captured(5).toInt() * 60.0 + sec + msec / 1000.0;
        // The limits are checked after the sum is formed. Hour 24 and second 60 pass, so "24:00"
        // adds a whole day to the date.
        if (m.captured(4).toInt() > 24 || m.captured(5).toInt() > 59 || sec > 60)
            return false;
        // 12:00 gives 43200 seconds, which is 0.5 of a day.
        time = secs / SecsPerDay;
    }
    out = date + time;
    return true;
}

TDateTime IsoToDateTime(const QString& text, TDateTime fallback)
{
    // On failure fallback is returned and v is never read.
    TDateTime v;
    return TryIsoToDateTime(text, v) ? v : fallback;
}

QString LongMonthName(int m)
{
    // Numbers outside 1 to 12 give empty text instead of reading past the table.
    return (m >= 1 && m <= 12) ? QString::fromUtf8(kLongMonths[m - 1]) : QString();
}
QString ShortMonthName(int m)
{
    return (m >= 1 && m <= 12) ? QString::fromUtf8(kShortMonths[m - 1]) : QString();
}
QString LongDayName(int d)
{
    // Day numbers follow DayOfWeek: 1 is Sunday.
    return (d >= 1 && d <= 7) ? QString::fromUtf8(kLongDays[d - 1]) : QString();
}
QString ShortDayName(int d)
{
    return (d >= 1 && d <= 7) ? QString::fromUtf8(kShortDays[d - 1]) : QString();
}

namespace {

QString Pad(int v, int width)
{
    // The usual case, a number that fits the width, digit by digit.
    static constexpr int Limit[] = {1, 10, 100, 1000, 10000};
    // Limit[width] is the smallest number with more digits than width. Negative values, wider
    // numbers and widths outside 1 to 4 go to QString::arg, which pads with zeros but never cuts.
    if (v >= 0 && width >= 1 && width <= 4 && v < Limit[width]) {
        QString s(width, Qt::Uninitialized);
        QChar* out = s.data();
        PutDigits(out, v, width);
        return s;
    }
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

void FormatInto(QString& out, const QString& fmt, TDateTime value, int depth)
{
    // The value is decoded once and every letter reads these fields. depth lets the formats that
    // d, t and c expand into nest at most two levels.
    int year, month, day, hour, minute, second, msec;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
    const int n = fmt.size();
    // An m or mm right after an h is read as minutes. Separators, s and z do not reset the flag,
    // so "hh:mm" gives minutes while "dd.mm" gives the month.
    bool lastWasHour = false;
    int i = 0;
    // Counts letters equal to c from i, ignoring case: "YYyy" is a run of 4.
    auto countRun = [&](QChar c) {
        int j = i;
        while (j < n && fmt[j].toLower() == c)
            ++j;
        return j - i;
    };
    while (i < n) {
        const QChar ch = fmt[i];
        const QChar lc = ch.toLower();
        // Quoted text is copied without its quotes and without reading its letters. An unclosed
        // quote takes the rest of the format.
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            int j = fmt.indexOf(ch, i + 1);
            if (j < 0)
                j = n;
            out += fmt.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        if (lc == QLatin1Char('a')) {
            if (fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                out += hour < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                i += 5;
                continue;
            }
            if (fmt.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                out += hour < 12 ? QStringLiteral("a") : QStringLiteral("p");
                i += 3;
                continue;
            }
            out += ch;
            ++i;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            int run = countRun(lc);
            // One or two y give the last two digits of the year; three or more give four digits,
            // so "yyy" gives 2024.
            out += run <= 2 ? Pad(year % 100, 2) : Pad(year, 4);
            i += run;
            lastWasHour = false;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            int run = countRun(lc);
            // Runs of 1 to 4 give the day, the padded day, and the short and long day name. A run
            // of 5 writes "dd/mm/yyyy" and longer runs write "dd mmm yyyy", both through a nested
            // call.
            switch (run) {
                case 1:
                    out += QString::number(day);
                    break;
                case 2:
                    out += Pad(day, 2);
                    break;
                case 3:
                    out += ShortDayName(DayOfWeek(value));
                    break;
                case 4:
                    out += LongDayName(DayOfWeek(value));
                    break;
                case 5:
                    if (depth < 2)
                        FormatInto(out, QStringLiteral("dd/mm/yyyy"), value, depth + 1);
                    break;
                default:
                    if (depth < 2)
                        FormatInto(out, QStringLiteral("dd mmm yyyy"), value, depth + 1);
                    break;
            }
            i += run;
            lastWasHour = false;
            continue;
        }
        if (lc == QLatin1Char('m')) {
            int run = countRun(lc);
            // Three or more m always give a month name, even after an hour.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(minute) : Pad(minute, 2);
            } else {
                switch (run) {
                    case 1:
                        out += QString::number(month);
                        break;
                    case 2:
                        out += Pad(month, 2);
                        break;
                    case 3:
                        out += ShortMonthName(month);
                        break;
                    default:
                        out += LongMonthName(month);
                        break;
                }
            }
            i += run;
            lastWasHour = false;
            continue;
        }
        if (lc == QLatin1Char('h')) {
            int run = countRun(lc);
            out += run == 1 ? QString::number(hour) : Pad(hour, 2);
            i += run;
            lastWasHour = true;
            continue;
        }
        if (lc == QLatin1Char('n')) {
            int run = countRun(lc);
            out += run == 1 ? QString::number(minute) : Pad(minute, 2);
            i += run;
            lastWasHour = false;
            continue;
        }
        if (lc == QLatin1Char('s')) {
            int run = countRun(lc);
            out += run == 1 ? QString::number(second) : Pad(second, 2);
            i += run;
            continue;
        }
        if (lc == QLatin1Char('z')) {
            int run = countRun(lc);
            // z and zz write the milliseconds unpadded, and zzz pads them to three digits: 5 ms
            // gives "5" or "005".
            out += run >= 3 ? Pad(msec, 3) : QString::number(msec);
            i += run;
            continue;
        }
        if (lc == QLatin1Char('t')) {
            int run = countRun(lc);
            if (depth < 2)
                FormatInto(out, run == 1 ? QStringLiteral("hh:nn") : QStringLiteral("hh:nn:ss"), value, depth + 1);
            i += run;
            continue;
        }
        // c writes the date and adds the time only when there is a time of day, so a whole day
        // prints as the date alone. At depth 2, c falls through and is copied as it stands.
        if (lc == QLatin1Char('c') && depth < 2) {
            FormatInto(out, QStringLiteral("dd/mm/yyyy"), value, depth + 1);
            if (TimeOf(value) != 0) {
                out += QLatin1Char(' ');
                FormatInto(out, QStringLiteral("hh:nn:ss"), value, depth + 1);
            }
            ++i;
            continue;
        }
        // Every slash is written as a dot, which turns the nested "dd/mm/yyyy" into "dd.mm.yyyy".
        // Text inside quotes keeps its slashes.
        if (ch == QLatin1Char('/')) {
            out += QLatin1Char('.');
            ++i;
            continue;
        }
        out += ch;
        ++i;
    }
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value)
{
    QString out;
    // An empty format is read as "c": the date, plus the time when there is one.
    FormatInto(out, format.isEmpty() ? QStringLiteral("c") : format, value, 0);
    return out;
}

QString DateToStr(TDateTime v)
{
    // Through the slash rule this writes "24.12.2024", not "24/12/2024".
    return FormatDateTime(QStringLiteral("dd/mm/yyyy"), v);
}
QString TimeToStr(TDateTime v)
{
    return FormatDateTime(QStringLiteral("hh:nn:ss"), v);
}
QString DateTimeToStr(TDateTime v)
{
    return FormatDateTime(QStringLiteral("c"), v);
}
