#pragma once
// The logic of the online import window ("Crewportal"): it owns the work list, adds and
// removes work items as the user ticks the window's boxes, adds the items a running item
// asks for (the rotations of a fetched duty plan, the destinations of the layover list),
// runs the list and tells the window of every change. After a run it has the rotations
// rebuilt and the tail-sign check and layover scan started.

#include "OpenAPIToDo.h"
#include "ToDoItem.h"
#include "ToDoListe.h"

#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class IWebInterface;
class TFlugbuchitem;
class TOAuth2AuthenticatorLH;
class TUmlObj;

// What the view model reports to the window.
enum class TToDoAction {
    cmAddToDo,      // an item was added
    cmSetProgress,  // an item's status or progress changed
    cmDeleteToDo,   // an item was removed
    cmReset,        // the list is being reset (no item)
};

using TOnlineNotifyEvent = std::function<void(TToDoItem*, TToDoAction)>;

class TOnlineViewModel {
public:
    // aWeb: the window's browser; aRequest: the window's crew-API request; aOAuth: the
    // crew API's authenticator (the log-in item of mode 5 uses it). None is owned.
    TOnlineViewModel(IWebInterface& aWeb, CrewApi::TCrewApiRequest* aRequest, TOAuth2AuthenticatorLH* aOAuth);
    ~TOnlineViewModel();
    TOnlineViewModel(const TOnlineViewModel&) = delete;
    TOnlineViewModel& operator=(const TOnlineViewModel&) = delete;

    IWebInterface& iWeb() const { return FWeb; }
    TOAuth2AuthenticatorLH* OAuth() const { return FOAuth; }
    const TToDoListe& ToDoListe() const { return FToDoListe; }
    void SetOnNotify(TOnlineNotifyEvent aHandler) { FOnNotify = std::move(aHandler); }

    // ---- Adding and removing ----
    // Offers the item to the list; a duplicate of an item there is dropped.
    void AddToDo(std::unique_ptr<TToDoItem> aItem);
    // An item of the class for the flight (a crew-API item with the request), without
    // asking the class's flight filter.
    void AddToDo(const TFlugbuchitem* aFlug, const TToDoClass& aClass);
    // Removes the list item with the probe's identity; false when there is none.
    bool RemoveToDo(const TToDoItem& aProbe);
    // Items for every leg of the rotation that the class wants; nothing without a rotation.
    void AddFlugFromUmlauf(TUmlObj* aUml, const TToDoClass& aClass);

    // The operations behind the window's boxes, by the access mode (Via): crew API in
    // mode 5, the portal in every other mode.
    void AddCrewList(TUmlObj* aUml);
    void AddDutyplan(TDateTime aDate);
    void DeleteDutyplan(TDateTime aDate);
    void AddNextUmlauf();
    void DeleteNextUmlauf();
    void AddLastUmlauf();
    void DeleteLastUmlauf();
    // Crew lists, bookings and delays of a rotation a duty plan reported, and the landing
    // reports still missing.
    void AddUmlauf(TUmlObj* aUml);
    void AddLLEGs();
    void DeleteLLEGs();
    // One layover document ("code TAB id"); nothing for an empty text.
    void AddAPILayover(const QString& aText);
    // The briefing pages of every airport that has a briefing.
    void AddLOAAll();

    // ---- The run ----
    // Runs the list: each time the first item, in the current order, that has not run in
    // this run, until none is left or a stop was asked for. Items added meanwhile run in the
    // same run, removed ones not at all. True when every item ran, false when stopped. An
    // error raised inside an item ends the run with ETarvException naming the item.
    bool ExecuteToDoListe();
    // The run the window's "Anmelden" starts: the address of the mode's server
    // is checked first; without one (or with an unusable one) ETarvException
    // says so and nothing runs. Then ExecuteToDoListe.
    bool Anmelden();
    // The items of the list that failed, each "Titel Info Anzeige" and, where
    // known, ": " and the cause.
    QStringList Fehlgeschlagen() const;
    // The closing message of a run: "Abbruch" when it was stopped, "Übertragung
    // mit Fehlern beendet" with the failed items when any failed, else
    // "Übertragung abgeschlossen".
    QString Abschluss(bool aFertig) const;
    bool Running() const { return FRunning; }
    // Ends the run after the running item; ends the item's waits at once.
    void Stop();
    // Back to the start: pending edits saved, the portal's address reset, the window told,
    // after a run or selection the rotations rebuilt, the list cleared to the log-in item
    // of the mode. Raises when the portal's address in the settings is unusable.
    void Reset();
    // "erledigt: 3/5", then "<br>Fehler: 2" when items failed.
    QString FooterText() const;
    // Rotations rebuilt from the current day's month minus 50 days, then the tail-sign
    // check and the layover scan started (the scanner allowed a new scan first).
    void InformRebuild();

private:
    bool ApiMode() const;
    void OnItem(TToDoItem* aItem, TToDoNotification aNotification);
    void Report(TToDoItem* aItem, TToDoAction aAction);
    // The items an add operation creates; the matching delete removes their identities.
    std::vector<std::unique_ptr<TToDoItem>> CrewListItems(TUmlObj* aUml) const;
    std::vector<std::unique_ptr<TToDoItem>> UmlaufItems(TUmlObj* aUml, bool aBuchung, bool aDelay) const;
    std::vector<std::unique_ptr<TToDoItem>> LLEGItems() const;
    std::unique_ptr<TToDoItem> DutyplanItem(TDateTime aDate) const;
    std::unique_ptr<TToDoItem> ItemFor(const TFlugbuchitem* aFlug, const TToDoClass& aClass) const;
    void AddAll(std::vector<std::unique_ptr<TToDoItem>> aItems);
    void RemoveAll(const std::vector<std::unique_ptr<TToDoItem>>& aProbes);

    IWebInterface& FWeb;
    CrewApi::TCrewApiRequest* FRequest;
    TOAuth2AuthenticatorLH* FOAuth;
    TToDoListe FToDoListe;
    TOnlineNotifyEvent FOnNotify;
    bool FStopped = false;
    bool FRunning = false;
    // Items that ran in this run (those still in the list).
    std::set<const TToDoItem*> FRan;
    TToDoItem* FCurrent = nullptr;
    // The running item after it left the list; freed when its Execute returns.
    std::unique_ptr<TToDoItem> FCurrentRemoved;
};
