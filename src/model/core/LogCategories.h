#pragma once
// The program's logging categories. Deliberate skips (a row that is left out on
// purpose) and failures that are reported elsewhere are recorded here, so that
// a log shows what the data layer passed over and why.
//
// Warnings and infos are recorded; the steps that went well as well with
// QT_LOGGING_RULES="tarvolin.*.debug=true".

#include <QLoggingCategory>

// The program's SQLite files: schema upgrades, rows skipped or not written.
Q_DECLARE_LOGGING_CATEGORY(lcDb)
// The rebuild of the rotations from the logbook entries.
Q_DECLARE_LOGGING_CATEGORY(lcRebuild)
// The settings and window-state files.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
