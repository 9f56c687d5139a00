#include "ImpAPIDutyplan.h"

#include "ApiZeit.h"
#include "DutyType.h"
#include "ImportAction.h"
#include "ModelTyp.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A ground duty may come without any time of its own: it covers its day.
bool OhneStartzeit(const APIDutyplan::TEventsClass& aEvent)
{
    return aEvent.startTime.trimmed().isEmpty();
}

}  // namespace

bool TImpAPIDutyplan::Erkennt(const QString& aFile) const
{
    if (QFileInfo(aFile).suffix().toLower() != QLatin1String("json"))
        return false;
    QFile f(aFile);
    return f.open(QIODevice::ReadOnly) && f.read(64 * 1024).contains("\"rosterDays\"");
}

std::unique_ptr<TImpFlug> TImpAPIDutyplan::NewEvent(const APIDutyplan::TEventsClass& aEvent, TDateTime aTag)
{
    auto f = std::make_unique<TImpFlug>();
    f->SetSchichtDatum(aTag);
    f->Typ = ClassifyDutyCode(aEvent.eventCategory, TInputSource::Dutyplan);
    f->SetVon(aEvent.startLocation);
    f->SetNach(aEvent.endLocation);
    if (aEvent.wholeDay || OhneStartzeit(aEvent)) {
        // The local day from 00:00 to 23:59, as every whole-day entry is stored
        // (an end at midnight would read back as a span of no length).
        f->Plan()->SetLTStart(aTag);
        f->Plan()->SetLTEnde(aTag + GanzerTag);
    } else {
        f->Plan()->SetUTCStart(ApiZeitUTC(aEvent.startTime));
        if (!aEvent.endTime.isEmpty())
            f->Plan()->SetUTCEnde(ApiZeitUTC(aEvent.endTime));
        // A day without its date text: the event is placed by its start.
        if (aTag == 0)
            f->SetSchichtDatum(f->Plan()->UTCStartdatum());
    }
    f->SInfo = aEvent.eventDetails;
    f->links.crewlist = aEvent._links.crewList.href;
    f->links.lleg = aEvent._links.landingReport.href;
    return f;
}

bool TImpAPIDutyplan::StoreEvent(TImpFlug& aFlug)
{
    if (aFlug.Typ == DutyType::Hotel || aFlug.Typ == DutyType::Briefing)
        return false;
    // Airports and planned times are set already: the completion keeps them.
    return ImpFlugPruefen(&aFlug, nullptr);
}

void TImpAPIDutyplan::Einlesen(const QString& aFile, TImportResult& aResult)
{
    Lesen(*TAPIDutyplan::LoadFromFile(aFile), aFile, aResult);
}

void TImpAPIDutyplan::EinlesenDaten(const QByteArray& aBytes, const QString& aName, TImportResult& aResult)
{
    Lesen(*LoadJsonRecordBytes<TAPIDutyplan>(aBytes, aName), aName, aResult);
}

void TImpAPIDutyplan::Lesen(const TAPIDutyplan& aPlan, const QString& aName, TImportResult& aResult)
{
    if (!aPlan.hasRosterDays)
        throw NichtsErkannt(aName, QStringLiteral("keinen Dienstplan der Crew-API (Liste \"rosterDays\")"));
    const TAPIDutyplan* plan = &aPlan;
    aResult.PkNr = plan->pkNumber;
    // The period the plan declares bounds what it may store; one that cannot
    // be read or runs backwards declares nothing.
    TDateTime von = 0;
    TDateTime bis = 0;
    if (TryApiZeitUTC(plan->fromDate, von) && TryApiZeitUTC(plan->toDate, bis) && DateOf(bis) >= DateOf(von))
        aResult.Zeitraum = {DateOf(von), DateOf(bis)};
    for (const APIDutyplan::TRosterDay& day : plan->rosterDays) {
        // A day without its date text leaves only the events that give their start.
        TDateTime tag = 0;
        if (!day.day.trimmed().isEmpty() && !TryApiZeitUTC(day.day, tag))
            throw StellenFehler(aName, QStringLiteral("Tag ") + ImportAuszug(day.day),
                                QStringLiteral("keine Zeitangabe nach ISO 8601"));
        tag = DateOf(tag);
        const QString stelle =
            tag == 0 ? QStringLiteral("ein Tag ohne Datum") : QStringLiteral("Tag ") + DateToStr(tag);
        for (const APIDutyplan::TEventsClass& event : day.events) {
            if (!event.Schaden.isEmpty()) {
                aResult.Uebersprungen << QStringLiteral("mit einem Wert falscher Art");
                continue;
            }
            if (tag == 0 && (event.wholeDay || OhneStartzeit(event))) {
                aResult.Uebersprungen << QStringLiteral("ohne Tag");
                continue;
            }
            std::unique_ptr<TImpFlug> f;
            try {
                f = NewEvent(event, tag);
            } catch (const EImportError& e) {
                throw StellenFehler(aName, stelle, e.Message());
            }
            if (!StoreEvent(*f))
                continue;
            // A ground duty keeps its day at the home base when its place is
            // unreadable; a damaged document's flight without its number or
            // places, or with control characters, would stay in the logbook as such.
            if (ImpOrtAufHeimatbasis(*f))
                ++aResult.OrteErsetzt;
            const QString mangel = ImpFlugMangel(*f);
            if (!mangel.isEmpty()) {
                aResult.Uebersprungen << mangel;
                continue;
            }
            aResult.Flights.push_back(std::move(f));
        }
    }
}

void TImpAPIDutyplan::Import(const QString& aFile)
{
    FImpEinsatzplan = std::make_unique<TImportEinsatzplan>();
    TImportResult gelesen;
    Einlesen(aFile, gelesen);
    SpeichereGelesen(*FImpEinsatzplan, gelesen, aFile);
}
