#pragma once
// The logbook tables as canonical text, for comparisons with expected files:
// per table a heading, the column names and one line per row, the rows sorted,
// so that a change in any stored field shows as a readable diff.

#include <gtest/gtest.h>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace tarv::test {

// The tables flugbuch, flugdat, flugcrew and kontoeuro (per diem).
QString DumpLogbook(const QSqlDatabase& db);
QString DumpTables(const QSqlDatabase& db, const QStringList& tables);

// Compares aActual with the expected file aFile. With TARV_UPDATE_GOLDEN=1 in the
// environment the file is written instead (and the comparison passes).
::testing::AssertionResult MatchesGolden(const QString& aFile, const QString& aActual);

}  // namespace tarv::test
