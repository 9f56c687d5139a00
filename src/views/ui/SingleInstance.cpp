/*
 * Makes one process the owner of a data root and lets later starts hand over to it. TryBecomeFirst
 * takes a lock file inside the root and takes over leftover locks of processes that no longer run
 * on this host. On success it opens a local server whose name is derived from the root's path. A
 * later start that gets Running calls ActivateFirst, which connects to that server, sends an
 * activate line and waits for the reply. The first instance answers in NewConnection and then runs
 * the handler set by SetOnActivate.
 */
#include "SingleInstance.h"

#include "CommonUtils.h"

#include <signal.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>
#include <cerrno>

namespace {
// Both messages are single lines; the reading side acts only once a whole line has arrived.
const QByteArray RequestActivate = "activate\n";
const QByteArray ReplyDone = "ok\n";
}  // namespace

TSingleInstance::TSingleInstance(const QString& dataRoot, QObject* parent) : QObject(parent), FRoot(dataRoot) {}

TSingleInstance::~TSingleInstance()
{
    // Closing the server and unlocking release the socket name and the lock file, so a following
    // start finds the root free.
    if (FServer)
        FServer->close();
    if (FLock)
        FLock->unlock();
}

QString TSingleInstance::ServerName(const QString& dataRoot)
{
    // canonicalFilePath resolves links but is empty for a path that does not exist; then the
    // cleaned absolute path is hashed instead.
    QString path = QFileInfo(dataRoot).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(QFileInfo(dataRoot).absoluteFilePath());
    // The 24 hex digits are the first 12 bytes of the SHA-256 of the path.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QStringLiteral("tarvolin-") + QString::fromLatin1(hash);
}

QString TSingleInstance::LockFileName() const
{
    return QDir(FRoot).filePath(QStringLiteral(".tarvolin.lock"));
}

namespace {

// The lock's process runs on this host and is this program (a process id that
// was given again to another program does not count). When its program cannot
// be read (another user's process), it counts as running.
bool HolderRuns(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only probes the process. ESRCH means it does not exist, while another error, such
    // as no permission, still means it exists.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (exe.isEmpty())
        return true;
    // Only the executable's file name is compared, so the same program started from another folder
    // counts as running.
    return QFileInfo(exe).fileName() == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// The lock file is created the owner's only, like everything in the data root.
bool LockOwnerOnly(QLockFile& lock)
{
    // The mask is process-wide and is restored right after the single attempt, which does not
    // wait.
    const mode_t before = ::umask(077);
    const bool locked = lock.tryLock(0);
    ::umask(before);
    return locked;
}

}  // namespace

TSingleInstance::TStart TSingleInstance::TryBecomeFirst()
{
    // Each call starts from a clean result, so an earlier refusal text or holder does not carry
    // over.
    FRefused.clear();
    FHolder = 0;
    // A new data root is the owner's only: it will hold the logbook and the settings.
    MakeOwnerOnlyPath(FRoot);
    const QString file = LockFileName();
    FLock = std::make_unique<QLockFile>(file);
    FLock->setStaleLockTime(0);  // a lock of a crashed process is found by its process id
    bool locked = LockOwnerOnly(*FLock);
    // Only a lock held by someone else is examined; other errors fall through to the general
    // refusal below.
    if (!locked && FLock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString app;
        if (FLock->getLockInfo(&pid, &host, &app)) {
            // A lock without a host name counts as one of this host.
            const bool hier = host.isEmpty() || host == QSysInfo::machineHostName();
            if (hier && HolderRuns(pid)) {
                FHolder = pid;
                FLock.reset();
                return TStart::Running;
            }
            // If removing the leftover lock fails, locked stays false and FRefused stays empty, so
            // the general message with its cause follows.
            if (hier && FLock->removeStaleLockFile())
                locked = LockOwnerOnly(*FLock);
            else if (!hier)
                FRefused = QStringLiteral(
                               "Das Datenverzeichnis %1 ist gesperrt: Tarvolin benutzt es auf dem Rechner "
                               "%2 (Prozess %3).\nLäuft Tarvolin dort nicht mehr, löschen Sie die "
                               "Sperrdatei %4 und starten Sie Tarvolin erneut.")
                               .arg(FRoot, host, QString::number(pid), file);
        } else {
            FRefused = QStringLiteral(
                           "Das Datenverzeichnis %1 ist gesperrt, die Sperrdatei %2 ist nicht lesbar.\n"
                           "Läuft Tarvolin nicht mehr, löschen Sie die Sperrdatei und starten Sie "
                           "Tarvolin erneut.")
                           .arg(FRoot, file);
        }
    }
    if (!locked) {
        if (FRefused.isEmpty()) {
            const QString cause = FLock->error() == QLockFile::PermissionError   ? QStringLiteral("keine Berechtigung")
                                  : FLock->error() == QLockFile::LockFailedError ? QStringLiteral("belegt")
                                                                                 : QStringLiteral("unbekannter Fehler");
            FRefused = QStringLiteral("Das Datenverzeichnis %1 kann nicht gesperrt werden (Sperrdatei %2: %3).")
                           .arg(FRoot, file, cause);
        }
        // The lock object is dropped on refusal and on Running, so the destructor never unlocks a
        // lock this process does not hold.
        FLock.reset();
        return TStart::Refused;
    }
    // Also a lock file taken over keeps only its owner's permissions.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString name = ServerName(FRoot);
    QLocalServer::removeServer(name);  // left behind by a crashed run
    FServer = new QLocalServer(this);
    // UserAccessOption limits connections to the same user.
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::NewConnection);
    FServer->listen(name);
    return TStart::First;
}

QString TSingleInstance::NoAnswerText() const
{
    return QStringLiteral(
               "Tarvolin läuft bereits mit dem Datenverzeichnis %1 (Prozess %2), antwortet aber nicht.\n"
               "Beenden Sie diesen Prozess und starten Sie Tarvolin erneut.")
        .arg(FRoot, QString::number(FHolder));
}

void TSingleInstance::NewConnection()
{
    // All pending connections are taken in one go, since a single newConnection signal can stand
    // for several.
    while (QLocalSocket* socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // readyRead may bring part of a line; the handler then waits for a later signal until
            // the line is complete.
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == RequestActivate) {
                // The reply is written before the handler runs, so the second start gets its
                // confirmation whatever the handler does.
                socket->write(ReplyDone);
                socket->flush();
                if (FOnActivate)
                    FOnActivate();
            }
            // Every connection is closed after one line, whether it matched or not; the
            // disconnected signal then deletes the socket.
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
            // The wait for a whole reply line uses the time left before the deadline, at least 1
            // ms.
            while (!socket.canReadLine() &&
                   socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
                ;
            // Once connected there is no further attempt: a missing or different reply gives
            // false.
            return socket.readLine() == ReplyDone;
        }
        QThread::msleep(100);  // the first instance may not listen yet
    }
    return false;
}
