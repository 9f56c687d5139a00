#pragma once
// The logic of the exchange-rate window: the countries of the user's recent and
// coming night stops first (the one where the user is now, or next is,
// selected), then every country with rates; the monthly rates of the chosen
// country; conversions between euro and its currency.

#include "DateTime.h"
#include "ViewModelBase.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TWUK;
struct TWukMonat;

class TWUKViewModel : public TViewModelBase {
    Q_OBJECT
public:
    // Local start date and night-stop airport of a duty shift.
    using TNightStops = std::vector<std::pair<TDateTime, QString>>;
    static const QString Trenner;  // "-------------------"

    explicit TWUKViewModel(QObject* parent = nullptr);
    ~TWUKViewModel() override;

    // Where the data comes from; the defaults read the databases (tests replace them).
    std::function<TNightStops(TDateTime aFrom, TDateTime aTo)> LoadNightStops;
    std::function<std::unique_ptr<TWUK>(const QString& aIATA)> ActualWuk;
    std::function<std::vector<std::unique_ptr<TWUK>>()> AllCurrencies;
    std::function<std::vector<TWukMonat>(const QString& aLand)> LoadKurse;

    // The airports of the night stops (sorted, with "FRA") and the current one.
    struct TAuswahl {
        QStringList Codes;
        QString Current;
    };
    static TAuswahl SelectAirports(const TNightStops& aShifts, TDateTime aToday);

    // Every showing: the country list with its selection, then its rates.
    void BuildCountryList();
    QStringList Entries;
    int SelectedIndex = -1;
    // The country of a list entry: its text up to the first "[", trimmed.
    static QString CountryOf(const QString& aEntry);

    // Shows the rates of a country (SetKurse).
    void SetKurse(const QString& aLand);
    void SelectEntry(int aIndex);
    struct TPunkt {
        QString Label;
        double Wert = 0;
    };
    std::vector<TPunkt> Punkte;
    QString Subtitle;
    QString LabelStand, LabelWaehrung, LabelEuroIn, LabelInEuro;
    double lastKurs = 1;

    // Conversions; both accept the decimal comma. Euro to the currency always
    // gives a text; the other way gives nothing (the edit stays) for an amount
    // that is not a number or a rate of 0.
    QString EuroToCurr(const QString& aEuro) const;
    QString CurrToEuro(const QString& aCurr) const;
    QString EditEuro, EditCurr;
};
