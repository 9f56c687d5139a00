#pragma once
// What the main window's view models call of parts that live elsewhere in the
// program: the rebuild of shifts and rotations, the logbook check, the
// automatic per-diem entries, the next night stop, and the file imports. The
// program installs them at start; tests install fakes. Calling a logbook
// service that is not installed raises ENotInstalled naming it; an import that
// is not installed raises ETarvException ("not available in this version").

#include "DateTime.h"

#include <QString>
#include <functional>

class QWidget;
class TFlugbuchitem;
class TUmlObj;

struct TLogbookServices {
    // Regroups the logbook into shifts and rotations from the month before
    // aDate on; shows the progress window unless aSilent.
    std::function<void(bool aSilent, TDateTime aDate)> Rebuild;
    // The personal database's check and corrections of the whole logbook.
    std::function<void()> CheckDatabase;
    // The automatic per-diem rows from the account's start date on.
    std::function<void()> AlleSpesenEintragen;
    // Airport of the night stop of the current or next rotation; empty when none.
    std::function<QString()> NextLayover;
};

// The file imports the main window starts through its view model; each takes
// the full file name and raises on failure.
struct TImportServices {
    std::function<void(const QString&)> BDFLEinlesen;
    std::function<void(const QString&)> DatenblattEinlesen;
    std::function<void(const QString&)> DutyplanAPIEinlesen;   // crew-API JSON
    std::function<void(const QString&)> DutyplanPageEinlesen;  // saved portal page
    std::function<void(const QString&)> LLEGEinlesen;
    std::function<void(const QString&)> CrewlisteEinlesen;
    std::function<void(const QString&)> DelayEinlesen;
    std::function<void(const QString&)> OffBlockEinlesen;
    std::function<void(const QString&)> RosterPDFEinlesen;  // roster printouts (PDF)
    std::function<void(const QString&)> ICALEinlesen;       // iCalendar rosters
    std::function<void(const QString&, TDateTime aTag)> BuchungEinlesen;
    std::function<void(const QString&)> WUKEinlesen;      // exchange-rate workbooks
    std::function<void(const QString&)> BLZ68Einlesen;    // BLZ68 list
    std::function<void(const QString&)> FlottenEinlesen;  // aircraft fleet list (workbook)
    std::function<void(const QString&)> SeniorityCOCEinlesen;
    std::function<void(const QString&)> SeniorityCABEinlesen;
    std::function<void(const QString&)> StammlisteCLHEinlesen;
    std::function<void(const QString&)> LOAEinlesen;  // airport briefing pages
};

// The windows of the statistics, printing, export and online parts that the
// main window opens; they live in libraries above the main window's, so the
// program installs them at start. An action whose window is not installed
// stays disabled. Each opens its window modally over the active window.
struct TWindowServices {
    std::function<void()> Statistik;        // statistics window
    std::function<void()> FlugbuchDrucken;  // logbook printout
    std::function<void()> FlugAnalyse;      // flight analysis, no flight chosen
    std::function<void()> FlugSuchen;       // logbook search
    std::function<void()> Erde;             // globe of flown routes
    // Rotation printout with that rotation chosen (nullptr: none).
    std::function<void(TUmlObj* aUml)> UmlaufDrucken;
    // Flight analysis of one logbook entry (as the grid holds it, edits included).
    std::function<void(const TFlugbuchitem& aFlug)> FlugAnalyseVon;
    std::function<void()> Export;      // export dialog "Export nach..." (it reads [Export] Typ)
    std::function<void()> Online;      // online import window
    std::function<void()> Empfaenger;  // transfer receiver
    std::function<void()> Sender;      // transfer sender
    // "Import externe Datenbanken" with the file filter of one foreign
    // logbook format (0 the newer, 1 the older).
    std::function<void(int aFilter)> FremdDatenbank;
    std::function<void()> XLSImport;  // "Import Exceldatei"
    // The airport briefing page: its frame made on aPage when there is none,
    // entered, and with a code that airport shown. Returns the frame.
    std::function<QWidget*(QWidget* aPage, const QString& aCode)> AirportPage;
    // Layover window positioned on a destination code.
    std::function<void(const QString& aIATA)> Layover;
    // The per-diem account page: its frame made on aPage when there is none,
    // then shown as the account's state asks. Returns the frame.
    std::function<QWidget*(QWidget* aPage)> SpesenPage;
    std::function<void()> Steuern;  // tax evaluation wizard
};

TLogbookServices& LogbookServices();
TImportServices& ImportServices();
TWindowServices& WindowServices();

// The logbook services as installed.
void RunRebuild(bool aSilent, TDateTime aDate);
void RunCheckDatabase();
void RunAlleSpesenEintragen();
QString RunNextLayover();
