#pragma once
// Reads back what a test wrote as .xlsx: the cell values of one sheet and the
// workbook's defined names. Enough for checking generated workbooks, not a
// general reader.

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

namespace tarv::test {

// The cells of the sheet (0 = the first), row by row from A1: shared and inline
// strings as QString, numbers as double, empty cells as invalid QVariant. A
// formula cell gives its stored value. Rows are as long as their last cell.
QVector<QVector<QVariant>> ReadXlsxSheet(const QString& path, int sheetIndex = 0);
// Defined name -> its reference as written ("Fahrten!$C$1").
QMap<QString, QString> ReadXlsxDefinedNames(const QString& path);

}  // namespace tarv::test
