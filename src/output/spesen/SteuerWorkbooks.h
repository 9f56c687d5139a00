#pragma once
// The two workbooks of the tax evaluation (.xlsx): the trips between home and
// the regular place of work, and the per diem day by day. The named values are
// defined names of the workbook, the tables rows with date cells under a header
// row, followed by their sums. Each file is written beside its final name and
// renamed into place; a failure raises with the cause and leaves an older file
// of that name as it was.

#include "SteuernViewModel.h"

#include <QString>
#include <vector>

struct TSteuerWerte {
    int Jahr = 0;
    double KMHome = 0;
    double KMOrt = 0;
    QString Homebase;
    QString Ort;
};

// Named values "Jahr", "KM1", "KM2", "Ziel1", "Ziel2", "Bem1", "Bem2"; the
// sheet "Fahrten" with the table from row 10 on.
void WriteFahrtenWorkbook(const QString& aFile, const TSteuerWerte& aWerte, const std::vector<TFahrtZeile>& aFahrten);
// Named value "Jahr"; the sheets "Einsatz" (from row 4 on) and "Detail" (from
// row 2 on).
void WritePauschaleWorkbook(const QString& aFile, int aJahr, const std::vector<TEinsatzZeile>& aEinsatz,
                            const std::vector<TDetailZeile>& aDetail);

// The first table row (1-based, as the workbook counts) of the sheets.
inline constexpr int FahrtenErsteZeile = 10;
inline constexpr int EinsatzErsteZeile = 4;
inline constexpr int DetailErsteZeile = 2;
