/*
 * Holds the replaceable clock and dialog sink behind free functions. The clock function lives in a
 * function-local static guarded by a mutex; the dialogs are a plain global pointer that falls back
 * to an implementation writing to stderr.
 */
#include "Seams.h"

#include <QDateTime>
#include <QMutex>
#include <cstdio>

namespace tarv {

namespace {

QMutex& ClockMutex()
{
    static QMutex m;
    return m;
}

NowFunction& ClockFunction()
{
    static NowFunction fn;
    return fn;
}

class HeadlessDialogs : public IUserDialogs {
public:
    void Inform(const QString& message, const QString& caption, DialogIcon) override
    {
        std::fprintf(stderr, "[%s] %s\n", qPrintable(caption), qPrintable(message));
    }
    bool Ask(const QString& question, const QString& caption) override
    {
        // Every question gets No without waiting for input.
        std::fprintf(stderr, "[%s] %s -> No\n", qPrintable(caption), qPrintable(question));
        return false;
    }
};

HeadlessDialogs& Headless()
{
    static HeadlessDialogs d;
    return d;
}

IUserDialogs* gDialogs = nullptr;

}  // namespace

TDateTime Now()
{
    NowFunction fn;
    {
        QMutexLocker lock(&ClockMutex());
        // The function is copied under the lock and called after the lock is released, so an
        // installed clock may itself call SetNowFunction or InstalledNowFunction without blocking
        // on the same mutex.
        fn = ClockFunction();
    }
    if (fn)
        return fn();
    return FromQDateTime(QDateTime::currentDateTime());
}

TDateTime Today()
{
    return DateOf(Now());
}

void SetNowFunction(NowFunction fn)
{
    QMutexLocker lock(&ClockMutex());
    ClockFunction() = std::move(fn);
}

NowFunction InstalledNowFunction()
{
    QMutexLocker lock(&ClockMutex());
    return ClockFunction();
}

IUserDialogs& UserDialogs()
{
    return gDialogs ? *gDialogs : Headless();
}

void SetUserDialogs(IUserDialogs* dialogs)
{
    gDialogs = dialogs;
}

IUserDialogs* InstalledUserDialogs()
{
    return gDialogs;
}

}  // namespace tarv
