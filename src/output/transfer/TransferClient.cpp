/*
 * Runs an FTP control connection, FSteuer, on Qt sockets: it logs in, sends commands and reads
 * their replies, and opens passive data connections for LIST and STOR. Every wait goes through
 * Warte, which runs short local event loops until a condition holds, the socket drops or the
 * time-out passes. Received bytes collect in FPuffer, which LiesZeile splits into lines and
 * LiesAntwort assembles into replies. Verbinde must succeed before any command. Trenne drops the
 * socket and signals Getrennt if it was connected.
 */
#include "TransferClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace tarv::transfer {

namespace {

QString GetrenntText()
{
    return QStringLiteral("Verbindung getrennt");
}

QString Zeitueberschreitung()
{
    return QStringLiteral("Der Empfänger antwortet nicht (Zeitüberschreitung).");
}

}  // namespace

TTransferClient::TTransferClient(QObject* aParent) : QObject(aParent) {}

TTransferClient::~TTransferClient()
{
    // The socket is detached from this first, so its disconnected signal cannot emit Getrennt from
    // an object being destroyed. QPointer is null here if the socket was already deleted.
    if (FSteuer) {
        FSteuer->disconnect(this);
        FSteuer->abort();
        delete FSteuer.data();
    }
}

bool TTransferClient::Verbunden() const
{
    return FSteuer && FSteuer->state() == QAbstractSocket::ConnectedState;
}

bool TTransferClient::Warte(QTcpSocket* aSocket, const std::function<bool()>& aFertig, int aTimeoutMs)
{
    QElapsedTimer uhr;
    uhr.start();
    // A condition that already holds returns at once without running an event loop.
    while (!aFertig()) {
        if (!aSocket || aSocket->state() == QAbstractSocket::UnconnectedState)
            return false;
        const qint64 rest = aTimeoutMs - uhr.elapsed();
        if (rest <= 0)
            return false;
        // A fresh loop each round quits on any socket activity or when the remaining time runs
        // out. The condition is then rechecked.
        QEventLoop schleife;
        QTimer wecker;
        wecker.setSingleShot(true);
        connect(&wecker, &QTimer::timeout, &schleife, &QEventLoop::quit);
        connect(aSocket, &QIODevice::readyRead, &schleife, &QEventLoop::quit);
        connect(aSocket, &QIODevice::bytesWritten, &schleife, &QEventLoop::quit);
        connect(aSocket, &QAbstractSocket::stateChanged, &schleife, &QEventLoop::quit);
        connect(aSocket, &QObject::destroyed, &schleife, &QEventLoop::quit);
        // The remaining time is recomputed each round: with a 30000 ms time-out and 29990 ms
        // elapsed, the timer gets 10 ms.
        wecker.start(static_cast<int>(rest));
        schleife.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void TTransferClient::Verbinde(const QString& aHost, quint16 aPort)
{
    // Drops any earlier connection. Clearing FPuffer keeps its leftover bytes from being read as
    // this connection's replies.
    Trenne();
    FPuffer.clear();
    FSteuer = new QTcpSocket(this);
    connect(FSteuer, &QTcpSocket::disconnected, this, &TTransferClient::Getrennt);
    FSteuer->connectToHost(aHost, aPort);
    QTcpSocket* s = FSteuer;
    if (!Warte(
            s, [s] { return s->state() == QAbstractSocket::ConnectedState; }, FTimeoutMs)) {
        // If the socket fell back to unconnected, its error string names the cause (refused, host
        // not found); otherwise it was still connecting when the time ran out.
        const QString ursache =
            s->state() == QAbstractSocket::UnconnectedState ? s->errorString() : Zeitueberschreitung();
        Trenne();
        throw ETransferError(QStringLiteral("Keine Verbindung zu ") + aHost + QStringLiteral(": ") + ursache);
    }
    try {
        const TFtpReply gruss = LiesAntwort(FTimeoutMs);
        if (gruss.Code != 220)
            throw ETransferError(QStringLiteral("Der Empfänger grüßt nicht: ") + gruss.Text);
        Befehl(QStringLiteral("USER ") + QLatin1String(kBenutzer));
        const TFtpReply pass = Befehl(QStringLiteral("PASS ") + QLatin1String(kPasswort));
        if (pass.Code != 230)
            throw ETransferError(QStringLiteral("Anmeldung abgelehnt: ") + pass.Text);
        Befehl(QStringLiteral("TYPE I"));
    } catch (...) {
        Trenne();
        throw;
    }
}

void TTransferClient::Trenne()
{
    if (!FSteuer)
        return;
    QTcpSocket* s = FSteuer;
    // FSteuer is cleared before the socket is torn down, so Verbunden already reports false.
    // deleteLater frees the socket once control returns to the event loop.
    FSteuer = nullptr;
    const bool war = s->state() == QAbstractSocket::ConnectedState;
    s->disconnect(this);
    s->abort();
    s->deleteLater();
    if (war)
        emit Getrennt();
}

QByteArray TTransferClient::LiesZeile(int aTimeoutMs)
{
    QTcpSocket* s = FSteuer;
    if (!s)
        throw ETransferError(GetrenntText());
    // All available bytes are appended before looking for a newline, so anything after the line
    // stays in FPuffer for the next call.
    const auto zeileDa = [this, s] {
        FPuffer += s->readAll();
        return FPuffer.contains('\n');
    };
    if (!Warte(s, zeileDa, aTimeoutMs)) {
        if (!s || s->state() == QAbstractSocket::UnconnectedState)
            throw ETransferError(GetrenntText());
        throw ETransferError(Zeitueberschreitung());
    }
    const qsizetype ende = FPuffer.indexOf('\n');
    QByteArray zeile = FPuffer.left(ende);
    // Removes the line together with its newline. For example, "220 ok\r\n331 x" gives "220 ok"
    // and keeps "331 x".
    FPuffer.remove(0, ende + 1);
    if (zeile.endsWith('\r'))
        zeile.chop(1);
    return zeile;
}

TFtpReply TTransferClient::LiesAntwort(int aTimeoutMs)
{
    static const QRegularExpression form(QStringLiteral(R"(^(\d{3})([ -])(.*)$)"));
    QRegularExpressionMatch m = form.match(QString::fromUtf8(LiesZeile(aTimeoutMs)));
    if (!m.hasMatch())
        throw ETransferError(QStringLiteral("Unverständliche Antwort des Empfängers."));
    const QString code = m.captured(1);
    // A reply of several lines ends with its code and a blank.
    while (m.captured(2) == QLatin1String("-") || m.captured(1) != code) {
        m = form.match(QString::fromUtf8(LiesZeile(aTimeoutMs)));
        if (!m.hasMatch())
            m = form.match(code + QStringLiteral("-"));
    }
    return {code.toInt(), m.captured(3)};
}

TFtpReply TTransferClient::Befehl(const QString& aZeile, int aTimeoutMs)
{
    if (!Verbunden())
        throw ETransferError(GetrenntText());
    // Each command ends with CR LF. A time-out of 0 or below falls back to FTimeoutMs.
    FSteuer->write(aZeile.toUtf8() + "\r\n");
    return LiesAntwort(aTimeoutMs > 0 ? aTimeoutMs : FTimeoutMs);
}

QString TTransferClient::GetPath(const QString& aArt)
{
    const TFtpReply r = Befehl(QStringLiteral("GETPATH\t") + aArt);
    if (r.Code != 203)
        throw ETransferError(QStringLiteral("GETPATH ") + aArt + QStringLiteral(": ") + QString::number(r.Code) +
                             QLatin1Char(' ') + r.Text);
    // After the 203 reply, lines are read up to a lone "."; only the first line is kept.
    QString pfad;
    for (;;) {
        const QString zeile = QString::fromUtf8(LiesZeile(FTimeoutMs));
        if (zeile == QLatin1String("."))
            break;
        if (pfad.isEmpty())
            pfad = zeile;
    }
    return PfadAusGetPath(pfad);
}

void TTransferClient::Wechsle(const QString& aPfad)
{
    const TFtpReply r = Befehl(QStringLiteral("CWD ") + aPfad);
    if (r.Code != 250)
        throw ETransferError(QStringLiteral("Verzeichnis ") + aPfad + QStringLiteral(" nicht erreichbar: ") + r.Text);
}

QTcpSocket* TTransferClient::OeffneDaten()
{
    const TFtpReply r = Befehl(QStringLiteral("PASV"));
    static const QRegularExpression nummern(QStringLiteral(R"((\d+),(\d+),(\d+),(\d+),(\d+),(\d+))"));
    const QRegularExpressionMatch m = nummern.match(r.Text);
    if (r.Code != 227 || !m.hasMatch())
        throw ETransferError(QStringLiteral("Keine Datenverbindung: ") + r.Text);
    // In a 227 reply of six numbers, the last two give the port as high × 256 + low; for example,
    // 19,137 gives 5001. Port 0 is refused.
    const int port = m.captured(5).toInt() * 256 + m.captured(6).toInt();
    if (port <= 0 || port > 65535)
        throw ETransferError(QStringLiteral("Keine Datenverbindung: ") + r.Text);
    // The data go to the host of this connection, whatever address the reply names.
    auto* d = new QTcpSocket(this);
    d->connectToHost(FSteuer->peerAddress(), static_cast<quint16>(port));
    if (!Warte(
            d, [d] { return d->state() == QAbstractSocket::ConnectedState; }, FTimeoutMs)) {
        const QString ursache = d->errorString();
        // Deleted directly because the exception means no caller will own it.
        delete d;
        throw ETransferError(QStringLiteral("Keine Datenverbindung: ") + ursache);
    }
    return d;
}

QByteArray TTransferClient::Liste()
{
    // The data socket is opened before LIST, as passive mode requires, and is deleted on every
    // exit.
    std::unique_ptr<QTcpSocket> d(OeffneDaten());
    const TFtpReply start = Befehl(QStringLiteral("LIST"));
    if (start.Code != 150 && start.Code != 125)
        throw ETransferError(QStringLiteral("Verzeichnisliste abgelehnt: ") + start.Text);
    QByteArray liste;
    QTcpSocket* s = d.get();
    // The condition is never true, so this collects data until the server closes the data
    // connection or the time-out passes; the result is ignored. Bytes still buffered are taken
    // afterwards, and 226 then confirms the list is complete.
    Warte(
        s,
        [s, &liste] {
            liste += s->readAll();
            return false;
        },
        FTimeoutMs);
    liste += s->readAll();
    const TFtpReply ende = LiesAntwort(FTimeoutMs);
    if (ende.Code != 226)
        throw ETransferError(QStringLiteral("Verzeichnisliste unvollständig: ") + ende.Text);
    return liste;
}

void TTransferClient::Sende(const QString& aName, const QByteArray& aDaten,
                            const std::function<void(qint64)>& aFortschritt)
{
    std::unique_ptr<QTcpSocket> d(OeffneDaten());
    const TFtpReply start = Befehl(QStringLiteral("STOR ") + aName);
    if (start.Code != 150 && start.Code != 125)
        throw ETransferError(QStringLiteral("Der Empfänger nimmt ") + aName + QStringLiteral(" nicht an: ") +
                             start.Text);
    QTcpSocket* s = d.get();
    qint64 gesendet = 0;
    constexpr qint64 kBlock = 1 << 16;
    // Each 64 KiB block must be fully written before the next one is queued. The progress callback
    // gets the running total; for 150000 bytes that is 65536, 131072, then 150000.
    while (gesendet < aDaten.size()) {
        const qint64 n = qMin(kBlock, aDaten.size() - gesendet);
        s->write(aDaten.constData() + gesendet, n);
        gesendet += n;
        if (!Warte(
                s, [s] { return s->bytesToWrite() == 0; }, FTimeoutMs))
            throw ETransferError(QStringLiteral("Übertragung von ") + aName + QStringLiteral(" abgebrochen: ") +
                                 (Verbunden() ? s->errorString() : GetrenntText()));
        if (aFortschritt)
            aFortschritt(gesendet);
    }
    // Closing the data connection tells the receiver the file has ended. The 226 reply follows
    // only after that.
    s->disconnectFromHost();
    Warte(
        s, [s] { return s->state() == QAbstractSocket::UnconnectedState; }, FTimeoutMs);
    const TFtpReply ende = LiesAntwort(FTimeoutMs);
    if (ende.Code != 226)
        throw ETransferError(QStringLiteral("Übertragung von ") + aName + QStringLiteral(" fehlgeschlagen: ") +
                             ende.Text);
}

void TTransferClient::Import(const QString& aArt)
{
    // IMPORT uses its own, longer time-out, FImportTimeoutMs.
    const TFtpReply r = Befehl(QStringLiteral("IMPORT\t") + aArt, FImportTimeoutMs);
    if (r.Code != 204)
        throw ETransferError(QStringLiteral("IMPORT ") + aArt + QStringLiteral(": ") + r.Text);
}

}  // namespace tarv::transfer
