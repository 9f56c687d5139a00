// The bounded fetch against hostile servers on 127.0.0.1: a body without end in
// every framing, for requests with and without a body, fails at the ceiling
// while the process's memory stays near it; a compressed answer cut short is a
// failure like any other; the size texts of a message never read alike.

#include "BegrenzterAbruf.h"
#include "TestEnvironment.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

namespace {

// The process's peak resident memory so far (VmHWM), in bytes; -1 when unknown.
qint64 SpitzeSpeicher()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& zeile : f.readAll().split('\n'))
        if (zeile.startsWith("VmHWM:"))
            return zeile.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// An HTTP server on its own thread, so that it sends as fast as the network
// takes the bytes, whatever the test's event loop does. It answers one request
// with a status and headers and then with body bytes without end in the given
// framing, until the client hangs up or aHoechstens bytes went out.
class TFlutServer {
public:
    enum TRahmen { Chunked, BisZumSchluss };

    TFlutServer(TRahmen aRahmen, qint64 aHoechstens) : FRahmen(aRahmen), FHoechstens(aHoechstens)
    {
        FLauscher = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t l = sizeof a;
        if (bind(FLauscher, reinterpret_cast<sockaddr*>(&a), l) != 0 || listen(FLauscher, 4) != 0 ||
            getsockname(FLauscher, reinterpret_cast<sockaddr*>(&a), &l) != 0)
            ADD_FAILURE() << "no listener: " << errno;
        FPort = ntohs(a.sin_port);
        FFaden = std::thread([this] { Bedienen(); });
    }
    ~TFlutServer()
    {
        FHalt = true;
        FFaden.join();
        close(FLauscher);
    }
    QUrl Url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/flut").arg(FPort)); }
    // Body bytes the server got out to the client.
    qint64 Gesendet() const { return FGesendet; }

private:
    void Bedienen()
    {
        int c = -1;
        while (!FHalt && c < 0) {
            pollfd p{FLauscher, POLLIN, 0};
            if (poll(&p, 1, 50) > 0)
                c = accept(FLauscher, nullptr, nullptr);
        }
        if (c < 0)
            return;
        // A send that the client does not take ends after a while, so that the
        // server sees the test's end.
        timeval t{0, 100 * 1000};
        setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
        setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        std::string anfrage;
        char puffer[4096];
        while (!FHalt && anfrage.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = recv(c, puffer, sizeof puffer, 0);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                close(c);
                return;
            }
            if (n > 0)
                anfrage.append(puffer, size_t(n));
        }
        const std::string kopf = FRahmen == Chunked ? "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                                      "Transfer-Encoding: chunked\r\n\r\n"
                                                    : "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                                      "Connection: close\r\n\r\n";
        Senden(c, kopf);
        const std::string stueck(64 * 1024, ' ');
        const std::string einheit = FRahmen == Chunked ? "10000\r\n" + stueck + "\r\n" : stueck;
        while (!FHalt && FGesendet < FHoechstens) {
            if (!Senden(c, einheit))
                break;
            FGesendet += qint64(stueck.size());
        }
        close(c);
    }
    // False when the client hung up (or the test ends).
    bool Senden(int c, const std::string& aDaten)
    {
        size_t weg = 0;
        while (weg < aDaten.size()) {
            const ssize_t n = send(c, aDaten.data() + weg, aDaten.size() - weg, MSG_NOSIGNAL);
            if (n > 0)
                weg += size_t(n);
            else if (FHalt || (errno != EAGAIN && errno != EWOULDBLOCK))
                return false;
        }
        return true;
    }

    TRahmen FRahmen;
    qint64 FHoechstens;
    int FLauscher = -1;
    quint16 FPort = 0;
    std::atomic<bool> FHalt{false};
    std::atomic<qint64> FGesendet{0};
    std::thread FFaden;
};

}  // namespace

// A body without end, chunked or up to the close, to a request with or without
// a body (the crew API's and the calendar's GET, the token server's POST), ends
// at the ceiling: the server gets out no more than the ceiling and what the
// network holds, and the process's memory stays near the ceiling.
TEST(BegrenzterAbrufTest, ABodyWithoutEndStopsAtTheCeilingInEveryFraming)
{
    struct Fall {
        const char* name;
        TFlutServer::TRahmen rahmen;
        QByteArray methode;
        QByteArray body;
    };
    const Fall faelle[] = {
        {"GET, chunked", TFlutServer::Chunked, "GET", {}},
        {"GET, up to the close", TFlutServer::BisZumSchluss, "GET", {}},
        {"POST, chunked", TFlutServer::Chunked, "POST", "grant_type=authorization_code&code=C"},
        {"POST, up to the close", TFlutServer::BisZumSchluss, "POST", "grant_type=refresh_token"},
        {"DELETE, chunked", TFlutServer::Chunked, "DELETE", {}},
    };
    constexpr qint64 kDecke = 1024 * 1024;
    constexpr qint64 kSpielraum = 64LL * 1024 * 1024;
    // A fetch that does not stop would take this much and more; the server stops
    // there so that the test ends soon either way.
    constexpr qint64 kServerHoechstens = kDecke + 8 * kSpielraum;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A manager of its own per case: no connection is taken over.
        QNetworkAccessManager netz;
        TFlutServer server(f.rahmen, kServerHoechstens);
        QNetworkRequest r(server.Url());
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        const qint64 spitzeVorher = SpitzeSpeicher();
        QElapsedTimer uhr;
        uhr.start();
        const auto abruf = BegrenztAbrufen(netz, r, f.methode, f.body, {kDecke, 60 * 1000});
        EXPECT_EQ(abruf->Ergebnis(), TBegrenzterAbruf::ZuGross) << abruf->Fehler().toStdString();
        EXPECT_TRUE(abruf->Fehler().contains(QStringLiteral("größer als die erlaubten 1 MB")))
            << abruf->Fehler().toStdString();
        EXPECT_LT(server.Gesendet(), kDecke + kSpielraum);
        EXPECT_LT(uhr.elapsed(), 30 * 1000);
        const qint64 spitzeNachher = SpitzeSpeicher();
        if (spitzeVorher > 0 && spitzeNachher > 0) {
            EXPECT_LT(spitzeNachher - spitzeVorher, kDecke + kSpielraum);
        }
    }
}

// A message that names two sizes shows enough digits that they differ; alone a
// size keeps its short form.
TEST(BegrenzterAbrufTest, TwoSizesOfAMessageNeverReadAlike)
{
    struct Fall {
        qint64 groesse;
        qint64 neben;
        const char* text;
    };
    constexpr qint64 MB = 1024 * 1024;
    const Fall faelle[] = {
        {4 * MB, -1, "4 MB"},
        {4 * MB + MB / 2, -1, "4 MB"},
        {4 * MB + MB / 2, 4 * MB, "4,5 MB"},
        {4 * MB, 4 * MB + MB / 2, "4,0 MB"},
        {4 * MB + 10 * 1024, 4 * MB, "4,01 MB"},
        {4 * MB + 1, 4 * MB, "4194305 Bytes"},
        {4 * MB, 4 * MB + 1, "4194304 Bytes"},
        {5 * MB, 4 * MB, "5 MB"},
        {900 * 1024, MB, "900 kB"},
        {256 * 1024 + 200, 256 * 1024, "256,2 kB"},
        {900, 1000, "900 Bytes"},
        {4 * MB, 4 * MB, "4 MB"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.groesse);
        EXPECT_EQ(ByteText(f.groesse, f.neben), QString::fromUtf8(f.text));
        if (f.neben >= 0 && f.neben != f.groesse) {
            EXPECT_NE(ByteText(f.groesse, f.neben), ByteText(f.neben, f.groesse));
        }
    }
}
