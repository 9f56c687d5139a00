#pragma once
// The airline's BLZ68 list ("blz*.pdf"): agreed block times per route, fleet and
// timetable season. The PDF is read as positioned text, one row per route and
// period between the page head and foot (top above 110, below 1180), its
// columns by their left edge: fleet, departure, destination, block time, first
// and last day of validity. The rows go into table blz68 of the common database
// under their season key (fleet type + 7 when the validity starts in summer
// time, else + 1), where the BLZ68 look-up finds them at once; a listing of the
// rows is written beside the PDF.

#include "DateTime.h"
#include "ModelBLZ68.h"

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>
#include <vector>

// One row of the list as read.
struct TImpBlz68 {
    QString von;
    QString nach;
    TDateTime from = 0;   // first day of validity
    TDateTime till = 0;   // last day
    int Typ = 0;          // fleet: 0 A320 family, 1 B737, 3 Embraer
    TDateTime blz68 = 0;  // block time
};

// The rows of a converted document, in document order; rows without a
// departure are dropped, a time or date that cannot be read gives 0.
std::vector<TImpBlz68> BLZ68ReadDoc(const QDomDocument& aDoc);
// The same from the converter's XML; a malformed document raises EImportError.
std::vector<TImpBlz68> BLZ68ReadXml(const QByteArray& aXml);
// The rows the table takes, in list order: both places airport codes
// (IstOrtCode), both days readable and within the years a logbook holds
// (IstImportTag). Each row left out adds its cause to aUebersprungen
// ("ohne lesbaren Ort", "ohne lesbares Datum", "mit Datum außerhalb …").
std::vector<TImpBlz68> BLZ68Pruefen(const std::vector<TImpBlz68>& aRows, QStringList& aUebersprungen);
// The season key of a row: fleet type + 7 when the day after its first day lies
// in summer time, else + 1.
int BLZ68Saisontyp(const TImpBlz68& aRow);
// The listing: "von nach fleet hh:mm:ss dd.mm.yyyy dd.mm.yyyy" per row.
QString BLZ68Liste(const std::vector<TImpBlz68>& aRows);

// Stores the rows in table blz68 of the common database under their season
// keys (StoreBlz68: one transaction, a row of the same route, key and first day
// replaced); EDatabaseError with nothing stored when a row is refused.
void BLZ68Store(const std::vector<TImpBlz68>& aRows);

// Converts the PDF, writes the listing of every row read beside it (a listing
// that cannot be written is left out) and stores the rows BLZ68Pruefen keeps in
// the common database in one transaction (see StoreBlz68); the rows left out
// are told with the file's name (caption "BLZ68"). A PDF that cannot be
// converted, or that keeps no row, raises EImportError, a row the database
// refuses EDatabaseError; nothing is stored then.
void BLZ68Einlesen(const QString& aPdf);
