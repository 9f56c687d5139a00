/*
 * Runs an HTTP/1.1 server on a loopback port inside the test's event loop. Each accepted socket
 * gathers bytes in FBuffers until a whole request with its body has arrived. OnReadyRead then
 * parses it, records it in RequestLog and Requests, and hands it to Answer, which writes one
 * response and closes the connection. Answer checks FFailures first, then exact routes, then path
 * routes. NewSession fills FSessions, and each request's PORTALSESSION cookie is matched against
 * it.
 */
#include "FakePortal.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

namespace tarv::test {

QString TPortalRequest::FormValue(const QString& aName) const
{
    // Form encoding writes spaces as '+', which QUrlQuery leaves as it is. They are replaced
    // before percent-decoding, so an encoded %2B still comes out as a real '+'.
    QByteArray body = Body;
    body.replace('+', ' ');
    const QUrlQuery query(QString::fromUtf8(body));
    return query.queryItemValue(aName, QUrl::FullyDecoded);
}

TFakePortal::TFakePortal() : FServer(new QTcpServer(this))
{
    // Port 0 lets the system choose a free port; BaseUrl reads it back with serverPort.
    if (!FServer->listen(QHostAddress::LocalHost, 0))
        qFatal("fake portal: cannot listen on 127.0.0.1");
    connect(FServer, &QTcpServer::newConnection, this, &TFakePortal::OnConnection);
}

TFakePortal::~TFakePortal() = default;

QString TFakePortal::BaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(FServer->serverPort());
}

void TFakePortal::Route(const QByteArray& aTarget, const QByteArray& aHtml)
{
    Route(aTarget, [aHtml](const TPortalRequest&) {
        return TPortalResponse{200, "text/html; charset=utf-8", aHtml, {}};
    });
}

void TFakePortal::Route(const QByteArray& aTarget, THandler aHandler)
{
    FRoutes.insert(aTarget, std::move(aHandler));
}

void TFakePortal::RoutePath(const QByteArray& aPath, THandler aHandler)
{
    FPathRoutes.insert(aPath, std::move(aHandler));
}

void TFakePortal::RouteFile(const QByteArray& aTarget, const QByteArray& aBytes, const QByteArray& aFileName)
{
    Route(aTarget, [aBytes, aFileName](const TPortalRequest&) {
        return TPortalResponse{200,
                               "application/octet-stream",
                               aBytes,
                               {{"Content-Disposition", "attachment; filename=\"" + aFileName + "\""}}};
    });
}

void TFakePortal::Fail(const QByteArray& aTarget, TFailure aFailure, const QByteArray& aRedirectTo)
{
    if (aFailure == TFailure::None)
        FFailures.remove(aTarget);
    else
        FFailures.insert(aTarget, {aFailure, aRedirectTo});
}

QPair<QByteArray, QByteArray> TFakePortal::NewSession(const QString& aUser)
{
    // The id is a random 64-bit value in hex, and OnReadyRead looks the cookie up by this key.
    const QString id = QString::number(QRandomGenerator::global()->generate64(), 16);
    FSessions.insert(id, aUser);
    return {"Set-Cookie", "PORTALSESSION=" + id.toLatin1() + "; Path=/; HttpOnly"};
}

QByteArray TFakePortal::CaptchaPage()
{
    return "<html><body><p>Bitte geben Sie die Zeichenkombination ein.</p>"
           "<form method=\"post\"><input name=\"captcha\"></form></body></html>";
}

void TFakePortal::OnConnection()
{
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // The socket's buffer goes with it; deleteLater is used because the signal is still being
        // delivered from this socket.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            FBuffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void TFakePortal::OnReadyRead(QTcpSocket* aSocket)
{
    QByteArray& buffer = FBuffers[aSocket];
    buffer += aSocket->readAll();
    // Nothing is parsed until the blank line after the headers has arrived; the next readyRead
    // appends more bytes and tries again.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    TPortalRequest request;
    // Lines split on '\n' still end in '\r', which trimmed removes. For example, "GET /a?b=1
    // HTTP/1.1" gives method GET and target /a?b=1.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.Method = first.value(0);
    request.Target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.Headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.Headers.value("content-length").toLongLong();
    // The body starts 4 bytes after headerEnd. With headerEnd 100 and Content-Length 20, the
    // request is complete at 124 buffered bytes; a missing Content-Length counts as 0.
    if (buffer.size() < headerEnd + 4 + length)
        return;  // the body is still on its way
    request.Body = buffer.mid(headerEnd + 4, length);
    // Any bytes past the body are dropped; every answer path closes the connection, so each
    // connection carries one request.
    buffer.clear();
    for (const QByteArray& cookie : request.Headers.value("cookie").split(';')) {
        const QByteArray c = cookie.trimmed();
        if (c.startsWith("PORTALSESSION=")) {
            const QString id = QString::fromLatin1(c.mid(14));
            if (FSessions.contains(id))
                request.Session = id;
        }
    }
    RequestLog << QString::fromLatin1(request.Method + ' ' + request.Target);
    Requests << request;
    Answer(aSocket, request);
}

void TFakePortal::Answer(QTcpSocket* aSocket, const TPortalRequest& aRequest)
{
    TPortalResponse response;
    // A failure set for the target takes precedence over its routes; a target with no failure
    // yields None.
    const auto failure = FFailures.value(aRequest.Target, {TFailure::None, {}});
    switch (failure.first) {
        case TFailure::Drop:
            aSocket->abort();
            return;
        case TFailure::NotFound:
            response = {404, "text/html; charset=utf-8", "<html><body>Not found</body></html>", {}};
            break;
        case TFailure::ServerError:
            response = {500, "text/html; charset=utf-8", "<html><body>Server error</body></html>", {}};
            break;
        // The captcha keeps the default status 200 and content type, so only the page text marks
        // it.
        case TFailure::Captcha:
            response.Body = CaptchaPage();
            break;
        case TFailure::Redirect:
            response = {302, "text/html; charset=utf-8", {}, {{"Location", failure.second}}};
            break;
        case TFailure::None: {
            const THandler* route = nullptr;
            // An exact match of the whole target wins. Otherwise the part before the first '?' is
            // looked up, so /list?page=2 falls back to the path route /list.
            if (const auto exact = FRoutes.constFind(aRequest.Target); exact != FRoutes.constEnd())
                route = &*exact;
            else if (const auto path = FPathRoutes.constFind(aRequest.Target.split('?').first());
                     path != FPathRoutes.constEnd())
                route = &*path;
            if (!route)
                response = {404, "text/html; charset=utf-8", "<html><body>Not found</body></html>", {}};
            else
                response = (*route)(aRequest);
            break;
        }
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.Status) + " Fake\r\n";
    out += "Content-Type: " + response.ContentType + "\r\n";
    // Endless responses send no Content-Length, so the client only learns the end when the
    // connection closes. A DeclaredLength of 0 or more replaces the body's real size.
    if (response.Endless <= 0)
        out += "Content-Length: " +
               QByteArray::number(response.DeclaredLength >= 0 ? response.DeclaredLength : response.Body.size()) +
               "\r\n";
    out += "Cache-Control: no-store\r\nConnection: close\r\n";
    for (const auto& header : response.Headers)
        out += header.first + ": " + header.second + "\r\n";
    out += "\r\n";
    // The headers go out at once. Then a timer owned by the socket writes one byte per tick and
    // closes the connection when rest is empty; the timer is destroyed with the socket.
    if (response.TrickleMs > 0) {
        aSocket->write(out);
        auto* takt = new QTimer(aSocket);
        auto rest = std::make_shared<QByteArray>(response.Body);
        connect(takt, &QTimer::timeout, aSocket, [this, aSocket, takt, rest] {
            if (rest->isEmpty()) {
                takt->stop();
                aSocket->disconnectFromHost();
                return;
            }
            aSocket->write(rest->left(1));
            rest->remove(0, 1);
            ++BodyBytesSent;
        });
        takt->start(response.TrickleMs);
        return;
    }
    aSocket->write(out + response.Body);
    BodyBytesSent += response.Body.size();
    if (response.Endless > 0) {
        // More whenever the client took what was sent, until the end or until it hangs up.
        auto rest = std::make_shared<qint64>(response.Endless);
        // Writes 64 KiB blocks of blanks until 256 KiB are waiting to be sent, then waits for
        // bytesWritten to call it again. For example, with a short Body, Endless 100000 goes out
        // as 65536 and then 34464 bytes before the close.
        const auto nachlegen = [this, aSocket, rest] {
            static const QByteArray blanks(64 * 1024, ' ');
            while (*rest > 0 && aSocket->bytesToWrite() < 256 * 1024 &&
                   aSocket->state() == QAbstractSocket::ConnectedState) {
                const qint64 n = std::min<qint64>(*rest, blanks.size());
                aSocket->write(blanks.constData(), n);
                *rest -= n;
                BodyBytesSent += n;
            }
            if (*rest <= 0)
                aSocket->disconnectFromHost();
        };
        connect(aSocket, &QTcpSocket::bytesWritten, aSocket, nachlegen);
        nachlegen();
        return;
    }
    // Connection: close was announced, so the socket is closed once its queued bytes have been
    // sent.
    aSocket->disconnectFromHost();
}

}  // namespace tarv::test
