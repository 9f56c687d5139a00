#pragma once
// A stopwatch for the waits a user has: from its making to its end (or to
// Stop), it writes "<what>: <n> ms" under the logging category tarvolin.time,
// which is silent unless asked for with QT_LOGGING_RULES="tarvolin.time.info=true".

#include <QElapsedTimer>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTime)

class TStoppuhr {
public:
    explicit TStoppuhr(const char* aWas);
    ~TStoppuhr();
    TStoppuhr(const TStoppuhr&) = delete;
    TStoppuhr& operator=(const TStoppuhr&) = delete;

    // Writes the time so far; later calls and the end write nothing.
    void Stop();

private:
    const char* FWas;
    QElapsedTimer FUhr;
    bool FGestoppt = false;
};
