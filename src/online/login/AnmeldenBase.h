#pragma once
// The log-in work items: each run of the online import begins with one, chosen by the
// access mode. The portal log-ins fill the airline's forms in the browser; the user name
// comes from the staff number, the password is asked for every log-in and never kept.

#include "ToDoItem.h"

class IWebInterface;

class TAnmeldenBase : public TToDoItem {
public:
    TAnmeldenBase();

    // Keeps the browser, runs Anmelden with progress 30 and 100; Status 1 on success, else 2.
    bool Execute(IWebInterface& aWeb) override;
    virtual bool Anmelden() { return false; }
    // No log-out happens: a run ends without one.
    virtual bool Abmelden() { return false; }

protected:
    // The user's staff number ([User] PKNr).
    static QString StaffNumber();
    // The index of the first INPUT element named aName on the current page; -1 when none.
    int FindInput(const QString& aName) const;

    IWebInterface* FWeb = nullptr;
};
