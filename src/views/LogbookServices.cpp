/*
 * Each accessor keeps its service table as a function-local static, so every caller gets the same
 * instance, created on first use, which the program or a test fills in. The Run functions fetch
 * one logbook service, check it through Required and call it.
 */
#include "LogbookServices.h"

#include "InstallPoint.h"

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

TWindowServices& WindowServices()
{
    static TWindowServices services;
    return services;
}

namespace {

// Returns the function itself so the caller can check and call it in one expression; the check is
// whether the std::function is set.
template <class F>
const F& Required(const F& aService, const char* aName)
{
    RequireInstalled(static_cast<bool>(aService), aName);
    return aService;
}

}  // namespace

void RunRebuild(bool aSilent, TDateTime aDate)
{
    Required(LogbookServices().Rebuild, "TLogbookServices::Rebuild")(aSilent, aDate);
}

void RunCheckDatabase()
{
    Required(LogbookServices().CheckDatabase, "TLogbookServices::CheckDatabase")();
}

void RunAlleSpesenEintragen()
{
    Required(LogbookServices().AlleSpesenEintragen, "TLogbookServices::AlleSpesenEintragen")();
}

QString RunNextLayover()
{
    return Required(LogbookServices().NextLayover, "TLogbookServices::NextLayover")();
}
