/*
 * Portal work items load a page in the window's browser, save it and hand the saved file to a
 * matching reader. TScanToDo::Execute navigates to the item's address, and Scan saves the page and
 * calls the subclass's Analyse. When that scan fails and an alternate address exists, the
 * alternate page is scanned once as well. Each subclass supplies its file name, an address built
 * through SubCreateHtml from a flight or a date, and in most cases a CheckOk filter for the
 * flights it accepts. The duty-plan item also rebuilds and reports each rotation of the month with
 * cnAddUmlauf. The airport item downloads its pages itself instead of navigating.
 */
#include "ScanToDo.h"

#include "BuchungEinlesen.h"
#include "CommonRebuild.h"
#include "CommonSettings.h"
#include "DownloadToDo.h"
#include "DutyType.h"
#include "Flugbuchitem.h"
#include "HTMLCrewParser.h"
#include "HTMLDelayParser.h"
#include "HTMLLOAParser.h"
#include "HTMLMPGParser.h"
#include "HTMLParserDatenblatt.h"
#include "HTMLParserDutyplan.h"
#include "Importer.h"
#include "LLEGEinlesen.h"
#include "ModelEinsatzplan.h"
#include "ModelProfil.h"
#include "ModelUmlauf.h"
#include "PortalUrls.h"
#include "Seams.h"
#include "WebInterface.h"

namespace {

bool IsSimulatorScan(int aTyp)
{
    return aTyp == DutyType::Sim || aTyp == DutyType::Ausbildung;
}

// The flight's base name ("240105_LH400_FRA.txt") with another extension.
QString ScanWithExtension(const QString& aBaseFile, const QString& aExt)
{
    QString name = aBaseFile;
    name.chop(4);  // ".txt"
    return name + aExt;
}

QString Key(const char* aKey)
{
    return QLatin1String(aKey);
}

}  // namespace

// ---- TScanToDo -----------------------------------------------------------------

bool TScanToDo::Execute(IWebInterface& aWeb)
{
    SetProgress(30);
    // When navigation fails, nothing is scanned and the status is left as it was. Execute returns
    // true in every case, so the run goes on.
    if (aWeb.Navigate(htmltext())) {
        SetProgress(50);
        // The alternate is tried only after the primary scan failed and only if it is non-empty.
        // Its scan sets the final status, overwriting the first one.
        if (!Scan(aWeb) && !htmlalternate.isEmpty()) {
            SetProgress(70);
            // Whatever page the alternate leaves shown is scanned.
            aWeb.Navigate(htmlalternate);
            Scan(aWeb);
        }
    }
    SetProgress(100);
    return true;
}

bool TScanToDo::Scan(IWebInterface& aWeb)
{
    bool ok = false;
    FUrsache.clear();
    try {
        // Analyse runs only when the page was saved. FSaveAll is passed on to SaveHtml.
        ok = aWeb.SaveHtml(GetFileName(), FSaveAll) && Analyse(aWeb);
    } catch (const EImportError& e) {
        // The portal showed a page its reader does not know (an error page, a
        // login page): the item failed for that cause, the run goes on.
        FUrsache = e.Message();
        ok = false;
    }
    SetStatus(ok ? ToDoStatus::Ok : ToDoStatus::Fehler);
    return ok;
}

// ---- TLLEGToDo -----------------------------------------------------------------

TLLEGToDo::TLLEGToDo()
{
    FTyp = 120;
    FTitel = QStringLiteral("Flugzeiten");
}

QString TLLEGToDo::GetFileName() const
{
    return LLEGDir + QStringLiteral("LLEG") + FlugBaseFile() + QStringLiteral(".txt");
}

void TLLEGToDo::CreateHtml()
{
    // The primary address uses the UTC departure day and the alternate the next day. A departure
    // at 23:30 UTC on 5 Jan tries 5 Jan first, then 6 Jan.
    const TDateTime tag = DateOf(FFlug->Plan()->UTCStart());
    Fhtmltext = SubCreateHtml(tag);
    htmlalternate = SubCreateHtml(tag + 1);
}

QString TLLEGToDo::SubCreateHtml(TDateTime aDate)
{
    return PortalAddress(
        QStringLiteral("/imask/document/?FCode=FLIGHTSECTORDATA"),
        {{Key("FDes"), FFlug->FlugNr()}, {Key("FDate"), PortalDateStr(aDate)}, {Key("DepAirp"), FFlug->Von()}});
}

bool TLLEGToDo::Analyse(IWebInterface&)
{
    LLEGEinlesen(GetFileName());
    return true;
}

// ---- TDutyPlanToDo -------------------------------------------------------------

TDutyPlanToDo::TDutyPlanToDo() : FDutyDate(tarv::Today())
{
    FTyp = 10;
    FTitel = QStringLiteral("Dutyplan");
    FInfo = QStringLiteral("Aktuell");
    FAnzeige = MonatText(FDutyDate);
    rest = QStringLiteral("Akt");
    FSaveAll = true;
    QString name = MonthFileName(QStringLiteral("dutyplan"), FDutyDate);
    name.chop(4);
    // The month's file name with its four-character extension swapped for ".html", stored in
    // BdflDir.
    FFileName = BdflDir + name + QStringLiteral(".html");
    Fhtmltext = SubCreateHtml(FDutyDate);
}

QString TDutyPlanToDo::SubCreateHtml(TDateTime)
{
    return PortalAddress(QStringLiteral("/imask/document/?FCode=dutyplan"));
}

bool TDutyPlanToDo::Analyse(IWebInterface& aWeb)
{
    THTMLParserDutyplan parser(&aWeb);
    const bool ok = parser.Parse(GetFileName());
    // Rotations are reported even when parsing failed; the parse result only decides the item's
    // status. The month is that of FDutyDate, fixed when the item was made.
    Rebuild(true, tarv::Today());
    const std::unique_ptr<TUmlaufList> umlaeufe = TEinsatzplan::AlleFlugEinsaetzeImMonat(FDutyDate);
    for (TUmlObj* uml : *umlaeufe) {
        SetUmlauf(uml);
        DoNotify(TToDoNotification::cnAddUmlauf);
    }
    SetUmlauf(nullptr);
    return ok;
}

// ---- TBuchungToDo --------------------------------------------------------------

TBuchungToDo::TBuchungToDo()
{
    FTyp = 125;
    FTitel = QStringLiteral("Buchung");
}

QString TBuchungToDo::GetFileName() const
{
    return BuchungDir + QStringLiteral("Buchung") + FlugBaseFile();
}

void TBuchungToDo::CreateHtml()
{
    // Tries the local departure day first and the previous local day as the alternate. A local
    // departure on 6 Jan also tries 5 Jan.
    const TDateTime lokal = FFlug->LTDep();
    Fhtmltext = SubCreateHtml(lokal);
    htmlalternate = SubCreateHtml(lokal - 1);
}

QString TBuchungToDo::SubCreateHtml(TDateTime aDate)
{
    // No address is built for simulator duties.
    if (FFlug->Typ == DutyType::Sim)
        return QString();
    return PortalAddress(QStringLiteral("/imask/document/?FCode=BO"), {{Key("FDes"), FFlug->FlugNr()},
                                                                       {Key("ArrAirp"), FFlug->Nach()},
                                                                       {Key("DepAirp"), FFlug->Von()},
                                                                       {Key("FDateLocal"), PortalDateStr(aDate)},
                                                                       {Key("PDF"), QStringLiteral("0")}});
}

bool TBuchungToDo::Analyse(IWebInterface&)
{
    return BuchungEinlesen(GetFileName(), FFlug->SchichtDatum());
}

bool TBuchungToDo::CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd)
{
    // Only regular flights qualify. Flight numbers starting with "4U" are left out, and so is
    // every flight while IsLCAG holds.
    return TToDoItem::CheckOk(aFlug, aStart, aEnd) && aFlug->Typ == DutyType::Flug &&
           !aFlug->FlugNr().startsWith(QLatin1String("4U")) && !IsLCAG();
}

// ---- TDelayToDo ----------------------------------------------------------------

TDelayToDo::TDelayToDo()
{
    FTyp = 126;
    FTitel = QStringLiteral("Delay");
    FSaveAll = true;
}

QString TDelayToDo::GetFileName() const
{
    // The flight's base name with ".htm" in place of ".txt", in DelayDir.
    return DelayDir + QStringLiteral("Delay") + ScanWithExtension(FlugBaseFile(), QStringLiteral(".htm"));
}

QString TDelayToDo::SubCreateHtml(TDateTime aDate)
{
    if (FFlug->Typ == DutyType::Sim)
        return QString();
    return PortalAddress(QStringLiteral("/imask/document/?FCode=LL"), {{Key("FDes"), FFlug->FlugNr()},
                                                                       {Key("FDate"), PortalDateStr(aDate)},
                                                                       {Key("ArrAirp"), FFlug->Nach()},
                                                                       {Key("DepAirp"), FFlug->Von()},
                                                                       {Key("PDF"), QStringLiteral("0")}});
}

bool TDelayToDo::Analyse(IWebInterface& aWeb)
{
    THTMLDelayParser parser(&aWeb);
    return parser.Parse(GetFileName());
}

TDateTime TDelayToDo::StartRange()
{
    // The range runs from ten days ago up to today: on 20 Jan it covers 10 Jan to 20 Jan.
    return tarv::Today() - 10;
}

TDateTime TDelayToDo::EndRange()
{
    return tarv::Today();
}

bool TDelayToDo::CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd)
{
    return TToDoItem::CheckOk(aFlug, aStart, aEnd) && aFlug->Typ == DutyType::Flug &&
           !aFlug->FlugNr().startsWith(QLatin1String("4U"));
}

// ---- TMPGTermineToDo -----------------------------------------------------------

TMPGTermineToDo::TMPGTermineToDo()
{
    FTyp = 117;
    FTitel = QStringLiteral("MPG");
    FInfo = QStringLiteral("Requesttermine");
    FSaveAll = true;
    // The first day of the next month. On 15 Dec 2024 this gives 1 Jan 2025, and the file
    // "MPG202501.htm" in TempDir.
    const TDateTime naechster = IncMonth(StartOfTheMonth(tarv::Today()), 1);
    FAnzeige = MonatText(naechster);
    FFileName = TempDir + QStringLiteral("MPG") + QString::number(YearOf(naechster)) +
                QStringLiteral("%1").arg(MonthOf(naechster), 2, 10, QLatin1Char('0')) + QStringLiteral(".htm");
    Fhtmltext = SubCreateHtml(naechster);
}

QString TMPGTermineToDo::SubCreateHtml(TDateTime)
{
    return PortalAddress(QStringLiteral("/mpg/startCRS.htm"));
}

bool TMPGTermineToDo::Analyse(IWebInterface& aWeb)
{
    THTMLMPGParser parser(&aWeb);
    return parser.Parse(GetFileName());
}

// ---- TDatenblattToDo -----------------------------------------------------------

TDatenblattToDo::TDatenblattToDo()
{
    FTyp = 116;
    FTitel = QStringLiteral("Datenblatt");
    FInfo = QStringLiteral("CRA");
    FSaveAll = true;
    const TDateTime heute = tarv::Today();
    FAnzeige = MonatText(heute);
    QString name = MonthFileName(QStringLiteral("BCDM"), heute);
    name.chop(4);
    // Same naming pattern as the duty plan, based on "BCDM".
    FFileName = BdflDir + name + QStringLiteral(".html");
    Fhtmltext = SubCreateHtml(heute);
}

QString TDatenblattToDo::SubCreateHtml(TDateTime)
{
    return PortalAddress(QStringLiteral("/imask/document/?FCode=CREW_DATA_MSG"));
}

bool TDatenblattToDo::Analyse(IWebInterface& aWeb)
{
    THTMLParserDatenblatt parser(&aWeb);
    return parser.Parse(GetFileName());
}

// ---- TCrewScan -----------------------------------------------------------------

TCrewScan::TCrewScan()
{
    FTyp = 121;
    FTitel = QStringLiteral("Crew");
    FSaveAll = true;
}

QString TCrewScan::GetFileName() const
{
    return CrewDir + QStringLiteral("Crew") + ScanWithExtension(FlugBaseFile(), QStringLiteral(".htm"));
}

QString TCrewScan::SubCreateHtml(TDateTime aDate)
{
    // FTyp is changed each time the address is built: 124 with the SIMCR2 page for simulator or
    // training duties, otherwise back to 121 with BDEC2.
    if (IsSimulatorScan(FFlug->Typ)) {
        FTyp = 124;
        return PortalAddress(QStringLiteral("/imask/document/?FCode=SIMCR2"),
                             {{Key("SIM_DATE"), PortalDateStr(aDate)}});
    }
    FTyp = 121;
    return PortalAddress(QStringLiteral("/imask/document/?FCode=BDEC2"),
                         {{Key("FDes"), FFlug->FlugNr()}, {Key("FDate"), PortalDateStr(aDate)}});
}

bool TCrewScan::Analyse(IWebInterface& aWeb)
{
    THTMLCrewParser parser(&aWeb);
    parser.info = FlugBaseFile();
    return parser.Parse(GetFileName());
}

bool TCrewScan::CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd)
{
    return TToDoItem::CheckOk(aFlug, aStart, aEnd) && !IsSimulatorScan(aFlug->Typ);
}

// ---- TSimCrewToDo --------------------------------------------------------------

TSimCrewToDo::TSimCrewToDo()
{
    FTyp = 121;
    FSaveAll = true;
}

QString TSimCrewToDo::GetFileName() const
{
    return CrewDir + QStringLiteral("SimCrew") + ScanWithExtension(FlugBaseFile(), QStringLiteral(".htm"));
}

QString TSimCrewToDo::SubCreateHtml(TDateTime aDate)
{
    // Non-simulator flights get an empty address; CheckOk admits only simulator and training
    // duties.
    if (!IsSimulatorScan(FFlug->Typ))
        return QString();
    return PortalAddress(QStringLiteral("/imask/document/?FCode=SIMCR2"),
                         {{Key("SIM_DATE"), PortalDateStr(aDate)}, {Key("PDF"), QStringLiteral("0")}});
}

bool TSimCrewToDo::Analyse(IWebInterface& aWeb)
{
    THTMLSimCrewParser_New parser(&aWeb);
    parser.info = FlugBaseFile();
    return parser.Parse(GetFileName());
}

bool TSimCrewToDo::CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd)
{
    return TToDoItem::CheckOk(aFlug, aStart, aEnd) && IsSimulatorScan(aFlug->Typ);
}

// ---- TLOALoadAll ---------------------------------------------------------------

TLOALoadAll::TLOALoadAll()
{
    FTyp = 161;
    FTitel = QStringLiteral("Airports");
    FInfo = QStringLiteral("Download");
    FAnzeige = MonatText(tarv::Today());
}

bool TLOALoadAll::Execute(IWebInterface& aWeb)
{
    SetStatus(ToDoStatus::Laeuft);
    // An empty list counts as failed. A code that fails the layover check, the download or the
    // analysis marks the item Fehler, but the remaining codes are still processed.
    bool alle = !FLOAs.isEmpty();
    for (int n = 1; n <= FLOAs.size(); ++n) {
        const QString& code = FLOAs[n - 1];
        // Progress is set before each code: with 4 codes it goes 25, 50, 75, 100.
        SetProgress(n * 100 / FLOAs.size());
        if (!IsLayoverCode(code)) {
            alle = false;
            continue;
        }
        // FFileName and Fhtmltext are overwritten for each code, so after the loop they hold the
        // values of the last code.
        FFileName = TempDir + QStringLiteral("loa") + code + QStringLiteral(".htm");
        Fhtmltext =
            PortalAddress(QStringLiteral("/cportal-library/limasdoc/lhomc/loa") + code + QStringLiteral(".htm"));
        if (!aWeb.Download(Fhtmltext, FFileName) || !Analyse(aWeb))
            alle = false;
    }
    SetStatus(alle ? ToDoStatus::Ok : ToDoStatus::Fehler);
    SetProgress(100);
    // Returns true whatever the outcome, so the run goes on; the status carries the result.
    return true;
}

QString TLOALoadAll::SubCreateHtml(TDateTime)
{
    // Empty, because Execute builds an address for each airport itself.
    return QString();
}

bool TLOALoadAll::Analyse(IWebInterface& aWeb)
{
    THTMLLOAParser parser(&aWeb);
    return parser.Parse(GetFileName());
}
