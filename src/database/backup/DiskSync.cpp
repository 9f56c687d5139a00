/*
 * Syncs an open file, a closed file by path or a folder's entries with fsync, passing each path to
 * an optional test hook first and counting refusals for unsyncable targets as success.
 */
#include "DiskSync.h"

#include <fcntl.h>
#include <unistd.h>
#include <QFile>
#include <QFileDevice>
#include <cerrno>
#include <cstdio>

namespace {

TDiskSyncHook& Hook()
{
    // Created on first use, so SetDiskSyncHook works however early it is called.
    static TDiskSyncHook hook;
    return hook;
}

void Melde(const QString& aPfad)
{
    if (Hook())
        Hook()(aPfad);
}

// fsync's refusals that mean "nothing to put on a disk".
bool NichtSynchronisierbar(int aFehler)
{
    return aFehler == EINVAL || aFehler == EROFS || aFehler == ENOTSUP;
}

bool SyncHandle(int aHandle, const QString& aPfad)
{
    Melde(aPfad);
    // The hook is told even when fsync then refuses; errno is read only after fsync has failed.
    return ::fsync(aHandle) == 0 || NichtSynchronisierbar(errno);
}

}  // namespace

bool SyncFileToDisk(QFileDevice& aFile)
{
    if (!aFile.flush())
        return false;
    const int h = aFile.handle();
    // A negative handle means there is no system descriptor to sync, so the file counts as synced.
    return h < 0 || SyncHandle(h, aFile.fileName());
}

bool SyncPathToDisk(const QString& aPfad)
{
    const int fd = ::open(QFile::encodeName(aPfad).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = SyncHandle(fd, aPfad);
    ::close(fd);
    return ok;
}

bool SyncFolderToDisk(const QString& aOrdner)
{
    const int fd = ::open(QFile::encodeName(aOrdner).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = SyncHandle(fd, aOrdner);
    ::close(fd);
    return ok;
}

void SetDiskSyncHook(TDiskSyncHook aHook)
{
    Hook() = std::move(aHook);
}

bool RenameReplacing(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}
