#pragma once
// The receiver's side of a transfer: an FTP server on one chosen local address
// with the fixed account, plain files only, passive data connections, and the
// extra commands GETPATH, RESET and IMPORT (command and parameter separated by
// a TAB). Its root is virtual: the four folders of GETPATH, nothing above or
// beside them. Runs on the main event loop.
//
// TTransferSession is the command side of one connection without sockets (so
// it can be driven line by line); TTransferServer holds the sockets.

#include "TransferProtocol.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace tarv::transfer {

// What the receiver's window does for a session.
struct TSessionHandler {
    // The current action ("Sende: C:\Temp\", "Import Daten", "speichern: Daten.zip").
    std::function<void(const QString&)> Status;
    // Unpacks the archive of Daten or Layover; the names not unpacked.
    // ETransferError for a missing or unreadable archive.
    std::function<QStringList(TOrdner)> Import;
};

// What a command line asks for: the reply, and a data connection's work.
struct TFtpAntwort {
    enum TDaten { Keine, Passiv, Liste, Speichern };
    QByteArray Text;  // the reply lines, each ended by CR LF; empty with Passiv
    TDaten Daten = Keine;
    QByteArray Listing;  // Liste
    QString Datei;       // Speichern: the local file
    bool Schliessen = false;
    bool Abgewiesen = false;  // a refused log-in: the reply comes late
    bool Ende = false;        // IMPORT Ende: the transfer is over
};

// Refused log-ins a connection may make; the last one closes it.
inline constexpr int kMaxAbweisungen = 3;

class TTransferSession {
public:
    TTransferSession(const TTransferOrdner& aOrdner, TSessionHandler aHandler);
    // One command line (with or without its line end).
    TFtpAntwort Behandle(const QByteArray& aZeile, const QDateTime& aJetzt);
    bool Angemeldet() const { return FAngemeldet; }

private:
    TFtpAntwort Befehl(const TFtpBefehl& aBefehl, const QDateTime& aJetzt);
    TFtpAntwort Import(const QString& aArt);
    QString Lokal(const TVirtuellerPfad& aPfad) const;

    TTransferOrdner FOrdner;
    TSessionHandler FHandler;
    QString FBenutzer;
    bool FAngemeldet = false;
    int FAbweisungen = 0;
    TOrdner FAktuell = TOrdner::Keiner;
};

class TTransferServer : public QObject {
    Q_OBJECT
public:
    // Binds aServer to an address and port: empty on success, else the cause.
    using TBinder = std::function<QString(QTcpServer& aServer, const QHostAddress& aAdresse, quint16 aPort)>;

    TTransferServer(const TTransferOrdner& aOrdner, TSessionHandler aHandler, QObject* aParent = nullptr);
    ~TTransferServer() override;

    void SetBinder(TBinder aBinder);
    // Milliseconds a data connection may take to come and to move data.
    void SetDatenTimeout(int aMs) { FDatenTimeoutMs = aMs; }
    // Milliseconds a control connection may stay silent (no data moving) before it is closed.
    void SetLeerlaufTimeout(int aMs) { FLeerlaufMs = aMs; }
    // Milliseconds the reply to a refused log-in is held back.
    void SetAnmeldeVerzoegerung(int aMs) { FVerzoegerungMs = aMs; }
    // Milliseconds a connection has to log in; then it is closed.
    void SetAnmeldeFrist(int aMs) { FAnmeldeFristMs = aMs; }
    // Connections served at once. When all places are taken, the oldest
    // connection that has not logged in gives its place to a new one; when
    // every place is held by a logged-in connection, more are turned away with 421.
    void SetMaxVerbindungen(int aAnzahl) { FMaxVerbindungen = aAnzahl; }
    // Bytes one upload may bring; a longer one is cut off with 552 and removed.
    void SetMaxUpload(qint64 aBytes) { FMaxUpload = aBytes; }
    // An address with aAnzahl refused log-ins within aFensterMs is turned away for aDauerMs.
    void SetSperre(int aAnzahl, qint64 aFensterMs, qint64 aDauerMs);

    // Listens on aAdresse only: on port 21, or when that cannot be bound on
    // aErsatzPort (0: one the system chooses). The port bound; ETransferError
    // with both causes when neither can be bound.
    quint16 Starte(const QHostAddress& aAdresse, quint16 aErsatzPort);
    // Stops listening and drops every connection.
    void Stoppe();
    // Stops listening; the connections open stay until they end.
    void NimmKeineMehrAn();
    bool Laeuft() const;
    quint16 Port() const;
    int Verbindungen() const { return FVerbindungen; }

signals:
    void VerbindungenGeaendert(int aAnzahl);
    // The server's own status (right-hand status text).
    void ServerStatus(const QString& aText);
    // A log-in from aAdresse was refused.
    void AnmeldungAbgewiesen(const QString& aAdresse);
    // "IMPORT Ende" was answered; the server no longer listens.
    void UebertragungBeendet();

private:
    struct TVerbindung;
    void NeueVerbindung();
    void Lesen(TVerbindung* v);
    void Ausfuehren(TVerbindung* v, const TFtpAntwort& a);
    void Antworte(TVerbindung* v, const TFtpAntwort& a);
    // Counts a refused log-in of aAdresse; true when the address is now turned away.
    bool ZaehleAbweisung(const QString& aAdresse);
    bool Gesperrt(const QString& aAdresse);
    void Leerlauf(TVerbindung* v, bool aLaeuft);
    // Closes v with the reply aText (421): it gives way or took too long.
    void Schliesse(TVerbindung* v, const char* aText);
    // The oldest open connection that has not logged in; nullptr when none.
    TVerbindung* AeltesteNichtAngemeldete();
    // The connections that hold a place: open and not on their way out.
    int BelegtePlaetze() const;
    void DatenBereit(TVerbindung* v);
    void DatenEnde(TVerbindung* v, const QByteArray& aAntwort);
    void Getrennt(TVerbindung* v);
    void Abbauen(TVerbindung* v);
    // The data connection of v, its listener and its time-out, closed and freed later.
    void SchliesseDaten(TVerbindung* v);

    TTransferOrdner FOrdner;
    TSessionHandler FHandler;
    TBinder FBinder;
    std::unique_ptr<QTcpServer> FServer;
    std::vector<std::unique_ptr<TVerbindung>> FOffen;
    int FVerbindungen = 0;
    int FDatenTimeoutMs = 60000;
    int FLeerlaufMs = 300000;
    int FAnmeldeFristMs = 30000;
    int FVerzoegerungMs = 1000;
    int FMaxVerbindungen = 4;
    qint64 FMaxUpload = 2LL << 30;
    int FSperrAnzahl = 10;
    qint64 FSperrFensterMs = 60000;
    qint64 FSperrDauerMs = 15 * 60000;
    QElapsedTimer FUhr;
    // Per address: the times of its refused log-ins within the window, and
    // until when it is turned away.
    QHash<QString, QList<qint64>> FAbweisungen;
    QHash<QString, qint64> FGesperrtBis;
};

}  // namespace tarv::transfer
