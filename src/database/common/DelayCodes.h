#pragma once
// The delay codes of the common database as a tree: one node per category, one
// child per code.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct TDelayCategory {
    QString Cat;        // the category name
    QString Text;       // "05 Cat" or "11-19 Cat": first and latest code added
    QStringList Codes;  // "01 Description", in the order added
};

// Adds one code to the tree: under the node of its category (a new node at the
// end when there is none); the node's text becomes the category's first code,
// "-", this code, a blank and the category.
void AddDelayCode(QList<TDelayCategory>& tree, qint64 code, const QString& description, const QString& cat);

// The tree of table delaycodes, codes in ascending order.
QList<TDelayCategory> EinlesenDelays(const QSqlDatabase& db);
