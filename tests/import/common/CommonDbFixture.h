#pragma once
// The common database on a fresh data root, laid out from an empty schema, as
// the program's module (Datacom) with the BLZ68 look-up reading it.

#include "CommonDb.h"
#include "CommonSchema.h"
#include "DMComm.h"
#include "DataAccess.h"
#include "ModelBLZ68.h"
#include "RepositoryBLZ68.h"
#include "ScopedInstall.h"
#include "ScriptedDialogs.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <QDir>
#include <memory>

namespace tarv::test {

class CommonDbFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Datacom = OpenSeededCommonDb(root, root.File(QStringLiteral("Data"))).release();
        SetBlz68Source(std::make_shared<TBlz68SqlSource>());
    }
    void TearDown() override
    {
        delete Datacom;
        Datacom = nullptr;
    }

    QSqlDatabase Db() const { return Datacom->Connection(); }
    QStringList Rows(const QString& sql) const;

    TempRoot root;
    ScriptedDialogs dialogs;
    ScopedInstall<std::shared_ptr<IBlz68Source>> blz68{SetBlz68Source, Blz68Source};
};

inline QStringList CommonDbFixture::Rows(const QString& sql) const
{
    tarv::db::TQuery q(Db());
    q.Add(sql);
    q.Open();
    QStringList rows;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList cols;
        for (int i = 0; i < q.FieldNames().size(); ++i)
            cols << tarv::db::ReadString(q.Field(i));
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

}  // namespace tarv::test
