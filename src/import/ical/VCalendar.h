#pragma once
// The calendar meaning of vCalendar text: a calendar (VCALENDAR) holding events
// and to-dos (VEVENT, VTODO), each with a fixed set of typed properties.
// Date-times that are not flagged UTC are home-base local times; each converts
// with the offset in force on its own date.

#include "DateTime.h"
#include "VObjStorage.h"

#include <array>
#include <functional>

// The properties an entity knows, in this order; VCalPropertyName gives the names.
enum class VCalEntPropertyType {
    tprAttach,
    tprAttendee,
    tprDCreated,
    tprCompleted,
    tprDescription,
    tprDue,
    tprDtEnd,
    tprExRule,
    tprLastModified,
    tprLocation,
    tprRNum,
    tprPriority,
    tprRelatedTo,
    tprRRule,
    tprSequence,
    tprDtStart,
    tprSummary,
    tprTransp,
    tprUrl,
    tprUid,
    tprAAlarm,
    tprCategories,
    tprClass,
    tprDAlarm,
    tprExDate,
    tprMAlarm,
    tprPAlarm,
    tprRDate,
    tprResources,
    tprStatus,
    tprIrmcLuid,
    tprAlertShown,
    tprDTStamp,
    tprDuration,
};
constexpr int VCalPropertyCount = 34;
QString VCalPropertyName(VCalEntPropertyType aType);

// A property with a fixed name.
class TVCalProperty : public TVProperty {
public:
    TVCalProperty(TVBaseObj* aOwner, VCalEntPropertyType aType);
    QString PropertyName() const override;
    void SetPropertyName(const QString& aName) override;
    VCalEntPropertyType PropType() const { return FPropType; }

protected:
    VCalEntPropertyType FPropType;
};

// A date-time: "yyyymmddThhnnss", "Z" for UTC; "yyyymmdd" with "VALUE=DATE".
class TVCalDateTime : public TVCalProperty {
public:
    TVCalDateTime(TVBaseObj* aOwner, VCalEntPropertyType aType) : TVCalProperty(aOwner, aType) {}
    TDateTime DateTime() const { return FDateTime; }
    void SetDateTime(TDateTime aValue);
    bool IsUtc() const { return FIsUtc; }
    void SetIsUtc(bool aUtc) { FIsUtc = aUtc; }
    // A day without a time of day ("VALUE=DATE").
    bool IstTag() const { return PropertyParams().contains(QStringLiteral("VALUE=DATE"), Qt::CaseInsensitive); }
    QString PropertyValue() const override;
    // A text that is no valid date and time leaves the property not set.
    void SetPropertyValue(const QString& aValue) override;
    TDateTime GetUtc() const;
    TDateTime GetLocal() const;
    void UtcToLocal();
    void LocalToUtc();
    // The local value as a number in the program's number format.
    QString AsString() const;
    void SetAsString(const QString& aText);
    void Clear() override;

private:
    TDateTime FDateTime = 0;
    bool FIsUtc = false;
};

enum class TVCalStatusType {
    tstUnknown,
    tstAccepted,
    tstNeedsAction,
    tstSent,
    tstTentative,
    tstConfirmed,
    tstDeclined,
    tstCompleted,
    tstDelegated
};

class TVCalStatus : public TVCalProperty {
public:
    explicit TVCalStatus(TVBaseObj* aOwner) : TVCalProperty(aOwner, VCalEntPropertyType::tprStatus) {}
    TVCalStatusType Status() const { return FStatus; }
    void SetStatus(TVCalStatusType aStatus);
    QString PropertyValue() const override;
    void SetPropertyValue(const QString& aValue) override;
    void Clear() override;

private:
    TVCalStatusType FStatus = TVCalStatusType::tstUnknown;
};

enum class TVCalClassType { tclUnknown, tclPublic, tclPrivate, tclConfidential };

class TVCalClass : public TVCalProperty {
public:
    explicit TVCalClass(TVBaseObj* aOwner) : TVCalProperty(aOwner, VCalEntPropertyType::tprClass) {}
    TVCalClassType Classification() const { return FClass; }
    void SetClassification(TVCalClassType aClass);
    QString PropertyValue() const override;
    void SetPropertyValue(const QString& aValue) override;
    void Clear() override;

private:
    TVCalClassType FClass = TVCalClassType::tclUnknown;
};

class TVCalBoolean : public TVCalProperty {
public:
    TVCalBoolean(TVBaseObj* aOwner, VCalEntPropertyType aType) : TVCalProperty(aOwner, aType) {}
    bool IsON() const { return FStatus; }
    void SetIsON(bool aOn);
    QString PropertyValue() const override;
    // true/on/yes, false/off/no (any case) or an integer; other texts leave it not set.
    void SetPropertyValue(const QString& aValue) override;

private:
    bool FStatus = false;
};

enum class TVCalReccurenceType { rrNone, rrDaily, rrWeekly, rrMonthly, rrYearly };

class TVCalEntity;

// A recurrence rule of the vCalendar 1.0 form ("W1 SU #0").
class TVCalReccurence : public TVCalProperty {
public:
    explicit TVCalReccurence(TVCalEntity* aOwner);
    TVCalReccurenceType Reccurence() const { return FReccurence; }
    // Needs the entity's DTSTART; without it the rule stays not set.
    void SetReccurence(TVCalReccurenceType aKind);
    int ReccurenceOn() const { return FReccurenceOn; }
    TDateTime EndDate() const;
    // 4501-01-01 stands for a rule without end.
    void SetEndDate(TDateTime aDate);
    QString WeekDays() const;
    void SetWeekDays(const QString& aText);
    bool GetReccurenceDays(int aDay) const;
    void SetReccurenceDays(int aDay, bool aValue);
    QString Description() const;
    QString PropertyValue() const override;
    void SetPropertyValue(const QString& aValue) override;

private:
    TVCalEntity* FEntity;
    TVCalReccurenceType FReccurence = TVCalReccurenceType::rrNone;
    TVCalDateTime FRangeEnd;
    int FReccurenceOn = 0;
    std::array<bool, 7> FReccurenceDays{};
};

// One event or to-do.
class TVCalEntity : public TVBaseObj {
public:
    TVCalEntity();
    QStringList Raw() override;
    void ReadProperty(TVProperty& aLine) override;
    // Blocks nested in an entity (alarms) are skipped.
    std::unique_ptr<TVBaseObj> CreateChild(const QString&) override { return nullptr; }
    void Clear() override;

    QString VAttach, VAttendee;
    TVCalDateTime VDCreated, VCompleted;
    TVCalProperty VDescription;
    TVCalDateTime VDue, VDtEnd;
    // The length of an event without DTEND ("PT1H30M", "P2D"), as written.
    TVCalProperty VDuration;
    QString VExRule;
    TVCalDateTime VLastModified;
    TVCalProperty VLocation;
    int VRNum = 0;
    TVCalProperty VPriority;
    QString VRelatedTo;
    TVCalReccurence VRRule;
    int VSequence = 0;
    TVCalDateTime VDtStart, VDTStamp;
    TVCalProperty VSummary;
    int VTransp = 0;
    QString VURL;
    TVCalProperty VUID;
    TVCalDateTime VAAlarm;
    TVCalProperty VCategories;
    TVCalClass VClass;
    QString VDAlarm, VExDate, VMAlarm, VPAlarm, VRDate, VResources;
    TVCalStatus VStatus;
    TVCalProperty VIrmcLUID;
    TVCalBoolean VAlertShown;

private:
    TVProperty* PropertyOf(VCalEntPropertyType aType);
};

// One calendar; its children are entities.
class TVCalendar : public TVBaseObj {
public:
    TVCalendar();
    QStringList Raw() override;
    void ReadProperty(TVProperty& aLine) override;
    std::unique_ptr<TVBaseObj> CreateChild(const QString& aType) override;
    void Clear() override;

    // Each entity read is handed to aSink instead of being kept; nullptr keeps them.
    void SetEntitySink(std::function<void(std::unique_ptr<TVCalEntity>)> aSink) { FEntitySink = std::move(aSink); }

    TVCalEntity* GetCalEntityByItemIndex(int n) const;
    TVCalEntity* GetCalEntityByLuid(const QString& aLuid) const;

    // Written as PRODID; a calendar without one gets the program's own.
    QString VProdID;

    // The product id of the calendars this program writes (its export).
    static const QString EigeneProdID;
    // The calendar was written by this program: its PRODID is the program's own.
    bool IstEigenerExport() const;

protected:
    void ChildRead(std::unique_ptr<TVBaseObj> aChild) override;

private:
    std::function<void(std::unique_ptr<TVCalEntity>)> FEntitySink;
};
