#pragma once
// What both ends of the transfer between two installations share: the fixed
// account, the command line's parts, the receiver's virtual folders and how a
// path names one of them, the folder listing's lines, the rule that decides
// whether a file must be sent, and the receiver's address as typed.

#include "CommonExceptions.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QString>

// A transfer that cannot go on: the message says why.
class ETransferError : public Exception {
public:
    using Exception::Exception;
};

namespace tarv::transfer {

inline constexpr const char* kBenutzer = "tarvolin";
inline constexpr const char* kPasswort = "Pemzo";
inline constexpr quint16 kFtpPort = 21;
// The temporary files of the receiver, each the name's start followed by six
// letters or digits: an entry being unpacked (beside its place), an upload
// being received (in the temp folder). One an interrupted run left behind is
// removed at the next start (EntferneUnterbrocheneImporte).
inline constexpr const char* kImportVorsilbe = ".tarv-import-";
inline constexpr const char* kUploadVorsilbe = ".tarv-upload-";

// The four folders the receiver exposes, by the kinds GETPATH knows.
enum class TOrdner { Keiner, Programm, Daten, Layover, Temp };

// The kind's word ("Programm", "Daten", "Layover", "Temp"); empty for Keiner.
QString OrdnerName(TOrdner aOrdner);
// The folder of a kind's word, compared exactly ("daten" is none).
TOrdner OrdnerVonName(const QString& aName);

// The local folders behind the virtual ones, each absolute.
struct TTransferOrdner {
    QString Programm;
    QString Daten;
    QString Layover;
    QString Temp;
    QString Pfad(TOrdner aOrdner) const;
};

// One command line: the word (upper case) and its parameter. The word ends at
// the first blank or TAB; the parameter is the rest without the line end.
struct TFtpBefehl {
    QByteArray Wort;
    QString Parameter;
    // The parameter up to its first TAB (the extra commands read only that).
    QString ErstesFeld() const;
};
TFtpBefehl ParseFtpBefehl(const QByteArray& aZeile);

// A path resolved against the virtual root: a folder, optionally with a bare
// file name in it. Ok is false for anything else: "..", a drive, a path
// deeper than folder and file, an unknown folder, control characters.
struct TVirtuellerPfad {
    bool Ok = false;
    TOrdner Ordner = TOrdner::Keiner;  // Keiner: the root itself
    QString Datei;                     // empty: the folder itself
};
// aPfad as sent ("/" or "\" separate); relative paths start at aAktuell. A
// relative path whose first part names one of the folders starts at the root,
// so "Temp\" reaches the temp folder from any folder.
TVirtuellerPfad LoesePfad(TOrdner aAktuell, const QString& aPfad);

// The answer line of GETPATH for a kind: a drive-shaped path ("C:\Temp\"), so
// that a peer dropping its first three characters names the folder; "N/V"
// for an unknown kind.
QString GetPathAntwort(const QString& aArt);
// The folder path a peer changes into, from a GETPATH answer line: quotes
// removed, the first three characters dropped; empty for none ("N/V", an error
// text).
QString PfadAusGetPath(const QString& aAntwort);

// A file of a folder listing.
struct TListenEintrag {
    QString Name;
    qint64 Groesse = 0;
    QDateTime Geaendert;  // local time; minutes, or a day for older files
};
// One Unix-style listing line of a plain file; aJetzt decides between the
// time (within half a year) and the year.
QByteArray ListenZeile(const QFileInfo& aDatei, const QDateTime& aJetzt);
// The plain files of a listing; other lines are skipped. The year of a line
// with a time is the one that puts it not after aJetzt.
QList<TListenEintrag> ParseListing(const QByteArray& aListing, const QDateTime& aJetzt);

// Must the local file be sent: names holding "TARV" always; else when the
// receiver lacks it (names compared without regard to case), its size
// differs, or it is newer than the listed time.
bool IsGeaendert(const QFileInfo& aDatei, const QList<TListenEintrag>& aListing);

// The receiver's address as typed: blanks removed; four dot-separated groups
// of digits lose their leading zeros ("010" 10, "000" 0); a ":port" after
// them stays. Other texts only lose their blanks.
QString NormalizeAdresse(const QString& aText);
// Host and port of an address ("host" or "host:port"); aPort stays when none
// is given. False for an empty host or a port that is not 1..65535.
bool TrenneHostPort(const QString& aAdresse, QString& aHost, quint16& aPort);

}  // namespace tarv::transfer
