#pragma once
// The iCalendar roster of the airline's crew system: each event becomes a duty
// or flight of the logbook, or adds its check-in, check-out or hotel to the
// duty before it; the event description names the crew of a flight or
// simulator duty.

#include "DateTime.h"
#include "ImpCrew.h"
#include "ImpFlug.h"
#include "Importer.h"

#include <QSet>
#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TVCalEntity;
class TVLineSource;

// One crew member as an event's description names them. The import stores
// them as a leg's crew (TImpCrewName); nothing else of the member is read.
// The four texts are kept in one (a roster names the same people on thousands
// of events, and the read lets them share it); each reads back as it was
// given, a null text as null.
class TIcalCrewName {
public:
    TIcalCrewName(const QString& aFkt, const QString& aId, const QString& aName, const QString& aVorName);

    QString Fkt() const { return Teil(0); }  // function code
    QString id() const { return Teil(1); }   // staff number
    QString Name() const { return Teil(2); }
    QString VorName() const { return Teil(3); }
    void SetFkt(const QString& aFkt);

private:
    friend class TICALEinlesen;  // lets members share their text
    QString Teil(int aTeil) const;

    QString FText;                  // the four texts one after the other
    std::array<qint32, 3> FEnde{};  // where the first three end in FText
    quint8 FNull = 0;               // bit n: text n is null
};

// The crew of one event, in the description's order.
struct TIcalCrew {
    std::vector<TIcalCrewName> CrewName;
};

// One event of the file: a logbook entry with the four texts of its event.
// It is no TImpFlug: a roster of decades is held whole, and the dozen texts of
// the column readers, all empty here, would take near half its room;
// AlsImpFlug makes one where the importers' common contract asks for it.
// Once classified, its description (SInfo) is given up: what it said is in the
// comment (Bemerkung) and the crew.
class TIcalFlug : public TFlugbuchitem {
public:
    TIcalFlug() { Typ = -1; }

    // A record of the column readers with the entry's values and these texts.
    std::unique_ptr<TImpFlug> AlsImpFlug() const;

    QString SDuty;  // summary: duty code or flight number, route
    QString sreq;   // categories
    QString sdep;   // location
    QString SInfo;  // description, until its crew and comment are read

    // Category tests: the code anywhere in the categories (exact case).
    bool isFlug() const { return internIsIt(QStringLiteral("DP-FLT")); }
    bool isDH() const { return internIsIt(QStringLiteral("DP-DH")); }
    bool isSim() const { return internIsIt(QStringLiteral("DP-SIM")); }
    bool isHotel() const { return internIsIt(QStringLiteral("DP-HTL")); }
    bool isCheckIn() const { return internIsIt(QStringLiteral("DP-C/I")); }
    bool isCheckOut() const { return internIsIt(QStringLiteral("DP-C/O")); }
    bool isPickUp() const { return internIsIt(QStringLiteral("DP-P/U")); }

    // Made with the first crew member.
    std::optional<TIcalCrew> crew;

private:
    bool internIsIt(const QString& aCode) const { return sreq.contains(aCode); }
};

// The planned UTC start and end of an event as RFC 5545 gives them: DTEND,
// else DTSTART plus DURATION; without either a day (VALUE=DATE) lasts that
// day and a time of day ends at its start, without a length. A DURATION that
// cannot be read counts as none.
std::pair<TDateTime, TDateTime> IcalZeiten(const TVCalEntity& aEreignis);

class TICALEinlesen : public IImporter {
public:
    bool Erkennt(const QString& aFile) const override;
    // The kept events of the file with their crews, in the order of their
    // planned start (equal starts in file order); the file's events are
    // classified in that order too. Events without a readable start are
    // skipped and counted (OhneBeginn). A file that ends before its blocks
    // are closed raises EImportError naming it, as does one with anything but
    // exactly one calendar (an empty or foreign file: none).
    // Errors of the text model are raised.
    std::vector<std::unique_ptr<TIcalFlug>> Lesen(const QString& aFile);
    // The same for a file's bytes held in memory; aFile names them in messages.
    std::vector<std::unique_ptr<TIcalFlug>> LesenDaten(const QByteArray& aBytes, const QString& aFile);
    // The events of the last file read that had no readable start.
    int OhneBeginn() const { return FOhneBeginn; }
    // The duties of the last file read that could not be stored as read, one
    // cause each (ImpFlugMangel; control characters in a crew member's texts
    // too). The check-out and hotel events of such a duty go with it.
    const QStringList& Uebersprungen() const { return FUebersprungen; }
    // The ground duties of the last file read whose place was no airport code
    // and that took the home base instead (ImpOrtAufHeimatbasis).
    int OrteErsetzt() const { return FOrteErsetzt; }
    void Einlesen(const QString& aFile, TImportResult& aResult) override;

    // Reads the file and stores the kept events leg by leg with their crews
    // (one transaction) after deleting the automatic entries of their days,
    // then says "Import beendet", how many events had no readable start and
    // how many duties were skipped for which cause.
    // A file without any duty is told and changes nothing. The listing goes
    // into the program's temp folder as "<name>.txt".
    void Importiere(const QString& aFile);

    // The check-in, flight, check-out and hotel classification of one event
    // against the items kept so far.
    void Klassifiziere(std::unique_ptr<TIcalFlug> aItem, std::vector<std::unique_ptr<TIcalFlug>>& aKept);
    // The crew and comment of a kept item from its description.
    void LeseCrew(TIcalFlug& aItem);
    // The listing text of the kept items (one line per item, one per member).
    static QString Listing(const std::vector<std::unique_ptr<TIcalFlug>>& aItems);

private:
    // Reads the calendar of a file's lines event by event.
    std::vector<std::unique_ptr<TIcalFlug>> LeseKalender(TVLineSource& aLines, const QString& aFile);
    static void SchreibeListing(const QString& aFile, const std::vector<std::unique_ptr<TIcalFlug>>& aItems);

    // The one copy of a text that many events repeat: the records of a read
    // share it instead of holding it each. Summaries and crews (Gemeinsam) and
    // codes, airports and flight numbers (Code) are kept apart: the many
    // summaries and crews of a long roster must not push the codes out.
    // A text of its own is kept as it is when it is new.
    QString Gemeinsam(QString aText);
    QString Code(QString aText);
    static QString Gemeinsam(QString aText, QSet<QString>& aTexte, qsizetype aHoechstens);

    QSet<QString> FTexte;        // the shared summaries and crews of the read under way
    QSet<QString> FCodes;        // its shared codes
    QString FCheckIn;            // pending check-in time "hh:mm"
    int FOhneBeginn = 0;         // events of the last file without a readable start
    QStringList FUebersprungen;  // causes of what of the last file was skipped
    int FOrteErsetzt = 0;        // ground duties of the last file that took the home base
    bool FVerworfen = false;     // the last duty classified was skipped
};
