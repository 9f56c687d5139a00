#pragma once
// A small HTTP server on 127.0.0.1 with an ephemeral port that stands in for the crew
// portal, the gateway and their log-in pages in the tests. Routes match the raw request
// target (path and query exactly as the client sent them); a route answers with a page
// or with a handler. The server keeps cookie sessions, logs every request and can be told
// to fail a target in the ways a real server fails. It runs on the test's event loop.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace tarv::test {

struct TPortalRequest {
    QByteArray Method;
    QByteArray Target;                     // raw, as sent
    QMap<QByteArray, QByteArray> Headers;  // names in lower case
    QByteArray Body;
    QString Session;  // the session cookie's value when it names a known session
    // A field of a form body (application/x-www-form-urlencoded), decoded.
    QString FormValue(const QString& aName) const;
};

struct TPortalResponse {
    int Status = 200;
    QByteArray ContentType = "text/html; charset=utf-8";
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;  // extra headers
    // The ways a broken or hostile server answers:
    qint64 DeclaredLength = -1;  // Content-Length sent instead of the body's (the connection closes after the body)
    qint64 Endless = 0;          // after Body this many blanks more, without Content-Length, as fast as taken
    int TrickleMs = 0;           // the body goes out one byte every TrickleMs
};

class TFakePortal : public QObject {
public:
    enum class TFailure { None, NotFound, ServerError, Drop, Captcha, Redirect };
    using THandler = std::function<TPortalResponse(const TPortalRequest&)>;

    TFakePortal();
    ~TFakePortal() override;

    // "http://127.0.0.1:<port>", no trailing slash.
    QString BaseUrl() const;
    QString Url(const QString& aTarget) const { return BaseUrl() + aTarget; }

    void Route(const QByteArray& aTarget, const QByteArray& aHtml);
    void Route(const QByteArray& aTarget, THandler aHandler);
    // A route for a path with any query (an exact route of the whole target comes first).
    void RoutePath(const QByteArray& aPath, THandler aHandler);
    // A file download: the bytes as an attachment named aFileName.
    void RouteFile(const QByteArray& aTarget, const QByteArray& aBytes, const QByteArray& aFileName);
    // How a target fails from now on (None: answers again). Redirect sends 302 to aRedirectTo.
    void Fail(const QByteArray& aTarget, TFailure aFailure, const QByteArray& aRedirectTo = {});

    // Opens a session and returns the response header that sets its cookie.
    QPair<QByteArray, QByteArray> NewSession(const QString& aUser);
    // The user of a session; empty when it is unknown.
    QString SessionUser(const QString& aSession) const { return FSessions.value(aSession); }

    // "GET /target" per request, in the order they arrived.
    QStringList RequestLog;
    // Requests in full, same order.
    QList<TPortalRequest> Requests;
    // Bytes of bodies written so far (Endless and trickled ones included).
    qint64 BodyBytesSent = 0;

    // The captcha page's HTML (its text holds "Zeichenkombination").
    static QByteArray CaptchaPage();

private:
    void OnConnection();
    void OnReadyRead(QTcpSocket* aSocket);
    void Answer(QTcpSocket* aSocket, const TPortalRequest& aRequest);

    QTcpServer* FServer;
    QHash<QByteArray, THandler> FRoutes;
    QHash<QByteArray, THandler> FPathRoutes;
    QHash<QByteArray, QPair<TFailure, QByteArray>> FFailures;
    QHash<QString, QString> FSessions;
    QHash<QTcpSocket*, QByteArray> FBuffers;
};

}  // namespace tarv::test
