/*
 * Maps a roster activity code to a duty type by running rule sets over it in order: first the
 * common rules, then the rules of the code's source. Each match overwrites whatever earlier rules
 * left. TCode wraps the code for the exact, prefix and substring tests the rules use.
 */
#include "ModelTyp.h"

#include "DutyType.h"
#include "ModelProfil.h"

#include <initializer_list>

namespace {

// Holds only a reference to the code, so it must not outlive the QString it was built from.
class TCode {
public:
    explicit TCode(const QString& code) : FCode(code) {}

    bool Equals(std::initializer_list<const char*> texts) const
    {
        for (const char* t : texts)
            if (FCode == QLatin1String(t))
                return true;
        return false;
    }
    bool BeginsWith(std::initializer_list<const char*> texts) const
    {
        for (const char* t : texts)
            if (FCode.startsWith(QLatin1String(t), Qt::CaseSensitive))
                return true;
        return false;
    }
    bool Contains(std::initializer_list<const char*> texts) const
    {
        for (const char* t : texts)
            if (FCode.contains(QLatin1String(t), Qt::CaseSensitive))
                return true;
        return false;
    }
    qsizetype Length() const { return FCode.length(); }

private:
    const QString& FCode;
};

// Order decides where patterns overlap. "OTX" first matches ground duty, then contains "OT" and
// ends as Sim. "Y" goes from ground duty to Krank, and "UF" goes from Urlaub to UnbezUrlaub.
void CommonRules(const TCode& c, int& result)
{
    // Ground duty.
    if (c.Equals({"GC"}) || c.BeginsWith({"FM"}) || c.Contains({"OTX", "TLX", "/O", "/OR", "/R"}) ||
        c.BeginsWith({"DP",  "DT", "DF", "DZ", "TK",    "MO", "D2", "D4", "CA",    "DS",   "L4", "L8",
                      "SEM", "V2", "V4", "PX", "PX_2C", "PV", "Y",  "YO", "SCHUL", "MEET", "B3"}))
        result = DutyType::Dienstlich;
    // Vacation.
    if (c.BeginsWith({"U", "J", "VAC"}))
        result = DutyType::Urlaub;
    // Unpaid leave.
    if (c.Equals({"W", "W1"}) || c.BeginsWith({"FM/"}) || c.Equals({"SY", "S6B", "Q", "Q6", "UF", "VL"}))
        result = DutyType::UnbezUrlaub;
    // Part time.
    if (c.Equals({"V", "VE", "VN", "VM", "H", "HE", "HI", "HM", "HN", "M"}) || c.BeginsWith({"Z"}) ||
        c.Equals({"O_TZ"}))
        result = DutyType::Teilzeit;
    // Special leave.
    if (c.Equals({"S", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"}))
        result = DutyType::Sonderurlaub;
    if (c.Equals({"S9"}))
        result = DutyType::UnbezUrlaub;
    if (c.Equals({"O", "D", "E"}))
        result = DutyType::Sonderurlaub;
    // Free day at the home base.
    if (c.Equals({"==", "NODTY"}))
        result = DutyType::Ortstag;
    if (c.Equals({"OFF", "OFF_M", "OFF.X", "O_M", "E_O"}))
        result = DutyType::Off;
    if (c.BeginsWith({"MED"}))
        result = DutyType::Medical;
    // Simulator.
    if (c.BeginsWith({"RC"}) || c.Contains({"OT"}) || c.BeginsWith({"CCQ"}))
        result = DutyType::Sim;
    // Training flight.
    if (c.BeginsWith({"CH", "TC"}) || c.Contains({"TL", "TT"}))
        result = DutyType::Ausbildung;
    // Emergency training.
    if (c.BeginsWith({"EM", "SEP"}))
        result = DutyType::Emergency;
    // Sick.
    if (c.BeginsWith({"K", "SICK"}) || c.Equals({"Y", "B", "B_U"}))
        result = DutyType::Krank;
    // For CLHPDF codes, ClhPdfRules later sets "T" to Teilzeit whatever this rule picks.
    if (c.Equals({"T"}))
        result = IsLHorLCAG() ? DutyType::Krank : DutyType::Teilzeit;
    if (c.Equals({"VI"}))
        result = DutyType::Teilzeit;
    // Standby or reserve.
    if (c.BeginsWith({"STBY", "SB", "RE3", "RE1", "RE6", "RES", "REP"}))
        result = DutyType::SbRes;
}

void BdflRules(const TCode& c, int& result)
{
    if (c.Equals({"--"}))
        result = DutyType::Ortstag;
}

void ClhPdfRules(const TCode& c, int& result)
{
    // Runs after the common rules, so a two-letter "S1" that they made Sonderurlaub ends as SbRes
    // here.
    if (c.BeginsWith({"S"}) && c.Length() == 2)
        result = DutyType::SbRes;
    if (c.Equals({"RX"}))
        result = DutyType::Off;
    if (c.Equals({"WPD"}))
        result = DutyType::Dienstlich;
    if (c.BeginsWith({"EE", "CRM", "SC", "DG", "RM"}))
        result = DutyType::Emergency;
    if (c.Equals({"T", "Z"}))
        result = DutyType::Teilzeit;
}

// The event kinds of the crew-API duty plan.
void DutyplanRules(const TCode& c, int& result)
{
    // The kinds are lowercase words. Every common pattern except "==" holds an uppercase letter,
    // so for these words only the rules below decide.
    if (c.Equals({"briefing"}))
        result = DutyType::Briefing;
    if (c.Equals({"hotel"}))
        result = DutyType::Hotel;
    if (c.Equals({"groundevent"}))
        result = DutyType::Dienstlich;
    if (c.Equals({"flight", "flight_other"}))
        result = DutyType::Flug;
    if (c.Equals({"off"}))
        result = DutyType::Off;
    if (c.Equals({"lic"}))
        result = DutyType::Emergency;
    if (c.Equals({"res", "sb"}))
        result = DutyType::SbRes;
    if (c.Equals({"vac"}))
        result = DutyType::Urlaub;
    if (c.Equals({"abs", "duty"}))
        result = DutyType::Dienstlich;
    if (c.Equals({"sim"}))
        result = DutyType::Sim;
}

}  // namespace

int ClassifyDutyCode(const QString& code, TInputSource source)
{
    // Geloescht means that no rule has matched yet. It is swapped for Sonstiges at the end and is
    // returned as such only for an empty code.
    int result = DutyType::Geloescht;
    if (code.isEmpty())
        return result;

    const TCode c(code);
    CommonRules(c, result);
    switch (source) {
        case TInputSource::BDFL:
            BdflRules(c, result);
            break;
        case TInputSource::CLHPDF:
            ClhPdfRules(c, result);
            break;
        case TInputSource::Dutyplan:
            DutyplanRules(c, result);
            break;
        case TInputSource::DEPDF:
        // These sources have no rules of their own, so only the common rules apply.
        case TInputSource::GWIPDF:
        case TInputSource::CIBPDF:
        case TInputSource::ICAL:
            break;
    }
    if (result == DutyType::Geloescht)
        result = DutyType::Sonstiges;
    return result;
}
