/*
 * Opens the personal database in the test root's Data folder for a fixture. Depending on Use, it
 * also registers the database, and a crew module opened on it, in the program's globals. It also
 * turns query results into lines with the columns joined by "|".
 */
#include "PersonalDb.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tarv::test {

QStringList SqlRows(const QSqlDatabase& db, const QString& sql)
{
    QStringList rows;
    QSqlQuery q(db);
    // A failing query shows up as a failed expectation, not an exception. The loop then finds no
    // rows and the result is empty.
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

void PersonalDbFixture::OpenPersonalDb(Use use)
{
    QDir().mkpath(root.File(QStringLiteral("Data")));
    priv = std::make_unique<TDataPriv>(root.File(QStringLiteral("Data")));
    if (use == Use::GlobalWithCrew)
        crew = std::make_unique<TDataCrew>(priv.get());
    // With Use::Own, DataPriv keeps whatever it pointed at before.
    if (use != Use::Own)
        DataPriv = priv.get();
    if (use == Use::GlobalWithCrew)
        DataCrew = crew.get();
}

void PersonalDbFixture::ClosePersonalDb()
{
    // Each one takes itself out of its global.
    crew.reset();
    // priv is reset only after crew, because crew was built on it. Under Own and Global, crew is
    // already empty.
    priv.reset();
}

}  // namespace tarv::test
