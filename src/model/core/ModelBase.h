#pragma once
// Base of every model, model list and view model, and the glue to Qt's property
// system: change notification, bindings between properties, and the adapters
// through which views show a model or a list of models.

#include <QAbstractTableModel>
#include <QHash>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <algorithm>
#include <functional>

#include "DateTime.h"

class TObjectBindSourceAdapter;

// One managed binding: copies a source property to a destination property
// whenever the source announces a change. It dies with either object.
class TBindingExpression : public QObject {
    Q_OBJECT
public:
    using Converter = std::function<QVariant(const QVariant&)>;

    TBindingExpression(QObject* source, const QString& sourceProperty, QObject* dest, const QString& destProperty,
                       Converter converter);
    QObject* Source() const { return FSource; }
    QObject* Dest() const { return FDest; }

public slots:
    // Copies the current value now.
    void Evaluate();

private slots:
    void SourceChanged(const QString& name);

private:
    QPointer<QObject> FSource;
    QByteArray FSourceProperty;
    QPointer<QObject> FDest;
    QByteArray FDestProperty;
    Converter FConverter;
};

class TModelBase : public QObject {
    Q_OBJECT
public:
    explicit TModelBase(QObject* parent = nullptr);
    ~TModelBase() override;

    // The object adapter over this model; made on the first call, owned by the model.
    TObjectBindSourceAdapter* CreateAdapter();
    TObjectBindSourceAdapter* Adapter() const { return FAdapter; }

    // Tells every binding on this model that everything changed.
    void Refresh();
    // Tells the bindings on one property that it changed.
    void NotifyPropertyChanged(const QString& aProperty);

    TBindingExpression* BindProperty(const QString& aProperty, QObject* aDestObject, const QString& aDestProperty,
                                     TBindingExpression::Converter aConverter = {});
    // The property's date-time value written as text in the given format.
    TBindingExpression* BindPropertyDatetime(const QString& aProperty, QObject* aDestObject,
                                             const QString& aDestProperty, const QString& aFormat);
    // The reverse direction: this model follows a property of another object.
    TBindingExpression* BindToProperty(QObject* SourceObject, const QString& SourceProperty,
                                       const QString& DestProperty);

signals:
    // An empty name means the whole object changed.
    void propertyChanged(const QString& name);

private:
    TObjectBindSourceAdapter* FAdapter = nullptr;
};

// A binding from a property of any object to a property of another.
TBindingExpression* CreatePropertyBinding(QObject* SourceObject, const QString& SourceProperty, QObject* DestObject,
                                          const QString& DestProperty, TBindingExpression::Converter aConverter = {});

// The fields of one object by property name, for views that show a single model.
class TObjectBindSourceAdapter : public QObject {
    Q_OBJECT
public:
    explicit TObjectBindSourceAdapter(QObject* object, QObject* parent = nullptr);
    QObject* DataObject() const { return FObject; }
    QStringList Fields() const;
    QVariant Value(const QString& field) const;
    bool SetValue(const QString& field, const QVariant& value);
    // Re-reads all fields: tells the views to fetch them again.
    void Refresh();

signals:
    void refreshed();

private:
    QPointer<QObject> FObject;
};

// Notifications of the item list of a model list.
enum class TCollectionNotification { cnAdding, cnAdded, cnExtracting, cnExtracted, cnDeleting, cnRemoved };

template <class T>
class IBaseModelList {
public:
    virtual ~IBaseModelList() = default;
    virtual const QList<T*>& GetEnumerable() const = 0;
    virtual bool Contains(const T* aItem) const = 0;
    virtual int Count() const = 0;
    virtual void Sort(const std::function<bool(const T*, const T*)>& lessThan) = 0;
    virtual void Sort() = 0;
    virtual bool Add(T* aItem) = 0;
    virtual bool Delete(T* aItem) = 0;
    virtual bool Remove(T* aItem) = 0;
    virtual T* NewItem() = 0;
    virtual bool OwnsObject() const = 0;
    virtual void SetOwnsObject(bool value) = 0;
};

template <class T>
class TEnumerableBindSourceAdapter;

// Owning list of model items. Removing an item while the list owns its items
// frees it; a list that only gathers references switches ownership off.
template <class T>
class TBaseModelList : public TModelBase, public IBaseModelList<T> {
public:
    using LessThan = std::function<bool(const T*, const T*)>;
    using NotifyHandler = std::function<void(T*, TCollectionNotification)>;

    explicit TBaseModelList(QObject* parent = nullptr) : TModelBase(parent) {}
    // A list with its own order, used by Sort().
    explicit TBaseModelList(LessThan comparer, QObject* parent = nullptr)
        : TModelBase(parent), FComparer(std::move(comparer))
    {
    }
    ~TBaseModelList() override { Clear(); }

    const QList<T*>& GetEnumerable() const override { return FItems; }
    const QList<T*>& Items() const { return FItems; }
    T* operator[](int index) const { return FItems.at(index); }
    auto begin() const { return FItems.cbegin(); }
    auto end() const { return FItems.cend(); }

    void Clear()
    {
        while (!FItems.isEmpty())
            RemoveAt(0);
    }
    int Count() const override { return static_cast<int>(FItems.size()); }
    bool Contains(const T* aItem) const override { return FItems.contains(const_cast<T*>(aItem)); }

    // Not stable: equal items may change places.
    void Sort(const LessThan& lessThan) override { std::sort(FItems.begin(), FItems.end(), lessThan); }
    void Sort() override
    {
        if (FComparer)
            Sort(FComparer);
    }

    bool Add(T* aItem) override
    {
        Notify(aItem, TCollectionNotification::cnAdding);
        FItems.append(aItem);
        Notify(aItem, TCollectionNotification::cnAdded);
        return true;
    }
    bool Delete(T* aItem) override { return Remove(aItem); }
    bool Remove(T* aItem) override
    {
        const qsizetype i = FItems.indexOf(aItem);
        if (i < 0)
            return false;
        RemoveAt(static_cast<int>(i));
        return true;
    }
    // Takes the item out without freeing it.
    T* Extract(T* aItem)
    {
        const qsizetype i = FItems.indexOf(aItem);
        if (i < 0)
            return nullptr;
        Notify(aItem, TCollectionNotification::cnExtracting);
        FItems.removeAt(i);
        Notify(aItem, TCollectionNotification::cnExtracted);
        return aItem;
    }
    // A list that offers no way to create its items fails here at run time.
    T* NewItem() override { throw std::logic_error("Abstract error: NewItem is not implemented by this list"); }

    bool OwnsObject() const override { return FOwnsObjects; }
    void SetOwnsObject(bool value) override { FOwnsObjects = value; }

    void SetOnNotify(NotifyHandler handler) { FOnNotify = std::move(handler); }

    TEnumerableBindSourceAdapter<T>* CreateEnumerableAdapter(QObject* parent = nullptr)
    {
        FEnumerableAdapter = new TEnumerableBindSourceAdapter<T>(parent, &FItems);
        return FEnumerableAdapter;
    }
    TEnumerableBindSourceAdapter<T>* EnumerableAdapter() const { return FEnumerableAdapter; }

protected:
    void RemoveAt(int i)
    {
        T* item = FItems.at(i);
        Notify(item, TCollectionNotification::cnDeleting);
        FItems.removeAt(i);
        Notify(item, TCollectionNotification::cnRemoved);
        if (FOwnsObjects)
            delete item;
    }
    void Notify(T* item, TCollectionNotification n)
    {
        if (FOnNotify)
            FOnNotify(item, n);
    }

    QList<T*> FItems;
    bool FOwnsObjects = true;
    LessThan FComparer;
    NotifyHandler FOnNotify;
    QPointer<TEnumerableBindSourceAdapter<T>> FEnumerableAdapter;
};

// The non-generic half of the list adapter: a table model over a snapshot of
// the list, one row per element, one column per property of the element class.
class TBaseEnumerableBindSourceAdapter : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TBaseEnumerableBindSourceAdapter(const QMetaObject* elementClass, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QStringList Fields() const { return FFields; }
    int FieldIndex(const QString& name) const { return static_cast<int>(FFields.indexOf(name)); }

    virtual int ItemCount() const = 0;
    virtual QObject* ElementAt(int row) const = 0;
    QObject* CurrentObject() const;

    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int index);
    int ItemIndexOffset() const { return FItemIndexOffset; }
    void SetItemIndexOffset(int offset) { FItemIndexOffset = offset; }

    bool Active() const { return FActive; }
    void SetActive(bool value) { FActive = value; }
    bool AllowModify() const { return FAllowModify; }
    void SetAllowModify(bool value) { FAllowModify = value; }
    bool CanModify() const { return ItemCount() > 0 && FAllowModify; }
    bool CanInsert() const { return false; }
    bool CanDelete() const { return false; }

    // Edits are held until Post; Cancel drops them.
    bool Editing() const { return FEditing; }
    void Edit();
    void Post();
    void Cancel();
    int PendingEdits() const { return static_cast<int>(FPending.size()); }

    virtual void Reload() {}

signals:
    void currentChanged(int index);

protected:
    QStringList FFields;
    int FItemIndex = -1;
    int FItemIndexOffset = 0;
    bool FActive = true;
    bool FAllowModify = true;
    bool FEditing = false;
    QHash<QPair<int, int>, QVariant> FPending;
};

template <class T>
class TEnumerableBindSourceAdapter : public TBaseEnumerableBindSourceAdapter {
public:
    TEnumerableBindSourceAdapter(QObject* owner, const QList<T*>* enumerable)
        : TBaseEnumerableBindSourceAdapter(MetaOf(), owner)
    {
        SetEnumerable(enumerable);
    }

    void SetEnumerable(const QList<T*>* value)
    {
        FEnumerable = value;
        Reload();
    }
    const QList<T*>* GetEnumerable() const { return FEnumerable; }

    void Reload() override
    {
        Cancel();
        const bool wasActive = Active();
        SetActive(false);
        beginResetModel();
        FArray = FEnumerable ? *FEnumerable : QList<T*>();
        endResetModel();
        if (FItemIndex >= ItemCount())
            SetItemIndex(ItemCount() - 1);
        SetActive(wasActive);
    }

    int ItemCount() const override { return static_cast<int>(FArray.size()); }
    QObject* ElementAt(int row) const override
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            return (row >= 0 && row < ItemCount()) ? FArray.at(row) : nullptr;
        else
            return nullptr;
    }
    T* Current() const
    {
        const int i = FItemIndex + FItemIndexOffset;
        return (FItemIndex >= 0 && i < ItemCount()) ? FArray.at(i) : nullptr;
    }
    T* Item(int row) const { return (row >= 0 && row < ItemCount()) ? FArray.at(row) : nullptr; }

private:
    static const QMetaObject* MetaOf()
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            return &T::staticMetaObject;
        else
            return nullptr;
    }

    QList<T*> FArray;
    const QList<T*>* FEnumerable = nullptr;
};
