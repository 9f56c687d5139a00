#pragma once
// What every test gets: a temporary data root, a clock that stands still, and
// scripted message boxes.

#include "DateTime.h"
#include "Seams.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

namespace tarv::test {

// A fresh data root for one test, removed afterwards. The folder variables,
// the settings, the profile history with the current profile and the airport
// cache start from their defaults and are reset again at the end, so nothing a
// test set there reaches the next test of the same process.
class TempRoot {
public:
    TempRoot();
    ~TempRoot();
    QString Path() const { return FDir.path(); }
    // Absolute path of a file or folder inside the root.
    QString File(const QString& relative) const { return FDir.filePath(relative); }
    // Writes a file inside the root (folders are created); returns its path.
    QString Write(const QString& relative, const QByteArray& content) const;

private:
    QTemporaryDir FDir;
    QString FPreviousRoot;
};

// Fixes tarv::Now() for the lifetime of the object; the clock before it is put
// back at the end.
class FixedNow {
public:
    explicit FixedNow(TDateTime now);
    ~FixedNow();
    void Set(TDateTime now) { *FNow = now; }

private:
    std::shared_ptr<TDateTime> FNow;
    tarv::NowFunction FPrevious;
};

// The locale a German user runs the program under (LANG=de_DE.UTF-8): decimal
// comma in the C library's number formats. tools/deps.sh installs it.
inline constexpr const char* GermanLocale = "de_DE.UTF-8";

// Switches the C library's locale (LC_ALL), as QCoreApplication does from the
// environment at start, for the lifetime of the object; the one before comes
// back at the end. A locale that is not installed fails the current test.
class ScopedCLocale {
public:
    explicit ScopedCLocale(const char* name);
    ~ScopedCLocale();
    ScopedCLocale(const ScopedCLocale&) = delete;
    ScopedCLocale& operator=(const ScopedCLocale&) = delete;

private:
    std::string FPrevious;
};

}  // namespace tarv::test
