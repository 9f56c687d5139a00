#include "SingleInstance.h"

#include "CommonUtils.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
const QByteArray RequestActivate = "activate\n";
const QByteArray ReplyDone = "ok\n";
}  // namespace

TSingleInstance::TSingleInstance(const QString& dataRoot, QObject* parent) : QObject(parent), FRoot(dataRoot) {}

TSingleInstance::~TSingleInstance()
{
    if (FServer)
        FServer->close();
    if (FLock)
        FLock->unlock();
}

QString TSingleInstance::ServerName(const QString& dataRoot)
{
    QString path = QFileInfo(dataRoot).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QFileInfo(dataRoot).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("tarvolin-") + QString::fromLatin1(hash);
}

bool TSingleInstance::TryBecomeFirst()
{
    // A new data root is the owner's only: it will hold the logbook and the settings.
    MakeOwnerOnlyPath(FRoot);
    FLock = std::make_unique<QLockFile>(QDir(FRoot).filePath(QStringLiteral(".tarvolin.lock")));
    FLock->setStaleLockTime(0);  // a lock of a crashed process is found by its process id
    if (!FLock->tryLock(0)) {
        FLock.reset();
        return false;
    }
    const QString name = ServerName(FRoot);
    QLocalServer::removeServer(name);  // left behind by a crashed run
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::NewConnection);
    FServer->listen(name);
    return true;
}

void TSingleInstance::NewConnection()
{
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == RequestActivate) {
                socket->write(ReplyDone);
                socket->flush();
                if (FOnActivate)
                    FOnActivate();
            }
            socket->disconnectFromServer();
        });
    }
}

bool TSingleInstance::ActivateFirst(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    const QString name = ServerName(FRoot);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name);
        if (socket.waitForConnected(500)) {
            socket.write(RequestActivate);
            socket.flush();
            while (!socket.canReadLine() &&
                   socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
                ;
            return socket.readLine() == ReplyDone;
        }
        QThread::msleep(100);  // the first instance may not listen yet
    }
    return false;
}
