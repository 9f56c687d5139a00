#pragma once
// The places where the program meets the clock and the user. The running program
// installs the real ones; tests replace them so nothing depends on the wall clock
// and no test ever waits for a modal window.

#include "DateTime.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tarv {

using NowFunction = std::function<TDateTime()>;

// Local date and time of the machine (or the test's fixed value).
TDateTime Now();
TDateTime Today();
// Replaces the clock; an empty function restores the system clock.
void SetNowFunction(NowFunction fn);
// The clock installed with SetNowFunction; empty for the system clock.
NowFunction InstalledNowFunction();

enum class DialogIcon { Information, Warning, Error, Question };

// Everything that would open a modal message box or question goes through this.
class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    // A message with a caption and OK.
    virtual void Inform(const QString& message, const QString& caption, DialogIcon icon) = 0;
    // A Yes/No question; true on Yes.
    virtual bool Ask(const QString& question, const QString& caption) = 0;
};

// The installed dialogs; never null (without a screen, messages go to stderr and
// questions are answered No).
IUserDialogs& UserDialogs();
// Installs other dialogs (not owned); nullptr restores the headless default.
void SetUserDialogs(IUserDialogs* dialogs);
// The dialogs installed with SetUserDialogs; nullptr while the headless default
// answers.
IUserDialogs* InstalledUserDialogs();

}  // namespace tarv
