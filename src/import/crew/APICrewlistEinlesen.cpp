/*
 * Turns one parsed crew-API crew list into a single TImpCrew added to aResult, or into a skip note
 * when the list yields no flight number or a flight day outside the import years. APICrewlistLesen
 * does all the mapping. The text and file entry points only obtain the list first and hand it on.
 * The file entry also rewraps an EImportError from that mapping into a fault naming the file and
 * the "flightDate" field.
 */
#include "APICrewlistEinlesen.h"

#include "ApiZeit.h"
#include "CommonUtils.h"
#include "Datumsbereich.h"
#include "ImpFlug.h"
#include "Importer.h"

#include <cmath>
#include <memory>

QString APICrewPkNr(const APICrewList::TCrewMember& aMember)
{
    if (!aMember.pkNumber.isEmpty())
        return aMember.pkNumber;
    // A course number that is NaN or infinite counts as 0, and so does one of magnitude 1e15 or
    // more, so the cast to qint64 stays in range; otherwise it is truncated, e.g. 12.7 gives 12,
    // which the padding below prints as "0012".
    const double kurs = std::isfinite(aMember.courseNumber) ? std::trunc(aMember.courseNumber) : 0;
    const qint64 nr = std::abs(kurs) < 1e15 ? static_cast<qint64>(kurs) : 0;
    return aMember.lastName.left(2) + aMember.firstName.left(2) + QStringLiteral("%1").arg(nr, 4, 10, QLatin1Char('0'));
}

void APICrewlistLesen(const TAPICrewlist& aListe, TImportResult& aResult)
{
    // A designator that maps to a blank flight number is only noted as skipped; nothing is added.
    const QString flugnr = DesignatorToFlugNr(aListe.flightDesignator);
    if (flugnr.trimmed().isEmpty()) {
        aResult.Uebersprungen << QStringLiteral("ohne Flugnummer");
        return;
    }
    // A flight day outside the years a logbook holds is a damaged date.
    const TDateTime tag = DateOf(ApiZeitUTC(aListe.flightDate));
    if (!IstImportTag(tag)) {
        aResult.Uebersprungen << QStringLiteral("mit einem Flugtag außerhalb %1").arg(ImportJahreText());
        return;
    }
    // Members keep the order of crewMembers; the crew is handed to aResult only after every member
    // is attached.
    auto crew = std::make_unique<TImpCrew>();
    crew->Plan()->SetUTCStartdatum(tag);
    crew->SetFlugNr(flugnr);
    crew->SetVon(aListe.departureAirport.trimmed().toUpper());
    crew->SetNach(aListe.arrivalAirport.trimmed().toUpper());
    for (const APICrewList::TCrewMember& m : aListe.crewMembers) {
        if (m.dutyCode == QLatin1String("OD"))
            continue;
        auto name = std::make_unique<TImpCrewName>();
        name->id = APICrewPkNr(m);
        name->VorName = m.firstName;
        name->Name = m.lastName;
        name->Fkt = m.crewPosition;
        name->Duty = m.dutyCode;
        name->Von = m.exFlight.flightDesignator;
        name->Nach = m.toFlight.flightDesignator;
        crew->CrewName.push_back(std::move(name));
    }
    aResult.Crews.Add(std::move(crew));
}

void APICrewlistTextLesen(const QByteArray& aJson, TImportResult& aResult)
{
    APICrewlistLesen(*TAPICrewlist::FromJsonString(DecodeUtf8Or1252(aJson)), aResult);
}

void APICrewlistEinlesen(const QString& aFile, TImportResult& aResult)
{
    const std::unique_ptr<TAPICrewlist> liste = TAPICrewlist::LoadFromFile(aFile);
    // Only EImportError from the mapping is rewrapped; a failure while loading the file propagates
    // unchanged.
    try {
        APICrewlistLesen(*liste, aResult);
    } catch (const EImportError& e) {
        // A flight day that is no time of the API names the file.
        throw StellenFehler(aFile, QStringLiteral("Feld \"flightDate\""), e.Message());
    }
}
