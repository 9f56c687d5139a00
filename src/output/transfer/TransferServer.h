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
};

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

    // Listens on aAdresse only: on port 21, or when that cannot be bound on
    // aErsatzPort (0: one the system chooses). The port bound; ETransferError
    // with both causes when neither can be bound.
    quint16 Starte(const QHostAddress& aAdresse, quint16 aErsatzPort);
    // Stops listening and drops every connection.
    void Stoppe();
    bool Laeuft() const;
    quint16 Port() const;
    int Verbindungen() const { return FVerbindungen; }

signals:
    void VerbindungenGeaendert(int aAnzahl);
    // The server's own status (right-hand status text).
    void ServerStatus(const QString& aText);

private:
    struct TVerbindung;
    void NeueVerbindung();
    void Lesen(TVerbindung* v);
    void Ausfuehren(TVerbindung* v, const TFtpAntwort& a);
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
};

}  // namespace tarv::transfer
