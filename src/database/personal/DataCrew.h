#pragma once
// The crews of the flights in the personal database: table flugcrew (one header
// row per flight with the equipment code, one row per member) and the people in
// table crew. Crew lists come sorted by role and position.
//
// The month views ask for the crew of every flight of a month, so the rows of a
// date range are loaded once (PreloadCrewlisten) and answered from memory. Rows
// written after a preload show up after the next preload of another range or a
// forced one. A reconnect of the personal database drops the loaded rows, so
// that preloading the same range afterwards really reads the file again.

#include "DateTime.h"
#include "SqliteReader.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TCrew;
class TCrewList;
class TCrewNamenVorab;
class TDataPriv;
class TFlugbuchitem;

namespace tarv::db {
class TQuery;
class TWorkerTicket;
}  // namespace tarv::db

class TDataCrew : public QObject {
    Q_OBJECT
public:
    // priv: the personal-database module the crews live in (nullptr: the
    // program's DataPriv, which must exist by then).
    explicit TDataCrew(TDataPriv* priv = nullptr, QObject* parent = nullptr);
    ~TDataCrew() override;

    // Loads the crew rows of the days [aSD, aED); nothing when that range is
    // loaded already and doit is not set.
    void PreloadCrewlisten(TDateTime aSD, TDateTime aED, bool doit);
    // Starts reading the crew rows of the days [aSD, aED) on a worker thread
    // through a connection of its own, while the caller goes on. The next
    // preload takes them (waiting for the read to end) when its range lies
    // within those days, it is not forced and nothing was written to the file
    // since the read began; otherwise it reads the file itself. Nothing is
    // read ahead while a transaction or a statement of the connection is open,
    // nor from a database that is no file. A read ahead not taken yet is
    // dropped first (an empty range only drops it).
    void PreloadCrewlistenVoraus(TDateTime aSD, TDateTime aED);
    // The range of the last preload (kept also when a reconnect dropped its rows).
    void GetPreloadRange(TDateTime& aSD, TDateTime& aED) const;
    // Rows of the range are in memory.
    bool IsPreloaded() const;

    // The crew of a flight from the preloaded rows: members with a staff number,
    // in role order. Empty when the flight is not in the preloaded rows. The
    // previous and next flight (nullptr allowed) set each member's Kommt and geht.
    std::unique_ptr<TCrewList> GetMonthCrewlist(const TFlugbuchitem* VorFlug, const TFlugbuchitem* Flug,
                                                const TFlugbuchitem* NachFlug);
    // A flight as its preloaded rows are kept: UTC day, number and departure
    // (both trimmed and upper case).
    struct TFlightKey {
        qint64 Tag = 0;
        QString FlugNr;
        QString Start;
        bool operator==(const TFlightKey&) const = default;
        friend size_t qHash(const TFlightKey& k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.Tag, k.FlugNr, k.Start);
        }
    };

    // The key of an entry's flight: its UTC start day, number and departure.
    static TFlightKey FlightKeyOf(const TFlugbuchitem& aFlug);
    // The crews of the flights of the days [aSD, aED) for lists of names: per
    // flight the members GetMonthCrewlist gives after a preload of those days,
    // in its order, of them those whose function aNimm takes, each with staff
    // number, function, name and position only (nothing of the person else, no
    // Kommt and geht). Only the fields these need are read, and the preloaded
    // rows stay as they are. A flight without such members has no list.
    using TCrewNamen = QHash<TFlightKey, std::shared_ptr<const TCrewList>>;
    TCrewNamen CrewNamen(TDateTime aSD, TDateTime aED, const std::function<bool(const QString& aFkt)>& aNimm);
    // The same lists read on a thread of their own through a connection of
    // their own, part by part, while the caller goes on (see TCrewNamenVorab).
    // Read here at once when this module's connection is inside a
    // transaction, whose rows no other connection sees.
    std::unique_ptr<TCrewNamenVorab> CrewNamenVorab(TDateTime aSD, TDateTime aED,
                                                    std::function<bool(const QString& aFkt)> aNimm);

    // The reading of CrewNamen through any connection, on the thread that owns
    // it; the people are read once for all the ranges read through it.
    class TNamenLeser {
    public:
        TNamenLeser(QSqlDatabase aDb, std::function<bool(const QString& aFkt)> aNimm);
        ~TNamenLeser();
        TNamenLeser(const TNamenLeser&) = delete;
        TNamenLeser& operator=(const TNamenLeser&) = delete;

        // The lists of the days [aSD, aED) as CrewNamen gives them.
        TCrewNamen Lesen(TDateTime aSD, TDateTime aED);
        // Every stored day text of the range lies between the texts of its own
        // day and of the next (as the range's bounds are compared with it), so
        // that a part of the range reads just the rows of the flights of its
        // days: the parts' lists are those of the whole range.
        bool TageGetrennt(TDateTime aSD, TDateTime aED);

    private:
        struct TRolle {
            int Rang;
            bool Nimm;
        };
        QSqlDatabase FDb;
        std::function<bool(const QString&)> FNimm;
        std::optional<QHash<QString, QString>> FLeute;  // staff number -> name, where a look-up may stand for the join
        QHash<QString, TRolle> FRollen;                 // per function, worked out once
    };
    // The same read from the database, only members with master data, each with
    // the date the user last flew with them.
    std::unique_ptr<TCrewList> GetCrewlist(const TFlugbuchitem* VorFlug, const TFlugbuchitem* Flug,
                                           const TFlugbuchitem* NachFlug);

    // The preloaded header row of the flight gives its aircraft (AC); an entry
    // without registration that is no simulator takes it as Muster when it is an
    // Airbus or Boeing type. False when nothing is preloaded or no header matches.
    bool CheckCrewVorhanden(TFlugbuchitem* Flug);
    // Date of the latest earlier flight with that person that is in the logbook; 0 when none.
    TDateTime LetztGeflogenAm(const QString& aPkNr, TDateTime aDatum);

    // Inserts or updates a person; staff number and names upper case. Function and
    // fleet only when given, dates and seniority rank only when not 0. Nothing
    // without a staff number; a failing write raises with the database's text.
    void InsertCrew(const QString& aPkNr, const QString& aVorname, const QString& aNachname, const QString& aFkt,
                    const QString& aFlotte, TDateTime aGeburtstag, TDateTime aSendat1, TDateTime aSendat2,
                    int aSenRang);
    // Inserts or updates the crew row (flight, departure, UTC date, position).
    // Position 0 is the flight's header row (aNach: equipment code); a member row
    // without staff number is not written. The function is cut to 6 characters.
    // A failing write raises with the database's text. aNachDelete: the flight's
    // crew was deleted (DeleteFlugcrew) before in the same transaction, so the
    // row is inserted straight away as a rule.
    void InsertFlugCrew(const QString& aFlugNr, const QString& aStart, TDateTime aDatum, const QString& aFkt,
                        const QString& aPkNr, const QString& aVon, const QString& aNach, int aPosi,
                        const QString& aPlatz, bool aNachDelete = false);
    // Deletes every crew row of the flight. Failures reach the caller.
    void DeleteFlugcrew(const QString& aFlugNr, const QString& aStart, TDateTime aDatum);
    // One member of a flight's crew as the crew editor saves it.
    struct TFlugCrewEintrag {
        QString PkNr;
        QString Vorname;
        QString Name;
        QString Fkt;
        QString Von;   // flight number the member came from
        QString Nach;  // flight number the member goes on to
        int Position = 0;
        QString Platz;
    };
    // Replaces the crew of a flight in one transaction: its rows deleted, the
    // header row (aAC in Nach, aKopfVon in Von: a crew list's route text; without
    // one, std::nullopt, the stored header's route text stays) and every member
    // (person and crew row) written. A failure anywhere keeps the old crew and
    // raises. Inside a caller's transaction it is a part of it.
    void SaveFlugcrew(const QString& aFlugNr, const QString& aStart, TDateTime aDatum, const QString& aAC,
                      const QList<TFlugCrewEintrag>& aCrew, const std::optional<QString>& aKopfVon = QString());

    // The person of a staff number (upper-cased) from table crew. First name,
    // last name and function are cleared first and stay empty when there is
    // none; the seniority dates and the course are only set when one is found.
    // True when found.
    bool FindCrewByPkNr(const QString& aPkNr, QString& aVorname, QString& aName, QString& aFkt, TDateTime& aSen1,
                        TDateTime& aSen2, QString& aKurs);
    bool FindCrewNameByPkNr(const QString& aPkNr, QString& aVorname, QString& aName, QString& aFkt);

    // ---- Seniority list ----
    // aKabine: the cabin list (negative ranks) instead of the cockpit list.
    struct TSenRow {
        int SenRang = 0;
        QString Kurs, PkNr, Name, Vorname, Firma, Fkt, Flotte;
        TDateTime Geburtstag = 0, SenDatum1 = 0, SenDatum2 = 0;
    };
    // What a list being stored replaces: the cockpit list the seniority data of
    // every cockpit member (rank above 0), the cabin list the list data of
    // every cabin member (rank below 0), the CLH master data nothing.
    enum class TSenListe { Cockpit, Kabine, CLH };
    // Stores a read list in one transaction: the old data of its kind cleared,
    // then each row updated or inserted by staff number with names, rank,
    // function, fleet and airline (the cabin list also the course); dates only
    // when not 0, so a row keeps a date it does not bring. A failing write
    // raises naming the staff number and leaves the table as it was.
    void SaveSenListe(TSenListe aListe, const QList<TSenRow>& aRows);
    // The distinct values of a column ("Fkt", "Flotte" or "Firma") of the list's rows.
    QStringList SenFilterValues(bool aKabine, const QString& aColumn);
    // The list's rows; an empty filter takes all. A function filter beginning
    // with "C" takes every captain function, "PUR" every function beginning with
    // "P". aSort: 0 rank, 1 name, 2 birthday, 3 staff number.
    QList<TSenRow> SenListe(bool aKabine, const QString& aFirma, const QString& aFlotte, const QString& aFkt,
                            int aSort);
    // The function filter's parameter for a chosen function.
    static QString SenFktParam(const QString& aFkt);

    // The staff number under which a person known only by name is kept: aId is
    // made up from the letters of the names and identifies nobody by itself.
    // The first of aId, then aId with "2", "3", ... (in place of its last letters
    // where the 8 characters of a staff number need it: MUELLEHA, MUELLEH2,
    // MUELLEH3, ...) that is free or belongs to a person with the same last and
    // first name (upper case) is taken; a free one gets the person inserted
    // with names and function. A stored person is never changed, so two people
    // sharing the letters keep their own ids and names, and the same person
    // finds the same id again. Empty for an empty aId.
    QString CrewIdAusNamen(const QString& aId, const QString& aVorname, const QString& aNachname, const QString& aFkt);

    // Names upper case; a known person's names replace them, and the stored
    // function fills an empty one.
    void FillUpCrewname(const QString& aPkNr, QString& aVorname, QString& aNachname, QString& aFkt);
    // The logbook flight with that number, departure and destination from the day
    // before SD to the day after: SD becomes its UTC start date. A match on SD
    // itself wins, else the last match. False (SD unchanged) when none matches.
    bool RichtigerFlug(TDateTime& SD, const QString& aFlugNr, const QString& aVon, const QString& aNach);
    // The UTC day a printed crew list of the route belongs to: a list printed
    // the day before a departure after midnight UTC names the day before. The
    // day after aTag when the logbook holds the route (departure and destination)
    // then and not on aTag itself; aTag otherwise.
    TDateTime BCRLDatumPruefen(TDateTime aTag, const QString& aVon, const QString& aNach);

    // Aircraft type of an equipment code of the crew lists ("320" -> "A320");
    // other codes come back unchanged.
    static QString EquipmentToMuster(const QString& aCode);
    // Role rank: captain 0, senior first officer 1, first officer 2, flight
    // engineer 3, cabin attendant 4, purser 5, others 6.
    static int CrewRang(const TCrew* aCrew);
    // Crew order: by role rank, then by position.
    static bool CompareCrew(const TCrew* a, const TCrew* b);

    // A crew member from a query's current flugcrew row (joined with crew when the
    // row has its "Name"); the caller owns it. Without a function the field
    // "SFkt" is taken when the row has one. Kommt and geht from the neighbouring
    // flights (nullptr allowed).
    static std::unique_ptr<TCrew> GetCrew(const tarv::db::TQuery& ds, const TFlugbuchitem* VorFlug = nullptr,
                                          const TFlugbuchitem* NachFlug = nullptr);

    // Drops the preloaded rows (the personal database was reconnected).
    void DropPreload();

private:
    // One row of flugcrew, joined with its person where the query does so.
    struct TCrewRow {
        QString FlugNr;
        QString Start;
        TDateTime Datum = 0;
        int Position = 0;
        QString PkNr;
        QString Fkt;
        QString Von;
        QString Nach;
        QString Platz;
        bool HasPerson = false;  // the row carries the crew table's fields
        QString Name;
        QString Vorname;
        TDateTime Geburtstag = 0;
        TDateTime Sendatum1 = 0;
        TDateTime Sendatum2 = 0;
        QString Kurs;
    };

    TDataPriv* Priv() const;
    static TFlightKey FlightKey(TDateTime aDatum, const QString& aFlugNr, const QString& aStart);
    static TCrewRow RowOf(const tarv::db::TQuery& qry);
    // Columns of a crew query's fields, found once for all its rows.
    struct TCrewColumns;
    template <class TSource>
    static TCrewColumns ColumnsOf(const TSource& qry);
    template <class TSource>
    static TCrewRow RowAt(const TSource& qry, const TCrewColumns& col);
    static TCrew* CrewOf(const TCrewRow& row, const TFlugbuchitem* VorFlug, const TFlugbuchitem* NachFlug);

    // The rows of the last read, in the order read, each with its stored day text:
    // a range within the one read is taken from them while the file is unchanged.
    struct TGelesen {
        QByteArray Von, Bis;  // the range's bounds as the queries compared them
        QList<std::pair<QByteArray, TFlightKey>> KopfTage;
        QList<QString> KopfNach;
        QList<QByteArray> ZeilenTage;
        QList<TFlightKey> ZeilenFluege;  // the flight of each row
        QList<TCrewRow> Zeilen;
        bool Teilbar = false;        // every day text is ASCII, compared as stored
        tarv::db::TFileState Stand;  // the file's state when read
    };
    // Keeps the rows of the range [aVon, aBis) in the maps, in the order read.
    void TakeRange(const QByteArray& aVon, const QByteArray& aBis);
    // The rows of the days [aSD, aED) as a preload reads them, without the
    // file's state (Teilbar: every day text is ASCII).
    static TGelesen ReadRange(const QSqlDatabase& db, TDateTime aSD, TDateTime aED);
    // A read ahead (PreloadCrewlistenVoraus) not taken yet.
    struct TVoraus;
    std::unique_ptr<TVoraus> FVoraus;
    // The rows a read ahead replaced: the next read ahead lets them go on its worker.
    std::shared_ptr<TGelesen> FAlt;
    // Takes the rows read ahead, when they serve the preload of [aVon, aBis);
    // the read ahead is gone afterwards either way.
    bool TakeVoraus(const QSqlDatabase& db, const QByteArray& aVon, const QByteArray& aBis);

    TDataPriv* FPriv;
    // The crew rows' upsert, prepared on the first row written and dropped when
    // the connection changes.
    std::unique_ptr<tarv::db::TUpsertQuery> FFlugCrewUpsert;
    mutable QMutex FLock;  // the logbook reader may ask from the statistics thread
    bool FLoaded = false;
    TDateTime FVonDatum = 0;
    TDateTime FBisDatum = 0;
    // A flight's rows in FGelesen.Zeilen: the first and the last, the others
    // linked from one to the next by FNaechste.
    struct TReihe {
        qsizetype Erste = -1;
        qsizetype Letzte = -1;
    };
    QHash<TFlightKey, QString> FHeader;  // flight -> equipment code
    QHash<TFlightKey, TReihe> FMonth;    // flight -> its rows of the range, in list order
    QList<qsizetype> FNaechste;          // per row read: the next row of its flight, -1 after the last
    TGelesen FGelesen;
};

// The crew names of a range (TDataCrew::CrewNamen) read on a thread of its
// own, through a connection of its own (a worker's, see WorkerConnections),
// in parts of a few weeks: a flight's list can be had as soon as the part of
// its day is read, while the later parts are still being read. The lists are
// built on that thread and handed over whole; it never touches them again.
class TCrewNamenVorab {
public:
    // Starts the read of [aSD, aED) from the file; the ticket was registered
    // on the calling thread.
    TCrewNamenVorab(QString aFile, std::shared_ptr<tarv::db::TWorkerTicket> aTicket, TDateTime aSD, TDateTime aED,
                    std::function<bool(const QString& aFkt)> aNimm);
    // The lists read already, no thread.
    explicit TCrewNamenVorab(TDataCrew::TCrewNamen aNamen);
    // Stops the read and waits for the thread.
    ~TCrewNamenVorab();
    TCrewNamenVorab(const TCrewNamenVorab&) = delete;
    TCrewNamenVorab& operator=(const TCrewNamenVorab&) = delete;

    // The flight's list (nullptr: none), waited for until the part of its day
    // is read. Raises the read's error when that part could not be read.
    const TCrewList* Crew(const TDataCrew::TFlightKey& aKey);
    // Stops the read where it is and waits for the thread; the parts read
    // stay, a later ask for another raises.
    void Beenden();

private:
    struct TZustand;
    std::unique_ptr<TZustand> FZustand;
    // What the asking thread saw of the read the last time it waited: parts
    // below FGesehen are asked for without waiting again.
    bool FGanz = false;
    bool FEntschieden = false;
    int FGesehen = 0;
};

// The one crew module of the running program (null before start-up).
extern TDataCrew* DataCrew;
