#pragma once
// A common database for a test: the empty schema written into a seed file of the
// test's root, filled by the test, and opened from it as the program's module.

#include "DMComm.h"
#include "TestEnvironment.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <memory>

namespace tarv::test {

// Lays out the schema in aRoot's "seed.s3db", lets aFill add its rows there and
// opens the module on aDataDir (created when missing) from that seed.
std::unique_ptr<TDatacom> OpenSeededCommonDb(const TempRoot& aRoot, const QString& aDataDir,
                                             const std::function<void(QSqlDatabase&)>& aFill = {});

}  // namespace tarv::test
