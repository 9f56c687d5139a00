#pragma once
// The personal database tarvpers.s3db: its one connection, the schema check that
// creates missing tables and migrates the old crew table, and the key-value
// table `user` with the logbook version.

#include "DataAccess.h"

#include <QObject>
#include <QSqlDatabase>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Asks the user for the logbook's master data (airline, staff number, name) and
// stores them in the settings; true when confirmed. The program installs its
// dialog; without one a new database is created without asking.
using TStammdatenEditor = std::function<bool()>;
void SetStammdatenEditor(TStammdatenEditor editor);

class TFlugbuchitem;
class TLLEG;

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

    // The schema check of every connect: creates missing tables, migrates flugcrew.
    static void CheckBuildDB(QSqlDatabase conn, tarv::db::TQuery& qry);
    static void BuildCrewTable(tarv::db::TQuery& qry);
    static void BuildUserTable(tarv::db::TQuery& qry, bool isNew);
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
    // Inserts or updates the entry's row; False (nothing written) for a negative
    // leg or a failing write.
    bool SaveFlug(TFlugbuchitem* aFlug);
    // Merges an imported entry into its row: a row the user edited stays as it
    // is; otherwise the imported plan replaces the stored one, and the stored
    // actual times, registration, landings, LVO and per diem stay, as does the
    // free text of the comment. False for a negative leg; failures are raised.
    bool AbgleichFlug(TFlugbuchitem* aFlug);
    // Gives a new entry its leg within its day and moves the later rows of the day
    // up by one; a row starting at the same time keeps its leg (the entry will
    // replace it). Whole-day entries get leg 0. Failures are raised, nothing moved.
    int GetSetTagLeg(TFlugbuchitem* aFlug);
    // GetSetTagLeg and SaveFlug as one transaction: False and nothing changed
    // when either fails.
    bool SaveNewFlug(TFlugbuchitem* aFlug);
    // The stored entry of that flight whose shift date is aDatum (departure only
    // compared when given); nullptr when none.
    std::unique_ptr<TFlugbuchitem> LoadFlug(TDateTime aDatum, const QString& aFlugnr, const QString& aVon);
    // LoadFlug on the date, the day before, the day after, the same day a month before.
    std::unique_ptr<TFlugbuchitem> TryLoadFlug(TDateTime aDatum, const QString& aFlugnr, const QString& aVon);
    // Deletes one row; False when the statement fails.
    bool DeleteFlug(TDateTime aDatum, int aLeg);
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
    // Birthdays of the day: one line per person, "Name (age)" or "Name (--)"
    // without year, lines separated by a carriage return; empty when closed.
    QString GetGeburtstag(TDateTime aDate);
    // The same with bold names, joined by "<br>".
    QString GetHtmlGeburtstag(TDateTime aDate);
    bool IsGeburtstag(TDateTime aDate);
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
    // Keeps the birthday rows of aDate's month.
    void LoadGeburtstagMonat(TDateTime aDate);
    QString GeburtstagText(TDateTime aDate, bool aHtml);

    std::unique_ptr<tarv::db::TQuery> FDGebQry;  // birthdays of one month
    TDateTime FGebMonth = 0;                     // its first day; 0 when not loaded
    bool FGebWatch = false;                      // reconnects drop the month

    QString FDataDir;
    QString fdatabasename;
    QSqlDatabase FDConnPriv;
};

// The one personal-database module of the running program (null before start-up).
extern TDataPriv* DataPriv;
// DataPriv for work that needs it; EDatabaseError when the personal database is not open.
TDataPriv& RequireDataPriv();
