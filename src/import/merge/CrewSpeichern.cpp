#include "CrewSpeichern.h"

#include "DMPriv.h"
#include "DataCrew.h"
#include "InstallPoint.h"

int CrewsSpeichern(const TImpCrewList& aCrews)
{
    RequireInstalled(DataCrew != nullptr, "DataCrew");
    RequireInstalled(DataPriv != nullptr, "DataPriv");
    int gespeichert = 0;
    for (int i = 0; i < aCrews.Count(); ++i) {
        const TImpCrew& crew = *aCrews.At(i);
        TDateTime datum = DateOf(crew.Plan()->UTCStartdatum());
        QString start = crew.Von();
        if (crew.Simulator) {
            start = DataPriv->GetSimOrt(crew.FlugNr(), datum);
        } else {
            if (crew.TagPruefen)
                datum = DataCrew->BCRLDatumPruefen(datum, crew.Von(), crew.Nach());
            if (!DataCrew->RichtigerFlug(datum, crew.FlugNr(), crew.Von(), crew.Nach()))
                continue;
        }
        QList<TDataCrew::TFlugCrewEintrag> mitglieder;
        int position = 0;
        for (const auto& m : crew.CrewName) {
            TDataCrew::TFlugCrewEintrag e;
            e.PkNr = m->id;
            e.Vorname = m->VorName;
            e.Name = m->Name;
            e.Fkt = m->Fkt;
            e.Von = m->Von;
            e.Nach = m->Nach;
            e.Position = ++position;
            e.Platz = m->Platz;
            mitglieder.append(e);
        }
        DataCrew->SaveFlugcrew(crew.FlugNr(), start, datum, crew.KopfNach, mitglieder, crew.KopfVon);
        ++gespeichert;
    }
    return gespeichert;
}
