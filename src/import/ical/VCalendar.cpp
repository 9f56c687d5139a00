/*
 * Gives vCalendar events and to-dos their typed meaning on top of the generic property and object
 * reader. TVCalendar creates a TVCalEntity for each VEVENT or VTODO block, and either keeps it as
 * a child or hands it to a sink. Each entity maps a property line by name to its typed member
 * through ReadProperty. Raw writes the set members back in a fixed order. The typed properties
 * parse and format their own value text: date-times with an optional UTC flag, status and class
 * keywords, booleans, and vCalendar 1.0 recurrence rules, which read the owning entity's DTSTART.
 */
#include "VCalendar.h"

#include "CommonUtils.h"
#include "Importer.h"
#include "ModelBaseTime.h"

namespace {

// Indexed by VCalEntPropertyType, so the order must stay that of the enum; PropertyName,
// SetPropertyName and ReadProperty all rely on it.
const char* const kPropNames[VCalPropertyCount] = {
    "ATTACH",     "ATTENDEE",      "DCREATED",    "COMPLETED", "DESCRIPTION", "DUE",        "DTEND",
    "EXRULE",     "LAST-MODIFIED", "LOCATION",    "RNUM",      "PRIORITY",    "RELATED-TO", "RRULE",
    "SEQUENCE",   "DTSTART",       "SUMMARY",     "TRANSP",    "URL",         "UID",        "AALARM",
    "CATEGORIES", "CLASS",         "DALARM",      "EXDATE",    "MALARM",      "PALARM",     "RDATE",
    "RESOURCES",  "STATUS",        "X-IRMC-LUID", "X-ALERTED", "DTSTAMP",     "DURATION"};

// The names as views, their lengths counted once.
const std::array<QLatin1String, VCalPropertyCount>& PropNames()
{
    // Built once on the first call as a function-local static, so ReadProperty can compare lengths
    // before it compares text.
    static const auto names = [] {
        std::array<QLatin1String, VCalPropertyCount> a;
        for (int i = 0; i < VCalPropertyCount; ++i)
            a[static_cast<size_t>(i)] = QLatin1String(kPropNames[i]);
        return a;
    }();
    return names;
}

// Indexed by TVCalStatusType; SetPropertyValue loops over all nine entries, so the count and order
// must match the enum.
const QString kStatusTexts[] = {QStringLiteral("UNKNOWN"),  QStringLiteral("ACCEPTED"),  QStringLiteral("NEEDS ACTION"),
                                QStringLiteral("SENT"),     QStringLiteral("TENTATIVE"), QStringLiteral("CONFIRMED"),
                                QStringLiteral("DECLINED"), QStringLiteral("COMPLETED"), QStringLiteral("DELEGATED")};
// Indexed by TVCalClassType; TVCalClass::SetPropertyValue matches against these four entries.
const QString kClassTexts[] = {QStringLiteral("UNKNOWN"), QStringLiteral("PUBLIC"), QStringLiteral("PRIVATE"),
                               QStringLiteral("CONFIDENTIAL")};
// Sunday comes first: day number d (1 to 7) uses entry d - 1, so 1 is "SU" and 7 is "SA".
const QString kDayCodes[] = {QStringLiteral("SU"), QStringLiteral("MO"), QStringLiteral("TU"), QStringLiteral("WE"),
                             QStringLiteral("TH"), QStringLiteral("FR"), QStringLiteral("SA")};

// A range end on this day means the rule has no end; EndDate returns it when no end is set.
const TDateTime kNoEnd = EncodeDate(4501, 1, 1);

// aValue is whatever toLongLong yields, 0 on failure. Empty text fails, which SetPropertyValue
// uses to treat a missing time part as midnight.
bool ReadInt(const QString& aText, qint64& aValue)
{
    bool ok = false;
    aValue = aText.toLongLong(&ok);
    return ok;
}

}  // namespace

// There is no range check, so aType must be a value of the enum below VCalPropertyCount.
QString VCalPropertyName(VCalEntPropertyType aType)
{
    return QString::fromLatin1(kPropNames[static_cast<int>(aType)]);
}

// ---- TVCalProperty ----

TVCalProperty::TVCalProperty(TVBaseObj* aOwner, VCalEntPropertyType aType) : TVProperty(aOwner), FPropType(aType) {}

// The name always comes from the type, so the text stored by SetPropertyName is not what gets
// written.
QString TVCalProperty::PropertyName() const
{
    return VCalPropertyName(FPropType);
}

void TVCalProperty::SetPropertyName(const QString& aName)
{
    FPropertyName = aName;
    // The match ignores case. A name that matches none leaves FPropType as it was, so the property
    // keeps writing its old name.
    for (int i = 0; i < VCalPropertyCount; ++i)
        if (aName.compare(QLatin1String(kPropNames[i]), Qt::CaseInsensitive) == 0)
            FPropType = static_cast<VCalEntPropertyType>(i);
}

// ---- TVCalDateTime ----

void TVCalDateTime::SetDateTime(TDateTime aValue)
{
    FDateTime = aValue;
    FIsSet = true;
}

// A property that is not set gives an empty value. With VALUE=DATE among the parameters, only the
// eight-digit day is written. Otherwise six time digits follow a "T", plus "Z" when the value is
// UTC.
QString TVCalDateTime::PropertyValue() const
{
    if (!FIsSet)
        return QString();
    QString s = FormatDateTime(QStringLiteral("yyyymmdd"), FDateTime);
    // A day alone has no zone: "Z" belongs to a time of day.
    if (FPropertyParams.contains(QStringLiteral("VALUE=DATE"), Qt::CaseInsensitive))
        return s;
    s += QLatin1Char('T') + FormatDateTime(QStringLiteral("hhnnss"), FDateTime);
    if (FIsUtc)
        s += QLatin1Char('Z');
    return s;
}

void TVCalDateTime::SetPropertyValue(const QString& aValue)
{
    // The flag is cleared first so that every early return below leaves the property not set.
    FIsSet = false;
    if (aValue.isEmpty())
        return;
    const qsizetype t = aValue.indexOf(QLatin1Char('T'));
    const QString datePart = t >= 0 ? aValue.left(t) : aValue;
    QString timePart = t >= 0 ? aValue.mid(t + 1) : QString();
    // Only the flag is taken from the text. The stored value stays in the zone the text names, and
    // GetUtc or GetLocal convert it on demand.
    if (timePart.contains(QLatin1Char('Z'), Qt::CaseInsensitive)) {
        FIsUtc = true;
        timePart.chop(1);
    } else {
        FIsUtc = false;
    }
    qint64 d = 0;
    if (!ReadInt(datePart, d))
        return;
    qint64 tm = 0;
    // No "T" or an unreadable time gives midnight, as for a VALUE=DATE day.
    if (!ReadInt(timePart, tm))
        tm = 0;
    TDateTime date = 0;
    TDateTime time = 0;
    // The digits are split by division. The date number gives year d / 10000, month d / 100 % 100
    // and day d % 100; a time of 83000 gives hour 8, minute 30, second 0. Parts out of range fail
    // the encode and leave the property not set.
    if (!TryEncodeDate(static_cast<int>(d / 10000), static_cast<int>(d / 100 % 100), static_cast<int>(d % 100), date) ||
        !TryEncodeTime(static_cast<int>(tm / 10000), static_cast<int>(tm / 100 % 100), static_cast<int>(tm % 100), 0,
                       time))
        return;
    // A day of 30.12.1899 or before is no day of a calendar this program keeps: its
    // time of day would run backwards in the day numbers the program counts with.
    if (date <= 0)
        return;
    // The value is the day number plus the time as a fraction of a day.
    FDateTime = date + time;
    FIsSet = true;
}

// A value already in UTC is returned as stored; a local one is converted.
TDateTime TVCalDateTime::GetUtc() const
{
    return FIsUtc ? FDateTime : LTToUTC(FDateTime);
}

TDateTime TVCalDateTime::GetLocal() const
{
    return FIsUtc ? UTCToLT(FDateTime) : FDateTime;
}

// The converted value is read before the flag changes, because GetLocal decides by FIsUtc;
// LocalToUtc works the same way in the other direction.
void TVCalDateTime::UtcToLocal()
{
    FDateTime = GetLocal();
    FIsUtc = false;
}

void TVCalDateTime::LocalToUtc()
{
    FDateTime = GetUtc();
    FIsUtc = true;
}

// Together with SetAsString, this round-trips through local time, while the property itself ends
// up holding UTC.
QString TVCalDateTime::AsString() const
{
    return FloatToStr(GetLocal());
}

// Text that is no number throws EConvertError quoting an excerpt of it. A valid number is taken as
// local time, stored as UTC and marks the property set.
void TVCalDateTime::SetAsString(const QString& aText)
{
    double v = 0;
    if (!TryStrToFloat(aText, v))
        throw EConvertError(QStringLiteral("%1 ist kein gültiger Gleitkommawert").arg(ImportAuszug(aText)));
    FDateTime = LTToUTC(v);
    FIsUtc = true;
    FIsSet = true;
}

// The base Clear unsets the property; the value and the UTC flag return to their defaults here.
void TVCalDateTime::Clear()
{
    TVProperty::Clear();
    FDateTime = 0;
    FIsUtc = false;
}

// ---- TVCalStatus, TVCalClass, TVCalBoolean ----

void TVCalStatus::SetStatus(TVCalStatusType aStatus)
{
    // tstUnknown counts as not set, so PropertyValue writes nothing for it.
    FStatus = aStatus;
    FIsSet = aStatus != TVCalStatusType::tstUnknown;
}

QString TVCalStatus::PropertyValue() const
{
    if (!FIsSet || FStatus == TVCalStatusType::tstUnknown)
        return QString();
    return kStatusTexts[static_cast<int>(FStatus)];
}

// Matching ignores case, and an unknown keyword leaves the status tstUnknown and not set. The text
// "UNKNOWN" itself matches entry 0 and marks the property set, yet PropertyValue still writes
// nothing.
void TVCalStatus::SetPropertyValue(const QString& aValue)
{
    FIsSet = false;
    FStatus = TVCalStatusType::tstUnknown;
    if (aValue.isEmpty())
        return;
    for (int i = 0; i < 9; ++i)
        if (aValue.compare(kStatusTexts[i], Qt::CaseInsensitive) == 0) {
            FStatus = static_cast<TVCalStatusType>(i);
            FIsSet = true;
        }
}

void TVCalStatus::Clear()
{
    TVProperty::Clear();
    FStatus = TVCalStatusType::tstUnknown;
}

void TVCalClass::SetClassification(TVCalClassType aClass)
{
    FClass = aClass;
    FIsSet = aClass != TVCalClassType::tclUnknown;
}

QString TVCalClass::PropertyValue() const
{
    if (!FIsSet || FClass == TVCalClassType::tclUnknown)
        return QString();
    return kClassTexts[static_cast<int>(FClass)];
}

// As for TVCalStatus, the text is matched against the four texts ignoring case; anything else
// leaves tclUnknown and not set.
void TVCalClass::SetPropertyValue(const QString& aValue)
{
    FIsSet = false;
    FClass = TVCalClassType::tclUnknown;
    if (aValue.isEmpty())
        return;
    for (int i = 0; i < 4; ++i)
        if (aValue.compare(kClassTexts[i], Qt::CaseInsensitive) == 0) {
            FClass = static_cast<TVCalClassType>(i);
            FIsSet = true;
        }
}

void TVCalClass::Clear()
{
    TVProperty::Clear();
    FClass = TVCalClassType::tclUnknown;
}

void TVCalBoolean::SetIsON(bool aOn)
{
    FStatus = aOn;
    FIsSet = true;
}

// The value is written as "1" or "0", which SetPropertyValue reads back through its integer
// branch.
QString TVCalBoolean::PropertyValue() const
{
    if (!FIsSet)
        return QString();
    return FStatus ? QStringLiteral("1") : QStringLiteral("0");
}

void TVCalBoolean::SetPropertyValue(const QString& aValue)
{
    FIsSet = false;
    if (aValue.isEmpty())
        return;
    // The words ignore case. Any other text must be an integer after trimming, and any non-zero
    // integer such as "2" means on; text that is neither leaves the property not set.
    const QString v = aValue.toLower();
    if (v == QLatin1String("true") || v == QLatin1String("on") || v == QLatin1String("yes")) {
        SetIsON(true);
    } else if (v == QLatin1String("false") || v == QLatin1String("off") || v == QLatin1String("no")) {
        SetIsON(false);
    } else {
        qint64 n = 0;
        if (ReadInt(aValue.trimmed(), n))
            SetIsON(n != 0);
    }
}

// ---- TVCalReccurence ----

TVCalReccurence::TVCalReccurence(TVCalEntity* aOwner)
    : TVCalProperty(aOwner, VCalEntPropertyType::tprRRule),
      FEntity(aOwner),
      FRangeEnd(aOwner, VCalEntPropertyType::tprRDate)
{
    // The range end starts on the no-end day but unset, so EndDate and PropertyValue treat the
    // rule as open until an end is given.
    FRangeEnd.SetDateTime(kNoEnd);
    FRangeEnd.SetIsSet(false);
}

// The rule is cleared first so that without DTSTART it stays not set. FReccurenceOn takes its
// number from DTSTART: the weekday number for weekly rules, the day of the month for monthly ones
// and the month for yearly ones. rrNone is stored but leaves the rule not set.
void TVCalReccurence::SetReccurence(TVCalReccurenceType aKind)
{
    FIsSet = false;
    if (!FEntity->VDtStart.IsSet())
        return;
    FReccurence = aKind;
    const TDateTime start = FEntity->VDtStart.DateTime();
    switch (aKind) {
        case TVCalReccurenceType::rrWeekly:
            FReccurenceOn = DayOfWeek(start);
            break;
        case TVCalReccurenceType::rrMonthly:
            FReccurenceOn = DayOf(start);
            break;
        case TVCalReccurenceType::rrYearly:
            FReccurenceOn = MonthOf(start);
            break;
        default:
            FReccurenceOn = 0;
    }
    FIsSet = aKind != TVCalReccurenceType::rrNone;
}

TDateTime TVCalReccurence::EndDate() const
{
    return FRangeEnd.IsSet() ? FRangeEnd.DateTime() : kNoEnd;
}

// Only the day is compared, so any time on the no-end day marks the end as not set.
void TVCalReccurence::SetEndDate(TDateTime aDate)
{
    FRangeEnd.SetDateTime(aDate);
    FRangeEnd.SetIsSet(DateOf(aDate) != kNoEnd);
}

// Day numbers outside 1 to 7 give false. In a weekly rule, the start day taken from DTSTART always
// counts as on.
bool TVCalReccurence::GetReccurenceDays(int aDay) const
{
    if (aDay < 1 || aDay > 7)
        return false;
    return FReccurenceDays[static_cast<size_t>(aDay - 1)] ||
           (FReccurence == TVCalReccurenceType::rrWeekly && aDay == FReccurenceOn);
}

// The call is ignored for numbers outside 1 to 7 and for the weekly start day, so that day cannot
// be switched off.
void TVCalReccurence::SetReccurenceDays(int aDay, bool aValue)
{
    if (aDay < 1 || aDay > 7 || (FReccurence == TVCalReccurenceType::rrWeekly && aDay == FReccurenceOn))
        return;
    FReccurenceDays[static_cast<size_t>(aDay - 1)] = aValue;
}

// Codes come out in Sunday-first order. Example: MO and WE set with FReccurenceOn 6 gives "MO WE
// FR".
QString TVCalReccurence::WeekDays() const
{
    QStringList codes;
    for (int d = 1; d <= 7; ++d)
        if (FReccurenceDays[static_cast<size_t>(d - 1)] || d == FReccurenceOn)
            codes << kDayCodes[d - 1];
    return codes.join(QLatin1Char(' '));
}

// A code counts when it occurs anywhere in aText, case-sensitively; FReccurenceOn is left as it
// is.
void TVCalReccurence::SetWeekDays(const QString& aText)
{
    for (int d = 0; d < 7; ++d)
        FReccurenceDays[static_cast<size_t>(d)] = aText.contains(kDayCodes[d]);
}

// Builds text for display; the end is appended only when one is set.
QString TVCalReccurence::Description() const
{
    QString s;
    if (!FIsSet)
        return s;
    switch (FReccurence) {
        case TVCalReccurenceType::rrDaily:
            s = QStringLiteral("Daily");
            break;
        case TVCalReccurenceType::rrWeekly:
            s = QStringLiteral("Weekly on ") +
                (FReccurenceOn >= 1 && FReccurenceOn <= 7 ? kDayCodes[FReccurenceOn - 1] : QString());
            break;
        case TVCalReccurenceType::rrMonthly:
            s = QStringLiteral("Monthly on day ") + QString::number(FReccurenceOn);
            break;
        case TVCalReccurenceType::rrYearly:
            s = QStringLiteral("Yearly on month ") + QString::number(FReccurenceOn);
            break;
        default:
            return s;
    }
    if (FRangeEnd.IsSet())
        s += QStringLiteral(", ends on ") + DateTimeToStr(FRangeEnd.DateTime());
    return s;
}

// Example: a monthly rule on day 15 without an end gives "MD1 15 #0", and a weekly rule gives "W1"
// followed by WeekDays. "#0" stands for no end; a set end is written in FRangeEnd's date-time
// form.
QString TVCalReccurence::PropertyValue() const
{
    if (!FIsSet || FReccurence == TVCalReccurenceType::rrNone)
        return QString();
    QString s;
    switch (FReccurence) {
        case TVCalReccurenceType::rrDaily:
            s = QStringLiteral("D1");
            break;
        case TVCalReccurenceType::rrWeekly:
            s = QStringLiteral("W1 ") + WeekDays();
            break;
        case TVCalReccurenceType::rrMonthly:
            s = QStringLiteral("MD1 ") + QString::number(FReccurenceOn);
            break;
        default:
            s = QStringLiteral("YM1 ") + QString::number(FReccurenceOn);
    }
    return s + (FRangeEnd.IsSet() ? QStringLiteral(" ") + FRangeEnd.PropertyValue() : QStringLiteral(" #0"));
}

// Empty text leaves the rule not set and keeps the old fields. Otherwise the kind, day and week
// days are reset before parsing.
void TVCalReccurence::SetPropertyValue(const QString& aValue)
{
    FIsSet = false;
    if (aValue.isEmpty())
        return;
    FReccurence = TVCalReccurenceType::rrNone;
    FReccurenceOn = 0;
    FReccurenceDays.fill(false);
    // The kind comes from the prefix alone; a text with none of these prefixes stays rrNone and
    // not set.
    if (aValue.startsWith(QLatin1String("MD")))
        FReccurence = TVCalReccurenceType::rrMonthly;
    else if (aValue.startsWith(QLatin1String("YM")))
        FReccurence = TVCalReccurenceType::rrYearly;
    else if (aValue.startsWith(QLatin1Char('D')))
        FReccurence = TVCalReccurenceType::rrDaily;
    else if (aValue.startsWith(QLatin1Char('W')))
        FReccurence = TVCalReccurenceType::rrWeekly;
    const QStringList words = aValue.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Each word after the first that equals a day code exactly, such as "MO" in "W1 MO WE #0",
    // switches that day on.
    if (FReccurence == TVCalReccurenceType::rrWeekly) {
        for (int w = 1; w < words.size(); ++w)
            for (int d = 0; d < 7; ++d)
                if (words.at(w) == kDayCodes[d])
                    FReccurenceDays[static_cast<size_t>(d)] = true;
        // FReccurenceOn comes from DTSTART as read so far, so if the RRULE line comes before
        // DTSTART, it stays 0.
        if (FEntity->VDtStart.IsSet())
            FReccurenceOn = DayOfWeek(FEntity->VDtStart.DateTime());
    } else if (FReccurence == TVCalReccurenceType::rrMonthly || FReccurence == TVCalReccurenceType::rrYearly) {
        // The second word is the day or month number, e.g. 15 in "MD1 15 #0"; a word that is not
        // an integer throws EConvertError.
        if (words.size() > 1) {
            bool ok = false;
            FReccurenceOn = words.at(1).toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("%1 ist kein gültiger Integerwert").arg(ImportAuszug(words.at(1))));
        }
        // Everything from the third word on is the end; empty text or "#0" means no end.
        const QString end = words.mid(2).join(QLatin1Char(' '));
        if (end.isEmpty() || end == QLatin1String("#0")) {
            FRangeEnd.SetDateTime(kNoEnd);
            FRangeEnd.SetIsSet(false);
        } else {
            FRangeEnd.SetPropertyValue(end);
        }
    }
    FIsSet = FReccurence != TVCalReccurenceType::rrNone;
}

// ---- TVCalEntity ----

TVCalEntity::TVCalEntity()
    : VDCreated(this, VCalEntPropertyType::tprDCreated),
      VCompleted(this, VCalEntPropertyType::tprCompleted),
      VDescription(this, VCalEntPropertyType::tprDescription),
      VDue(this, VCalEntPropertyType::tprDue),
      VDtEnd(this, VCalEntPropertyType::tprDtEnd),
      VDuration(this, VCalEntPropertyType::tprDuration),
      VLastModified(this, VCalEntPropertyType::tprLastModified),
      VLocation(this, VCalEntPropertyType::tprLocation),
      VPriority(this, VCalEntPropertyType::tprPriority),
      VRRule(this),
      VDtStart(this, VCalEntPropertyType::tprDtStart),
      VDTStamp(this, VCalEntPropertyType::tprDTStamp),
      VSummary(this, VCalEntPropertyType::tprSummary),
      VUID(this, VCalEntPropertyType::tprUid),
      VAAlarm(this, VCalEntPropertyType::tprAAlarm),
      VCategories(this, VCalEntPropertyType::tprCategories),
      VClass(this),
      VStatus(this),
      VIrmcLUID(this, VCalEntPropertyType::tprIrmcLuid),
      VAlertShown(this, VCalEntPropertyType::tprAlertShown)
{
}

// Properties held in plain fields, or with no entry here (such as ATTACH, DCREATED, DUE or
// LAST-MODIFIED), yield nullptr.
TVProperty* TVCalEntity::PropertyOf(VCalEntPropertyType aType)
{
    using P = VCalEntPropertyType;
    switch (aType) {
        case P::tprCompleted:
            return &VCompleted;
        case P::tprDescription:
            return &VDescription;
        case P::tprDtEnd:
            return &VDtEnd;
        case P::tprLocation:
            return &VLocation;
        case P::tprPriority:
            return &VPriority;
        case P::tprRRule:
            return &VRRule;
        case P::tprDtStart:
            return &VDtStart;
        case P::tprSummary:
            return &VSummary;
        case P::tprUid:
            return &VUID;
        case P::tprAAlarm:
            return &VAAlarm;
        case P::tprCategories:
            return &VCategories;
        case P::tprClass:
            return &VClass;
        case P::tprStatus:
            return &VStatus;
        case P::tprIrmcLuid:
            return &VIrmcLUID;
        case P::tprAlertShown:
            return &VAlertShown;
        case P::tprDTStamp:
            return &VDTStamp;
        case P::tprDuration:
            return &VDuration;
        default:
            return nullptr;
    }
}

// The base reads VERSION and X-FMA-STATE first. The line's name is then looked up among the known
// names: a name that matches but has no property object is read and dropped, and unknown names are
// ignored.
void TVCalEntity::ReadProperty(TVProperty& aLine)
{
    TVBaseObj::ReadProperty(aLine);
    const QString name = aLine.PropertyName();
    const auto& names = PropNames();
    for (int i = 0; i < VCalPropertyCount; ++i) {
        // Names of another length never match, whatever their case.
        const QLatin1String n = names[static_cast<size_t>(i)];
        if (name.size() != n.size() || name.compare(n, Qt::CaseInsensitive) != 0)
            continue;
        if (TVProperty* p = PropertyOf(static_cast<VCalEntPropertyType>(i))) {
            // Parameters travel with the line (a DTSTART keeps "VALUE=DATE").
            p->SetPropertyParams(aLine.PropertyParams());
            p->SetPropertyValue(aLine.PropertyValue());
        }
        return;
    }
}

// FStrList is emptied first because the base Raw replaces it with the full block; left filled, a
// second call would nest the old block inside the new one. Only set properties are written, in the
// order below, starting with DTSTART.
QStringList TVCalEntity::Raw()
{
    FStrList.clear();
    const TVProperty* order[] = {&VDtStart,   &VDtEnd,      &VDuration,   &VSummary,  &VLocation, &VDescription,
                                 &VCompleted, &VAAlarm,     &VCategories, &VPriority, &VStatus,   &VClass,
                                 &VIrmcLUID,  &VAlertShown, &VDTStamp,    &VUID,      &VRRule};
    for (const TVProperty* p : order)
        if (p->IsSet())
            FStrList << p->EncodedText();
    return TVBaseObj::Raw();
}

// The typed properties are marked not set through SetIsSet rather than through their own Clear;
// the status is afterwards also reset to tstUnknown.
void TVCalEntity::Clear()
{
    TVBaseObj::Clear();
    for (TVProperty* p : std::initializer_list<TVProperty*>{
             &VDCreated, &VCompleted,  &VDescription, &VDue,     &VDtEnd,    &VDuration,  &VLastModified,
             &VLocation, &VPriority,   &VRRule,       &VDtStart, &VDTStamp,  &VSummary,   &VUID,
             &VAAlarm,   &VCategories, &VClass,       &VStatus,  &VIrmcLUID, &VAlertShown})
        p->SetIsSet(false);
    VAttach.clear();
    VAttendee.clear();
    VExRule.clear();
    VRelatedTo.clear();
    VURL.clear();
    VDAlarm.clear();
    VExDate.clear();
    VMAlarm.clear();
    VPAlarm.clear();
    VRDate.clear();
    VResources.clear();
    VRNum = 0;
    VSequence = 0;
    VTransp = 0;
    VStatus.SetStatus(TVCalStatusType::tstUnknown);
}

// ---- TVCalendar ----

const QString TVCalendar::EigeneProdID = QStringLiteral("-//Tarvolin//Dienstplan//DE");

// Surrounding blanks and case are ignored.
bool TVCalendar::IstEigenerExport() const
{
    return VProdID.trimmed().compare(EigeneProdID, Qt::CaseInsensitive) == 0;
}

TVCalendar::TVCalendar()
{
    VType.SetEntityType(TVType::tenVCalendar);
}

// VERSION:1.0 is added only when no version was read, because the base Raw writes VVersion itself
// when it is set. The base then wraps these lines in BEGIN and END and appends the entities.
QStringList TVCalendar::Raw()
{
    FStrList.clear();
    if (VVersion.isEmpty())
        FStrList << QStringLiteral("VERSION:1.0");
    // Strict readers refuse a calendar without a product id.
    FStrList << QStringLiteral("PRODID:") + (VProdID.isEmpty() ? EigeneProdID : VProdID);
    if (!VMethode.isEmpty())
        FStrList << QStringLiteral("METHOD:") + VMethode;
    return TVBaseObj::Raw();
}

// PRODID is captured here; the base still sees every line, VERSION included.
void TVCalendar::ReadProperty(TVProperty& aLine)
{
    if (aLine.PropertyName().compare(QLatin1String("PRODID"), Qt::CaseInsensitive) == 0)
        VProdID = aLine.PropertyValue();
    TVBaseObj::ReadProperty(aLine);
}

// VTODO and VEVENT both become a TVCalEntity; any other nested type yields nullptr, and the reader
// skips its block.
std::unique_ptr<TVBaseObj> TVCalendar::CreateChild(const QString& aType)
{
    if (aType.compare(QLatin1String("VTODO"), Qt::CaseInsensitive) == 0 ||
        aType.compare(QLatin1String("VEVENT"), Qt::CaseInsensitive) == 0)
        return std::make_unique<TVCalEntity>();
    return nullptr;
}

// The base Clear empties VType; setting it again keeps Raw writing BEGIN:VCALENDAR rather than an
// empty type.
void TVCalendar::Clear()
{
    TVBaseObj::Clear();
    VType.SetEntityType(TVType::tenVCalendar);
    VProdID.clear();
}

// With no sink, the entity is added as a child and gets the next item index. With a sink,
// ownership passes to the sink and the calendar keeps nothing, so the lookups below will not find
// that entity.
void TVCalendar::ChildRead(std::unique_ptr<TVBaseObj> aChild)
{
    if (!FEntitySink) {
        TVBaseObj::ChildRead(std::move(aChild));
        return;
    }
    // The calendar makes nothing but entities.
    FEntitySink(std::unique_ptr<TVCalEntity>(static_cast<TVCalEntity*>(aChild.release())));
}

// n is the item index given on Add, which is not necessarily the list position; a child of another
// type gives nullptr.
TVCalEntity* TVCalendar::GetCalEntityByItemIndex(int n) const
{
    return dynamic_cast<TVCalEntity*>(GetByItemIndex(n));
}

// The search is linear, and the first entity whose LUID value equals aLuid exactly is returned.
TVCalEntity* TVCalendar::GetCalEntityByLuid(const QString& aLuid) const
{
    for (int i = 0; i < Count(); ++i)
        if (auto* e = dynamic_cast<TVCalEntity*>(Item(i)); e && e->VIrmcLUID.PropertyValue() == aLuid)
            return e;
    return nullptr;
}
