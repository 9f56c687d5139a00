#include "LogbookServices.h"

TLogbookServices& LogbookServices()
{
    static TLogbookServices services;
    return services;
}

TImportServices& ImportServices()
{
    static TImportServices services;
    return services;
}

void RunRebuild(bool aSilent, TDateTime aDate)
{
    if (LogbookServices().Rebuild)
        LogbookServices().Rebuild(aSilent, aDate);
}
