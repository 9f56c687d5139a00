#pragma once
// Putting what was written on the disk: a file's bytes before it is renamed over
// another, and a folder's entries after a rename, so that after a power cut the
// old or the new file is found, never an empty or half-written one. Used by the
// restore and by every other place that replaces live files by rename.

#include <QString>
#include <functional>

class QFileDevice;

// Writes the file's buffered bytes and has the system put them on the disk.
// True also for files that cannot be synced and need not be (pipes, devices, a
// read-only file system).
bool SyncFileToDisk(QFileDevice& aFile);
// The same for a closed file given by its path.
bool SyncPathToDisk(const QString& aPfad);
// Has the system write the folder's entries (a rename into it) to the disk.
bool SyncFolderToDisk(const QString& aOrdner);
// Renames the file, replacing one of the new name in a single step (rename(2)).
bool RenameReplacing(const QString& from, const QString& to);

// Test seam: told of every sync with the path of the file or folder synced.
using TDiskSyncHook = std::function<void(const QString& aPfad)>;
void SetDiskSyncHook(TDiskSyncHook aHook);
