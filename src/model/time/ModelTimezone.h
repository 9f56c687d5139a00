#pragma once
// UTC offsets of IANA time zones (the system's time-zone database). -20 hours
// stands everywhere for a missing offset.

#include "DateTime.h"
#include "ModelBase.h"

#include <QString>

constexpr double KeinUTCOffset = -20.0;

// Item type of the time-zone list; the list holds none and only serves its operations.
class TMyTimezone {};

class ITimezoneList : public IBaseModelList<TMyTimezone> {
public:
    virtual double GetUTCDiff(const QString& aTZ, TDateTime d) const = 0;
    virtual double GetUTCDiffAtUTC(const QString& aTZ, TDateTime aUTC) const = 0;
    virtual double GetUTCWinter(const QString& aTZ, int aYear) const = 0;
    virtual double GetUTCSommer(const QString& aTZ, int aYear) const = 0;
    virtual bool isWinter(const QString& aTZ, TDateTime d) const = 0;
    virtual QString TZHomeBase() const = 0;
    virtual QString GetPeriode(const QString& aTZ, TDateTime d) const = 0;
};

// Safe to call from any thread.
class TTimezoneList : public TBaseModelList<TMyTimezone>, public ITimezoneList {
public:
    using TBaseModelList<TMyTimezone>::TBaseModelList;

    const QList<TMyTimezone*>& GetEnumerable() const override { return TBaseModelList::GetEnumerable(); }
    bool Contains(const TMyTimezone* aItem) const override { return TBaseModelList::Contains(aItem); }
    int Count() const override { return TBaseModelList::Count(); }
    void Sort(const std::function<bool(const TMyTimezone*, const TMyTimezone*)>& lessThan) override
    {
        TBaseModelList::Sort(lessThan);
    }
    void Sort() override { TBaseModelList::Sort(); }
    bool Add(TMyTimezone* aItem) override { return TBaseModelList::Add(aItem); }
    bool Delete(TMyTimezone* aItem) override { return TBaseModelList::Delete(aItem); }
    bool Remove(TMyTimezone* aItem) override { return TBaseModelList::Remove(aItem); }
    TMyTimezone* NewItem() override { return TBaseModelList::NewItem(); }
    bool OwnsObject() const override { return TBaseModelList::OwnsObject(); }
    void SetOwnsObject(bool value) override { TBaseModelList::SetOwnsObject(value); }

    // Offset in hours (two decimals) of the zone at the local date-time d;
    // -20 for an empty or unknown name and for a local time the zone skips.
    double GetUTCDiff(const QString& aTZ, TDateTime d) const override;
    // Offset in hours of the zone at the UTC instant aUTC; -20 as above.
    double GetUTCDiffAtUTC(const QString& aTZ, TDateTime aUTC) const override;
    // Offsets on 1 January and on 1 June of the year.
    double GetUTCWinter(const QString& aTZ, int aYear) const override;
    double GetUTCSommer(const QString& aTZ, int aYear) const override;
    // The zone is on standard time at the local date-time d (false for an empty
    // or unknown name).
    bool isWinter(const QString& aTZ, TDateTime d) const override;
    // "Europe/Berlin"
    QString TZHomeBase() const override;
    // The period of the offset in force at d as "dd.mm.yy - dd.mm.yy"; empty when
    // the zone has no change before and after d.
    QString GetPeriode(const QString& aTZ, TDateTime d) const override;
};

// The one time-zone list of the program.
TTimezoneList& TimezoneList();
