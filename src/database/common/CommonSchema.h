#pragma once
// The tables of the common database tarvcomm.s3db as the program reads and writes
// them. The shipped file is generated from this schema, and the program adds the
// tables and columns that older shipped files lack (TDatacom::CheckCreateTables).

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tarv::db {

struct TCommonTable {
    QString Name;
    QStringList Columns;  // column definitions as in CREATE TABLE
    QString Key;          // primary-key column list, or empty
    QStringList Indexes;  // CREATE INDEX statements
};

// Every table of the common database, the program's own (layinfo, flags) included.
const QList<TCommonTable>& CommonTables();
// The yearly per-diem tables ("spesen2000" ...), in year order.
QStringList SpesenYearTables();
// The CREATE TABLE statement of a table.
QString CreateStatement(const TCommonTable& table);
// Creates every table of CommonTables that the database lacks (with its indexes).
void CreateCommonSchema(const QSqlDatabase& db);

}  // namespace tarv::db
