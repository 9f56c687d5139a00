// A server whose certificate the browser cannot verify is never talked to: the page fails
// and no request reaches the server.

#include "WebFixture.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

namespace tarv::test {
namespace {

class CertificateErrorTest : public WebFixture {};

TEST_F(CertificateErrorTest, AnUntrustedCertificateFailsThePage)
{
    // A self-signed certificate made for this test only.
    const QString key = Root.File("key.pem");
    const QString cert = Root.File("cert.pem");
    // Makes a one-day self-signed certificate for 127.0.0.1. -nodes leaves the key without a
    // passphrase, so QSslKey reads it as it stands. If openssl cannot start, the wait below fails.
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                                              "-days", "1", "-keyout", key, "-out", cert});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().constData();

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QFile keyFile(key), certFile(cert);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    config.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
    config.setLocalCertificate(QSslCertificate(&certFile));
    QSslServer server;
    server.setSslConfiguration(config);
    // Port 0 lets the system pick a free port, which serverPort reads back when navigating.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    int requests = 0;
    QObject::connect(&server, &QSslServer::pendingConnectionAvailable, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // readyRead on the server socket carries decrypted data, so requests counts only
            // requests made after a completed handshake. Using the socket as context drops the
            // slot when the socket goes.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&requests, socket] {
                ++requests;
                // Content-Length 27 is the byte count of the body <html><body>x</body></html>.
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Length: 27\r\nConnection: close\r\n\r\n"
                    "<html><body>x</body></html>");
                socket->disconnectFromHost();
            });
        }
    });

    EXPECT_FALSE(Web->Navigate(QStringLiteral("https://127.0.0.1:%1/").arg(server.serverPort())));
    // Navigate has waited for its outcome, so any request the browser sent would already be
    // counted.
    EXPECT_EQ(requests, 0);
}

}  // namespace
}  // namespace tarv::test
