#include "ModelTyp.h"

#include "ModelProfil.h"

#include <initializer_list>

namespace {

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

void CommonRules(const TCode& c, int& result)
{
    // Ground duty.
    if (c.Equals({"GC"}) || c.BeginsWith({"FM"}) || c.Contains({"OTX", "TLX", "/O", "/OR", "/R"}) ||
        c.BeginsWith({"DP",  "DT", "DF", "DZ", "TK",    "MO", "D2", "D4", "CA",    "DS",   "L4", "L8",
                      "SEM", "V2", "V4", "PX", "PX_2C", "PV", "Y",  "YO", "SCHUL", "MEET", "B3"}))
        result = 5;
    // Vacation.
    if (c.BeginsWith({"U", "J", "VAC"}))
        result = 2;
    // Unpaid leave.
    if (c.Equals({"W", "W1"}) || c.BeginsWith({"FM/"}) || c.Equals({"SY", "S6B", "Q", "Q6", "UF", "VL"}))
        result = 12;
    // Part time.
    if (c.Equals({"V", "VE", "VN", "VM", "H", "HE", "HI", "HM", "HN", "M"}) || c.BeginsWith({"Z"}) ||
        c.Equals({"O_TZ"}))
        result = 7;
    // Special leave.
    if (c.Equals({"S", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8"}))
        result = 15;
    if (c.Equals({"S9"}))
        result = 12;
    if (c.Equals({"O", "D", "E"}))
        result = 15;
    // Free day at the home base.
    if (c.Equals({"==", "NODTY"}))
        result = 16;
    if (c.Equals({"OFF", "OFF_M", "OFF.X", "O_M", "E_O"}))
        result = 6;
    if (c.BeginsWith({"MED"}))
        result = 8;
    // Simulator.
    if (c.BeginsWith({"RC"}) || c.Contains({"OT"}) || c.BeginsWith({"CCQ"}))
        result = 3;
    // Training flight.
    if (c.BeginsWith({"CH", "TC"}) || c.Contains({"TL", "TT"}))
        result = 14;
    // Emergency training.
    if (c.BeginsWith({"EM", "SEP"}))
        result = 4;
    // Sick.
    if (c.BeginsWith({"K", "SICK"}) || c.Equals({"Y", "B", "B_U"}))
        result = 11;
    if (c.Equals({"T"}))
        result = IsLHorLCAG() ? 11 : 7;
    if (c.Equals({"VI"}))
        result = 7;
    // Standby or reserve.
    if (c.BeginsWith({"STBY", "SB", "RE3", "RE1", "RE6", "RES", "REP"}))
        result = 13;
}

void BdflRules(const TCode& c, int& result)
{
    if (c.Equals({"--"}))
        result = 16;
}

void ClhPdfRules(const TCode& c, int& result)
{
    if (c.BeginsWith({"S"}) && c.Length() == 2)
        result = 13;
    if (c.Equals({"RX"}))
        result = 6;
    if (c.Equals({"WPD"}))
        result = 5;
    if (c.BeginsWith({"EE", "CRM", "SC", "DG", "RM"}))
        result = 4;
    if (c.Equals({"T", "Z"}))
        result = 7;
}

// The event kinds of the crew-API duty plan.
void DutyplanRules(const TCode& c, int& result)
{
    if (c.Equals({"briefing"}))
        result = 26;
    if (c.Equals({"hotel"}))
        result = 20;
    if (c.Equals({"groundevent"}))
        result = 5;
    if (c.Equals({"flight", "flight_other"}))
        result = 1;
    if (c.Equals({"off"}))
        result = 6;
    if (c.Equals({"lic"}))
        result = 4;
    if (c.Equals({"res", "sb"}))
        result = 13;
    if (c.Equals({"vac"}))
        result = 2;
    if (c.Equals({"abs", "duty"}))
        result = 5;
    if (c.Equals({"sim"}))
        result = 3;
}

}  // namespace

int ClassifyDutyCode(const QString& code, TInputSource source)
{
    int result = -1;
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
        case TInputSource::GWIPDF:
        case TInputSource::CIBPDF:
        case TInputSource::ICAL:
            break;
    }
    if (result == -1)
        result = 9;
    return result;
}
