#pragma once
// The delay codes as a tree: one node per category ("11-19 Technik"), the codes
// below it ("11 Beschreibung").

#include <QSqlDatabase>
#include <QWidget>

class QTreeWidget;

class TDelayframe : public QWidget {
    Q_OBJECT
public:
    explicit TDelayframe(QWidget* parent = nullptr);

    // Fills the tree from table delaycodes; false (after a message) when the
    // table cannot be read.
    bool EinlesenDelays(const QSqlDatabase& db);
    QTreeWidget* TV() const { return FTV; }

private:
    QTreeWidget* FTV;
};
