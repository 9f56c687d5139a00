/*
 * Decides whether the embedded browser may start in this process. ProzessBrowserUmgebung captures
 * the real user id, the two sandbox variables and the command line. BrowserUmgebungQuelle holds
 * the function that supplies this state and can be replaced. SandboxAusgeschaltet looks for the
 * sandbox switch, and BrowserKannStarten refuses only root with the sandbox on.
 */
#include "BrowserStart.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QProcessEnvironment>

namespace {

const QString DisableSandbox = QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX");
const QString ChromiumFlags = QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS");

// Chromium takes a switch with two dashes or one, and "--no-sandbox=…" as well.
bool IstNoSandbox(const QString& aSchalter)
{
    QString s = aSchalter;
    if (s.startsWith(QLatin1String("--")))
        s.remove(0, 2);
    else if (s.startsWith(QLatin1Char('-')))
        s.remove(0, 1);
    else
        return false;
    // A switch needs one or two leading dashes: "-no-sandbox" and "--no-sandbox=1" match,
    // "--no-sandboxes" and a bare "no-sandbox" do not.
    return s == QLatin1String("no-sandbox") || s.startsWith(QLatin1String("no-sandbox="));
}

}  // namespace

TBrowserUmgebung ProzessBrowserUmgebung()
{
    TBrowserUmgebung u;
    // Chromium asks for the real user id.
    u.Root = ::getuid() == 0;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {DisableSandbox, ChromiumFlags})
        if (env.contains(name))
            u.Umgebung.insert(name, env.value(name));
    if (QCoreApplication::instance())
        u.Argumente = QCoreApplication::arguments();
    return u;
}

std::function<TBrowserUmgebung()>& BrowserUmgebungQuelle()
{
    static std::function<TBrowserUmgebung()> quelle = ProzessBrowserUmgebung;
    return quelle;
}

bool SandboxAusgeschaltet(const TBrowserUmgebung& aUmgebung)
{
    // Presence alone counts, even with an empty value.
    if (aUmgebung.Umgebung.contains(DisableSandbox))
        return true;
    // The engine's switches: the variable replaces the command line's.
    QStringList schalter;
    if (aUmgebung.Umgebung.contains(ChromiumFlags)) {
        // Splitting drops empty parts, so "  --no-sandbox " yields one switch.
        schalter = aUmgebung.Umgebung.value(ChromiumFlags).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else {
        for (qsizetype i = 0; i < aUmgebung.Argumente.size(); ++i)
            if (aUmgebung.Argumente[i].compare(QLatin1String("--webEngineArgs"), Qt::CaseInsensitive) == 0) {
                // Only the switches after the first --webEngineArgs (any case) are taken.
                schalter = aUmgebung.Argumente.mid(i + 1);
                break;
            }
    }
    for (const QString& s : schalter)
        if (IstNoSandbox(s))
            return true;
    return false;
}

bool BrowserKannStarten(const TBrowserUmgebung& aUmgebung)
{
    return !aUmgebung.Root || SandboxAusgeschaltet(aUmgebung);
}

bool BrowserKannStarten()
{
    const auto& quelle = BrowserUmgebungQuelle();
    // An emptied source, as a test may leave it, falls back to the running process.
    return BrowserKannStarten(quelle ? quelle() : ProzessBrowserUmgebung());
}

QString OnlineFensterRootText()
{
    return QStringLiteral("Das Online-Fenster kann nicht unter dem Benutzer root laufen.");
}
