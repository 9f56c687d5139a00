/*
 * Reads the monthly exchange rates from the first sheet of a WUK workbook and stores them.
 * WUKKurse scans row 3 from the left for month columns. For each month it reads every currency row
 * from row 5 down, giving one rate per currency and month. The cell helpers turn header, code and
 * rate cells into values, and skipped columns and cells are collected as texts for the user.
 * WUKEinlesen stores the rates in one call and then shows what was skipped.
 */
#include "WUKEinlesen.h"

#include "CommonUtils.h"
#include "DMComm.h"
#include "Datumsbereich.h"
#include "Importer.h"
#include "InstallPoint.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>

namespace {

constexpr int MonatsZeile = 3;
constexpr int ErsteKursZeile = 5;
// The scan for month columns stops at column 200.
constexpr int LetzteSpalte = 200;

// The month of a header cell: a date, or a number (a day serial). False for
// text and empty cells.
bool MonatDerSpalte(const TXlsZelle& aZelle, int& aJahr, int& aMonat)
{
    TDateTime d = 0;
    if (aZelle.Art == TXlsZelle::TArt::Datum)
        d = aZelle.Datum;
    else if (aZelle.Art == TXlsZelle::TArt::Zahl && aZelle.Zahl >= 1 && aZelle.Zahl < 2958466)
        d = aZelle.Zahl;
    else
        return false;
    aJahr = YearOf(d);
    aMonat = MonthOf(d);
    return true;
}

int ZahlDerZelle(const TXlsZelle& aZelle)
{
    // A number cell is truncated toward zero; unreadable text gives 0.
    if (aZelle.Art == TXlsZelle::TArt::Zahl)
        return static_cast<int>(aZelle.Zahl);
    bool ok = false;
    const int n = XlsText(aZelle).toInt(&ok);
    return ok ? n : 0;
}

// Units per euro; 0 when the cell holds none.
double KursDerZelle(const TXlsZelle& aZelle)
{
    if (aZelle.Art == TXlsZelle::TArt::Zahl)
        return aZelle.Zahl;
    if (aZelle.Art != TXlsZelle::TArt::Text)
        return 0;
    double kurs = 0;
    // The "." is removed as a thousands separator: "1.234,5" becomes "1234,5", read as 1234.5.
    return TryStrToFloat(QString(aZelle.Text).remove(QLatin1Char('.')), kurs) ? kurs : 0;
}

// The cedi lost four zeros in July 2007; the sheets gave it in old cedi before.
double CediKorrektur(double aKurs, int aJahr, int aMonat)
{
    const int m = aJahr * 100 + aMonat;
    // Examples: 25000 in March 2003 gives 2.5; 15000 in January 2005 gives 1500; from July 2007 on
    // the rate stays as it is.
    if (m <= 200303)
        return aKurs / 10000;
    if (m <= 200706)
        return aKurs / 10;
    return aKurs;
}

}  // namespace

std::vector<TWukKurs> WUKKurse(const TXlsBlatt& aBlatt, QStringList* aUebersprungen)
{
    const auto ueberspringe = [aUebersprungen](const QString& aWas) {
        if (aUebersprungen)
            *aUebersprungen << aWas;
    };
    std::vector<TWukKurs> kurse;
    int c = 1;
    const auto naechsteSpalte = [&aBlatt, &c] {
        ++c;
        while (c <= LetzteSpalte && aBlatt.Zelle(MonatsZeile, c).IsLeer())
            ++c;
    };
    // Leading empty header cells are skipped to the first month column.
    while (c <= LetzteSpalte && aBlatt.Zelle(MonatsZeile, c).IsLeer())
        ++c;
    // The scan ends at the first empty header cell it lands on; column 200 itself is never read.
    while (c < LetzteSpalte && !aBlatt.Zelle(MonatsZeile, c).IsLeer()) {
        int jahr = 0, monat = 0;
        if (!MonatDerSpalte(aBlatt.Zelle(MonatsZeile, c), jahr, monat)) {
            // No month: on to the next column with a header.
            naechsteSpalte();
            continue;
        }
        // A month no table covers is a damaged header: its column is left out.
        if (!IstImportMonat(jahr, monat)) {
            ueberspringe(QStringLiteral("Spalte %1: Monat %2/%3 außerhalb %4")
                             .arg(c)
                             .arg(monat, 2, 10, QLatin1Char('0'))
                             .arg(jahr)
                             .arg(ImportJahreText()));
            naechsteSpalte();
            continue;
        }
        // The currency columns are read again for every month column, down to the first row with
        // an empty country cell.
        for (int r = ErsteKursZeile; !aBlatt.Zelle(r, 1).IsLeer(); ++r) {
            TWukKurs k;
            k.Land = XlsText(aBlatt.Zelle(r, 1));
            k.Waehrung = XlsText(aBlatt.Zelle(r, 2));
            k.CoAlpha = XlsText(aBlatt.Zelle(r, 3));
            k.Numcode = ZahlDerZelle(aBlatt.Zelle(r, 4));
            k.Jahr = jahr;
            k.Monat = monat;
            k.InEuro = KursDerZelle(aBlatt.Zelle(r, c));
            if (k.CoAlpha == QLatin1String("GHS"))
                k.InEuro = CediKorrektur(k.InEuro, jahr, monat);
            // Empty or unreadable rate cells also give 0 and are left out without a note.
            if (k.InEuro == 0)
                continue;
            // Units per euro are more than none.
            if (!std::isfinite(k.InEuro) || k.InEuro < 0) {
                ueberspringe(QStringLiteral("Zeile %1, Spalte %2: Kurs %3 ist nicht positiv")
                                 .arg(r)
                                 .arg(c)
                                 .arg(ImportAuszug(XlsText(aBlatt.Zelle(r, c)))));
                continue;
            }
            if (k.Numcode == 978)
                k.Land = QStringLiteral("Europa");
            // The country name is cut to 40 characters.
            k.Land = k.Land.left(40);
            kurse.push_back(std::move(k));
        }
        // Only one step: an empty header cell right after a month column ends the scan.
        ++c;
    }
    return kurse;
}

std::vector<TWukKurs> WUKLese(const QByteArray& aXls)
{
    return WUKKurse(LeseXlsBlattAus(aXls, QStringLiteral("eine Wechselkurs-Tabelle")));
}

QString WUKHinweis(const QString& aFile, const QStringList& aUebersprungen)
{
    return ImportZeilenHinweis(QStringLiteral("Nicht eingelesen aus \"%1\":").arg(QFileInfo(aFile).fileName()),
                               aUebersprungen, QStringLiteral("weitere"));
}

void WUKEinlesen(const QString& aFile)
{
    QStringList uebersprungen;
    const std::vector<TWukKurs> kurse =
        WUKKurse(LeseXlsBlatt(aFile, QStringLiteral("eine Wechselkurs-Tabelle")), &uebersprungen);
    if (kurse.empty())
        throw NichtsErkannt(aFile, QStringLiteral("keine Wechselkurse einer WUK-Tabelle"));
    RequireInstalled(Datacom != nullptr, "Datacom");
    StoreWukKurse(Datacom->Connection(), kurse);
    // The skipped cells are told only after the rates have been stored.
    if (!uebersprungen.isEmpty())
        ShowInfo(WUKHinweis(aFile, uebersprungen), QStringLiteral("Wechselkurse"));
}
