#pragma once
// The two archives of a transfer ("Daten.zip", "Layover.zip"): packed from
// files of one folder by their bare names, and unpacked into one folder. An
// entry is taken only by a bare name (no folder part, no ".."); each file is
// written under a temporary name beside its place and renamed into it, so a
// broken entry never leaves half a file behind.

#include "TransferProtocol.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>

namespace tarv::transfer {

// Progress of packing or unpacking: the file's name, its number (from 1) and
// the number of files.
using TArchivFortschritt = std::function<void(const QString& aName, int aNr, int aVon)>;

// Writes aZip with the files aNamen of aOrdner, each stored by its name only.
// No names give an archive without files. ETransferError with the cause when
// a file cannot be read or the archive not written.
void PackeArchiv(const QString& aZip, const QString& aOrdner, const QStringList& aNamen,
                 const TArchivFortschritt& aFortschritt = {});

// True for a name an entry may be unpacked under: not empty, no "/" or "\",
// no drive, not "." or "..", no control characters.
bool IstBloesserName(const QString& aName);

struct TAuspackErgebnis {
    QStringList Dateien;  // the names written
    QStringList Fehler;   // the entries refused or not written
    // An entry could not be unpacked whole (damaged, inflating past its
    // declared size or out of proportion): the unpacking stopped at it, nothing
    // was renamed into place, Fehler names that entry.
    bool Abgebrochen = false;
};

// What an archive may unpack to. An entry is refused when it inflates past its
// declared size or when its declared size exceeds MaxVerhaeltnis times its
// packed size by more than Freibetrag bytes (a few bytes of zeros inflating to
// gigabytes); the archive is refused when its entries declare more than
// MaxGesamt together, or more than MaxVerhaeltnis times the archive's size
// plus Freibetrag (many small entries, each within its allowance).
// Names the target folder keeps for itself (Vorbehalten true): an entry of such a
// name is refused, named in Fehler as "<name> ist kein zulässiger Name".
struct TAuspackGrenzen {
    qint64 MaxGesamt = 2LL << 30;
    qint64 MaxVerhaeltnis = 100;
    qint64 Freibetrag = 1LL << 20;
    std::function<bool(const QString&)> Vorbehalten;
};

// Kept free on the receiving disk beyond what an archive unpacks to.
inline constexpr qint64 kPlatzReserve = 64LL << 20;

// The bytes aOrdner's file system has free, less kPlatzReserve (not below 0).
// ETransferError when it cannot be asked.
qint64 FreierPlatz(const QString& aOrdner);

// An archive whose entries would need more room than there is free, or more
// than its limits (TAuspackGrenzen) allow.
class ETransferPlatz : public ETransferError {
public:
    using ETransferError::ETransferError;
};

// Unpacks every entry of the archive in aArchiv into aZiel, replacing files of
// the same name. All entries are unpacked into temporary files first, each put
// on the disk; only then are they renamed into place and the folder is synced,
// so a stopped unpacking leaves aZiel as it was. An entry whose name has a
// folder part is left out and named in Fehler; one that cannot be unpacked
// whole or is out of proportion (aGrenzen) stops the unpacking (Abgebrochen).
// ETransferError when the archive cannot be read at all; ETransferPlatz,
// before anything is written, when the sizes its entries declare add up to
// more than aFreierPlatz(aZiel) (FreierPlatz when not given), than
// aGrenzen.MaxGesamt or than the archive's size allows (aGrenzen).
TAuspackErgebnis PackeAus(QIODevice& aArchiv, const QString& aZiel, const TArchivFortschritt& aFortschritt = {},
                          const std::function<qint64(const QString&)>& aFreierPlatz = {},
                          const TAuspackGrenzen& aGrenzen = {});
// The same from an archive file.
TAuspackErgebnis PackeAus(const QString& aZip, const QString& aZiel, const TArchivFortschritt& aFortschritt = {},
                          const std::function<qint64(const QString&)>& aFreierPlatz = {},
                          const TAuspackGrenzen& aGrenzen = {});

}  // namespace tarv::transfer
