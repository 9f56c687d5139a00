#pragma once
// The legacy Excel workbooks (.xls) the imports read, through FreeXL: the
// cells of the first worksheet as numbers, dates, times and texts.

#include "DateTime.h"

#include <QByteArray>
#include <QString>
#include <vector>

// One cell of a worksheet as the workbook reader gives it.
struct TXlsZelle {
    enum class TArt { Leer, Text, Zahl, Datum, Zeit };
    TArt Art = TArt::Leer;
    QString Text;         // of a text cell
    double Zahl = 0;      // of a number cell
    TDateTime Datum = 0;  // of a date cell (with its time of day), or the time of a time cell
    bool IsLeer() const { return Art == TArt::Leer || (Art == TArt::Text && Text.trimmed().isEmpty()); }
};

// The cell as text: a text trimmed, a number in its shortest form, a date
// "dd.mm.yyyy", a time "hh:nn"; empty for an empty cell.
QString XlsText(const TXlsZelle& aZelle);

// The cells of one worksheet; rows and columns counted from 1.
class TXlsBlatt {
public:
    // Empty outside the sheet.
    const TXlsZelle& Zelle(int aZeile, int aSpalte) const;
    void Setze(int aZeile, int aSpalte, TXlsZelle aZelle);
    // The last row and column holding a cell; 0 for an empty sheet.
    int LetzteZeile() const { return static_cast<int>(FZeilen.size()); }
    int LetzteSpalte() const { return FSpalten; }

private:
    std::vector<std::vector<TXlsZelle>> FZeilen;
    int FSpalten = 0;
};

// The first worksheet of a workbook file; EImportError naming the file when it
// cannot be opened as one. Columns beyond 201 and rows beyond 100000 are not read.
TXlsBlatt LeseXlsBlatt(const QString& aFile);
// The same from the bytes of a workbook (written to a temporary file, which
// the reader needs).
TXlsBlatt LeseXlsBlattAus(const QByteArray& aXls);
