/*
 * Builds the career totals rows and adds logbook entries to them. The constructor turns the type
 * codes into sorted, distinct displayed types, seeds row 0 with the start values in minutes, and
 * fixes the 12-month, 90-day and calendar-year windows from today's date. Each Add sums an entry
 * into row 0 and into the row GetMusterIndex picks. Landings inside 90 days also record their day
 * in landing lists, shared by the rows of one landing group. Free helpers format circumnavigations
 * and parse "h:mm".
 */
#include "FlugCalc.h"

#include "CommonSettingsFile.h"
#include "CommonUtils.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "ModelBaseTime.h"

#include <cmath>

TStartwerte TStartwerte::FromSettings()
{
    TStartwerte s;
    s.Flugstd = Settings::Start::Flugstd;
    s.NachtFlugstd = Settings::Start::NachtFlugstd;
    s.PIC = Settings::Start::PIC;
    s.Sim = Settings::Start::Sim;
    s.Landungen = Settings::Start::Landungen;
    s.NachtLand = Settings::Start::NachtLand;
    s.LVO = Settings::Start::LVO;
    return s;
}

TFlugCalc::TFlugCalc(const QStringList& aMusterCodes, const TStartwerte& aStart, TDateTime aToday, TNachtRechner aNacht)
    : FNacht(std::move(aNacht)), FToday(DateOf(aToday))
{
    QStringList types;
    for (const QString& code : aMusterCodes) {
        const QString t = GetStatMuster(code);
        if (!t.isEmpty() && !types.contains(t))
            types << t;
    }
    types.sort();
    auto& rows = FErgebnis.FlugSt;
    // Gesamt, one row per type, then two rows with an empty type: types {A, B} give 5 rows (0
    // Gesamt, 1 A, 2 B, 3 and 4 untyped).
    rows.resize(static_cast<size_t>(types.size()) + 3);
    rows[0].Muster = QStringLiteral("Gesamt");
    for (qsizetype i = 0; i < types.size(); ++i)
        rows[static_cast<size_t>(i) + 1].Muster = types[i];
    for (size_t i = 1; i < rows.size(); ++i)
        rows[i].LDGMuster = rows[i].Muster.isEmpty() ? QString() : GetLDGMuster(rows[i].Muster);

    TFlugGes& g = rows[0];
    // Hours become minutes: 1.5 h gives 90.
    g.Flug = aStart.Flugstd * 60;
    g.Nacht = aStart.NachtFlugstd * 60;
    g.Pic = aStart.PIC * 60;
    g.Sim = aStart.Sim * 60;
    g.Ldg = aStart.Landungen;
    g.NLDG = aStart.NachtLand;
    g.LVO = aStart.LVO;

    int y = 0, m = 0, d = 0;
    DecodeDate(FToday, y, m, d);
    // Today 15 Mar 2024 gives FLimit12 1 Mar 2023. AddTo compares with ">", so that first day
    // itself is left out.
    FLimit12 = EncodeDate(y - 1, m, 1);
    FLimit90 = FToday - 90;
    FJahrVon = EncodeDate(y, 1, 1);
}

int TFlugCalc::GetMusterIndex(const QString& aMusterCode) const
{
    const QString t = GetStatMuster(aMusterCode);
    const auto& rows = FErgebnis.FlugSt;
    // With 5 rows the first untyped row is 3, and only rows 1 and 2 are searched. An unknown type
    // falls back to row 3.
    const int untyped = static_cast<int>(rows.size()) - 2;
    if (t.isEmpty())
        return untyped;
    for (int i = 1; i < untyped; ++i)
        if (rows[static_cast<size_t>(i)].Muster == t)
            return i;
    return untyped;
}

bool TFlugCalc::RechnetNacht(const TFlugbuchitem& aFlug) const
{
    return FNacht && aFlug.Typ == DutyType::Flug && !aFlug.DH && !aFlug.Layover && !aFlug.StandbyAirport &&
           DateOf(aFlug.Aktuell()->LTStartdatum()) <= FToday;
}

void TFlugCalc::Add(const TFlugbuchitem& aFlug)
{
    bool nLand = false;
    double nacht = 0;
    if (RechnetNacht(aFlug))
        nacht = FNacht(aFlug, nLand);
    Add(aFlug, nacht, nLand);
}

void TFlugCalc::Add(const TFlugbuchitem& aFlug, double aNacht, bool aNachtLandung)
{
    // Checked again here because the worker calls this overload directly, with night values worked
    // out beforehand.
    if (aFlug.DH || aFlug.Layover || aFlug.StandbyAirport)
        return;
    // The day of the entry: its actual start, or the planned one while it has none.
    const TDateTime tag = DateOf(aFlug.Aktuell()->LTStartdatum());
    if (tag > FToday)
        return;
    const double nacht = aNacht;
    const bool nLand = aNachtLandung;

    const double t = MinutenDesTages(aFlug.Flugzeit());
    double nm = 0;
    const double km = aFlug.GetDistanz(nm);

    auto& rows = FErgebnis.FlugSt;
    const int idx = GetMusterIndex(aFlug.Muster);
    AddTo(rows[0], t, aFlug, tag, nacht, nLand, km);
    AddTo(rows[static_cast<size_t>(idx)], t, aFlug, tag, nacht, nLand, km);
    // Row 0 gets one landing day per landing. The type row gets its days through its landing
    // group.
    if (aFlug.Gelandet > 0 && tag > FLimit90) {
        for (int i = 0; i < aFlug.Gelandet; ++i)
            AddLDGDatum(rows[0], tag);
        AddLDGGruppe(idx, tag, aFlug.Gelandet);
    }
    // Only entries from 1 January of today's year count towards JahrFlug.
    if (tag >= FJahrVon)
        FErgebnis.JahrFlug += t;
}

void TFlugCalc::AddTo(TFlugGes& aRow, double aMinuten, const TFlugbuchitem& aFlug, TDateTime aTag, double aNacht,
                      bool aNLand, double aKm)
{
    aRow.Flug += aMinuten;
    if (aFlug.Typ == DutyType::Sim)
        aRow.Sim += aMinuten;
    aRow.Pic += aFlug.PIC;
    aRow.Ldg += aFlug.Gelandet;
    if (aNLand)
        aRow.NLDG += aFlug.Gelandet;
    aRow.Nacht += aNacht;
    if (aFlug.LVO)
        aRow.LVO += 1;
    if (aTag > FLimit12) {
        aRow.M12 += aMinuten;
        aRow.LDGM12 += aFlug.Gelandet;
    }
    if (aFlug.Gelandet > 0 && aTag > FLimit90)
        aRow.LDGT90 += aFlug.Gelandet;
    aRow.Meilen += aKm;
}

void TFlugCalc::AddLDGGruppe(int aRow, TDateTime aTag, int aLandungen)
{
    auto& rows = FErgebnis.FlugSt;
    TFlugGes& own = rows[static_cast<size_t>(aRow)];
    const QString g = own.LDGMuster;
    // With no group, or a group with its own landing list, only this row records the days.
    if (g.isEmpty() || IsEinzelLDGMuster(g)) {
        for (int i = 0; i < aLandungen; ++i)
            AddLDGDatum(own, aTag);
        return;
    }
    // The entry's own row is among these, since its LDGMuster equals g.
    for (size_t r = 1; r < rows.size(); ++r)
        if (rows[r].LDGMuster == g)
            for (int i = 0; i < aLandungen; ++i)
                AddLDGDatum(rows[r], aTag);
}

QString Erdumrundungen(double aKilometer)
{
    // The divisor is the kilometres of one circumnavigation. The text is right-justified to 8
    // characters.
    const QString n = FormatNumber(aKilometer / 40030.173592041145, 3);
    return n.rightJustified(8, QLatin1Char(' '));
}

int HHMMToMinuten(const QString& aText)
{
    const QString s = aText.trimmed();
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    bool okH = false, okM = true;
    const int h = (colon < 0 ? s : s.left(colon)).trimmed().toInt(&okH);
    int m = 0;
    // "1:30" gives 90. "2" and "2:" give 120. "x:10" fails the hour parse and gives 0.
    if (colon >= 0 && !s.mid(colon + 1).trimmed().isEmpty())
        m = s.mid(colon + 1).trimmed().toInt(&okM);
    if (!okH || !okM)
        return 0;
    return h * 60 + m;
}
