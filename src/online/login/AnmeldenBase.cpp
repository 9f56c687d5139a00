/*
 * Base of the log-in items: it sets the texts they share, wraps each subclass's Anmelden with
 * status and progress, and reads the staff number and the current page's inputs.
 */
#include "AnmeldenBase.h"

#include "CommonSettingsFile.h"
#include "PortalUrls.h"
#include "WebInterface.h"

TAnmeldenBase::TAnmeldenBase()
{
    FTyp = 1;
    FTitel = QStringLiteral("Anmelden");
    FAnzeige = QStringLiteral("Anmeldung");
}

bool TAnmeldenBase::Execute(IWebInterface& aWeb)
{
    // Kept for the whole run, because Anmelden and FindInput in the subclasses reach the browser
    // only through FWeb.
    FWeb = &aWeb;
    SetStatus(ToDoStatus::Wartet);
    SetProgress(30);
    const bool ok = Anmelden();
    SetStatus(ok ? ToDoStatus::Ok : ToDoStatus::Fehler);
    SetProgress(100);
    return ok;
}

QString TAnmeldenBase::StaffNumber()
{
    return Settings::User::PKNr;
}

int TAnmeldenBase::FindInput(const QString& aName) const
{
    for (const TWebElement& e : FWeb->WebALL())
        if (e.TagName == QLatin1String("INPUT") && e.Name == aName)
            return e.Index;
    return -1;
}
