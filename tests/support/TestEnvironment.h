#pragma once
// What every test gets: a temporary data root, a clock that stands still, and
// scripted message boxes.

#include "DateTime.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace tarv::test {

// A fresh data root for one test, removed afterwards.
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

// Fixes tarv::Now() for the lifetime of the object.
class FixedNow {
public:
    explicit FixedNow(TDateTime now);
    ~FixedNow();
    void Set(TDateTime now) { *FNow = now; }

private:
    std::shared_ptr<TDateTime> FNow;
};

}  // namespace tarv::test
