#include "ViewModelAktuell.h"

#include "MessagesBase.h"
#include "ModelAktuell.h"

TAktuellViewModel::TAktuellViewModel(QObject* parent) : TViewModelBase(parent)
{
    FAktDay = GAktuell().AktDay();
    CreateAdapter();
    BindToProperty(&GAktuell(), QStringLiteral("AktDay"), QStringLiteral("AktDay"));
    FSubID = MessageManager().SubscribeToMessage<TReloadMessage>(
        [this](QObject*, const TReloadMessage& m) { DoRebuild(m.RebuildDate()); });
}

TAktuellViewModel::~TAktuellViewModel()
{
    MessageManager().Unsubscribe<TReloadMessage>(FSubID);
}

void TAktuellViewModel::SetAktDay(TDateTime Value)
{
    if (!GAktuell().IsSameMonth(FAktDay) && FOnAktMonthChanged)
        FOnAktMonthChanged(Value);
    if (Value != FAktDay) {
        FAktDay = Value;
        Refresh();
    }
}

void TAktuellViewModel::DoRebuild(TDateTime aDate)
{
    if (FOnRebuild)
        FOnRebuild(aDate);
}
