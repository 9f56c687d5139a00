#pragma once
// Reads table blz68 of the common database for the BLZ68 cache.

#include "ModelBLZ68.h"

#include <QSqlDatabase>
#include <QString>
#include <QThread>

// Stores the rows of a BLZ68 list in table blz68 (Typ is the season key), in
// one transaction: a row with the same route, key and first day as a stored one
// replaces it, any other row is added. A row the database refuses raises
// EDatabaseError naming it, with the table unchanged. After the commit the
// BLZ68 cache is emptied, so the next look-up reads the new values.
void StoreBlz68(const QSqlDatabase& db, const std::vector<TBlz68Item>& rows);

class TBlz68SqlSource : public IBlz68Source {
public:
    // Reads through the named connection; a call from a thread other than the
    // one that created the source reads through its own short-lived copy of it.
    explicit TBlz68SqlSource(const QString& connectionName = QStringLiteral("tarvcomm"));

    // Every row ordered by Von, Nach, Typ; no rows when the connection is missing
    // or the table cannot be read.
    std::vector<TBlz68Item> LoadBlz68() override;

private:
    QString FConnectionName;
    QThread* FOwnerThread;
};
