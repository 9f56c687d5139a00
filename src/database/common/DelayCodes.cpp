/*
 * Turns table delaycodes into the category tree: EinlesenDelays reads every row in code order and
 * hands each one to AddDelayCode, which appends the code under its category's node and stretches
 * that node's range text.
 */
#include "DelayCodes.h"

#include "CommonUtils.h"
#include "DataAccess.h"

#include <QSqlError>
#include <QSqlQuery>

void AddDelayCode(QList<TDelayCategory>& tree, qint64 code, const QString& description, const QString& cat)
{
    const QString c2 = ZeroPad(code, 2);
    const QString child = c2 + QLatin1Char(' ') + description;
    for (TDelayCategory& node : tree) {
        if (node.Cat != cat)
            continue;
        // The range keeps the node's first code: for the text "05-07 A" and code 9, first becomes
        // "05" and the text becomes "05-09 A".
        QString first = node.Text.left(node.Text.indexOf(QLatin1Char(' ')));
        int dash = first.indexOf(QLatin1Char('-'));
        if (dash >= 0)
            first = first.left(dash);
        node.Text = first + QLatin1Char('-') + c2 + QLatin1Char(' ') + cat;
        node.Codes.append(child);
        return;
    }
    tree.append(TDelayCategory{cat, c2 + QLatin1Char(' ') + cat, {child}});
}

QList<TDelayCategory> EinlesenDelays(const QSqlDatabase& db)
{
    QList<TDelayCategory> tree;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select Code, Bezeichnung, Cat from delaycodes order by Code")))
        throw EDatabaseError(q.lastError().text());
    while (q.next())
        AddDelayCode(tree, q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString());
    return tree;
}
