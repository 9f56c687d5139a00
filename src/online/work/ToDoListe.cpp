/*
 * Keeps the work list ordered and free of duplicates: TToDoCompare orders by Typ, then UID, and
 * the constructor hands it to the base list as its less-than test. Add rejects an item whose UID
 * is already present and sorts again; Find scans every item and compares UIDs.
 */
#include "ToDoListe.h"

int TToDoCompare(const TToDoItem* aLeft, const TToDoItem* aRight)
{
    if (aLeft->Typ() != aRight->Typ())
        return aLeft->Typ() < aRight->Typ() ? -1 : 1;
    return QString::compare(aLeft->UID(), aRight->UID(), Qt::CaseSensitive);
}

TToDoListe::TToDoListe(QObject* parent)
    : TBaseModelList<TToDoItem>([](const TToDoItem* a, const TToDoItem* b) { return TToDoCompare(a, b) < 0; }, parent)
{
}

bool TToDoListe::Add(TToDoItem* aItem)
{
    const bool neu = aItem && !Find(aItem->UID());
    if (!neu) {
        Sort();
        return false;
    }
    // Sorted before it is announced, so a listener sees the item in its place.
    Notify(aItem, TCollectionNotification::cnAdding);
    FItems.append(aItem);
    Sort();
    Notify(aItem, TCollectionNotification::cnAdded);
    return true;
}

bool TToDoListe::Add(std::unique_ptr<TToDoItem> aItem)
{
    // Ownership passes only on success; on rejection the unique_ptr still holds the item and frees
    // it when this method returns.
    if (!Add(aItem.get()))
        return false;
    aItem.release();
    return true;
}

bool TToDoListe::Remove(TToDoItem* aItem)
{
    const bool removed = TBaseModelList<TToDoItem>::Remove(aItem);
    Sort();
    return removed;
}

TToDoItem* TToDoListe::Find(const QString& aUID) const
{
    for (TToDoItem* item : FItems)
        if (item->UID() == aUID)
            return item;
    return nullptr;
}

TToDoItem* TToDoListe::NewItem()
{
    return new TToDoItem();
}
