/*
 * Keeps AktDay in step with GAktuell and runs month changes and rebuilds one at a time. A guard
 * flag is set while one of them runs. Calls that arrive meanwhile are stored, one day and one
 * rebuild date, with newer values replacing older ones. RunWaiting replays them afterwards.
 */
#include "ViewModelAktuell.h"

#include "MessagesBase.h"
#include "ModelAktuell.h"

TAktuellViewModel::TAktuellViewModel(QObject* parent) : TViewModelBase(parent)
{
    FAktDay = GAktuell().AktDay();
    CreateAdapter();
    BindToProperty(&GAktuell(), QStringLiteral("AktDay"), QStringLiteral("AktDay"));
    FSubID = MessageManager().SubscribeToMessage<TReloadMessage>(
        [this](QObject*, const TReloadMessage& m) { Rebuild(m.RebuildDate()); });
}

TAktuellViewModel::~TAktuellViewModel()
{
    // The subscribed lambda captures this, so it must be removed before the object is gone.
    MessageManager().Unsubscribe<TReloadMessage>(FSubID);
}

namespace {

struct TBusy {
    // Clears the flag when leaving scope, also when the callback throws.
    explicit TBusy(bool& aFlag) : Flag(aFlag) { Flag = true; }
    ~TBusy() { Flag = false; }
    bool& Flag;
};

}  // namespace

void TAktuellViewModel::SetAktDay(TDateTime Value)
{
    if (FBusy) {
        FWaitingDay = Value;
        return;
    }
    if (!GAktuell().IsSameMonth(FAktDay) && FOnAktMonthChanged) {
        TBusy busy(FBusy);
        FOnAktMonthChanged(Value);
    }
    if (Value != FAktDay) {
        FAktDay = Value;
        Refresh();
    }
    RunWaiting();
}

void TAktuellViewModel::Rebuild(TDateTime aDate)
{
    if (FBusy) {
        FWaitingRebuild = aDate;
        return;
    }
    {
        TBusy busy(FBusy);
        DoRebuild(aDate);
    }
    RunWaiting();
}

void TAktuellViewModel::RunWaiting()
{
    // The day goes first, then the rebuild. SetAktDay and Rebuild call RunWaiting again, so
    // whatever was queued during these calls is taken too.
    if (FWaitingDay) {
        const TDateTime d = *FWaitingDay;
        FWaitingDay.reset();
        if (d != FAktDay)
            SetAktDay(d);
    }
    if (FWaitingRebuild) {
        const TDateTime d = *FWaitingRebuild;
        FWaitingRebuild.reset();
        Rebuild(d);
    }
}

void TAktuellViewModel::DoRebuild(TDateTime aDate)
{
    if (FOnRebuild)
        FOnRebuild(aDate);
}
