#pragma once
// Reads table blz68 of the common database for the BLZ68 cache.

#include "ModelBLZ68.h"

#include <QString>
#include <QThread>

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
