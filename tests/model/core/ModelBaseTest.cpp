/*
 * Checks the binding layer of the model base class: lazily made per-model adapters, property
 * bindings to and from other QObjects, the model list with its ownership and change notifications,
 * and the list adapter's snapshot, index and edit rules. TItem is the test model; SetName notifies
 * its named property, while SetDatum calls Refresh, which notifies with an empty name. TLabelLike
 * plays a widget with a notifying text property. Each test owns or deletes its items itself,
 * unless an owning list frees them.
 */
#include "ModelBase.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QPointer>

namespace {

// Test model whose two setters cover both notification paths, one naming the property and one
// going through Refresh.
class TItem : public TModelBase {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(double Datum READ Datum WRITE SetDatum)
public:
    explicit TItem(const QString& name = {}) : FName(name) {}
    QString Name() const { return FName; }
    void SetName(const QString& v)
    {
        FName = v;
        NotifyPropertyChanged("Name");
    }
    double Datum() const { return FDatum; }
    void SetDatum(double v)
    {
        FDatum = v;
        Refresh();
    }

private:
    QString FName;
    double FDatum = 0;
};

// Plain QObject with a NOTIFY property. setText emits textChanged only when the text actually
// changes.
class TLabelLike : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
public:
    QString text() const { return FText; }
    void setText(const QString& t)
    {
        if (t == FText)
            return;
        FText = t;
        emit textChanged();
    }
signals:
    void textChanged();

private:
    QString FText;
};

class TItemList : public TBaseModelList<TItem> {};

}  // namespace

TEST(ModelBase, AdapterIsMadeOnceAndDiesWithTheModel)
{
    auto* item = new TItem("A");
    // No adapter exists until CreateAdapter is called, and a second call returns the same one.
    EXPECT_EQ(item->Adapter(), nullptr);
    TObjectBindSourceAdapter* a = item->CreateAdapter();
    EXPECT_EQ(item->CreateAdapter(), a);
    EXPECT_EQ(a->Value("Name").toString(), "A");
    EXPECT_TRUE(a->Fields().contains("Datum"));
    // QPointer clears itself when the adapter is destroyed, which shows that deleting the model
    // also destroys its adapter.
    QPointer<TObjectBindSourceAdapter> watch(a);
    delete item;
    EXPECT_TRUE(watch.isNull());
}

TEST(ModelBase, RefreshNotifiesEvenWithoutAnAdapter)
{
    TItem item;
    QStringList seen;
    // Refresh emits propertyChanged exactly once with an empty name, even with no adapter or
    // binding present.
    QObject::connect(&item, &TModelBase::propertyChanged, [&](const QString& n) { seen << n; });
    item.Refresh();
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().isEmpty());
}

TEST(ModelBase, BindingsFollowTheNamedPropertyOrEverything)
{
    TItem item("first");
    TLabelLike label, dateLabel;
    item.BindProperty("Name", &label, "text");
    item.BindPropertyDatetime("Datum", &dateLabel, "text", "dd.mm.yyyy");
    // A binding copies the value into the destination as soon as it is created.
    EXPECT_EQ(label.text(), "first");  // evaluated on creation

    item.SetName("second");
    EXPECT_EQ(label.text(), "second");
    // SetDatum only calls Refresh. The empty name makes every binding re-read, so the date binding
    // formats serial day 43637 as 21.06.2019.
    item.SetDatum(43637);  // Refresh: every binding re-reads
    EXPECT_EQ(dateLabel.text(), "21.06.2019");
}

TEST(ModelBase, ModelFollowsAnotherObjectsNotifyingProperty)
{
    TLabelLike source;
    TItem item;
    // BindToProperty runs the other way: each change of the source's notifying text property is
    // written into the model's Name.
    item.BindToProperty(&source, "text", "Name");
    source.setText("FRA");
    EXPECT_EQ(item.Name(), "FRA");
}

TEST(ModelBase, BindingDiesWithItsDestination)
{
    TItem item("x");
    auto* label = new TLabelLike;
    QPointer<TBindingExpression> b = item.BindProperty("Name", label, "text");
    delete label;
    // The binding is removed by deferred deletion, so posted DeferredDelete events are flushed
    // before checking. The later SetName must then run without touching the deleted label.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.isNull());
    item.SetName("still fine");
}

TEST(ModelList, DeleteAndRemoveTakeOnlyTheFirstOccurrence)
{
    TItemList list;
    // The list must not own the items, because they live on the stack.
    list.SetOwnsObject(false);
    TItem a("a"), b("b");
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    // Delete and Remove take out only the first matching entry, so the second a moves to index 1.
    // Once no a is left, Remove returns false.
    EXPECT_TRUE(list.Delete(&a));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], &b);
    EXPECT_EQ(list[1], &a);
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_FALSE(list.Remove(&a));
    EXPECT_EQ(list.Count(), 1);
}

TEST(ModelList, OwnershipDecidesWhetherItemsAreFreed)
{
    QPointer<TItem> kept = new TItem("kept");
    QPointer<TItem> freed = new TItem("freed");
    {
        TItemList refs;
        refs.SetOwnsObject(false);
        refs.Add(kept);
        // A list that does not own its items leaves them alive after Clear. The owning list, the
        // default, frees its item when destroyed, as the two QPointers show.
        refs.Clear();
        TItemList owner;
        owner.Add(freed);
    }
    EXPECT_FALSE(kept.isNull());
    EXPECT_TRUE(freed.isNull());
    delete kept;
}

TEST(ModelList, NotifiesEveryChangeAndRefusesNewItemWithoutImplementation)
{
    TItemList list;
    QList<TCollectionNotification> seen;
    // The handler receives every notification in the order it happens.
    list.SetOnNotify([&](TItem*, TCollectionNotification n) { seen << n; });
    auto* item = new TItem;
    list.Add(item);
    list.Extract(item);
    list.Add(item);
    list.Remove(item);
    using N = TCollectionNotification;
    // Extract reports cnExtracting and cnExtracted and hands the item back, so it can be added
    // again. Remove reports cnDeleting and then cnRemoved.
    EXPECT_EQ(seen, (QList<N>{N::cnAdding, N::cnAdded, N::cnExtracting, N::cnExtracted, N::cnAdding, N::cnAdded,
                              N::cnDeleting, N::cnRemoved}));
    // The base list has no NewItem implementation and throws logic_error.
    EXPECT_THROW(list.NewItem(), std::logic_error);
}

TEST(ListAdapter, ReloadTakesANewSnapshotAndClampsTheIndex)
{
    TItemList list;
    for (const char* n : {"a", "b", "c"})
        list.Add(new TItem(n));
    // The list remembers the adapter, which EnumerableAdapter returns, but the test frees it
    // through the unique_ptr.
    auto* adapter = list.CreateEnumerableAdapter();
    std::unique_ptr<QObject> owner(adapter);
    EXPECT_EQ(list.EnumerableAdapter(), adapter);
    EXPECT_EQ(adapter->rowCount(), 3);
    EXPECT_EQ(adapter->data(adapter->index(1, adapter->FieldIndex("Name"))).toString(), "b");

    // second current, last deleted: index stays
    adapter->SetItemIndex(1);
    list.Delete(list[2]);
    // The adapter works on a snapshot, so a deletion shows only after Reload. An index still in
    // range is kept.
    adapter->Reload();
    EXPECT_EQ(adapter->ItemIndex(), 1);
    EXPECT_EQ(adapter->Current()->Name(), "b");

    // last current, then one less: moves to the new last
    list.Add(new TItem("c"));
    adapter->Reload();
    adapter->SetItemIndex(2);
    list.Delete(list[0]);
    adapter->Reload();
    // Index 2 lies past the two remaining rows, so Reload clamps it to the new last row, 1.
    EXPECT_EQ(adapter->ItemIndex(), 1);

    list.Clear();
    adapter->Reload();
    // An empty list gives index -1 and no current item.
    EXPECT_EQ(adapter->ItemIndex(), -1);
    EXPECT_EQ(adapter->Current(), nullptr);
}

TEST(ListAdapter, EmptyListCannotBeEditedAndReloadDropsPendingEdits)
{
    TItemList list;
    auto* adapter = list.CreateEnumerableAdapter();
    std::unique_ptr<QObject> owner(adapter);
    EXPECT_EQ(adapter->ItemCount(), 0);
    EXPECT_EQ(adapter->Current(), nullptr);
    // With no rows, CanModify is false and Edit does not enter editing.
    EXPECT_FALSE(adapter->CanModify());
    adapter->Edit();
    EXPECT_FALSE(adapter->Editing());

    list.Add(new TItem("a"));
    adapter->Reload();
    const QModelIndex name = adapter->index(0, adapter->FieldIndex("Name"));
    // setData holds the edit in the adapter; the item keeps its old name until Post.
    EXPECT_TRUE(adapter->setData(name, "edited"));
    EXPECT_EQ(adapter->data(name).toString(), "edited");
    EXPECT_EQ(list[0]->Name(), "a");  // not yet posted
    // Reload drops pending edits and shows the item's own value again.
    adapter->Reload();
    EXPECT_EQ(adapter->PendingEdits(), 0);
    EXPECT_EQ(adapter->data(name).toString(), "a");

    adapter->setData(name, "posted");
    // Post writes the held edit into the item.
    adapter->Post();
    EXPECT_EQ(list[0]->Name(), "posted");
}

#include "ModelBaseTest.moc"
