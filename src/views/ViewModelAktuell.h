#pragma once
// Base of the view models that show one month and follow the program's current
// day: mirrors the current day of GAktuell in AktDay, tells its owner when the
// month changes and hands every rebuild announcement (TReloadMessage) to
// DoRebuild.

#include "ViewModelBase.h"

#include <functional>
#include <optional>

using TOnAktDayChanged = std::function<void(TDateTime)>;

class TAktuellViewModel : public TViewModelBase {
    Q_OBJECT
    Q_PROPERTY(double AktDay READ AktDay WRITE SetAktDay)
public:
    explicit TAktuellViewModel(QObject* parent = nullptr);
    ~TAktuellViewModel() override;

    TDateTime AktDay() const { return FAktDay; }
    // Raises OnAktMonthChanged (with the new day) when the day held so far lies
    // outside the month of GAktuell's current day; stores and notifies only when
    // the day differs.
    // A month change and a rebuild each run to their end before the next one
    // starts: what arrives meanwhile (a save asked for by the change announces
    // the day again and rebuilds) waits and is taken afterwards, the latest day
    // and the latest rebuild once.
    void SetAktDay(TDateTime Value);

    const TOnAktDayChanged& OnAktMonthChanged() const { return FOnAktMonthChanged; }
    void SetOnAktMonthChanged(TOnAktDayChanged value) { FOnAktMonthChanged = std::move(value); }
    const TOnAktDayChanged& OnRebuild() const { return FOnRebuild; }
    void SetOnRebuild(TOnAktDayChanged value) { FOnRebuild = std::move(value); }

protected:
    // Called for every TReloadMessage with its date; by default raises OnRebuild.
    virtual void DoRebuild(TDateTime aDate);

private:
    void Rebuild(TDateTime aDate);
    void RunWaiting();

    TDateTime FAktDay = 0;
    bool FBusy = false;
    std::optional<TDateTime> FWaitingDay;
    std::optional<TDateTime> FWaitingRebuild;
    int FSubID = 0;
    TOnAktDayChanged FOnAktMonthChanged;
    TOnAktDayChanged FOnRebuild;
};
