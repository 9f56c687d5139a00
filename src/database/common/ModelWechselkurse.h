#pragma once
// Exchange rates of the common database: table wuk (one row per currency and
// month) and countrywukcode (which currency a country uses). TWUK is one
// currency with its latest rate; TWukList the list of currencies. Both read the
// tables on demand and keep nothing between calls. Database errors reach the caller.

#include "DateTime.h"
#include "ModelBase.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

class TWUK {
public:
    // The euro: rate 1, no date.
    TWUK() = default;
    virtual ~TWUK() = default;
    TWUK(const TWUK&) = delete;
    TWUK& operator=(const TWUK&) = delete;

    // A new rate of the airport's country, newest month first; the euro dated
    // today for an empty code, the undated euro when no rate is found.
    static std::unique_ptr<TWUK> GetActualWuk(const QString& aIATA);

    // Amount in the currency to euro (cents), unchanged for a rate of 0.
    double ConvertInEuro(double aBetrag) const;
    // Euro to the currency (cents).
    double ConvertInWaehrung(double aEuro) const;

    // The rate is dated after 01.01.2017.
    bool Valid() const;
    TDateTime LastUpdate() const { return FLastUpdate; }
    QString EuroWaehrText() const { return FInEuroText; }
    QString WaehrEuroText() const { return FInWaehrText; }
    QString WaehrText() const { return FWaehrText; }

    // Builds the three display texts (empty for the euro and for old rates).
    void BuildTexts();

    TDateTime FLastUpdate = 0;
    QString FInEuroText;
    QString FInWaehrText;
    QString FWaehrText;
    double inEuro = 1.0;  // units of the currency per euro
    QString Coalpha = QStringLiteral("EUR");
    QString Waehrung = QStringLiteral("EURO");
    QString Land = QStringLiteral("Europa");
    int dez = 2;
};

// One month's rate of a currency.
struct TWukMonat {
    int Jahr = 0;
    int Monat = 0;
    double InEuro = 0;  // units of the currency per euro
    QString Waehrung;
    QString CoAlpha;
};

// One month's rate of a currency as an exchange-rate workbook gives it.
struct TWukKurs {
    QString CoAlpha;  // three-letter currency code
    int Jahr = 0;
    int Monat = 0;
    QString Land;  // at most 40 characters
    QString Waehrung;
    int Numcode = 0;
    double InEuro = 0;  // units of the currency per euro
};

// Stores the rates in table wuk in one transaction: the row of the same
// currency code, year, month and country is updated, any other added (the
// rate per DM derived from the one per euro). A row the database refuses
// raises EDatabaseError naming it, with the table unchanged.
void StoreWukKurse(const QSqlDatabase& aDb, const std::vector<TWukKurs>& aKurse);

class IWukList : public IBaseModelList<TWUK> {};

class TWukList : public TBaseModelList<TWUK> {
public:
    explicit TWukList(QObject* parent = nullptr) : TBaseModelList<TWUK>(parent) {}

    // A euro item, added and returned.
    TWUK* NewItem() override;
    std::unique_ptr<TWUK> GetActualWuk(const QString& aIATA) const { return TWUK::GetActualWuk(aIATA); }
    // The newest rate of the currency code; nullptr when the table has none.
    std::unique_ptr<TWUK> GetWukFromCoAlpha(const QString& aCoAlpha) const;
    // Appends one item per country and currency of table wuk (rate 1); the list
    // is not emptied first.
    void LoadWukListe();
    // Every monthly rate of the country, oldest first.
    static std::vector<TWukMonat> LoadKurse(const QString& aLand);
};
