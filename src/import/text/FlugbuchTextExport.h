#pragma once
// The whole logbook as one TAB-separated text file for other programs
// ("Flugbuch.txt"): a header line of 16 column names, then one line per stored
// row in the order of day and leg. Flights and duties with times give their
// flight number, airports, planned and actual times, deadhead, low visibility
// and landings; leave, days off, part time, sickness and free days give their
// word; every line ends with the PIC minutes and the comment.
//
// The file is UTF-8 with a byte-order mark and CR LF line ends (spreadsheet
// programs open it with umlauts intact); CR, LF and TAB inside a field become a
// blank, so a comment never breaks a line or shifts a column.

#include "FlugdatZeilen.h"

#include <QString>

// The header line, without line end.
QString FlugbuchTextKopf();
// The line of one row, without line end.
QString FlugbuchTextZeile(const TFlugdatZeile& aZeile);

// Writes every row of the personal database's logbook to aFile, beside it
// first and renamed into place, so an existing file is replaced only by a
// complete one. EInOutError naming the file and the cause when it cannot be
// written; database errors reach the caller, the old file untouched.
void FlugbuchTextExport(const QString& aFile);
