/*
 * Builds the currency page. Its list shows first the airports of recent and upcoming night stops,
 * then a separator and every currency, along with the rate history and conversion labels of the
 * selected country. Four replaceable functions supply night stops, an airport's currency, all
 * currencies and a country's monthly rates; the constructor installs database-backed defaults.
 * BuildCountryList fills Entries and calls SelectEntry, which hands the country part of the chosen
 * entry to SetKurse. SetKurse leaves the last row's rate in lastKurs, which EuroToCurr and
 * CurrToEuro then use.
 */
#include "ViewModelWUK.h"

#include "CommonUtils.h"
#include "DMPriv.h"
#include "ModelWechselkurse.h"
#include "Seams.h"

#include <algorithm>

// The separator entry. SetKurse treats it as no country.
const QString TWUKViewModel::Trenner = QStringLiteral("-------------------");

TWUKViewModel::TWUKViewModel(QObject* parent) : TViewModelBase(parent)
{
    LoadNightStops = [](TDateTime aFrom, TDateTime aTo) {
        // Without a connected database the night stops are empty.
        return DataPriv && DataPriv->Connected() ? DataPriv->NightStops(aFrom, aTo) : TNightStops();
    };
    ActualWuk = [](const QString& aIATA) { return TWUK::GetActualWuk(aIATA); };
    // Only country, currency and code are copied, so the result outlives the local list.
    AllCurrencies = [] {
        TWukList list;
        list.LoadWukListe();
        std::vector<std::unique_ptr<TWUK>> result;
        for (TWUK* w : list.Items()) {
            auto copy = std::make_unique<TWUK>();
            copy->Land = w->Land;
            copy->Waehrung = w->Waehrung;
            copy->Coalpha = w->Coalpha;
            result.push_back(std::move(copy));
        }
        return result;
    };
    LoadKurse = [](const QString& aLand) { return TWukList::LoadKurse(aLand); };
}

TWUKViewModel::~TWUKViewModel() = default;

TWUKViewModel::TAuswahl TWUKViewModel::SelectAirports(const TNightStops& aShifts, TDateTime aToday)
{
    TAuswahl a;
    // FRA is always listed, so at least one entry precedes the separator.
    QStringList codes{QStringLiteral("FRA")};
    QString next, previous, current;
    for (const auto& [d, n] : aShifts) {
        // next takes the first entry in iteration order dated after today that has a code.
        if (d > aToday && next.isEmpty())
            next = n;
        // previous keeps the last non-empty stop more than two days before today.
        if (d < aToday - 2 && !n.isEmpty())
            previous = n;
        // current takes the last stop from two days before to one day after today, even an empty
        // one. For today = day 100 it covers days 98 to 101.
        if (d >= aToday - 2 && d <= aToday + 1)
            current = n;
        if (!n.isEmpty() && !codes.contains(n))
            codes << n;
    }
    // With no current stop, the next one is used, otherwise the previous one.
    if (current.isEmpty())
        current = next.isEmpty() ? previous : next;
    codes.sort();
    a.Codes = codes;
    a.Current = current;
    return a;
}

QString TWUKViewModel::CountryOf(const QString& aEntry)
{
    const qsizetype p = aEntry.indexOf(QLatin1Char('['));
    return (p < 0 ? aEntry : aEntry.left(p)).trimmed();
}

void TWUKViewModel::BuildCountryList()
{
    const TDateTime heute = tarv::Today();
    const TAuswahl auswahl = SelectAirports(LoadNightStops(heute - 90, heute + 30), heute);

    // The entries of the night stops, sorted; the current airport's selected.
    std::vector<std::pair<QString, bool>> first;
    for (const QString& code : auswahl.Codes) {
        const std::unique_ptr<TWUK> w = ActualWuk(code);
        first.emplace_back(w->Land + QStringLiteral(" [") + w->Waehrung + QStringLiteral("] ") + w->Coalpha,
                           code == auswahl.Current);
    }
    // The entries are sorted by their text. Being stable, equal texts keep their code order.
    std::stable_sort(first.begin(), first.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Entries.clear();
    SelectedIndex = -1;
    for (const auto& [text, selected] : first) {
        // After sorting, the entry of the current airport is selected. If several qualify, the
        // last one wins.
        if (selected)
            SelectedIndex = static_cast<int>(Entries.size());
        Entries << text;
    }
    // When the current airport is not listed, the first entry is chosen. Since FRA is always
    // present, the index is never -1 after this.
    if (SelectedIndex < 0 && !Entries.isEmpty())
        SelectedIndex = 0;

    // The separator and every currency that has a country follow the night-stop entries.
    Entries << Trenner;
    for (const std::unique_ptr<TWUK>& w : AllCurrencies())
        if (!w->Land.isEmpty())
            Entries << w->Land + QStringLiteral(" [") + w->Waehrung + QStringLiteral("] ") + w->Coalpha;
    SelectEntry(SelectedIndex);
}

void TWUKViewModel::SelectEntry(int aIndex)
{
    SelectedIndex = aIndex;
    // An index out of range loads no rates.
    SetKurse(aIndex >= 0 && aIndex < Entries.size() ? CountryOf(Entries[aIndex]) : QString());
}

void TWUKViewModel::SetKurse(const QString& aLand)
{
    Punkte.clear();
    Subtitle.clear();
    // The rate is reset to 1, so with no rows the conversion is one to one.
    lastKurs = 1;
    // The separator and an empty country skip the rate query.
    const std::vector<TWukMonat> rows =
        aLand.isEmpty() || aLand == Trenner ? std::vector<TWukMonat>() : LoadKurse(aLand);
    if (!rows.empty())
        Subtitle = QStringLiteral("1 Euro -> ") + rows.front().Waehrung;
    for (const TWukMonat& m : rows) {
        // The point's label is the year and month number, for example 2 for the second month.
        Punkte.push_back({QString::number(m.Jahr) + QLatin1Char('/') + QString::number(m.Monat), m.InEuro});
        TDateTime stand = 0;
        if (TryEncodeDate(m.Jahr, m.Monat, 1, stand))
            LabelStand = QStringLiteral("Stand:   ") + FormatDateTime(QStringLiteral("mmm   yyyy"), stand);
        LabelWaehrung = m.Waehrung;
        const QString code = QStringLiteral(" (") + m.CoAlpha + QLatin1Char(')');
        LabelEuroIn = QStringLiteral("1 Euro = ") + FormatFixed(m.InEuro) + QLatin1Char(' ') + m.Waehrung + code;
        // A rate of 0 has no inverse.
        LabelInEuro = QStringLiteral("1 ") + m.Waehrung + code + QStringLiteral(" = ") +
                      (m.InEuro == 0 ? QStringLiteral("-") : FormatFixed(1 / m.InEuro)) + QStringLiteral(" Euro");
        lastKurs = m.InEuro;
    }
    // The edit fields restart at one euro, converted with the new rate.
    EditEuro = QStringLiteral("1,00");
    EditCurr = EuroToCurr(EditEuro);
}

QString TWUKViewModel::EuroToCurr(const QString& aEuro) const
{
    double v = 0;
    // Text that does not parse counts as 0, so the result is 0 formatted.
    if (!TryStrToFloat(aEuro, v))
        v = 0;
    return FormatFixed(v * lastKurs);
}

QString TWUKViewModel::CurrToEuro(const QString& aCurr) const
{
    double v = 0;
    // A zero rate or text that does not parse gives an empty result instead of a division by zero.
    if (lastKurs == 0 || !TryStrToFloat(aCurr, v))
        return QString();
    return FormatFixed(v / lastKurs);
}
