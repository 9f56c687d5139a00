#pragma once
// The crew rule the fuzz targets of the crew readers check.

#include "FuzzSupport.h"
#include "ImpCrewPruefen.h"
#include "ImpFlug.h"
#include "Importer.h"

// Every crew read names its flight and its day; a member the writer would
// store has a staff number without control characters and a name.
namespace tarv::fuzz {

inline void ExpectCrews(const TImportResult& aResult)
{
    for (int i = 0; i < aResult.Crews.Count(); ++i) {
        const TImpCrew* c = aResult.Crews.At(i);
        Expect(!c->FlugNr().trimmed().isEmpty() && c->Plan()->UTCStartdatum() > 0, "a crew without flight or day");
        for (const auto& m : c->CrewName)
            if (CrewMitgliedMangel(*m).isEmpty())
                Expect(!m->id.trimmed().isEmpty() && !HatSteuerzeichen(m->id) && !HatSteuerzeichen(m->Name) &&
                           !HatSteuerzeichen(m->VorName) && !(m->Name + m->VorName).trimmed().isEmpty(),
                       "a crew member stored without a readable staff number or name");
    }
}

}  // namespace tarv::fuzz
