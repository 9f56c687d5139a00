/*
 * Keeps a period of whole days and its display format. Both setters cut times off and announce
 * only real changes; each drags the other date along so that the from-date never passes the
 * to-date. SetModus sets the format, and DateChange re-derives the period from the to-date.
 * PickMonat and TextEingabe set one date and then call DateChange. CreateFilename builds an
 * iCalendar file name from the mode and the dates.
 */
#include "Zeitraum.h"

#include <QRegularExpression>

namespace {

// 1 to 12 for a month's German name, its three-letter abbreviation or its
// number; 0 for anything else.
int MonatAusText(const QString& aText)
{
    // Numeric text is taken as a month number, so "13" gives 0; names are matched without regard
    // to case.
    bool ok = false;
    const int n = aText.toInt(&ok);
    if (ok)
        return n >= 1 && n <= 12 ? n : 0;
    for (int m = 1; m <= 12; ++m)
        if (aText.compare(LongMonthName(m), Qt::CaseInsensitive) == 0 ||
            aText.compare(ShortMonthName(m), Qt::CaseInsensitive) == 0)
            return m;
    return 0;
}

// The year of a typed date: two digits below 40 in this century, from 40 on in
// the last one.
int JahrAusText(const QString& aText)
{
    // Example: "39" gives 2039 and "40" gives 1940, while "2024" is taken as it stands.
    const int y = aText.toInt();
    if (aText.size() > 2)
        return y;
    return y < 40 ? 2000 + y : 1900 + y;
}

// The day a typed text names, 0 when it names none.
TDateTime DatumAusText(const QString& aText)
{
    const QString s = aText.simplified();
    static const QRegularExpression tag(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
    static const QRegularExpression monat(QStringLiteral("^(?:([^\\d\\s.]+)[\\s./-]*|(\\d{1,2})[\\s./-]+)(\\d{4})$"));
    static const QRegularExpression jahr(QStringLiteral("^\\d{4}$"));
    TDateTime d = 0;
    // An impossible day such as 31.02.2019 gives 0 at once rather than trying the other forms.
    if (const auto t = tag.match(s); t.hasMatch()) {
        if (TryEncodeDate(JahrAusText(t.captured(3)), t.captured(2).toInt(), t.captured(1).toInt(), d))
            return d;
        return 0;
    }
    if (const auto m = monat.match(s); m.hasMatch()) {
        // Only one of the two groups holds text, so joining them gives either the name ("März
        // 2024") or the number ("3.2024").
        const int n = MonatAusText(m.captured(1) + m.captured(2));
        return n > 0 && TryEncodeDate(m.captured(3).toInt(), n, 1, d) ? d : 0;
    }
    // A year alone means its 1st of January.
    if (jahr.match(s).hasMatch() && TryEncodeDate(s.toInt(), 1, 1, d))
        return d;
    return 0;
}

QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

TZeitraum::TZeitraum(QObject* parent) : TModelBase(parent) {}

void TZeitraum::SetVondate(TDateTime aValue)
{
    // Only a changed value is announced.
    aValue = DateOf(aValue);
    if (aValue != FVondate) {
        FVondate = aValue;
        NotifyPropertyChanged(QStringLiteral("Vondate"));
        emit Changed();
    }
    // SetBisdate then finds both dates equal, so this dragging goes no further.
    if (FVondate > FBisdate)
        SetBisdate(FVondate);
}

void TZeitraum::SetBisdate(TDateTime aValue)
{
    aValue = DateOf(aValue);
    if (aValue != FBisdate) {
        FBisdate = aValue;
        NotifyPropertyChanged(QStringLiteral("Bisdate"));
        emit Changed();
    }
    // SetVondate then finds both dates equal, so this dragging stops here.
    if (FVondate > FBisdate)
        SetVondate(FBisdate);
}

void TZeitraum::SetModus(TZeitraumModus aModus)
{
    // The format is stored in capitals; Text lowercases it before formatting.
    FModus = aModus;
    switch (aModus) {
        case TZeitraumModus::Jahr:
            FFormat = QStringLiteral("YYYY");
            break;
        case TZeitraumModus::Monat:
        case TZeitraumModus::Quartal:
            FFormat = QStringLiteral("MMMM YYYY");
            break;
        case TZeitraumModus::Frei:
            FFormat = QStringLiteral("DD.MM.YYYY");
            break;
    }
    DateChange();
}

void TZeitraum::ToggleModus(TZeitraumModus aModus)
{
    SetModus(FModus == aModus ? TZeitraumModus::Frei : aModus);
}

void TZeitraum::DateChange()
{
    // Every mode derives the period from the to-date.
    int y = 0, m = 0, d = 0;
    DecodeDate(FBisdate, y, m, d);
    TDateTime von = 0;
    switch (FModus) {
        case TZeitraumModus::Monat:
            von = EncodeDate(y, m, 1);
            SetVondate(von);
            SetBisdate(IncMonth(von, 1) - 1);
            break;
        case TZeitraumModus::Quartal: {
            // Example: months 4 to 6 give 4, so a to-date of 17.05.2019 gives 01.04.2019 to
            // 30.06.2019.
            const int first = m >= 10 ? 10 : m >= 7 ? 7 : m <= 3 ? 1 : 4;
            von = EncodeDate(y, first, 1);
            SetVondate(von);
            SetBisdate(IncMonth(von, 3) - 1);
            break;
        }
        case TZeitraumModus::Jahr:
            von = EncodeDate(y, 1, 1);
            SetVondate(von);
            SetBisdate(IncMonth(von, 12) - 1);
            break;
        case TZeitraumModus::Frei:
            if (FVondate > FBisdate)
                SetVondate(FBisdate);
            break;
    }
    // The texts follow the format also when the dates stayed.
    emit Changed();
}

void TZeitraum::PickMonat(bool aVonDate, int aJahr, int aMonat)
{
    // In year mode the month is forced to January. DateChange then works from the to-date, which
    // this pick may have set or dragged.
    const TDateTime first = EncodeDate(aJahr, FModus == TZeitraumModus::Jahr ? 1 : aMonat, 1);
    if (aVonDate)
        SetVondate(first);
    else
        SetBisdate(first);
    DateChange();
}

bool TZeitraum::TextEingabe(bool aVonDate, const QString& aText)
{
    const TDateTime d = DatumAusText(aText);
    // DatumAusText returns 0 for text it can't read, and this leaves both dates as they were.
    if (d <= 0)
        return false;
    if (aVonDate)
        SetVondate(d);
    else
        SetBisdate(d);
    DateChange();
    return true;
}

QString TZeitraum::Text(TDateTime aDate) const
{
    // Without a chosen mode the format is empty, and the day format is used.
    const QString format = FFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy") : FFormat.toLower();
    return FormatDateTime(format, aDate);
}

QString TZeitraum::VonText() const
{
    return Text(FVondate);
}

QString TZeitraum::BisText() const
{
    return Text(FBisdate);
}

QString TZeitraum::CreateFilename() const
{
    // Every name carries its year, so that the same month of another year gets
    // a file of its own.
    switch (FModus) {
        case TZeitraumModus::Jahr:
            return QStringLiteral("tarv Y%1.ics").arg(YearOf(FVondate), 4, 10, QLatin1Char('0'));
        case TZeitraumModus::Quartal:
            // The quarter number is the to-date's month divided by 3: a to-date of 30.09.2019
            // gives "tarv 2019 Q03.ics".
            return QStringLiteral("tarv %1 Q").arg(YearOf(FBisdate), 4, 10, QLatin1Char('0')) +
                   Two(MonthOf(FBisdate) / 3) + QStringLiteral(".ics");
        case TZeitraumModus::Monat:
            // The month comes from the from-date, which in month mode is the 1st of that month.
            return QStringLiteral("tarv %1 M").arg(YearOf(FVondate), 4, 10, QLatin1Char('0')) + Two(MonthOf(FVondate)) +
                   QStringLiteral(".ics");
        case TZeitraumModus::Frei:
            break;
    }
    // A free range is named by both dates in year-month-day order.
    return QStringLiteral("tarv ") + FormatDateTime(QStringLiteral("yyyy-mm-dd"), FVondate) + QStringLiteral(" - ") +
           FormatDateTime(QStringLiteral("yyyy-mm-dd"), FBisdate) + QStringLiteral(".ics");
}
