/*
 * A dialog that shows calendars as a tree of top nodes with child entries, filled from
 * TAB-separated lines by SetKalender. SetSelected finds an item from a choice string, and
 * GetSelected builds the same string form back, so a choice read out can be set again. Both the
 * close button and a double click accept the dialog.
 */
#include "SelectCalendarForm.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TSelectCalendarForm::TSelectCalendarForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectCalendarForm"));
    setWindowTitle(QStringLiteral("Outlook - Kalender"));
    FBaum = new QTreeWidget(this);
    FBaum->setObjectName(QStringLiteral("sTreeView1"));
    FBaum->setHeaderHidden(true);
    FBaum->setSelectionBehavior(QAbstractItemView::SelectRows);
    FBaum->setMinimumSize(320, 280);
    auto* knoepfe = new QDialogButtonBox(this);
    QPushButton* zu = knoepfe->addButton(QStringLiteral("Schließen"), QDialogButtonBox::AcceptRole);
    zu->setObjectName(QStringLiteral("sButton1"));
    connect(zu, &QPushButton::clicked, this, &QDialog::accept);
    connect(FBaum, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* l = new QVBoxLayout(this);
    l->addWidget(FBaum);
    l->addWidget(knoepfe);
}

void TSelectCalendarForm::SetKalender(const QStringList& aListe)
{
    FBaum->clear();
    QTreeWidgetItem* oben = nullptr;
    for (const QString& z : aListe) {
        if (!z.contains(QLatin1Char('\t'))) {
            oben = new QTreeWidgetItem(FBaum, QStringList{z});
            oben->setExpanded(true);
            continue;
        }
        // TAB lines before the first top line have no parent and are dropped.
        if (!oben)
            continue;
        // The line contains a TAB, so split yields at least two parts and value(1) exists:
        // a<TAB>b<TAB>c gives b.
        new QTreeWidgetItem(oben, QStringList{z.split(QLatin1Char('\t')).value(1)});
        oben->setExpanded(true);
    }
}

void TSelectCalendarForm::SetSelected(const QString& aWahl)
{
    FBaum->clearSelection();
    const qsizetype tab = aWahl.indexOf(QLatin1Char('\t'));
    const QString store = tab < 0 ? aWahl : aWahl.left(tab);
    const QString name = tab < 0 ? QString() : aWahl.mid(tab + 1);
    // Only the first top node with the store's name is searched. A missing store or calendar
    // leaves nothing selected, because the selection was cleared above.
    for (int i = 0; i < FBaum->topLevelItemCount(); ++i) {
        QTreeWidgetItem* t = FBaum->topLevelItem(i);
        if (t->text(0) != store)
            continue;
        if (name.isEmpty()) {
            FBaum->setCurrentItem(t);
            return;
        }
        for (int k = 0; k < t->childCount(); ++k) {
            if (t->child(k)->text(0) == name) {
                FBaum->setCurrentItem(t->child(k));
                return;
            }
        }
        return;
    }
}

QString TSelectCalendarForm::GetSelected() const
{
    const QList<QTreeWidgetItem*> sel = FBaum->selectedItems();
    if (sel.isEmpty())
        return QString();
    const QTreeWidgetItem* i = sel.first();
    return i->parent() ? i->parent()->text(0) + QLatin1Char('\t') + i->text(0) : i->text(0);
}
