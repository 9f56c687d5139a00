// Logbook entries: times, whole days, shifts, normalisation after reading,
// registrations and aircraft types, month shares, copying and comment parts.

#include "Flugbuchitem.h"
#include "ModelAirport.h"
#include "ModelProfil.h"
#include "ProfileScope.h"
#include "ScopedInstall.h"

#include <gtest/gtest.h>
#include <QMap>
#include <optional>

namespace {

// Serial date-time from calendar parts, in the day units of TDateTime.
TDateTime DT(int y, int m, int d, int h = 0, int n = 0)
{
    return EncodeDateTime(y, m, d, h, n);
}
// Hours and minutes as a fraction of a day, so HM(12, 0) is 0.5. Cases add it to dates or use it
// as a duration.
TDateTime HM(int h, int m)
{
    return (h * 60 + m) / 1440.0;
}

using tarv::test::ProfileScope;

// Scripted lookup. Answers come from the two maps, and each type query records the registration
// and date, so tests can check whether it was asked and for which day.
class FakeCommon : public IFlugbuchCommonLookup {
public:
    bool Available() override { return available; }
    QString FindMuster(const QString& aTailsign, TDateTime aDate) override
    {
        asked << aTailsign;
        askedDate = aDate;
        return types.value(aTailsign);
    }
    QString Finddelay(const QString& aCode) override { return delays.value(aCode); }

    bool available = true;
    QMap<QString, QString> types;
    QMap<QString, QString> delays;
    QStringList asked;
    TDateTime askedDate = 0;
};

class LookupScope : public tarv::test::ScopedInstall<IFlugbuchCommonLookup*> {
public:
    // Hands the setter, the getter and the new lookup to ScopedInstall, so the lookup is installed
    // for this scope only.
    explicit LookupScope(IFlugbuchCommonLookup* l) : ScopedInstall(SetFlugbuchCommonLookup, FlugbuchCommonLookup, l) {}
};

// An entry with planned and (optionally) actual UTC times.
void Times(TFlugbuchitem& f, TDateTime planStart, TDateTime planEnd, TDateTime istStart = 0, TDateTime istEnd = 0)
{
    // Actual times are set only when a start is given, so an istStart of 0 leaves the entry with
    // no actual times.
    f.Plan()->SetUTCStart(planStart);
    f.Plan()->SetUTCEnde(planEnd);
    if (istStart != 0) {
        f.Ist()->SetUTCStart(istStart);
        f.Ist()->SetUTCEnde(istEnd);
    }
}

}  // namespace

TEST(Flugbuchitem, BlockTimesByTypeIncludingSimulatorRounding)
{
    struct Case {
        const char* what;
        int typ;
        bool dh;
        bool layover;
        bool standby;
        TDateTime ist;   // actual duration, 0 = no actual times
        TDateTime plan;  // planned duration
        TDateTime flugzeit;
        TDateTime geschaetzt;
    };
    // Simulator durations within a few minutes of a whole hour snap to it: 3:57 and 4:04 become
    // 4:00, while 3:54 stays. A planned 3:58 snaps as well when it is the estimate.
    const Case cases[] = {
        {"leg", 1, false, false, false, HM(2, 10), HM(2, 0), HM(2, 10), HM(2, 10)},
        {"leg without actual times", 1, false, false, false, 0, HM(2, 0), 0, HM(2, 0)},
        {"deadhead", 1, true, false, false, HM(1, 30), HM(1, 30), HM(1, 30), 0},
        {"training flight", 14, false, false, false, HM(0, 45), HM(1, 0), HM(0, 45), HM(0, 45)},
        {"layover", 1, false, true, false, HM(20, 0), HM(20, 0), 0, 0},
        {"standby at the airport", 1, false, false, true, HM(5, 0), HM(5, 0), 0, 0},
        {"sim 3:57 snaps", 3, false, false, false, HM(3, 57), HM(4, 0), HM(4, 0), HM(4, 0)},
        {"sim 4:04 snaps", 3, false, false, false, HM(4, 4), HM(4, 0), HM(4, 0), HM(4, 0)},
        {"sim 3:54 stays", 3, false, false, false, HM(3, 54), HM(4, 0), HM(3, 54), HM(3, 54)},
        {"sim planned 3:58 only", 3, false, false, false, 0, HM(3, 58), 0, HM(4, 0)},
        {"ground duty", 5, false, false, false, HM(8, 0), HM(8, 0), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFlugbuchitem f;
        f.Typ = c.typ;
        f.DH = c.dh;
        f.Layover = c.layover;
        f.StandbyAirport = c.standby;
        const TDateTime s = DT(2019, 3, 5, 6, 0);
        // With ist 0 the actual start passed in is 0, so Times skips the actual times entirely.
        Times(f, s, s + c.plan, c.ist != 0 ? s : 0, s + c.ist);
        // Flugzeit counts only actual block time. FlugzeitGeschaetzt falls back to the plan, for
        // example 2:00 when no actual times exist. A deadhead has block time but no estimate,
        // while layover, standby and ground duty have neither.
        EXPECT_NEAR(f.Flugzeit(), c.flugzeit, 1e-9);
        EXPECT_NEAR(f.FlugzeitGeschaetzt(), c.geschaetzt, 1e-9);
        // BLZ gives hours from the actual block time, or from the estimate once Schaetzen is set.
        EXPECT_NEAR(f.BLZ(), MinutenDesTages(c.flugzeit) / 60.0, 1e-9);
        f.Schaetzen = true;
        EXPECT_NEAR(f.BLZ(), MinutenDesTages(c.geschaetzt) / 60.0, 1e-9);
    }
}

TEST(Flugbuchitem, DutyLimitsUseTheLaterEnd)
{
    TFlugbuchitem f;
    Times(f, DT(2019, 3, 5, 6, 0), DT(2019, 3, 5, 8, 0), DT(2019, 3, 5, 6, 10), DT(2019, 3, 5, 8, 40));
    // MTVStart is the planned 6:00 here. MTVEnde takes the later of the planned 8:00 and the
    // actual 8:40.
    EXPECT_DOUBLE_EQ(f.MTVStart(), DT(2019, 3, 5, 6, 0));
    EXPECT_DOUBLE_EQ(f.MTVEnde(), DT(2019, 3, 5, 8, 40));
    f.Ist()->SetUTCEnde(DT(2019, 3, 5, 7, 50));
    // With the actual end moved to 7:50, LBAEnde takes the planned 8:00, again the later end.
    EXPECT_DOUBLE_EQ(f.LBAEnde(), DT(2019, 3, 5, 8, 0));
}

TEST(Flugbuchitem, WholeDays)
{
    struct Case {
        int typ;
        TDateTime dauer;
        bool ganztag;
    };
    // Whether a duty counts as a whole day depends on type and duration. Type 1 needs the full
    // GanzerTag, so 23:50 is not enough. Types 2, 6 and 16 count at any duration, and types 3 and
    // 0 never count. Type 9 still counts at 23:58:30.
    const Case cases[] = {
        {1, GanzerTag, true},
        {1, HM(23, 50), false},
        {2, HM(1, 0), true},
        {6, 0, true},
        {13, GanzerTag, true},
        {3, GanzerTag, false},
        {9, (23 * 60 + 58.5) / 1440.0, true},
        {16, HM(2, 0), true},
        {0, GanzerTag, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGanztag(c.typ, c.dauer), c.ganztag) << c.typ << " " << c.dauer;

    TFlugbuchitem f;
    f.Typ = 1;
    Times(f, DT(2019, 3, 4, 23, 0), DT(2019, 3, 4, 23, 0) + GanzerTag);
    // A type 1 entry that runs exactly GanzerTag from 23:00 UTC is a whole day.
    EXPECT_TRUE(f.isGanzerTag());
}

TEST(Flugbuchitem, ShiftContinuesBelowNineHours)
{
    struct Case {
        const char* what;
        int typPrev;
        int typ;
        TDateTime gap;
        bool prevLayover;
        bool same;
    };
    // Two entries share a shift when the gap is under nine hours (8:59 yes, 9:00 no), their types
    // are shift-compatible and the previous entry is no layover. Standby, other duty and vacation
    // types break the shift.
    const Case cases[] = {
        {"8:59 apart", 1, 1, HM(8, 59), false, true},     {"9:00 apart", 1, 1, HM(9, 0), false, false},
        {"sim after leg", 1, 3, HM(1, 0), false, true},   {"medical after ground duty", 5, 8, HM(1, 0), false, true},
        {"after a layover", 1, 1, HM(1, 0), true, false}, {"standby", 13, 1, HM(1, 0), false, false},
        {"other duty", 1, 9, HM(1, 0), false, false},     {"vacation", 2, 1, HM(1, 0), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFlugbuchitem prev, f;
        prev.Typ = c.typPrev;
        prev.Layover = c.prevLayover;
        Times(prev, DT(2019, 3, 5, 6, 0), DT(2019, 3, 5, 8, 0));
        f.Typ = c.typ;
        // The gap runs from the previous planned end at 8:00 to this entry's start.
        Times(f, DT(2019, 3, 5, 8, 0) + c.gap, DT(2019, 3, 5, 8, 0) + c.gap + HM(1, 0));
        EXPECT_EQ(f.isSameSchicht(&prev), c.same);
    }
    EXPECT_TRUE(IsSchichtKompatibel(14, 4));
    EXPECT_FALSE(IsSchichtKompatibel(1, 13));
    TFlugbuchitem lone;
    lone.Typ = 1;
    // Without a previous entry there is no shift, and StundenAbstand returns 0.
    EXPECT_FALSE(lone.isSameSchicht(nullptr));
    EXPECT_EQ(TFlugbuchitem::StundenAbstand(nullptr, &lone), 0);
}

TEST(Flugbuchitem, NormalisingAWholeDayOrLayover)
{
    TFlugbuchitem off;
    off.Typ = 6;
    off.Nightstop = QStringLiteral("JFK");
    Times(off, DT(2019, 5, 14, 22, 0), DT(2019, 5, 15, 21, 59), DT(2019, 5, 1, 7, 0), DT(2019, 5, 1, 9, 0));
    // With no previous entry, a whole-day entry planned from 22:00 UTC on 14 May gets shift date
    // 14 May. Its plan becomes 00:00 to 23:59 local on that day, and its Nightstop is cleared.
    off.ZeitenKorrigieren(nullptr);
    EXPECT_DOUBLE_EQ(off.SchichtDatum(), EncodeDate(2019, 5, 14));
    EXPECT_DOUBLE_EQ(off.Plan()->LTStart(), DT(2019, 5, 14));
    EXPECT_NEAR(off.Plan()->LTEnde(), DT(2019, 5, 14, 23, 59), 1e-8);
    // The actual times keep their times of day on the planned dates.
    EXPECT_DOUBLE_EQ(off.Ist()->UTCStartdatum(), off.Plan()->UTCStartdatum());
    EXPECT_NEAR(off.Ist()->UTCStartzeit(), HM(7, 0), 1e-8);
    EXPECT_TRUE(off.Nightstop.isEmpty());

    // A layover keeps a shift date it has.
    TFlugbuchitem lay;
    lay.Typ = 1;
    lay.Layover = true;
    // A layover keeps the shift date it already has. Its plan starts at 00:00 local on 10 January,
    // which is 23:00 UTC the day before.
    lay.SetSchichtDatum(EncodeDate(2019, 1, 10));
    Times(lay, DT(2019, 1, 10, 3, 0), DT(2019, 1, 10, 20, 0));
    lay.ZeitenKorrigieren(nullptr);
    EXPECT_DOUBLE_EQ(lay.Plan()->LTStart(), DT(2019, 1, 10));
    EXPECT_DOUBLE_EQ(lay.Plan()->UTCStart(), DT(2019, 1, 9, 23, 0));
}

TEST(Flugbuchitem, NormalisingActualTimesThatSlippedADay)
{
    struct Case {
        const char* what;
        TDateTime istStart, istEnde;
        TDateTime wantStart, wantEnde;
    };
    const TDateTime ps = DT(2019, 3, 6, 5, 0);
    // Actual times a whole day off the plan move back onto the planned day and keep their times of
    // day. An offset of only 12 hours is left where it is.
    const Case cases[] = {
        {"a day early", DT(2019, 3, 5, 6, 0), DT(2019, 3, 5, 8, 0), DT(2019, 3, 6, 6, 0), DT(2019, 3, 6, 8, 0)},
        {"a day late", DT(2019, 3, 7, 5, 10), DT(2019, 3, 7, 7, 20), DT(2019, 3, 6, 5, 10), DT(2019, 3, 6, 7, 20)},
        {"in place", DT(2019, 3, 6, 5, 10), DT(2019, 3, 6, 7, 20), DT(2019, 3, 6, 5, 10), DT(2019, 3, 6, 7, 20)},
        {"12 hours early stays", DT(2019, 3, 5, 17, 0), DT(2019, 3, 5, 19, 0), DT(2019, 3, 5, 17, 0),
         DT(2019, 3, 5, 19, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFlugbuchitem f;
        f.Typ = 1;
        Times(f, ps, ps + HM(2, 0), c.istStart, c.istEnde);
        f.ZeitenKorrigieren(nullptr);
        EXPECT_NEAR(f.Ist()->UTCStart(), c.wantStart, 1e-8);
        EXPECT_NEAR(f.Ist()->UTCEnde(), c.wantEnde, 1e-8);
    }
}

// A time typed without the other stays the only one: the missing one is neither
// 00:00 nor the other time, and no block time is made up; both give the block
// time, a landing before the take-off on the next day.
TEST(Flugbuchitem, ActualTimesTypedAloneStayAlone)
{
    const TDateTime tag = DT(2019, 3, 6);
    const std::optional<TDateTime> keine;
    struct Case {
        const char* what;
        std::optional<TDateTime> ab, an;
        bool hatStart, hatLandung, ohneStart, ohneLandung;
        TDateTime start, ende, block;
    };
    // A lone time sets both start and end to itself, so the block time is 0; a landing alone at
    // 0:00 gives the day itself. With both times, a landing earlier than the take-off goes to the
    // next day: 23:00 to 1:30 gives 2:30.
    const Case cases[] = {
        {"both", HM(6, 10), HM(8, 20), true, true, false, false, tag + HM(6, 10), tag + HM(8, 20), HM(2, 10)},
        {"take-off only", HM(6, 10), keine, true, false, false, true, tag + HM(6, 10), tag + HM(6, 10), 0},
        {"landing only", keine, HM(8, 20), false, true, true, false, tag + HM(8, 20), tag + HM(8, 20), 0},
        {"landing at midnight only", keine, HM(0, 0), false, true, true, false, tag, tag, 0},
        {"over midnight", HM(23, 0), HM(1, 30), true, true, false, false, tag + HM(23, 0), tag + 1 + HM(1, 30),
         HM(2, 30)},
        {"none", keine, keine, false, false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFlugbuchitem f;
        f.Typ = 1;
        Times(f, tag + HM(6, 0), tag + HM(8, 0), tag + HM(5, 0), tag + HM(9, 0));  // typed over
        // SetIstZeiten takes the day and two optional times of day and replaces the actual times
        // set above. A missing one sets its Ohne flag, except when both are missing: then no flag
        // is set and both times become 0.
        f.SetIstZeiten(tag, c.ab, c.an);
        EXPECT_EQ(f.HatIstStart(), c.hatStart);
        EXPECT_EQ(f.HatIstLandung(), c.hatLandung);
        EXPECT_EQ(f.OhneStartzeit(), c.ohneStart);
        EXPECT_EQ(f.OhneLandezeit(), c.ohneLandung);
        EXPECT_NEAR(f.Ist()->UTCStart(), c.start, 1e-8);
        EXPECT_NEAR(f.Ist()->UTCEnde(), c.ende, 1e-8);
        EXPECT_NEAR(f.Flugzeit(), c.block, 1e-8);
        // Normalising keeps the block time, so ZeitenKorrigieren does not fill in a missing time.
        f.ZeitenKorrigieren(nullptr);
        EXPECT_NEAR(f.Flugzeit(), c.block, 1e-8);
        // A copy keeps what is missing.
        TFlugbuchitem copy;
        copy.Assign(&f);
        EXPECT_EQ(copy.OhneStartzeit(), c.ohneStart);
        EXPECT_EQ(copy.HatIstLandung(), c.hatLandung);
    }

    // A landing alone lies on the day of the planned landing, not of the take-off.
    TFlugbuchitem nacht;
    nacht.Typ = 1;
    Times(nacht, tag + HM(20, 0), tag + 1 + HM(6, 0));
    // Only a landing at 6:15 is given, and the plan lands on the next day, so the landing goes
    // onto tag + 1 with no block time.
    nacht.SetIstZeiten(tag, keine, HM(6, 15));
    nacht.ZeitenKorrigieren(nullptr);
    EXPECT_NEAR(nacht.Ist()->UTCEnde(), tag + 1 + HM(6, 15), 1e-8);
    EXPECT_TRUE(nacht.OhneStartzeit());
    EXPECT_EQ(nacht.Flugzeit(), 0);
}

TEST(Flugbuchitem, NormalisingAgainstThePreviousEntry)
{
    // Second leg of the day continues the shift and the leg numbers.
    TFlugbuchitem a, b;
    a.Typ = b.Typ = 1;
    a.SetSchichtDatum(EncodeDate(2019, 3, 5));
    a.SetLeg(1);
    Times(a, DT(2019, 3, 5, 5, 0), DT(2019, 3, 5, 7, 0));
    Times(b, DT(2019, 3, 5, 8, 0), DT(2019, 3, 5, 10, 0));
    b.SetLeg(1);
    // b follows a within the same shift, so it becomes leg 2 instead of the 1 it was given, and it
    // takes a's shift date.
    b.ZeitenKorrigieren(&a);
    EXPECT_EQ(b.Leg(), 2);
    EXPECT_DOUBLE_EQ(b.SchichtDatum(), EncodeDate(2019, 3, 5));

    // A later leg of the same shift takes the shift's date.
    TFlugbuchitem c;
    c.Typ = 1;
    Times(c, DT(2019, 3, 5, 18, 30), DT(2019, 3, 5, 20, 0));
    c.SetSchichtDatum(EncodeDate(2019, 3, 6));
    // 18:30 is 8:30 after b's 10:00 end, under nine hours, so c stays in b's shift. It becomes leg
    // 3 with shift date 5 March, replacing the 6 March it held.
    c.ZeitenKorrigieren(&b);
    EXPECT_EQ(c.Leg(), 3);
    EXPECT_DOUBLE_EQ(c.SchichtDatum(), EncodeDate(2019, 3, 5));

    // An entry stored with the previous entry's date but before it belongs to the
    // next day; a new shift gets its own shift date.
    TFlugbuchitem d;
    d.Typ = 1;
    d.SetSchichtDatum(EncodeDate(2019, 3, 5));
    Times(d, DT(2019, 3, 5, 4, 0), DT(2019, 3, 5, 6, 0), DT(2019, 3, 5, 4, 5), DT(2019, 3, 5, 6, 5));
    // d carries b's date but starts at 4:00, before b, so its plan and actual times move on to 6
    // March. It starts a new shift there with leg 1.
    d.ZeitenKorrigieren(&b);
    EXPECT_DOUBLE_EQ(d.Plan()->UTCStart(), DT(2019, 3, 6, 4, 0));
    EXPECT_NEAR(d.Ist()->UTCEnde(), DT(2019, 3, 6, 6, 5), 1e-8);
    EXPECT_DOUBLE_EQ(d.SchichtDatum(), EncodeDate(2019, 3, 6));
    EXPECT_EQ(d.Leg(), 1);
}

TEST(Flugbuchitem, CompleteKennzeichenByFleet)
{
    struct Case {
        const char* firma;
        const char* muster;
        const char* kz;
        const char* want;
    };
    // Completion depends on the airline and the type. Two letters take a type-specific prefix (EA
    // becomes D-ANEA on A321), and AIPA or DAIPA gain the country part with the dash. A complete
    // registration, even one letter too long, stays as it is. A type with no known prefix, such as
    // F100, leaves the text as typed.
    const Case cases[] = {
        {"LH", "A320", "PA", "D-AIPA"},     {"LH", "A320", "AIPA", "D-AIPA"},     {"LH", "A320", "DAIPA", "D-AIPA"},
        {"LH", "A320", "D-AIPA", "D-AIPA"}, {"LH", "A320", "D-AIPAX", "D-AIPAX"}, {"LH", "A321", "EA", "D-ANEA"},
        {"LH", "B747", "YA", "D-ABYA"},     {"LH", "MD11", "CA", "D-ALCA"},       {"GW", "A319", "WGA", "D-AWGA"},
        {"GW", "A319", "NKA", "D-ANKA"},    {"CLH", "CRJ9", "CA", "D-ACCA"},      {"CLH", "E190", "EBA", "D-AEBA"},
        {"CLH", "AR85", "RA", "D-AVRA"},    {"DCS", "A320", "AB", "D-CAB"},       {"LH", "F100", "XY", "XY"},
    };
    for (const Case& c : cases) {
        ProfileScope p(c.firma, "FO", c.muster);
        QString kz = QString::fromUtf8(c.kz);
        TFlugbuchitem::CompleteKennzeichen(kz);
        EXPECT_EQ(kz, QString::fromUtf8(c.want)) << c.firma << " " << c.muster << " " << c.kz;
    }
}

TEST(Flugbuchitem, FindMusterCompletesTheRegistrationAndStoresTheType)
{
    ProfileScope p("LH");
    FakeCommon common;
    common.types.insert(QStringLiteral("D-AIPA"), QStringLiteral("A320"));
    LookupScope scope(&common);

    TFlugbuchitem f;
    f.Typ = 1;
    f.KZ = QStringLiteral("PA");
    f.Muster = QStringLiteral("B737");
    // 23:30 UTC in summer is the next local day.
    Times(f, DT(2019, 6, 30, 23, 30), DT(2019, 7, 1, 1, 0));
    // FindMuster first completes the registration, then asks the lookup with the local date of the
    // start. It stores the answer in Muster, overwriting B737.
    EXPECT_EQ(f.FindMuster(), QStringLiteral("A320"));
    EXPECT_EQ(f.Muster, QStringLiteral("A320"));
    EXPECT_EQ(f.KZ, QStringLiteral("D-AIPA"));
    EXPECT_DOUBLE_EQ(common.askedDate, EncodeDate(2019, 7, 1));

    // Unknown registration or no database: the type is cleared.
    f.KZ = QStringLiteral("D-AIZZ");
    // An unknown registration returns empty and clears Muster. An unavailable lookup does the
    // same, even for a known registration.
    EXPECT_EQ(f.FindMuster(), QString());
    EXPECT_TRUE(f.Muster.isEmpty());
    common.available = false;
    f.KZ = QStringLiteral("D-AIPA");
    f.Muster = QStringLiteral("A320");
    EXPECT_EQ(f.FindMuster(), QString());
    EXPECT_TRUE(f.Muster.isEmpty());

    // A ground duty keeps whatever it has and asks nobody.
    common.available = true;
    common.asked.clear();
    TFlugbuchitem g;
    g.Typ = 5;
    g.KZ = QStringLiteral("D-AIPA");
    g.Muster = QStringLiteral("X");
    // For type 5, FindMuster returns empty without asking, and Muster keeps its X.
    EXPECT_EQ(g.FindMuster(), QString());
    EXPECT_EQ(g.Muster, QStringLiteral("X"));
    EXPECT_TRUE(common.asked.isEmpty());
}

namespace {

// All twelve months worked out together give exactly what each month asked
// alone gives.
void ExpectSameMonthShares(const TFlugbuchitem& f)
{
    // MonatsAnteile works out all months in one pass, indexed 1 to 12. Each month must equal the
    // single-month AnteilImMonat and LandungofMonth.
    const TFlugbuchitem::TMonatsAnteile alle = f.MonatsAnteile();
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(alle.Anteil[static_cast<size_t>(m)], f.AnteilImMonat(m)) << "month " << m;
        EXPECT_EQ(alle.Landungen[static_cast<size_t>(m)], f.LandungofMonth(m)) << "month " << m;
    }
}

}  // namespace

TEST(Flugbuchitem, MonthShares)
{
    struct Case {
        const char* what;
        int typ;
        TDateTime s, e;
        int monat;
        double anteil;
    };
    // The share is the part of the duration inside the month. 23:00 to 1:00 across a month end
    // splits 0.5 and 0.5, and 22:00 to 1:00 across New Year gives January 1/3 and December 2/3. A
    // zero-length entry counts fully in its month. A whole day goes entirely to the month of its
    // local day, so a day off starting at 23:00 UTC on 28 February is March.
    const Case cases[] = {
        {"leg over the month end, first half", 1, DT(2019, 1, 31, 23, 0), DT(2019, 2, 1, 1, 0), 1, 0.5},
        {"leg over the month end, second half", 1, DT(2019, 1, 31, 23, 0), DT(2019, 2, 1, 1, 0), 2, 0.5},
        {"leg inside the month", 1, DT(2019, 1, 10, 8, 0), DT(2019, 1, 10, 10, 0), 1, 1},
        {"leg of another month", 1, DT(2019, 1, 10, 8, 0), DT(2019, 1, 10, 10, 0), 3, 0},
        {"leg into the new year", 1, DT(2018, 12, 31, 22, 0), DT(2019, 1, 1, 1, 0), 1, 1.0 / 3},
        {"leg into the new year, December", 1, DT(2018, 12, 31, 22, 0), DT(2019, 1, 1, 1, 0), 12, 2.0 / 3},
        {"zero length at the month start", 1, DT(2019, 2, 1), DT(2019, 2, 1), 2, 1},
        // A day off on 1 March begins at 23:00 UTC on 28 February.
        {"whole day on the 1st, its month", 6, DT(2019, 2, 28, 23, 0), DT(2019, 2, 28, 23, 0) + GanzerTag, 3, 1},
        {"whole day on the 1st, month before", 6, DT(2019, 2, 28, 23, 0), DT(2019, 2, 28, 23, 0) + GanzerTag, 2, 0},
        {"whole day, later month", 2, DT(2019, 3, 10, 23, 0), DT(2019, 3, 10, 23, 0) + GanzerTag, 1, 0},
        {"whole day on New Year", 2, DT(2018, 12, 31, 23, 0), DT(2018, 12, 31, 23, 0) + GanzerTag, 1, 1},
        {"whole day on New Year, December", 2, DT(2018, 12, 31, 23, 0), DT(2018, 12, 31, 23, 0) + GanzerTag, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFlugbuchitem f;
        f.Typ = c.typ;
        Times(f, c.s, c.e);
        EXPECT_NEAR(f.AnteilImMonat(c.monat), c.anteil, 1e-9);
        // ZeitOfMonth scales the given time by the same share, so 6 hours at a share of 0.5 gives
        // 3.
        EXPECT_NEAR(f.ZeitOfMonth(c.monat, 6.0), 6.0 * c.anteil, 1e-9);
        f.Gelandet = 1;
        // Gelandet is set so that the landing counts compared in the helper are not all 0.
        ExpectSameMonthShares(f);
    }
}

TEST(Flugbuchitem, LandingsCountInTheMonthOfTheEnd)
{
    TFlugbuchitem f;
    f.Typ = 1;
    f.Gelandet = 1;
    Times(f, DT(2019, 1, 31, 22, 0), DT(2019, 1, 31, 23, 50));
    // Landings count in the month of the end, so the planned landing at 23:50 on 31 January falls
    // in January.
    EXPECT_EQ(f.LandungofMonth(1), 1);
    EXPECT_EQ(f.LandungofMonth(2), 0);
    ExpectSameMonthShares(f);
    // The actual landing after midnight moves it into February.
    f.Ist()->SetUTCStart(DT(2019, 1, 31, 22, 30));
    // Once an actual end exists, it wins over the plan and moves the landing past midnight into
    // February.
    f.Ist()->SetUTCEnde(DT(2019, 2, 1, 0, 20));
    EXPECT_EQ(f.LandungofMonth(1), 0);
    EXPECT_EQ(f.LandungofMonth(2), 1);
    ExpectSameMonthShares(f);

    TFlugbuchitem ny;
    ny.Gelandet = 2;
    Times(ny, DT(2018, 12, 31, 23, 0), DT(2019, 1, 1, 1, 0));
    // Without a Typ set, both landings still go to January, the month of the 1:00 end.
    EXPECT_EQ(ny.LandungofMonth(1), 2);
    EXPECT_EQ(ny.LandungofMonth(12), 0);
    ExpectSameMonthShares(ny);
}

TEST(Flugbuchitem, CaptionsAndHandEdits)
{
    struct Case {
        int typ;
        const char* flugNr;
        bool layover;
        const char* caption;
    };
    // FormatCaption returns the flight number for a flight and Layover for a layover. Types 2, 6,
    // 11 and 16 show a fixed text whatever the number, and type 8 shows MED for MED1. Types 7 and
    // 12 show a default text only when the flight number is empty.
    const Case cases[] = {
        {1, "LH400", false, "LH400"},     {1, "LH400", true, "Layover"}, {2, "U", false, "Urlaub"},
        {6, "X", false, "OFF"},           {7, "", false, "Teilzeit"},    {7, "TZ", false, "TZ"},
        {8, "MED1", false, "MED"},        {9, "ABC", false, "ABC"},      {11, "K", false, "Krank"},
        {12, "", false, "Unbez. Urlaub"}, {12, "UU", false, "UU"},       {15, "", false, "sond.Urlaub"},
        {16, "X", false, "frei"},         {13, "SBY", false, "SBY"},
    };
    for (const Case& c : cases) {
        TFlugbuchitem f;
        f.Typ = c.typ;
        f.Layover = c.layover;
        f.SetFlugNr(QString::fromUtf8(c.flugNr));
        EXPECT_EQ(f.FormatCaption(), QString::fromUtf8(c.caption)) << c.typ;
    }

    TFlugbuchitem f;
    f.Typ = 1;
    Times(f, DT(2019, 3, 5, 6, 0), DT(2019, 3, 5, 8, 0));
    // Plan times alone do not make an entry edited, but a landing count, a registration or an
    // actual start does. With the same actual start, type 6 does not count as edited while type 9
    // does.
    EXPECT_FALSE(f.isManuellBearbeitet());
    f.Gelandet = 1;
    EXPECT_TRUE(f.isManuellBearbeitet());
    f.Gelandet = 0;
    f.KZ = QStringLiteral("D-AIPA");
    EXPECT_TRUE(f.isManuellBearbeitet());
    f.KZ.clear();
    f.Ist()->SetUTCStart(DT(2019, 3, 5, 6, 5));
    EXPECT_TRUE(f.isManuellBearbeitet());
    f.Typ = 6;
    EXPECT_FALSE(f.isManuellBearbeitet());
    f.Typ = 9;
    EXPECT_TRUE(f.isManuellBearbeitet());
}

TEST(Flugbuchitem, AssignCopiesEverythingAndOwnsItsCopies)
{
    TFlugbuchitem src;
    src.Typ = 1;
    src.SetFlugNr(QStringLiteral("LH400"));
    src.Muster = QStringLiteral("A388");
    src.KZ = QStringLiteral("D-AIMA");
    src.AC = QStringLiteral("388");
    src.Gelandet = 1;
    src.LVO = true;
    src.PIC = 90;
    src.Spesen = QStringLiteral("S");
    src.umlnr = QStringLiteral("190305-0600");
    src.Schaetzen = true;
    src.DH = true;
    src.SetBuchung(QStringLiteral("12/100FR38"));
    // NewItem adds a crew member to src's list and returns it.
    TCrew* c = src.CrewListe()->NewItem();
    c->PkNr = QStringLiteral("123");
    Times(src, DT(2019, 3, 5, 6, 0), DT(2019, 3, 5, 8, 0));

    TFlugbuchitem copy;
    copy.Assign(&src);
    EXPECT_EQ(copy.Muster, src.Muster);
    EXPECT_EQ(copy.KZ, src.KZ);
    EXPECT_EQ(copy.AC, src.AC);
    EXPECT_EQ(copy.Gelandet, 1);
    EXPECT_TRUE(copy.LVO);
    EXPECT_EQ(copy.PIC, 90);
    EXPECT_EQ(copy.Spesen, src.Spesen);
    EXPECT_EQ(copy.umlnr, src.umlnr);
    EXPECT_TRUE(copy.Schaetzen);
    EXPECT_TRUE(copy.DH);
    EXPECT_EQ(copy.Bemerkung, src.Bemerkung);
    EXPECT_EQ(copy.FlugNr(), QStringLiteral("LH400"));
    EXPECT_DOUBLE_EQ(copy.Plan()->UTCEnde(), DT(2019, 3, 5, 8, 0));
    ASSERT_EQ(copy.CrewListe()->Count(), 1);
    // The copy holds its own crew objects: a different pointer, and clearing src's list does not
    // shrink it.
    EXPECT_NE(copy.CrewListe()->Items().first(), c);
    src.CrewListe()->Clear();
    EXPECT_EQ(copy.CrewListe()->Count(), 1);
    // The copy's booking gives the same economy total as the source text.
    EXPECT_EQ(copy.Buchung()->EcoClass()->Total(), 138);

    // A plain duty copies only its own fields.
    TEinsatz duty;
    duty.SetFlugNr(QStringLiteral("SB"));
    // Assigning a plain TEinsatz copies only the fields it has, so FlugNr changes while Muster
    // keeps A388.
    copy.Assign(&duty);
    EXPECT_EQ(copy.FlugNr(), QStringLiteral("SB"));
    EXPECT_EQ(copy.Muster, QStringLiteral("A388"));

    // A new crew list replaces the old; nullptr leaves an empty one.
    copy.SetCrewListe(new TCrewList());
    EXPECT_EQ(copy.CrewListe()->Count(), 0);
    // Even after nullptr a list object remains, so CrewListe is not null afterwards.
    copy.SetCrewListe(nullptr);
    ASSERT_NE(copy.CrewListe(), nullptr);
}

TEST(Flugbuchitem, CommentPartsThroughTheEntry)
{
    TFlugbuchitem f;
    // All comment parts are kept in one stored comment. Setting check-in, hotel, booking and delay
    // keeps the plain remark, and replacing the remark keeps the check-in.
    f.SetOnlyBemerkung(QStringLiteral("frei"));
    f.SetCheckIn(QStringLiteral("07:15"));
    f.SetHotel(QStringLiteral("Hilton (Airport)"));
    f.SetBuchung(QStringLiteral("NeuC/12/30//M/100/150//"));
    // Delay entries are separated by QChar(6); each entry is a code, a slash and the minutes.
    f.SetDelay(QStringLiteral("81/20") + QChar(6) + QStringLiteral("93/5"));
    EXPECT_EQ(f.CheckIn(), QStringLiteral("07:15"));
    // Parentheses in the hotel text come back as square brackets.
    EXPECT_EQ(f.Hotel(), QStringLiteral("Hilton [Airport]"));
    EXPECT_EQ(f.OnlyBemerkung(), QStringLiteral("frei"));
    EXPECT_EQ(f.FormatBuchung(), QStringLiteral("C(12)M(100)Frei(68)"));
    EXPECT_EQ(f.Buchung()->ComfortClass()->Total(), 30);
    f.SetOnlyBemerkung(QStringLiteral("neu"));
    EXPECT_EQ(f.OnlyBemerkung(), QStringLiteral("neu"));
    EXPECT_EQ(f.CheckIn(), QStringLiteral("07:15"));

    // Delay texts from the common database; while it cannot answer the codes stand.
    FakeCommon common;
    LookupScope scope(&common);
    common.available = false;
    // While the lookup is unavailable, each delay prints its minutes and raw code, one per line.
    EXPECT_EQ(f.FormatDelay(), QStringLiteral("20 min. 81\n5 min. 93"));
    common.available = true;
    common.delays.insert(QStringLiteral("81"), QStringLiteral("ATFM"));
    // Once the lookup is available, known codes print its text. Code 93, which it has no text for,
    // is left out entirely.
    EXPECT_EQ(f.FormatDelay(), QStringLiteral("20 min. ATFM"));
}
