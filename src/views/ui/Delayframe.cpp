/*
 * Shows the delay codes read by the free function EinlesenDelays as a one-column tree without a
 * header: each category becomes a top-level node, and its codes become that node's children.
 */
#include "Delayframe.h"

#include "CommonUtils.h"
#include "DelayCodes.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TDelayframe::TDelayframe(QWidget* parent) : QWidget(parent), FTV(new QTreeWidget)
{
    FTV->setHeaderHidden(true);
    FTV->setColumnCount(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTV);
}

bool TDelayframe::EinlesenDelays(const QSqlDatabase& db)
{
    // The old tree is cleared first, so a failed read leaves it empty rather than stale.
    FTV->clear();
    QList<TDelayCategory> tree;
    try {
        tree = ::EinlesenDelays(db);
    } catch (const std::exception& e) {
        ShowInfo(QString::fromUtf8(e.what()), QStringLiteral("Delaycodes"));
        return false;
    }
    for (const TDelayCategory& cat : tree) {
        auto* node = new QTreeWidgetItem(FTV, QStringList{cat.Text});
        for (const QString& code : cat.Codes)
            new QTreeWidgetItem(node, QStringList{code});
    }
    return true;
}
