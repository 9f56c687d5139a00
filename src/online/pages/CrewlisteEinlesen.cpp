/*
 * Picks a reader for a crew-list file from its extension and name, runs it into a TImportResult,
 * and for the main window's import stores the crews read and shows what was skipped. CrewLeserFuer
 * only chooses, CrewlisteLesen reads without writing, and CrewlisteEinlesen chains both with the
 * crew writer.
 */
#include "CrewlisteEinlesen.h"

#include "APICrewlistEinlesen.h"
#include "BCRLPDFEinlesen.h"
#include "CommonUtils.h"
#include "CrewSpeichern.h"
#include "CrewText.h"
#include "HTMLCrewParser.h"
#include "Importer.h"
#include "ModelAktuell.h"
#include "UebersprungenText.h"

#include <QFileInfo>

TCrewLeser CrewLeserFuer(const QString& aFile)
{
    const QFileInfo fi(aFile);
    const QString ext = fi.suffix().toLower();
    // Computed before the "SIM" test because a simulator file's reader also depends on whether it
    // is a page.
    const bool seite = ext == QLatin1String("htm") || ext == QLatin1String("html");
    // Tested first, so "SIM_crew.json" still goes to the API reader.
    if (ext == QLatin1String("json"))
        return TCrewLeser::API;
    // contains is case-sensitive and fileName has no folders, so "sim.txt" is a Text file.
    if (fi.fileName().contains(QLatin1String("SIM")))
        return seite ? TCrewLeser::SimSeite : TCrewLeser::SimText;
    if (seite)
        return TCrewLeser::Seite;
    if (ext == QLatin1String("txt"))
        return TCrewLeser::Text;
    return TCrewLeser::PDF;
}

void CrewlisteLesen(const QString& aFile, TDateTime aHeute, TImportResult& aResult)
{
    switch (CrewLeserFuer(aFile)) {
        case TCrewLeser::API:
            APICrewlistEinlesen(aFile, aResult);
            return;
        case TCrewLeser::SimSeite: {
            // The leading "SimCrew" (7 characters) is dropped: "SimCrew0512.htm" gives the info
            // "0512.htm".
            QString info = QFileInfo(aFile).fileName();
            if (info.startsWith(QLatin1String("SimCrew")))
                info.remove(0, 7);
            SimCrewSeiteLesen(CrewDateiLesen(aFile), info, aHeute, aResult);
            return;
        }
        case TCrewLeser::SimText:
            SimCrewEinlesen(aFile, aHeute, aResult);
            return;
        case TCrewLeser::Seite:
            CrewSeiteLesen(CrewDateiLesen(aFile), aHeute, aResult);
            return;
        case TCrewLeser::Text:
            CrewTextEinlesen(aFile, aHeute, aResult);
            return;
        case TCrewLeser::PDF:
            BCRLPDFEinlesen(aFile, aHeute, aResult);
            return;
    }
}

void CrewlisteEinlesen(const QString& aFile)
{
    TImportResult r;
    CrewlisteLesen(aFile, GAktuell().AktDay(), r);
    if (r.Crews.Count() == 0)
        throw NichtsErkannt(aFile, QStringLiteral("keine Crewliste (Flug mit Flugnummer und Datum)"));
    // A copy is handed to the writer by pointer, so it can add its refusals next to the reader's
    // skipped entries.
    QStringList uebersprungen = r.Uebersprungen;
    CrewsSpeichern(r.Crews, &uebersprungen);
    const QString text = UebersprungenText(aFile, uebersprungen);
    // Nothing is shown when no entry was skipped or refused.
    if (!text.isEmpty())
        ShowInfo(text, QStringLiteral("Import"));
}
