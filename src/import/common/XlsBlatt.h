#pragma once
// The legacy Excel workbooks (.xls) the imports read: the cells of the first
// worksheet as numbers, dates, times and texts. The workbook is read with
// FreeXL by the reader program tarvolin-xls (src/app/xls) in a process of its
// own, installed beside the program: a damaged file that makes the library
// fault ends that process only, and the file is refused as no readable
// workbook. The reader's text is read back here (XlsBlattAusText).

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
// cannot be opened as one ("... ist keine lesbare Excel-Arbeitsmappe"), also
// when the reader faults, or when the reader is missing. Columns beyond 201
// and rows beyond 100000 are not read. The reader's output is read as it
// comes, up to XlsAusgabeGrenze of the file's size: past it the reader is
// ended and the file refused as too large for what it should be, aWas
// ("... ist zu groß für eine Wechselkurs-Tabelle: ..."), so the program holds
// no more than a small multiple of the workbook.
TXlsBlatt LeseXlsBlatt(const QString& aFile, const QString& aWas = QStringLiteral("eine Excel-Tabelle"));
// The most bytes of the reader's output taken for a workbook of aMappe bytes:
// 16 times its size, at least 4 MB.
qint64 XlsAusgabeGrenze(qint64 aMappe);
// The sheet of the reader's text (the layout is described in
// src/app/xls/XlsLeserMain.cpp); EImportError for text the reader does not
// write: a wrong first line, a line that is no cell, cells out of order or
// outside the sheet, a missing last line.
TXlsBlatt XlsBlattAusText(const QByteArray& aText);
// The reader program: the one set here (tests), else tarvolin-xls beside the
// running program, else on the search path; empty when there is none.
QString XlsLeser();
void SetXlsLeser(const QString& aProgramm);
// The same from the bytes of a workbook (written to a temporary file, which
// the reader needs).
TXlsBlatt LeseXlsBlattAus(const QByteArray& aXls, const QString& aWas = QStringLiteral("eine Excel-Tabelle"));
