#pragma once
// One hand-made entry of the per-diem account: an expense or an income with its
// country, currency and the amount in euro. Works on a copy of the entry; offers
// the countries of the recent night stops first and guesses where the crew
// member is on a date.

#include "DateTime.h"
#include "ModelSpesen.h"
#include "ModelWechselkurse.h"

#include <QString>
#include <QStringList>
#include <memory>

class TAusgabenViewModel {
public:
    // The line between the recent countries and all others.
    static QString Trennlinie() { return QStringLiteral("-------------------"); }

    // aOriginal (not owned) is copied into the working copy.
    TAusgabenViewModel(bool aAusgabe, const TKontoItem* aOriginal);

    TKontoItem& KontoItem() { return *FKontoItem; }
    const TKontoItem& KontoItem() const { return *FKontoItem; }
    // The rate of the chosen currency; nullptr until a country with a rate is chosen.
    const TWUK* Wuk() const { return FWuk.get(); }
    bool Ausgabe() const { return fAusgabe; }
    // "Ausgabe" or "Einnahme".
    QString TitleText() const;

    // The texts the text list starts with.
    static QStringList DefaultTexte();
    // The line under the country list: without a rate of its country an amount
    // is entered in euro, converted by the user; the workbook import of rates
    // is named where the "Manuell" menu offers it (LH and LH-Cargo).
    static QString LandHinweis();
    // A country line: "Japan [Yen] JPY".
    static QString LandZeile(const QString& aLand, const QString& aWaehrung, const QString& aCoAlpha);

    // The countries of the night stops of the flight rotations starting from 60
    // days before today to 30 days after (and of FRA), sorted; the separator;
    // then every country and currency of the rate table.
    QStringList GetLandListe() const;
    // The night stop of the last shift starting on or before aDate's day among
    // the flight rotations around it; empty at home or without one.
    QString WoBinIchJetzt(TDateTime aDate) const;
    // The country of the airport's newest rate ("Europa" without one).
    QString OrtzuLand(const QString& aIATA) const;
    double ConvertInEuro(double aBetrag) const;

    // What the dialog opens with: the entry's text ("Hotel NRT" when the crew
    // member is away today, else unchanged) and the country to select.
    struct TVorschlag {
        QString Text;
        QString Land;
    };
    TVorschlag Vorschlag() const;
    // The index of the first line of aZeilen whose country (the part before "[")
    // is aLand, umlauts also written out ("Oe" for "Ö"); -1 when none.
    static int FindLand(const QStringList& aZeilen, const QString& aLand);
    // A country line was chosen: the copy's Land and CoAlpha, and the newest
    // rate of that currency.
    void WaehleLand(const QString& aZeile);
    // The rate's text: empty for the euro and without a rate; a second line with
    // the reverse rate unless the rate is 0.
    QString KursText() const;

    // The amount in the currency was typed: the euro amount follows the rate.
    // Returns the euro amount.
    double SetBetrag(double aBetrag);
    // The euro amount was typed: with a rate the currency amount follows.
    void SetEuro(double aEuro);
    void SetDatum(TDateTime aDatum) { FKontoItem->Datum = aDatum; }

    // The dialog's values into aEntry (the working copy after OK). The euro
    // amount is a debit for an expense, a credit for an income. Without a chosen
    // rate the entry is in euro.
    void Uebernehmen(TKontoItem& aEntry, TDateTime aDatum, const QString& aText, const QString& aLandZeile,
                     double aBetrag, double aEuro) const;

private:
    const TKontoItem* FOriginal;
    std::unique_ptr<TKontoItem> FKontoItem;
    std::unique_ptr<TWukList> FWukList;
    std::unique_ptr<TWUK> FWuk;
    bool fAusgabe;
};
