#pragma once
// The reads of the start-page notices and the profile page: recent landings,
// the rotations overlapping a range, registrations without aircraft type, the
// crew master row of a staff number and the stored roster request deadlines.
// Database errors reach the caller.

#include "DateTime.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TUmlaufList;

struct TLandungRow {
    TDateTime Tag = 0;
    QString Muster;
    QString KZ;
    int Gelandet = 0;
};

struct TCrewMaster {
    QString Vorname;
    QString Name;
    QString Fkt;
};

struct TRequestTermine {
    TDateTime ReqMonth = 0;
    TDateTime Streichschluss = 0;
    QString Streichschlusstext;
    TDateTime Fixpunkt = 0;
    TDateTime Requestschluss = 0;
};

class THinweisQueries {
public:
    THinweisQueries() = delete;

    // Logbook rows with landings from aVon to aBis (whole days), by type and day.
    static std::vector<TLandungRow> Landungen(TDateTime aVon, TDateTime aBis);
    // Stored rotations that overlap the days aVon to aBis (both included): also
    // one that began before aVon and ends after aBis. By start.
    static std::unique_ptr<TUmlaufList> EinsaetzeUeberlappend(TDateTime aVon, TDateTime aBis);
    // Registrations of the common database's aircraft without type.
    static QStringList TailsOhneMuster();
    // The crew master row of the staff number (compared in upper case); false when none.
    static bool FindCrewByPkNr(const QString& aPkNr, TCrewMaster& aCrew);
    // The request deadlines stored for aDate's month; false when none are stored.
    static bool GetRequesttermine(TDateTime aDate, TRequestTermine& aTermine);
    // The stored value of the deadlines ("KEY<TAB>value<TAB>..."); pure.
    static TRequestTermine ParseRequesttermine(TDateTime aMonth, const QString& aValue);
};
