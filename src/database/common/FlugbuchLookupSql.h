#pragma once
// The common-database look-ups of a logbook entry (aircraft type of a
// registration, delay-code texts) answered by the common-database module.

#include "Flugbuchitem.h"

class TDatacom;

class TDatacomFlugbuchLookup : public IFlugbuchCommonLookup {
public:
    // aModule: the module to ask; nullptr asks the program's module (Datacom) as
    // it stands at the time of the call.
    explicit TDatacomFlugbuchLookup(TDatacom* aModule = nullptr);

    bool Available() override;
    QString FindMuster(const QString& aTailsign, TDateTime aDate) override;
    // Known only while the module's TMusterPass lives, on the module's thread.
    bool OhneMuster() override;
    QString Finddelay(const QString& aCode) override;

private:
    TDatacom* Module() const;
    TDatacom* FModule;
};
