#pragma once
// The program's one date-time value: days since 30.12.1899, the fraction being
// the time of day. Every conversion to and from Qt types and stored text, and the
// rounding to whole seconds, lives here.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

using TDateTime = double;

constexpr double HoursPerDay = 24.0;
constexpr double MinsPerDay = 1440.0;
constexpr double SecsPerDay = 86400.0;
constexpr double MSecsPerDay = 86400000.0;
constexpr TDateTime OneHour = 1.0 / HoursPerDay;
constexpr TDateTime OneMinute = 1.0 / MinsPerDay;
constexpr TDateTime OneSecond = 1.0 / SecsPerDay;

// Day 0 of the serial.
QDate DateTimeEpoch();

// Construction and decomposition (Delphi semantics: the fraction of a negative
// value is the time of day counted forward).
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& out);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& out);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second = 0, int msec = 0);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);

TDateTime DateOf(TDateTime value);  // whole day, time 00:00
TDateTime TimeOf(TDateTime value);  // time of day only
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
int DayOfWeek(TDateTime value);     // 1 = Sunday … 7 = Saturday
int DayOfTheWeek(TDateTime value);  // 1 = Monday … 7 = Sunday
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysInMonth(TDateTime value);
TDateTime StartOfTheMonth(TDateTime value);
TDateTime EndOfTheMonth(TDateTime value);  // last day, 23:59:59.999
TDateTime StartOfTheYear(TDateTime value);
TDateTime IncMonth(TDateTime value, int months = 1);  // keeps the time, clamps the day
TDateTime IncYear(TDateTime value, int years = 1);

// Whole seconds: stored times are compared after this rounding.
TDateTime RoundToSecond(TDateTime value);
TDateTime RoundToMinute(TDateTime value);

// Qt conversions. Values carry no zone; QDateTime results are Qt::UTC so that
// arithmetic on them never meets a summer-time gap.
QDate ToQDate(TDateTime value);
QTime ToQTime(TDateTime value);
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDate(const QDate& date);
TDateTime FromQTime(const QTime& time);
TDateTime FromQDateTime(const QDateTime& dt);  // wall-clock date and time of dt

// Canonical stored text, whole seconds: "yyyy-MM-dd", "hh:mm:ss", "yyyy-MM-dd hh:mm:ss".
QString DateToIso(TDateTime value);
QString TimeToIso(TDateTime value);
QString DateTimeToIso(TDateTime value);
// Reads any of the stored forms (also "T" as separator, fractional seconds,
// a date alone or a time alone). Returns false for anything else.
bool TryIsoToDateTime(const QString& text, TDateTime& out);
TDateTime IsoToDateTime(const QString& text, TDateTime fallback = 0);

// Delphi-style formatting with the program's fixed formats and German names:
// d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss z zzz c t tt
// am/pm, "/" (date separator "."), ":" and quoted literals.
QString FormatDateTime(const QString& format, TDateTime value);
QString DateToStr(TDateTime value);      // dd.mm.yyyy
QString TimeToStr(TDateTime value);      // hh:nn:ss
QString DateTimeToStr(TDateTime value);  // dd.mm.yyyy hh:nn:ss (time left out at 00:00)

// German names from a fixed table (index 1..12 / 1..7 with 1 = Sunday).
QString LongMonthName(int month);
QString ShortMonthName(int month);
QString LongDayName(int dayOfWeek);
QString ShortDayName(int dayOfWeek);
