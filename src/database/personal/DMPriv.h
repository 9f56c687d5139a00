#pragma once
// The personal database tarvpers.s3db: its one connection, the numbered schema
// upgrades applied on every connect (PRAGMA user_version), and the key-value
// table `user` with the logbook version.

#include "DataAccess.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Asks the user for the logbook's master data (airline, staff number, name) and
// stores them in the settings; true when confirmed. The program installs its
// dialog; without one a new database is created without asking.
using TStammdatenEditor = std::function<bool()>;
void SetStammdatenEditor(TStammdatenEditor editor);
// Runs the installed editor; false without one or when the user cancelled.
bool AskStammdaten();
// The installed editor; empty when none is installed.
const TStammdatenEditor& StammdatenEditor();

// A flight number as a logbook entry holds it (first 7 characters, upper case),
// for comparing a number given with the stored ones.
QString EntryFlugNr(const QString& aFlugNr);

class TFlugbuchitem;
class TLLEG;
namespace tarv::db {
class TSqliteReader;
}

// The personal database was written by a newer program (a higher schema version).
class ESchemaTooNew : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

class TDataPriv : public QObject {
    Q_OBJECT
public:
    // The Data folder (with or without trailing "/"); empty means the program's
    // Data folder (DataDir, or <data root>/Data/ before the folders are set).
    // Connects at once (the module's creation).
    explicit TDataPriv(const QString& dataDir = QString(), QObject* parent = nullptr);
    ~TDataPriv() override;

    static constexpr const char* ConnectionName = "tarvpers";

    QString Databasename();
    QString DataDir() const { return FDataDir; }
    QString DatabaseFile();
    // The file did not exist (or was empty) when this module was created, so
    // the master data were asked for while it was laid out.
    bool CreatedNew() const { return FCreatedNew; }

    bool connectdatabase();
    // The connection, after connectdatabase when it is closed.
    QSqlDatabase Connection();
    bool Connected() const;
    // Opens or closes the file directly (only the after-connect step runs).
    void SetConnected(bool value);
    // A new query on the connection; the caller owns it.
    std::unique_ptr<tarv::db::TQuery> GetNewQry();

    int Version();
    void SetVersion(int value);
    // Value 0 and an empty info when the row is missing.
    void GetUserValue(const QString& name, int& value, QString& info);
    void SetUserValue(const QString& name, int value, const QString& info);

    // The schema version this program writes (PRAGMA user_version). Each version
    // is reached by its own numbered step in its own transaction:
    //   1  every table of the logbook (missing ones are created)
    //   2  flugcrew carries the departure of its leg (Start)
    //   3  index on flugcrew(Datum)
    //   4  index on flugbuch(EndDatum)
    // A file without a version (0) is one of older installations.
    static constexpr int SchemaVersion = 5;
    // The schema version a logbook file carries (PRAGMA user_version; 0 for none).
    static int UserVersion(const QSqlDatabase& conn);

    // The schema check of every connect: refuses a file of a newer program
    // (ESchemaTooNew, nothing changed), applies the pending steps in order, and
    // on a file of the current version creates tables lost from it.
    static void CheckBuildDB(QSqlDatabase conn, tarv::db::TQuery& qry);
    // The same without the question for the master data of a new file; true
    // when the file held no table before.
    static bool ApplySchemaSteps(QSqlDatabase conn, tarv::db::TQuery& qry);
    static void UpgradeStep(QSqlDatabase conn, tarv::db::TQuery& qry, int step);
    // Creates the tables the file lacks; true when the logbook table was among them.
    static bool BuildMissingTables(QSqlDatabase conn, tarv::db::TQuery& qry);
    static void BuildCrewTable(tarv::db::TQuery& qry);
    static void BuildUserTable(tarv::db::TQuery& qry);
    static void BuildUparamTable(tarv::db::TQuery& qry);
    static void BuildFlugbuchTable(tarv::db::TQuery& qry);
    static void BuildFlugcrewTable(tarv::db::TQuery& qry);
    static void BuildFlugdatTable(tarv::db::TQuery& qry);
    static void BuildGeburtstagTable(tarv::db::TQuery& qry);
    static void BuildKontoeuroTable(tarv::db::TQuery& qry);
    static void ConvertFlugcrew(QSqlDatabase conn, tarv::db::TQuery& qry);

    // ---- Logbook rows (table flugdat, one row per entry, key Tag and Leg) ----

    // The day an entry is stored under: a flight's shift date (its UTC start date
    // when it has none), the home-base local start date of every other entry.
    // Saving, merging and placing use the same day.
    static TDateTime KeyTag(const TFlugbuchitem& aFlug);
    // A new entry from the query's current flugdat row (works on any connection's
    // query, so the statistics thread can use it on its own).
    std::unique_ptr<TFlugbuchitem> ReadFlug(const tarv::db::TQuery& ds) const;
    // The same from a row read straight from SQLite, with the same values.
    std::unique_ptr<TFlugbuchitem> ReadFlug(const tarv::db::TSqliteReader& ds) const;
    // The same into an existing entry, for a reader that takes one row after
    // another: aFlug first takes every value of aNeu, an entry as made new and
    // never changed, and an empty crew list, and then the row's.
    void ReadFlug(const tarv::db::TSqliteReader& ds, TFlugbuchitem& aFlug, const TFlugbuchitem& aNeu) const;
    // Inserts or updates the entry's row; False (nothing written) for an entry
    // without a place (negative leg). A failing write raises with its cause.
    bool SaveFlug(TFlugbuchitem* aFlug);
    // Merges an imported entry into its row: a row the user edited stays as it
    // is; otherwise the imported plan replaces the stored one, and the stored
    // actual times, registration, landings, LVO and per diem stay, as does the
    // free text of the comment. False for a negative leg; failures are raised.
    // With aBehalten, the row the user edited is handed back there when it
    // stayed (its flight is the one the row holds), nullptr otherwise.
    bool AbgleichFlug(TFlugbuchitem* aFlug, std::unique_ptr<TFlugbuchitem>* aBehalten = nullptr);
    // Gives a new entry its leg within its day and moves the later rows of the day
    // up by one; a row starting at the same time keeps its leg (the entry will
    // replace it), unless aNeben: then the entry goes after it, beside it. Whole-day
    // entries get leg 0. Failures are raised, nothing moved.
    int GetSetTagLeg(TFlugbuchitem* aFlug, bool aNeben = false);
    // GetSetTagLeg and SaveFlug as one transaction; a failure of either is
    // raised and nothing changed. False only without an entry.
    bool SaveNewFlug(TFlugbuchitem* aFlug);
    // Writes the logbook's month as a whole, as one transaction: the stored rows
    // of aDay's month go, the entries with a leg are written, then the entries the
    // user inserted (leg -1) are placed among all rows of their day; when the
    // rows from that leg on made room, the listed entries behind it on that day
    // move one leg back as well. A failure is raised with the database's text;
    // nothing is changed then and every entry has the leg it had. The month's
    // rebuild (the caller's) is kept waiting with the commit (MerkeRebuildAb).
    void SaveMonth(TDateTime aDay, const QList<TFlugbuchitem*>& aEntries);
    // Deletes the stored rows of aDay's month; failures are raised.
    void DeleteMonth(TDateTime aDay);
    // Route and planned UTC times of the latest stored entry with that flight
    // number (the row of the latest day); nullopt when there is none.
    struct TFlugRoute {
        QString Von;
        QString Nach;
        TDateTime Ab = 0;
        TDateTime An = 0;
    };
    std::optional<TFlugRoute> LatestFlugRoute(const QString& aFlugNr);
    // The stored entry of that flight whose shift date is aDatum (departure only
    // compared when given); nullptr when none.
    std::unique_ptr<TFlugbuchitem> LoadFlug(TDateTime aDatum, const QString& aFlugnr, const QString& aVon);
    // LoadFlug on the date, the day before, the day after, the same day a month before.
    std::unique_ptr<TFlugbuchitem> TryLoadFlug(TDateTime aDatum, const QString& aFlugnr, const QString& aVon);
    // How many rows are stored under the given days (each day counted once).
    // Failures are raised.
    int EintraegeAnTagen(const QList<TDateTime>& aTage);
    // Deletes one row; failures are raised.
    void DeleteFlug(TDateTime aDatum, int aLeg);
    // The rows of these days and legs, in one savepoint: all go or none.
    void DeleteFluege(const std::vector<std::pair<TDateTime, int>>& aRows);
    // Every stored entry of one duty type, by day, each read on its own.
    std::vector<std::unique_ptr<TFlugbuchitem>> FluegeVomTyp(int aTyp);
    // Before a rebuild: deletes the rotations (but those of type -1) and the
    // generated layover days from the first day of the month before aDatum on
    // (aDatum 0: all of them), as one transaction. The start used; 1 for 0.
    TDateTime DeleteAlleUmlAndLayover(TDateTime aDatum);
    // Puts a landing report into its logbook flight; True when a flight was found and saved.
    bool LLEGInsFlugbuch(TLLEG& aLLEG);

    // ---- Other operations: key-value rows, birthdays, places, compaction ----

    // The value of a uparam row; false (value unchanged) when there is none or
    // it cannot be read (the user is told then).
    bool GetParamValue(const QString& cat, const QString& subcat, QString& value);
    // Inserts or replaces a uparam row; a failure is shown to the user.
    void SetParamValue(const QString& cat, const QString& subcat, const QString& value);

    // The day a committed change of the logbook needs its rotations rebuilt
    // from, kept until a rebuild covering it has finished, so that a program
    // ended during the rebuild does it at its next start. MerkeRebuildAb keeps
    // the earlier of the stored day and aDate (aDate 0: nothing) on the open
    // transaction of the connection, so that it commits with the change; it
    // raises EDatabaseError.
    void MerkeRebuildAb(TDateTime aDate);
    // The day kept; 0 when no rebuild is waiting.
    TDateTime RebuildAusstehendAb();
    // A rebuild from aStart has finished: the kept day goes when it lies on or
    // after aStart. Raises EDatabaseError.
    void RebuildErledigt(TDateTime aStart);
    // Birthdays of the day: one line per person, "Name (age)" or "Name (--)"
    // without year, lines separated by a carriage return; empty when closed.
    QString GetGeburtstag(TDateTime aDate);
    // The same with bold names, joined by "<br>".
    QString GetHtmlGeburtstag(TDateTime aDate);
    bool IsGeburtstag(TDateTime aDate);
    // One row of the birthday table: day "MMDD" (as stored), year (or the mark
    // of an unknown year), name.
    struct TGeburtstagRow {
        QString Tag;
        int Jahr = 0;
        QString Name;
    };
    QList<TGeburtstagRow> AlleGeburtstage();
    // Stores a birthday; one that is stored already stays as it is. The name is
    // stored whole. Failures are raised.
    void InsertGeburtstag(const TGeburtstagRow& aRow);
    void DeleteGeburtstag(const TGeburtstagRow& aRow);
    // Departure of the stored duty with that flight number on that day; the
    // current home base when there is none.
    QString GetSimOrt(const QString& aFlugnr, TDateTime aDatum);
    // Night stop of the latest flight shift begun by today, or else of the next
    // shift with one; empty when none or closed.
    QString NextLayover();
    // Local start date and night-stop airport (empty at home) of every duty
    // shift of the flight rotations starting after aFrom and before aTo, in
    // order of time.
    std::vector<std::pair<TDateTime, QString>> NightStops(TDateTime aFrom, TDateTime aTo);
    // Reconnects (schema check included) and compacts the file.
    void Shrink();
    // The logbook check: compaction, then aircraft types, crew functions, PIC
    // minutes and custom duties, with the progress window.
    void CheckDatabase();

signals:
    // The connection was opened again or closed (reconnect, compaction, restore,
    // transfer); whoever keeps rows of the file drops them.
    void ConnectionChanged();

private:
    void FDConnPrivAfterConnect();
    void CloseAfterFailure();
    // Keeps the birthday rows of aDate's month.
    void LoadGeburtstagMonat(TDateTime aDate);
    QString GeburtstagText(TDateTime aDate, bool aHtml);

    std::unique_ptr<tarv::db::TQuery> FDGebQry;  // birthdays of one month
    TDateTime FGebMonth = 0;                     // its first day; 0 when not loaded
    bool FGebWatch = false;                      // reconnects drop the month

    QString FDataDir;
    QString fdatabasename;
    bool FCreatedNew = false;
    QSqlDatabase FDConnPriv;
};

// The one personal-database module of the running program (null before start-up).
extern TDataPriv* DataPriv;
// DataPriv for work that needs it; EDatabaseError when the personal database is not open.
TDataPriv& RequireDataPriv();
