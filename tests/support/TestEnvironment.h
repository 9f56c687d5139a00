#pragma once
// What every test gets: a temporary data root, a clock that stands still, and
// scripted message boxes.

#include "DateTime.h"
#include "Seams.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>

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

}  // namespace tarv::test
