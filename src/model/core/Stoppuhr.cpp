/*
 * Times a span with a QElapsedTimer started in the constructor and logs it once, at Stop or at
 * destruction.
 */
#include "Stoppuhr.h"

Q_LOGGING_CATEGORY(lcTime, "tarvolin.time", QtWarningMsg)

TStoppuhr::TStoppuhr(const char* aWas) : FWas(aWas)
{
    FUhr.start();
}

TStoppuhr::~TStoppuhr()
{
    Stop();
}

void TStoppuhr::Stop()
{
    if (FGestoppt)
        return;
    FGestoppt = true;
    qCInfo(lcTime, "%s: %lld ms", FWas, static_cast<long long>(FUhr.elapsed()));
}
