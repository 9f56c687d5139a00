#pragma once
// One replaceable service of the program (a look-up, a source, a store): the
// start-up installs the real one, tests install fakes. Using a service that is
// not installed raises ENotInstalled naming it, so a missing piece of wiring
// shows at once instead of as a silent empty answer.

#include "CommonExceptions.h"

#include <QString>
#include <atomic>

class ENotInstalled : public ETarvException {
public:
    explicit ENotInstalled(const char* aService)
        : ETarvException(QStringLiteral("Dienst nicht installiert: %1").arg(QString::fromUtf8(aService))),
          FService(QString::fromUtf8(aService))
    {
    }
    const QString& Service() const { return FService; }

private:
    QString FService;
};

// The place one service is installed in; the pointer is not owned. Reading and
// replacing it is safe from any thread.
template <class T>
class TInstallPoint {
public:
    explicit constexpr TInstallPoint(const char* aName) : FName(aName) {}
    TInstallPoint(const TInstallPoint&) = delete;
    TInstallPoint& operator=(const TInstallPoint&) = delete;

    // Installs aService (nullptr removes it); returns the one installed before.
    T* Set(T* aService) { return FService.exchange(aService); }
    // The installed service, or nullptr.
    T* Get() const { return FService.load(); }
    // The installed service; raises ENotInstalled when there is none.
    T& Require() const
    {
        T* s = FService.load();
        if (!s)
            throw ENotInstalled(FName);
        return *s;
    }
    const char* Name() const { return FName; }

private:
    const char* FName;
    std::atomic<T*> FService{nullptr};
};

// The same check for a service held in another form (a function, a shared
// pointer): raises ENotInstalled naming the service when aInstalled is false.
inline void RequireInstalled(bool aInstalled, const char* aService)
{
    if (!aInstalled)
        throw ENotInstalled(aService);
}
