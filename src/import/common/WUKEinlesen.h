#pragma once
// The monthly exchange-rate workbooks for travel expenses ("WUK*.xls", the
// legacy Excel format): on the first worksheet row 3 holds one date per month
// column, and from row 5 down each row is a currency (country, currency name,
// three-letter code, numeric code, then its rate per euro in each month
// column) until the first row without a country.

#include "DateTime.h"
#include "ModelWechselkurse.h"
#include "XlsBlatt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The rates of an exchange-rate sheet, in sheet order (month columns, then
// rows). A month column whose header is no date is passed over. A rate cell
// holding a number is taken as it stands; a rate text loses its "." (thousands
// separators) and is read with the decimal comma. Cedi rates (GHS) before July
// 2007 are brought to the new cedi; rates of 0 are left out; the euro row
// (numeric code 978) is named "Europa". Left out and told in aUebersprungen,
// each with its column or cell: a month column outside the years of
// IstImportMonat ("Spalte 7: Monat 01/1900 außerhalb 1950–2025") and a rate
// below 0 ("Zeile 9, Spalte 3: Kurs "-63" ist nicht positiv").
std::vector<TWukKurs> WUKKurse(const TXlsBlatt& aBlatt, QStringList* aUebersprungen = nullptr);
// What a workbook's reading left out, for the user: the file without its
// folder, then the first 20 lines of aUebersprungen and how many more.
QString WUKHinweis(const QString& aFile, const QStringList& aUebersprungen);
// The same from the bytes of a workbook file.
std::vector<TWukKurs> WUKLese(const QByteArray& aXls);

// Imports one workbook into the common database (StoreWukKurse, one
// transaction), then tells what was left out (WUKHinweis, caption
// "Wechselkurse"). Raises EImportError when the file is no workbook and
// EDatabaseError when a row is refused; nothing is stored then.
void WUKEinlesen(const QString& aFile);
