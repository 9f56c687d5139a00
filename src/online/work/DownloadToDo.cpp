/*
 * Download items share one run: they fetch an address into the item's file through the web
 * interface, then analyse it. When the analysis fails, an alternate address is tried once.
 * TAPILayoverCheck fetches the destination list and reports each usable code, so the view model
 * can queue one TAPILayoverToDo per destination.
 */
#include "DownloadToDo.h"

#include "CommonSettings.h"
#include "JSonLayover.h"
#include "ModelProfil.h"
#include "PortalUrls.h"
#include "WebInterface.h"

namespace {

const QChar DownloadTab = QLatin1Char('\t');

}  // namespace

// Exactly three ASCII letters or digits: "fra" and "F1A" pass; "FRAN", "FR-" and "ÄFR" do not.
bool IsLayoverCode(const QString& aCode)
{
    if (aCode.size() != 3)
        return false;
    for (QChar c : aCode)
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
              (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    return true;
}

// ---- TDownloadToDo -------------------------------------------------------------

bool TDownloadToDo::Execute(IWebInterface& aWeb)
{
    Download(aWeb);
    return true;
}

void TDownloadToDo::Download(IWebInterface& aWeb)
{
    // Progress steps 30, 50, 70 and 100 mark the fetch, the analysis, the alternate fetch and the
    // end; 100 is set whatever the outcome.
    SetProgress(30);
    const QString file = GetFileName();
    if (!htmltext().isEmpty() && !file.isEmpty() && aWeb.Download(htmltext(), file)) {
        SetProgress(50);
        if (Analyse(aWeb)) {
            // The status becomes Ok only here; a failed download or analysis leaves it as it was.
            SetStatus(ToDoStatus::Ok);
        } else if (!htmlalternate.isEmpty()) {
            SetProgress(70);
            aWeb.Download(htmlalternate, file);
            if (Analyse(aWeb))
                SetStatus(ToDoStatus::Ok);
        }
    }
    SetProgress(100);
}

// ---- TAPILayoverCheck ----------------------------------------------------------

TAPILayoverCheck::TAPILayoverCheck()
{
    FTyp = 172;
    FTitel = QStringLiteral("Layover");
    FInfo = QStringLiteral("Check API");
    FAnzeige = QStringLiteral("Update");
    if (!IsLCAG())
        Fhtmltext = PortalAddress(QStringLiteral("/LayoverApp/api/destination/getDestinations"));
    FFileName = LayoverDir + QStringLiteral("LayAll.json");
}

bool TAPILayoverCheck::Analyse(IWebInterface&)
{
    TJSonLayoverList list;
    list.LoadFromFile(GetFileName());
    for (const TJSonLayHeader* h : list) {
        if (!IsLayoverCode(h->IATA()))
            continue;
        // rest is overwritten for each destination, so the listener must read it while handling
        // the notification, as OnItem does.
        rest = h->IATA() + DownloadTab + h->ID();
        DoNotify(TToDoNotification::cnAddAPILayover);
    }
    return true;
}

// ---- TAPILayoverToDo -----------------------------------------------------------

TAPILayoverToDo::TAPILayoverToDo()
{
    FTyp = 171;
    FTitel = QStringLiteral("Layover");
    FInfo = QStringLiteral("Download");
}

void TAPILayoverToDo::SetLayover(const QString& aText)
{
    const qsizetype tab = aText.indexOf(DownloadTab);
    // The code in upper case before the file is named: the layover list and its
    // viewer know a destination by its upper-case code and file.
    FLayover = (tab < 0 ? aText : aText.left(tab)).toUpper();
    // Example: "fra\t123" gives FLayover "FRA", id "123" and the file "FRA.json" in LayoverDir;
    // "FRA" alone gives an empty id.
    const QString id = tab < 0 ? QString() : aText.mid(tab + 1);
    FAnzeige = FLayover;
    rest = id;
    if (IsLayoverCode(FLayover)) {
        Fhtmltext = PortalAddress(QStringLiteral("/LayoverApp/api/document/getDocuments"),
                                  {{QStringLiteral("destinationId"), id}});
        FFileName = LayoverDir + FLayover + QStringLiteral(".json");
    } else {
        Fhtmltext.clear();
        FFileName.clear();
    }
}

bool TAPILayoverToDo::Analyse(IWebInterface&)
{
    return true;
}
