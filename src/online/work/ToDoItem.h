#pragma once
// One work item of the online import: logging in, fetching one portal page,
// downloading one file, calling one crew-API resource. The online window's
// view model collects items in a TToDoListe and runs them in list order.

#include "DateTime.h"

#include <QString>
#include <functional>
#include <memory>

class IWebInterface;
class TFlugbuchitem;
class TUmlObj;

// What an item reports to its handler.
enum class TToDoNotification {
    cnSetProgress,     // status or progress changed
    cnAddUmlauf,       // the rotation in Umlauf() needs its per-flight items
    cnAddLayover,      // never sent
    cnAddHtmlLayover,  // never sent
    cnAddAPILayover,   // one layover destination code in rest
};

class TToDoItem;
using TToDoNotifyEvent = std::function<void(TToDoItem*, TToDoNotification)>;

// Status values of an item.
namespace ToDoStatus {
inline constexpr int Wartet = 0;
inline constexpr int Ok = 1;
inline constexpr int Fehler = 2;
inline constexpr int Laeuft = 3;
}  // namespace ToDoStatus

class TToDoItem {
public:
    TToDoItem();
    virtual ~TToDoItem();
    TToDoItem(const TToDoItem&) = delete;
    TToDoItem& operator=(const TToDoItem&) = delete;

    // ---- Identity ----
    // The identity text: the one set (a flight item's file name), else Titel,
    // Info and Anzeige joined without separators.
    QString ID() const;
    // Typ, "|", ID; read anew each time, so it follows a changed Typ.
    QString UID() const;
    void SetID(const QString& aID) { fID = aID; }

    // ---- Texts and type ----
    const QString& htmltext() const { return Fhtmltext; }  // primary address (page or download)
    void Sethtmltext(const QString& v) { Fhtmltext = v; }
    const QString& Titel() const { return FTitel; }  // first line of the list entry
    void SetTitel(const QString& v) { FTitel = v; }
    const QString& Info() const { return FInfo; }  // second line
    void SetInfo(const QString& v) { FInfo = v; }
    const QString& Anzeige() const { return FAnzeige; }  // third line
    void SetAnzeige(const QString& v) { FAnzeige = v; }
    int Typ() const { return FTyp; }  // decides the order of the list
    void SetTyp(int v) { FTyp = v; }
    QString FileName() const { return GetFileName(); }
    void SetFileName(const QString& v) { FFileName = v; }

    // ---- Progress ----
    int Progress() const { return fProgress; }
    // Stores the value; 100 without success (Status not 1) leaves the item failed.
    // Reports cnSetProgress.
    void SetProgress(int aValue);
    int Status() const { return fStatus; }  // ToDoStatus
    // Stores the value and reports cnSetProgress.
    void SetStatus(int aValue);
    // Done, well or not.
    bool Erledigt() const { return fStatus == ToDoStatus::Ok || fStatus == ToDoStatus::Fehler; }
    // Why the item failed, where a reader said so (a page that is no document of
    // its kind); empty otherwise.
    const QString& Ursache() const { return FUrsache; }

    // ---- Flight and rotation ----
    // The item's own copy of its flight (always there; empty until one is set).
    TFlugbuchitem* Flug() const { return FFlug.get(); }
    // Takes the flight's values into the own copy; then Info := flight number,
    // Anzeige := FlugAnzeige, rest and the identity := the file name, and the
    // addresses are built. nullptr changes nothing.
    void SetFlug(const TFlugbuchitem* aFlug);
    bool HatFlug() const { return FHatFlug; }
    // "SIM " or "(FRA-JFK) " (with "DH " in front for a deadhead) and the planned
    // UTC start date; empty while the item has no flight.
    QString FlugAnzeige() const;
    // Planned UTC start as yymmdd, "_", flight number, "_", origin, ".txt";
    // "SIM" in front for simulator duties.
    QString FlugBaseFile() const;
    // A rotation reported with cnAddUmlauf; not owned.
    TUmlObj* Umlauf() const { return FUml; }
    void SetUmlauf(TUmlObj* v) { FUml = v; }

    void SetOnNotify(TToDoNotifyEvent aHandler) { FOnNotify = std::move(aHandler); }

    // ---- The work ----
    virtual QString GetFileName() const;
    // htmltext for the day of the flight's planned UTC start, htmlalternate for
    // the day before.
    virtual void CreateHtml();
    // The address for one date.
    virtual QString SubCreateHtml(TDateTime aDate);
    virtual void DoNotify(TToDoNotification aNotification);
    // Processes the fetched file.
    virtual bool Analyse(IWebInterface& aWeb);
    // Runs the item.
    virtual bool Execute(IWebInterface& aWeb);

    // ---- Asked of the class before any item exists ----
    // Earliest flight start day accepted: today minus one calendar month.
    static TDateTime StartRange();
    // Latest flight start day accepted: the last day of this month, from the
    // 27th on of the next month (00:00 both).
    static TDateTime EndRange();
    // A flight whose planned UTC start day lies in [aStart, aEnd] (no lower bound
    // while aStart is 0) and that is no standby at an airport and no layover.
    static bool CheckOk(const TFlugbuchitem* aFlug, TDateTime aStart, TDateTime aEnd);

    // Text of the "month of a date" lines: long month name and year ("Januar 2024").
    static QString MonatText(TDateTime aDate);

    QString htmlalternate;  // address tried after a failure; empty: none
    QString rest;           // file name at flight assignment, or a notification's text

protected:
    QString fID;
    QString FUrsache;
    QString Fhtmltext;
    QString FAnzeige;
    int FTyp = 9999;
    QString FTitel;
    QString FInfo;
    QString FFileName;
    int fProgress = 0;
    int fStatus = ToDoStatus::Wartet;
    std::unique_ptr<TFlugbuchitem> FFlug;
    bool FHatFlug = false;
    TUmlObj* FUml = nullptr;
    TToDoNotifyEvent FOnNotify;
};

// What the view model asks of an item class before it creates an item: how to
// create one, and which flights the class wants.
struct TToDoClass {
    std::function<std::unique_ptr<TToDoItem>()> Create;
    std::function<TDateTime()> StartRange;
    std::function<TDateTime()> EndRange;
    std::function<bool(const TFlugbuchitem*)> CheckOk;
};

// The class record of T: T's own StartRange, EndRange and CheckOk (static
// members hide those of the base), CheckOk asked with T's date window.
template <class T>
TToDoClass ToDoClassOf()
{
    return {[] { return std::unique_ptr<TToDoItem>(new T()); }, [] { return T::StartRange(); },
            [] { return T::EndRange(); },
            [](const TFlugbuchitem* aFlug) { return T::CheckOk(aFlug, T::StartRange(), T::EndRange()); }};
}
