#include "ImpFlug.h"

#include "CommonMyDateUtils.h"
#include "CommonUtils.h"
#include "Datumsbereich.h"
#include "DutyType.h"
#include "ModelBaseTime.h"
#include "ModelProfil.h"
#include "ModelTyp.h"
#include "Ortscode.h"

#include <algorithm>
#include <exception>

QString DesignatorToFlugNr(const QString& aDesignator)
{
    QString nummer = aDesignator.mid(2, 4);
    while (nummer.length() < 3)
        nummer.prepend(QLatin1Char('0'));
    return aDesignator.left(2) + nummer;
}

std::unique_ptr<TBasetime> ImpPlanzeit(const QString& aStart, const QString& aEnde, TDateTime aTag)
{
    QString start = TrimControl(aStart.left(5));
    QString ende = TrimControl(aEnde.left(5));
    const bool sommer = IsSommerzeit(aTag);
    const bool nurEnde = start.isEmpty() && !ende.isEmpty();
    if (start.isEmpty())
        start = sommer ? QStringLiteral("22:00") : QStringLiteral("23:00");
    if (ende.isEmpty())
        ende = sommer ? QStringLiteral("21:59") : QStringLiteral("22:59");

    auto zeit = std::make_unique<TBasetime>();
    if (nurEnde) {
        // Only an end: the duty runs from the start of the local day to that end.
        zeit->SetUTCStart(DateOf(aTag) - 1 + StrToZeitHHMM(start));
        zeit->SetUTCEnde(DateOf(aTag) + StrToZeitHHMM(ende));
    } else {
        zeit->SetUTCStartdatum(aTag);
        zeit->SetUTCStartzeit(StrToZeitHHMM(start));
        zeit->SetUTCEndzeit(StrToZeitHHMM(ende));
    }
    if (zeit->UTCEnde() == zeit->UTCStart())
        zeit->SetUTCEnde(zeit->UTCStart() + 1 - OneSecond);
    return zeit;
}

bool HatSteuerzeichen(const QString& aText, QStringView aErlaubt)
{
    return std::any_of(aText.cbegin(), aText.cend(),
                       [aErlaubt](QChar c) { return c.category() == QChar::Other_Control && !aErlaubt.contains(c); });
}

QString ImpFlugMangel(const TFlugbuchitem& aFlug)
{
    // The comment's tagged parts end with code 6, a hotel's lines with line breaks.
    static const QString kKommentar = QStringLiteral("\x06\n\r");
    if (HatSteuerzeichen(aFlug.FlugNr()) || HatSteuerzeichen(aFlug.Von()) || HatSteuerzeichen(aFlug.Nach()) ||
        HatSteuerzeichen(aFlug.Muster) || HatSteuerzeichen(aFlug.KZ) || HatSteuerzeichen(aFlug.Bemerkung, kKommentar))
        return QStringLiteral("mit Steuerzeichen");
    const bool flug = aFlug.Typ == DutyType::Flug;
    if (flug && aFlug.FlugNr().trimmed().isEmpty())
        return QStringLiteral("ohne Flugnummer");
    for (const QString& ort : {aFlug.Von(), aFlug.Nach()})
        if ((flug || !ort.isEmpty()) && !IstOrtCode(ort))
            return QStringLiteral("ohne lesbaren Ort");
    // A duty without times yet is judged by the caller; one with times holds
    // them in the years the logbook holds, and lasts.
    const TBasetime* zeit = aFlug.Plan();
    if (zeit->UTCStart() == 0)
        return QString();
    if (!IsGanztagTyp(aFlug.Typ) && zeit->UTCEnde() <= zeit->UTCStart())
        return QStringLiteral("ohne Dauer");
    if (!IstImportTag(zeit->UTCStart()) || !IstImportTag(zeit->UTCEnde()))
        return QStringLiteral("mit Datum außerhalb %1").arg(ImportJahreText());
    return QString();
}

bool IstBodendienst(int aTyp)
{
    return aTyp == DutyType::SbRes || aTyp == DutyType::Dienstlich || aTyp == DutyType::Sim ||
           aTyp == DutyType::Ausbildung || aTyp == DutyType::Emergency;
}

bool OrtAufHeimatbasis(int aTyp, TDateTime aTag, QString& aVon, QString& aNach)
{
    if (!IstBodendienst(aTyp))
        return false;
    const bool vonFalsch = !aVon.isEmpty() && !IstOrtCode(aVon);
    const bool nachFalsch = !aNach.isEmpty() && !IstOrtCode(aNach);
    if (!vonFalsch && !nachFalsch)
        return false;
    QString heimatbasis;
    {
        const TProfilRestorer bisher;
        SelectProfil(aTag);
        heimatbasis = AktHomebase.trimmed();
    }
    // A profile without a usable home base leaves the duty without a place,
    // which a ground duty may be.
    if (!IstOrtCode(heimatbasis))
        heimatbasis.clear();
    if (vonFalsch)
        aVon = heimatbasis;
    if (nachFalsch)
        aNach = heimatbasis;
    return true;
}

bool ImpOrtAufHeimatbasis(TFlugbuchitem& aFlug)
{
    QString von = aFlug.Von();
    QString nach = aFlug.Nach();
    const TDateTime tag = aFlug.SchichtDatum() > 0 ? aFlug.SchichtDatum() : aFlug.Plan()->UTCStartdatum();
    if (!OrtAufHeimatbasis(aFlug.Typ, tag, von, nach))
        return false;
    aFlug.SetVon(von);
    aFlug.SetNach(nach);
    return true;
}

QString OrteNichtLesbar(int aAnzahl)
{
    return aAnzahl == 1 ? QStringLiteral("1 Ort nicht lesbar, Heimatbasis eingesetzt")
                        : QStringLiteral("%1 Orte nicht lesbar, Heimatbasis eingesetzt").arg(aAnzahl);
}

namespace {

// The duty type of a roster code, unless the classifier does not know it.
void VerfeinereTyp(TImpFlug* f)
{
    const int c = ClassifyDutyCode(f->SInfo, TInputSource::Dutyplan);
    if (c != 9)
        f->Typ = c;
}

}  // namespace

bool ImpFlugPruefen(TImpFlug* f, const TImpFlug* p)
{
    if (!f)
        return false;
    try {
        if (!f->sdep.isEmpty()) {
            f->SetVon(f->sdep.left(3));
            f->SetNach(f->sarr.left(3));
            if (f->Nach().isEmpty())
                f->SetNach(f->Von());
        }

        // A standby counts only when its code says so, or when it has an end time.
        if (f->Typ == 13) {
            const bool ok =
                f->SInfo.isEmpty() ? !f->san.isEmpty() : ClassifyDutyCode(f->SInfo, TInputSource::Dutyplan) == 13;
            if (!ok)
                return false;
        }

        if (!f->sab.isEmpty() || !f->san.isEmpty())
            f->SetPlan(ImpPlanzeit(f->sab, f->san, f->SchichtDatum()).release());

        f->DH = f->SInfo.contains(QLatin1String("DH")) || f->SInfo.contains(QLatin1String("GT"));

        const QString designator = f->DH ? TrimControl(f->SInfo.mid(2, 10)) : f->SInfo;
        f->SetFlugNr(TrimControl(designator.section(QLatin1Char('/'), 0, 0)));

        if (f->Typ == 2) {
            VerfeinereTyp(f);
            if (f->Typ == 4 || f->Typ == 5 || f->Typ == 6)
                VerfeinereTyp(f);
        }

        if (!f->links.crewlist.isEmpty())
            f->SetCrewlink(f->links.crewlist);

        if (f->Typ == 3 || f->Typ == 14) {
            const int blank = f->SInfo.lastIndexOf(QLatin1Char(' '));
            f->Muster = blank < 0 ? f->SInfo.left(4) : f->SInfo.mid(blank + 1, 4);
            f->Bemerkung = f->SInfo;
        }

        if (f->FlugNr() == QLatin1String("X"))
            f->Typ = -1;

        f->ZeitenKorrigieren(p);
        return f->Typ != -1;
    } catch (const std::exception&) {
        // A record that cannot be converted is dropped by the reader; it is not
        // an error of the import as a whole.
        return false;
    }
}
