#pragma once
// The sender's side of the transfer connection: an FTP client on Qt sockets.
// Each call waits for its reply in a local event loop (so the program, and a
// receiver in the same process, keep running) and gives up after its time-out;
// a connection that drops raises "Verbindung getrennt".

#include "TransferProtocol.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QTcpSocket;

namespace tarv::transfer {

struct TFtpReply {
    int Code = 0;
    QString Text;  // the last line without its code
};

class TTransferClient : public QObject {
    Q_OBJECT
public:
    explicit TTransferClient(QObject* aParent = nullptr);
    ~TTransferClient() override;

    // Milliseconds a reply (and the connection) may take; IMPORT gets its own.
    void SetTimeout(int aMs) { FTimeoutMs = aMs; }
    void SetImportTimeout(int aMs) { FImportTimeoutMs = aMs; }

    // Connects and logs in with the fixed account. ETransferError with the
    // cause (refused, time-out, wrong account).
    void Verbinde(const QString& aHost, quint16 aPort);
    void Trenne();
    bool Verbunden() const;

    // One command line; its reply. aTimeoutMs 0: the usual time-out.
    TFtpReply Befehl(const QString& aZeile, int aTimeoutMs = 0);
    // GETPATH for a kind: the folder to change into ("Temp\"), or empty.
    // ETransferError for a reply other than 203.
    QString GetPath(const QString& aArt);
    // CWD; ETransferError when refused.
    void Wechsle(const QString& aPfad);
    // LIST of the current folder.
    QByteArray Liste();
    // STOR of aDaten under aName; aFortschritt gets the bytes sent.
    // ETransferError when the receiver refuses or the upload fails.
    void Sende(const QString& aName, const QByteArray& aDaten, const std::function<void(qint64)>& aFortschritt = {});
    // IMPORT with its kind; ETransferError for a reply other than 204.
    void Import(const QString& aArt);

signals:
    void Getrennt();

private:
    QByteArray LiesZeile(int aTimeoutMs);
    TFtpReply LiesAntwort(int aTimeoutMs);
    QTcpSocket* OeffneDaten();
    // Waits until aFertig holds, the socket drops or the time runs out.
    bool Warte(QTcpSocket* aSocket, const std::function<bool()>& aFertig, int aTimeoutMs);

    QPointer<QTcpSocket> FSteuer;
    QByteArray FPuffer;
    int FTimeoutMs = 30000;
    int FImportTimeoutMs = 600000;
};

}  // namespace tarv::transfer
