#pragma once
// Base of the view models that show one month and follow the program's current
// day: mirrors the current day of GAktuell in AktDay, tells its owner when the
// month changes and hands every rebuild announcement (TReloadMessage) to
// DoRebuild.

#include "ViewModelBase.h"

#include <functional>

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
    void SetAktDay(TDateTime Value);

    const TOnAktDayChanged& OnAktMonthChanged() const { return FOnAktMonthChanged; }
    void SetOnAktMonthChanged(TOnAktDayChanged value) { FOnAktMonthChanged = std::move(value); }
    const TOnAktDayChanged& OnRebuild() const { return FOnRebuild; }
    void SetOnRebuild(TOnAktDayChanged value) { FOnRebuild = std::move(value); }

protected:
    // Called for every TReloadMessage with its date; by default raises OnRebuild.
    virtual void DoRebuild(TDateTime aDate);

private:
    TDateTime FAktDay = 0;
    int FSubID = 0;
    TOnAktDayChanged FOnAktMonthChanged;
    TOnAktDayChanged FOnRebuild;
};
