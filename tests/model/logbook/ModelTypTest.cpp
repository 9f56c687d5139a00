/*
 * Tests ClassifyDutyCode, which maps a roster duty code and its input source to an entry type
 * number, or -1 for an empty code. Common rules apply to several sources alike, and some sources
 * add or replace rules. The T code also depends on the current airline in AktFirma, which
 * AirlineScope sets and restores for each case.
 */
#include "ModelProfil.h"
#include "ModelTyp.h"

#include <gtest/gtest.h>

namespace {

// Keeps the current airline of this thread and puts it back afterwards.
class AirlineScope {
public:
    explicit AirlineScope(const QString& firma) : FSaved(AktFirma) { AktFirma = firma; }
    ~AirlineScope() { AktFirma = FSaved; }

private:
    QString FSaved;
};

// All seven input sources, for the checks that must hold whatever the source.
const TInputSource AllSources[] = {TInputSource::BDFL,    TInputSource::CLHPDF, TInputSource::DEPDF,
                                   TInputSource::GWIPDF,  TInputSource::CIBPDF, TInputSource::ICAL,
                                   TInputSource::Dutyplan};

}  // namespace

TEST(DutyCode, CommonRulesLastMatchWins)
{
    AirlineScope lh("LH");
    struct Case {
        const char* code;
        int typ;
    };
    // Codes match case-sensitively: lowercase off and sb fall through to 9 like an unknown code,
    // while OFF and SB match their rules.
    const Case cases[] =
        {
            {"SB", 13},   {"SBY2", 13},  {"STBY", 13}, {"RES", 13}, {"SICK", 11}, {"K", 11},  {"B_U", 11},
            {"SEM", 5},   {"MO", 5},     {"GC", 5},    {"MEET", 5}, {"PX_2C", 5}, {"YO", 5},  {"XY/R", 5},
            {"Y", 11},    // ground duty by its start, then sick by the whole code
            {"TLX", 14},  // ground duty, then "TL" for training
            {"OTX", 3},   // ground duty, then "OT" for simulator
            {"CHK1", 14}, {"TC", 14},    {"CCQ", 3},   {"RC1", 3},  {"U", 2},     {"JX", 2},  {"VAC", 2},
            {"UF", 12},   {"FM/A", 12},  {"FMX", 5},   {"W1", 12},  {"S9", 12},   {"MED", 8}, {"MEDICAL", 8},
            {"M", 7},     {"VI", 7},     {"Z", 7},     {"O_TZ", 7}, {"V", 7},     {"S", 15},  {"S8", 15},
            {"O", 15},    {"E", 15},     {"EM", 4},    {"SEP", 4},  {"OFF", 6},   {"E_O", 6}, {"OFF.X", 6},
            {"==", 16},   {"NODTY", 16}, {"XYZ", 9},   {"off", 9},  {"sb", 9},    {"--", 9},  {"", -1},
        };
    // Each common rule must give the same type on three different sources.
    for (const Case& c : cases)
        for (TInputSource source : {TInputSource::DEPDF, TInputSource::ICAL, TInputSource::GWIPDF})
            EXPECT_EQ(ClassifyDutyCode(c.code, source), c.typ) << c.code << " source " << int(source);
}

TEST(DutyCode, SourceRules)
{
    AirlineScope lh("LH");
    struct Case {
        const char* code;
        TInputSource source;
        int typ;
    };
    // The same code can differ by source: -- is 16 on BDFL but 9 on CLHPDF. Dutyplan has its own
    // lowercase words, so sim is 3 there but 9 on CLHPDF.
    const Case cases[] = {
        {"--", TInputSource::BDFL, 16},        {"--", TInputSource::CLHPDF, 9},
        {"S1", TInputSource::CLHPDF, 13},      {"S1", TInputSource::DEPDF, 15},
        {"SX", TInputSource::CLHPDF, 13},      {"S", TInputSource::CLHPDF, 15},
        {"RX", TInputSource::CLHPDF, 6},       {"RX", TInputSource::ICAL, 9},
        {"WPD", TInputSource::CLHPDF, 5},      {"CRM1", TInputSource::CLHPDF, 4},
        {"CRM1", TInputSource::CIBPDF, 9},     {"SCHUL", TInputSource::CLHPDF, 4},
        {"SCHUL", TInputSource::BDFL, 5},      {"T", TInputSource::CLHPDF, 7},
        {"Z", TInputSource::CLHPDF, 7},        {"briefing", TInputSource::Dutyplan, 26},
        {"hotel", TInputSource::Dutyplan, 20}, {"groundevent", TInputSource::Dutyplan, 5},
        {"flight", TInputSource::Dutyplan, 1}, {"flight_other", TInputSource::Dutyplan, 1},
        {"off", TInputSource::Dutyplan, 6},    {"lic", TInputSource::Dutyplan, 4},
        {"res", TInputSource::Dutyplan, 13},   {"sb", TInputSource::Dutyplan, 13},
        {"vac", TInputSource::Dutyplan, 2},    {"abs", TInputSource::Dutyplan, 5},
        {"duty", TInputSource::Dutyplan, 5},   {"sim", TInputSource::Dutyplan, 3},
        {"sim", TInputSource::CLHPDF, 9},      {"flight", TInputSource::ICAL, 9},
        {"SB", TInputSource::Dutyplan, 13},    {"OFF", TInputSource::Dutyplan, 6},
        {"", TInputSource::Dutyplan, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyDutyCode(c.code, c.source), c.typ) << c.code << " source " << int(c.source);

    // No rule ever makes a flight of a roster code.
    for (TInputSource source : AllSources) {
        // SB gives 13 and the empty code gives -1 on every source in the list.
        EXPECT_EQ(ClassifyDutyCode("SB", source), 13);
        EXPECT_EQ(ClassifyDutyCode("", source), -1);
        if (source != TInputSource::Dutyplan) {
            EXPECT_NE(ClassifyDutyCode("flight", source), 1);
        }
    }
}

TEST(DutyCode, TDependsOnTheAirlineExceptOnCLHRosters)
{
    struct Case {
        const char* firma;
        int other;
    };
    // LH and LCAG get 11 for T on other sources; CFG, GW and CLH get 7.
    const Case cases[] = {{"LH", 11}, {"LCAG", 11}, {"CFG", 7}, {"GW", 7}, {"CLH", 7}};
    for (const Case& c : cases) {
        AirlineScope scope(c.firma);
        // On CLHPDF rosters T is 7 whatever the airline.
        EXPECT_EQ(ClassifyDutyCode("T", TInputSource::CLHPDF), 7) << c.firma;
        EXPECT_EQ(ClassifyDutyCode("T", TInputSource::DEPDF), c.other) << c.firma;
        EXPECT_EQ(ClassifyDutyCode("T", TInputSource::BDFL), c.other) << c.firma;
    }
}
