#include "Zeitraum.h"

namespace {

QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

TZeitraum::TZeitraum(QObject* parent) : TModelBase(parent) {}

void TZeitraum::SetVondate(TDateTime aValue)
{
    aValue = DateOf(aValue);
    if (aValue != FVondate) {
        FVondate = aValue;
        NotifyPropertyChanged(QStringLiteral("Vondate"));
        emit Changed();
    }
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
    if (FVondate > FBisdate)
        SetVondate(FBisdate);
}

void TZeitraum::SetModus(TZeitraumModus aModus)
{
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
    const TDateTime first = EncodeDate(aJahr, FModus == TZeitraumModus::Jahr ? 1 : aMonat, 1);
    if (aVonDate)
        SetVondate(first);
    else
        SetBisdate(first);
    DateChange();
}

QString TZeitraum::Text(TDateTime aDate) const
{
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
    switch (FModus) {
        case TZeitraumModus::Jahr:
            return QStringLiteral("tarv Y%1.ics").arg(YearOf(FVondate), 4, 10, QLatin1Char('0'));
        case TZeitraumModus::Quartal:
            return QStringLiteral("tarv Q") + Two(MonthOf(FBisdate) / 3) + QStringLiteral(".ics");
        case TZeitraumModus::Monat:
            return QStringLiteral("tarv M") + Two(MonthOf(FVondate)) + QStringLiteral(".ics");
        case TZeitraumModus::Frei:
            break;
    }
    return QStringLiteral("tarv ") + Two(MonthOf(FVondate)) + Two(DayOf(FVondate)) + QLatin1Char('-') +
           Two(MonthOf(FBisdate)) + Two(DayOf(FBisdate)) + QStringLiteral(".ics");
}
