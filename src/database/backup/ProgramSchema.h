#pragma once
// A database that is to take the place of the logbook or of the common
// database is checked as the program will open it: every table and column
// that the program reads must be there with its type. What the program reads
// is the schema its own steps lay out on an empty file, so the check follows
// every change of those steps.

#include <QSqlDatabase>
#include <QString>

enum class TProgramDatabase { Personal, Common };

// What the open database lacks of the schema the program reads: the first
// missing table, missing column or column of another type; empty when nothing.
QString SchemaShortfall(const QSqlDatabase& db, TProgramDatabase kind);

// Why file would fail when the program opens it, given the shortfall found on
// the file as it lies: empty when there is none. Otherwise a copy of the file
// in scratchDir (created, and removed afterwards) is taken through the
// program's own opening steps (schema upgrades, tables created anew) and
// checked again; the file itself is never changed. The file must be closed.
QString OpenedSchemaProblem(const QString& file, TProgramDatabase kind, const QString& shortfall,
                            const QString& scratchDir);
