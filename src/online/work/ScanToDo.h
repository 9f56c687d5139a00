#pragma once
// Work items that open one crew-portal page in the logged-in browser, save it
// into a data folder and hand the file to its import or page parser. They
// differ in the address, the address tried after a failed analysis, the file,
// whether the whole document or only its text is saved, the flights they
// accept and who reads the file.

#include "ToDoItem.h"

#include <QStringList>

class TScanToDo : public TToDoItem {
public:
    // Save the whole document (true) or only the text of its last BODY or PRE
    // element (false).
    bool SaveAll() const { return FSaveAll; }
    void SetSaveAll(bool v) { FSaveAll = v; }

    // Opens htmltext and scans it; when the page loaded but its analysis failed,
    // shows htmlalternate (when there is one) and scans that. A page that does
    // not load ends the item failed without trying the alternate. Always true:
    // the status tells how it went.
    bool Execute(IWebInterface& aWeb) override;
    // Saves the page shown now under the item's file and analyses it; the
    // status becomes ok or failed accordingly. A page its reader refuses
    // (EImportError) fails the item with that cause (Ursache).
    bool Scan(IWebInterface& aWeb);

protected:
    bool FSaveAll = false;
};

// The landing report of a flight (text only), for the day of its UTC start,
// then the next day.
class TLLEGToDo : public TScanToDo {
public:
    TLLEGToDo();
    QString GetFileName() const override;
    void CreateHtml() override;
    QString SubCreateHtml(TDateTime aDate) override;
    // Reads the report into the logbook; a report that fits no flight is no failure.
    bool Analyse(IWebInterface& aWeb) override;
};

// The current duty plan page, read by the duty-plan page parser; afterwards
// every flight rotation of the plan's month is reported with cnAddUmlauf.
class TDutyPlanToDo : public TScanToDo {
public:
    TDutyPlanToDo();
    QString SubCreateHtml(TDateTime aDate) override;
    bool Analyse(IWebInterface& aWeb) override;
    TDateTime DutyDate() const { return FDutyDate; }

private:
    TDateTime FDutyDate = 0;
};

// The booking printout of a flight (text only), for the planned departure in
// the departure airport's local time, then the day before.
class TBuchungToDo : public TScanToDo {
public:
    TBuchungToDo();
    QString GetFileName() const override;
    void CreateHtml() override;
    // Empty for a simulator duty.
    QString SubCreateHtml(TDateTime aDate) override;
    bool Analyse(IWebInterface& aWeb) override;
    // Legs (duty type 1) in the base window, not of 4U, and none at all while
    // the current profile's airline is LCAG.
    static bool CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd);
};

// The delay page of a flight.
class TDelayToDo : public TScanToDo {
public:
    TDelayToDo();
    QString GetFileName() const override;
    // Empty for a simulator duty.
    QString SubCreateHtml(TDateTime aDate) override;
    bool Analyse(IWebInterface& aWeb) override;
    // Today 00:00 minus 240 hours: the day ten days back.
    static TDateTime StartRange();
    // Today 00:00.
    static TDateTime EndRange();
    // Legs (duty type 1) not of 4U in the window.
    static bool CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd);
};

// The request deadlines of next month, kept in the temp folder.
class TMPGTermineToDo : public TScanToDo {
public:
    TMPGTermineToDo();
    QString SubCreateHtml(TDateTime aDate) override;
    bool Analyse(IWebInterface& aWeb) override;
};

// The crew data sheet.
class TDatenblattToDo : public TScanToDo {
public:
    TDatenblattToDo();
    QString SubCreateHtml(TDateTime aDate) override;
    bool Analyse(IWebInterface& aWeb) override;
};

// The crew list of a flight (type 121), or of a simulator duty (type 124).
class TCrewScan : public TScanToDo {
public:
    TCrewScan();
    QString GetFileName() const override;
    // Also sets the type: 124 for simulator duties, 121 otherwise.
    QString SubCreateHtml(TDateTime aDate) override;
    bool Analyse(IWebInterface& aWeb) override;
    // Everything but simulator duties in the base window.
    static bool CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd);
};

// The crew of a simulator duty.
class TSimCrewToDo : public TScanToDo {
public:
    TSimCrewToDo();
    QString GetFileName() const override;
    // Empty for anything but a simulator duty.
    QString SubCreateHtml(TDateTime aDate) override;
    bool Analyse(IWebInterface& aWeb) override;
    // Simulator duties in the base window.
    static bool CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd);
};

// The briefing pages of a list of airports, downloaded one by one and stored.
class TLOALoadAll : public TScanToDo {
public:
    TLOALoadAll();
    const QStringList& LOAs() const { return FLOAs; }
    void SetLOAs(const QStringList& aCodes) { FLOAs = aCodes; }
    // Ok only when every airport's page was downloaded and stored; an empty
    // list, or a code that is not three letters or digits, fails.
    bool Execute(IWebInterface& aWeb) override;
    QString SubCreateHtml(TDateTime aDate) override;
    bool Analyse(IWebInterface& aWeb) override;

private:
    QStringList FLOAs;
};
