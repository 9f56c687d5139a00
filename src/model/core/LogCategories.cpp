#include "LogCategories.h"

Q_LOGGING_CATEGORY(lcDb, "tarvolin.db")
Q_LOGGING_CATEGORY(lcRebuild, "tarvolin.rebuild")
