#pragma once
// The crew of an imported leg, and the list a reader keeps of them.

#include "Flugbuchitem.h"

#include <QString>
#include <memory>
#include <vector>

// One crew member as a source names them. For sources that give only names,
// id is a key built from the name.
class TImpCrewName {
public:
    QString Typ;
    QString id;   // staff number
    QString Fkt;  // function code
    QString Name;
    QString VorName;
    QString Duty;
    QString Von;  // the member's own leg when it differs from the flight's
    QString Nach;
    QString Lang;   // languages
    QString Platz;  // seat (simulator crews)
    // id is made up from the letters of the names (the source gives no staff
    // number): it identifies nobody, so storing gives the person an id of their
    // own (TDataCrew::CrewIdAusNamen) and never takes names from the master data.
    bool IdAusNamen = false;
};

// The crew of one imported leg. The inherited FlugNr, Von, Nach, planned times,
// DH and Typ name the leg it belongs to.
class TImpCrew : public TFlugbuchitem {
public:
    TImpCrew() = default;

    int row = 0;
    QString sDate;
    QString sduty;
    QString sarr;
    QString sab;
    QString san;
    QString sdep;
    std::vector<std::unique_ptr<TImpCrewName>> CrewName;  // in source order
    QString scoccab;
    QString snames;  // the names as collected, before they are split

    // What a crew list gives the flight's header row: its route text (Von) and
    // its equipment text (Nach).
    QString KopfVon;
    QString KopfNach;
    // A printed crew list (PDF) whose date may name the day before a departure
    // after midnight UTC (TDataCrew::BCRLDatumPruefen decides).
    bool TagPruefen = false;
    // A simulator duty: FlugNr is the simulator, its place is looked up by it.
    bool Simulator = false;
};

// The crews of one import, ordered by their planned UTC start (equal starts in
// the order they were added). The list owns them.
class TImpCrewList {
public:
    void Add(std::unique_ptr<TImpCrew> aCrew);
    int Count() const { return static_cast<int>(FItems.size()); }
    TImpCrew* At(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }
    void Clear() { FItems.clear(); }

    // The crew of an imported flight: the last crew starting no later than the
    // flight with its flight number, departure and UTC start date (and, for a
    // flight of type 1, its destination). Without one, a flight (type 1, no
    // deadhead) takes the last earlier crew of another leg, so that a rotation's
    // crew printed once reaches its later legs. nullptr when none fits.
    TImpCrew* GetCrews(const TFlugbuchitem* aFlug) const;

private:
    std::vector<std::unique_ptr<TImpCrew>> FItems;
};
