#pragma once
// The work list of the online import: owns its items, keeps them ordered by
// type and identity, and holds each identity once.

#include "ModelBase.h"
#include "ToDoItem.h"

#include <memory>

// The order of the list: Typ ascending, then UID as ordinal, case-sensitive
// text; 0 for equal UIDs.
int TToDoCompare(const TToDoItem* aLeft, const TToDoItem* aRight);

class TToDoListe : public TBaseModelList<TToDoItem> {
public:
    explicit TToDoListe(QObject* parent = nullptr);

    // Appends the item unless one with the same UID is there already (then the
    // result is False and the caller still owns, and frees, the item). The list
    // is sorted again either way.
    bool Add(TToDoItem* aItem) override;
    // The same for an item the list takes over: a rejected one is freed here.
    bool Add(std::unique_ptr<TToDoItem> aItem);
    // Removes and frees the item; the order stays.
    bool Remove(TToDoItem* aItem) override;
    // The first item, in list order, whose UID is exactly aUID; nullptr when none.
    TToDoItem* Find(const QString& aUID) const;
    // A plain item.
    TToDoItem* NewItem() override;
};
