/*
 * Per-test process state. TempRoot provides a temporary data root, and the folders, settings and
 * airport cache derived from it are reset on entry and exit. FixedNow provides a clock held at a
 * time that can be changed. ScopedCLocale switches the C locale. Each class puts back what was
 * there before in its destructor.
 */
#include "TestEnvironment.h"

#include "CommonSettings.h"
#include "CommonSettingsFile.h"
#include "DataRoot.h"
#include "ModelAirport.h"
#include "Seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <clocale>

namespace tarv::test {

namespace {

// What the program derives from its data root and settings file.
void ResetRootState()
{
    ResetDirectories();
    ResetSettings();
    TAirport::ClearCache();
}

}  // namespace

TempRoot::TempRoot() : FPreviousRoot(tarv::DataRoot())
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary data root");
    tarv::SetDataRoot(FDir.path());
    // The reset comes after the root switch, so nothing derived from the previous root stays.
    ResetRootState();
}

TempRoot::~TempRoot()
{
    // The reset comes before the old root returns, so nothing derived from the temporary root
    // stays behind.
    ResetRootState();
    tarv::SetDataRoot(FPreviousRoot);
}

QString TempRoot::Write(const QString& relative, const QByteArray& content) const
{
    const QString path = File(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write test file");
    f.write(content);
    return path;
}

FixedNow::FixedNow(TDateTime now) : FNow(std::make_shared<TDateTime>(now)), FPrevious(tarv::InstalledNowFunction())
{
    // The lambda captures the shared pointer, not this, so Set changes what the installed clock
    // returns.
    auto value = FNow;
    tarv::SetNowFunction([value] { return *value; });
}

FixedNow::~FixedNow()
{
    tarv::SetNowFunction(FPrevious);
}

// The locale name is copied into a string at once, because the buffer setlocale returns may be
// overwritten by the next call.
ScopedCLocale::ScopedCLocale(const char* name) : FPrevious(std::setlocale(LC_ALL, nullptr))
{
    // A failed setlocale leaves the locale unchanged and marks the test as failed without stopping
    // it.
    if (!std::setlocale(LC_ALL, name))
        ADD_FAILURE() << "locale " << name << " is not installed (tools/deps.sh installs it)";
}

ScopedCLocale::~ScopedCLocale()
{
    std::setlocale(LC_ALL, FPrevious.c_str());
}

}  // namespace tarv::test
