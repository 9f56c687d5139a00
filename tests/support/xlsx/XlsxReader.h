#pragma once
// A small reader of .xlsx workbooks for the tests (zlib and QXmlStreamReader): the cells of one sheet (shared
// strings, inline strings, numbers, booleans) and the workbook's defined names.
// It reads what the tests write; it is no general spreadsheet reader.

#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

namespace tarv::test {

// The rows of the sheet at sheetIndex (in workbook order), each as wide as its
// last written cell; a missing cell is an invalid QVariant, a text a QString, a
// number a double, a boolean a bool. Empty when the file or the sheet cannot be
// read.
QVector<QVector<QVariant>> ReadXlsxSheet(const QString& path, int sheetIndex = 0);

// The number format of every cell of the sheet, laid out as ReadXlsxSheet's
// cells: the format's code for a format of the workbook's own ("[h]:mm"),
// "builtin N" for one of the built-in formats, empty without a cell.
QVector<QVector<QString>> ReadXlsxSheetFormats(const QString& path, int sheetIndex = 0);

// The workbook's defined names and what they refer to ("Sheet!$A$1:$C$4").
QMap<QString, QString> ReadXlsxDefinedNames(const QString& path);

// The names of the sheets in workbook order.
QStringList ReadXlsxSheetNames(const QString& path);

}  // namespace tarv::test
