/*
 * Builds a common database for a test. The schema goes into a seed file in the test root, the test
 * fills it, the seed is closed, and the module is opened on the data folder from that seed.
 */
#include "CommonDb.h"

#include "CommonSchema.h"
#include "DataAccess.h"

#include <QDir>

namespace tarv::test {

std::unique_ptr<TDatacom> OpenSeededCommonDb(const TempRoot& aRoot, const QString& aDataDir,
                                             const std::function<void(QSqlDatabase&)>& aFill)
{
    QDir().mkpath(aDataDir);
    const QString seed = aRoot.File(QStringLiteral("seed.s3db"));
    {
        QSqlDatabase db = tarv::db::OpenSqlite(QStringLiteral("commonseed"), seed);
        tarv::db::CreateCommonSchema(db);
        if (aFill)
            aFill(db);
    }
    // The named connection is removed only after the block has destroyed its QSqlDatabase handle,
    // so no handle still refers to it.
    tarv::db::CloseConnection(QStringLiteral("commonseed"));
    return std::make_unique<TDatacom>(aDataDir, seed);
}

}  // namespace tarv::test
