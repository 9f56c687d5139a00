/*
 * Defines the three categories; each records info messages and above by default.
 */
#include "LogCategories.h"

Q_LOGGING_CATEGORY(lcDb, "tarvolin.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRebuild, "tarvolin.rebuild", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "tarvolin.settings", QtInfoMsg)
