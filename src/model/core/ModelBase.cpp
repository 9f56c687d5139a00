/*
 * Keeps QObject properties in step through TBindingExpression, a one-way copy from a source
 * property to a destination property, run once at creation and again whenever the source changes.
 * Changes arrive through the property's notify signal or, for a TModelBase, through
 * propertyChanged, where an empty name means every property. Each binding is a child of its source
 * and deletes itself when the destination is destroyed. TObjectBindSourceAdapter exposes one
 * object's own properties by name. TBaseEnumerableBindSourceAdapter shows a list of objects as a
 * table, keeping edits in FPending until Post writes them or Cancel drops them.
 */
#include "ModelBase.h"

namespace {

// An unknown name yields an invalid QMetaProperty, which the caller checks.
QMetaProperty FindProperty(const QObject* object, const QByteArray& name)
{
    const QMetaObject* meta = object->metaObject();
    const int i = meta->indexOfProperty(name.constData());
    return i >= 0 ? meta->property(i) : QMetaProperty();
}

}  // namespace

TBindingExpression::TBindingExpression(QObject* source, const QString& sourceProperty, QObject* dest,
                                       const QString& destProperty, Converter converter)
    : QObject(source),
      FSource(source),
      FSourceProperty(sourceProperty.toUtf8()),
      FDest(dest),
      FDestProperty(destProperty.toUtf8()),
      FConverter(std::move(converter))
{
    // A TModelBase reports changes by name; other sources rely only on the notify signal below.
    if (auto* model = qobject_cast<TModelBase*>(source))
        connect(model, &TModelBase::propertyChanged, this, &TBindingExpression::SourceChanged);
    const QMetaProperty prop = FindProperty(source, FSourceProperty);
    // A source property without a notify signal is copied only at creation, or when a TModelBase
    // source emits propertyChanged.
    if (prop.isValid() && prop.hasNotifySignal())
        QMetaObject::connect(source, prop.notifySignalIndex(), this,
                             TBindingExpression::staticMetaObject.indexOfSlot("Evaluate()"));
    // When the destination is destroyed, the binding goes as well, so it stops writing to it.
    if (dest)
        connect(dest, &QObject::destroyed, this, &QObject::deleteLater);
    Evaluate();
}

void TBindingExpression::SourceChanged(const QString& name)
{
    // An empty name, as sent by Refresh, re-evaluates every binding on the model.
    if (name.isEmpty() || name.toUtf8() == FSourceProperty)
        Evaluate();
}

void TBindingExpression::Evaluate()
{
    if (!FSource || !FDest)
        return;
    QVariant value = FSource->property(FSourceProperty.constData());
    if (FConverter)
        value = FConverter(value);
    // Writing only on a difference avoids a redundant setProperty and the change signal it would
    // fire.
    if (FDest->property(FDestProperty.constData()) != value)
        FDest->setProperty(FDestProperty.constData(), value);
}

TModelBase::TModelBase(QObject* parent) : QObject(parent) {}

TModelBase::~TModelBase() = default;  // the adapter is a child object

TObjectBindSourceAdapter* TModelBase::CreateAdapter()
{
    // At most one adapter is made; later calls return the same child object.
    if (!FAdapter)
        FAdapter = new TObjectBindSourceAdapter(this, this);
    return FAdapter;
}

void TModelBase::Refresh()
{
    if (FAdapter)
        FAdapter->Refresh();
    // The adapter is refreshed first, then every binding with this model as source copies its
    // value again.
    emit propertyChanged(QString());
}

void TModelBase::NotifyPropertyChanged(const QString& aProperty)
{
    emit propertyChanged(aProperty);
}

TBindingExpression* TModelBase::BindProperty(const QString& aProperty, QObject* aDestObject,
                                             const QString& aDestProperty, TBindingExpression::Converter aConverter)
{
    return new TBindingExpression(this, aProperty, aDestObject, aDestProperty, std::move(aConverter));
}

TBindingExpression* TModelBase::BindPropertyDatetime(const QString& aProperty, QObject* aDestObject,
                                                     const QString& aDestProperty, const QString& aFormat)
{
    // The source value is read as a double and turned into text with aFormat before it reaches the
    // destination.
    return BindProperty(aProperty, aDestObject, aDestProperty,
                        [aFormat](const QVariant& v) -> QVariant { return FormatDateTime(aFormat, v.toDouble()); });
}

TBindingExpression* TModelBase::BindToProperty(QObject* SourceObject, const QString& SourceProperty,
                                               const QString& DestProperty)
{
    // Here the model is the destination, the reverse of BindProperty.
    return CreatePropertyBinding(SourceObject, SourceProperty, this, DestProperty);
}

TBindingExpression* CreatePropertyBinding(QObject* SourceObject, const QString& SourceProperty, QObject* DestObject,
                                          const QString& DestProperty, TBindingExpression::Converter aConverter)
{
    return new TBindingExpression(SourceObject, SourceProperty, DestObject, DestProperty, std::move(aConverter));
}

TObjectBindSourceAdapter::TObjectBindSourceAdapter(QObject* object, QObject* parent) : QObject(parent), FObject(object)
{
}

QStringList TObjectBindSourceAdapter::Fields() const
{
    QStringList names;
    if (!FObject)
        return names;
    const QMetaObject* meta = FObject->metaObject();
    // Starting after QObject's own properties leaves out objectName, so only properties declared
    // by subclasses are listed.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        names << QString::fromLatin1(meta->property(i).name());
    return names;
}

QVariant TObjectBindSourceAdapter::Value(const QString& field) const
{
    return FObject ? FObject->property(field.toUtf8().constData()) : QVariant();
}

bool TObjectBindSourceAdapter::SetValue(const QString& field, const QVariant& value)
{
    // setProperty returns false for a name that is not a declared property, and with no object the
    // result is false as well.
    return FObject && FObject->setProperty(field.toUtf8().constData(), value);
}

void TObjectBindSourceAdapter::Refresh()
{
    emit refreshed();
}

TBaseEnumerableBindSourceAdapter::TBaseEnumerableBindSourceAdapter(const QMetaObject* elementClass, QObject* parent)
    : QAbstractTableModel(parent)
{
    if (elementClass)
        for (int i = QObject::staticMetaObject.propertyCount(); i < elementClass->propertyCount(); ++i)
            FFields << QString::fromLatin1(elementClass->property(i).name());
}

int TBaseEnumerableBindSourceAdapter::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no rows or columns.
    return parent.isValid() ? 0 : ItemCount();
}

int TBaseEnumerableBindSourceAdapter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FFields.size());
}

QVariant TBaseEnumerableBindSourceAdapter::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A pending edit hides the element's stored value, so views show what the user typed before
    // Post.
    auto pending = FPending.constFind({index.row(), index.column()});
    if (pending != FPending.constEnd())
        return *pending;
    QObject* element = ElementAt(index.row());
    if (!element || index.column() >= FFields.size())
        return {};
    return element->property(FFields.at(index.column()).toUtf8().constData());
}

bool TBaseEnumerableBindSourceAdapter::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The first edit opens edit mode by itself; Edit only does so when there are rows.
    if (role != Qt::EditRole || !index.isValid() || !CanModify())
        return false;
    if (!FEditing)
        Edit();
    // A second edit of the same cell replaces the first.
    FPending[{index.row(), index.column()}] = value;
    emit dataChanged(index, index, {role});
    return true;
}

QVariant TBaseEnumerableBindSourceAdapter::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0 && section < FFields.size())
        return FFields.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TBaseEnumerableBindSourceAdapter::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (CanModify())
        f |= Qt::ItemIsEditable;
    return f;
}

QObject* TBaseEnumerableBindSourceAdapter::CurrentObject() const
{
    // FItemIndexOffset shifts the selected row to the element index; a negative FItemIndex or a
    // row past the end gives no object.
    const int i = FItemIndex + FItemIndexOffset;
    return (FItemIndex >= 0 && i < ItemCount()) ? ElementAt(i) : nullptr;
}

void TBaseEnumerableBindSourceAdapter::SetItemIndex(int index)
{
    if (index == FItemIndex)
        return;
    FItemIndex = index;
    emit currentChanged(index);
}

void TBaseEnumerableBindSourceAdapter::Edit()
{
    if (ItemCount() > 0 && CanModify())
        FEditing = true;
}

void TBaseEnumerableBindSourceAdapter::Post()
{
    // Values are written by field name through setProperty; rows for which ElementAt gives no
    // object are skipped, and no dataChanged follows.
    for (auto it = FPending.constBegin(); it != FPending.constEnd(); ++it)
        if (QObject* element = ElementAt(it.key().first))
            element->setProperty(FFields.at(it.key().second).toUtf8().constData(), it.value());
    FPending.clear();
    FEditing = false;
}

void TBaseEnumerableBindSourceAdapter::Cancel()
{
    const bool had = !FPending.isEmpty();
    FPending.clear();
    FEditing = false;
    // Views repaint the whole table so the dropped values disappear; with no pending edits nothing
    // is emitted.
    if (had && ItemCount() > 0)
        emit dataChanged(index(0, 0), index(ItemCount() - 1, std::max(0, columnCount() - 1)));
}
