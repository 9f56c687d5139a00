#pragma once
// Spreadsheets of flights (legacy Excel, first worksheet): row 1 holds the
// column headers, every later row whose first cell is neither empty nor 0 is
// one flight in fixed columns: date, flight number, departure, departure and
// arrival time (UTC), destination, registration, "x" for a landing, the
// captain's and the SFO/FO's names, a comment.

#include "FremdFlug.h"
#include "XlsBlatt.h"

#include <QStringList>
#include <vector>

// The non-empty header cells of row 1, left to right.
QStringList XLSKoepfe(const TXlsBlatt& aBlatt);
// The flights of the sheet in row order. The names go in front of the comment
// ("SFO/FO: " name, "CP: " name, each closed by the character 6; a captain
// "N/A" is left out); a flight number "SIM" is a simulator duty. EImportError
// naming the row for a date or time cell that holds no date or time (a text
// in the date column). Left out, each with its row in aUebersprungen ("Zeile
// 5: Datum außerhalb 1950–2027"): a row whose day lies outside the rule of
// IstImportTag, and a flight whose place is given but no airport code
// (IstOrtCode); a simulator at such a place takes the home base instead,
// counted in aOrteErsetzt.
std::vector<TFremdFlug> XLSFluege(const TXlsBlatt& aBlatt, QStringList* aUebersprungen = nullptr,
                                  int* aOrteErsetzt = nullptr);
// What a workbook's reading left out, for the user: the file without its
// folder, then the rows left out (the first 20, then how many more), then how
// many places took the home base (OrteNichtLesbar).
QString XLSFluegeHinweis(const QString& aFile, const QStringList& aUebersprungen, int aOrteErsetzt);
// The same from the bytes of a workbook.
std::vector<TFremdFlug> XLSFluegeLese(const QByteArray& aXls);
