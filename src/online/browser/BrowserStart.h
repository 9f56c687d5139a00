#pragma once
// Whether the embedded browser (Qt WebEngine, which runs Chromium) may start in
// this process. Chromium ends the whole process, without a word, when it runs
// as the user root with its sandbox on. The program never switches the sandbox
// off by itself; the user may: QTWEBENGINE_DISABLE_SANDBOX set, or --no-sandbox
// among the engine's switches (QTWEBENGINE_CHROMIUM_FLAGS, or, when that is not
// set, the program's arguments after --webEngineArgs). Every place that makes a
// browser asks BrowserKannStarten first.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

struct TBrowserUmgebung {
    bool Root = false;                 // the process runs as the user root
    QHash<QString, QString> Umgebung;  // the variables set (an empty value is set too)
    QStringList Argumente;             // the program's command line, the program first
};

// The process as it runs: its user, its environment and its arguments.
TBrowserUmgebung ProzessBrowserUmgebung();
// Where the check gets the process's state from; tests replace it.
std::function<TBrowserUmgebung()>& BrowserUmgebungQuelle();

// The sandbox is off by the user's choice in this environment.
bool SandboxAusgeschaltet(const TBrowserUmgebung& aUmgebung);
// False when Chromium would end the process: root with the sandbox on.
bool BrowserKannStarten(const TBrowserUmgebung& aUmgebung);
// The same for this process (through BrowserUmgebungQuelle).
bool BrowserKannStarten();

// What the online window says when it cannot open.
QString OnlineFensterRootText();
