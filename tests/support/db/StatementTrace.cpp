/*
 * Three SQLite observers for tests. TStatementTrace hooks statement tracing on a connection's raw
 * handle and collects the first word of each statement, optionally only for statements that name a
 * table. TCommitCount counts commits through the commit hook. TSyncCount registers a wrapping file
 * system as the default; the wrapper forwards each file call to the default captured when it was
 * first built and counts syncs per file name. Each observer removes its hook in its destructor.
 * Only the latest TSyncCount counts, through a shared pointer.
 */
#include "StatementTrace.h"

#include <sqlite3.h>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <cstring>

namespace tarv::test {

TStatementTrace::TStatementTrace(const QSqlDatabase& db, QString aTable) : FTable(std::move(aTable))
{
    const QVariant h = db.driver()->handle();
    // The Qt SQLite driver carries the sqlite3 pointer inside the QVariant, so its data is read as
    // a sqlite3* directly. This needs an open SQLite connection.
    FHandle = *static_cast<sqlite3* const*>(h.constData());
    sqlite3_trace_v2(
        FHandle, SQLITE_TRACE_STMT,
        [](unsigned, void* self, void* stmt, void* text) {
            // A trigger the statement starts is told as "-- TRIGGER name": not a statement of its own.
            if (text && std::strncmp(static_cast<const char*>(text), "--", 2) == 0)
                return 0;
            auto* trace = static_cast<TStatementTrace*>(self);
            // sqlite3_sql gives the statement text as it was prepared, without bound values.
            const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
            // The word is everything up to the first space, upper-cased: "insert into flugdat ..."
            // gives "INSERT".
            const QString word = sql.section(QLatin1Char(' '), 0, 0).toUpper();
            if (trace->FTable.isEmpty() ||
                (sql.contains(trace->FTable, Qt::CaseInsensitive) && word != QLatin1String("PRAGMA")))
                trace->Words << word;
            return 0;
        },
        this);
}

TStatementTrace::~TStatementTrace()
{
    // A zero mask with a null callback turns tracing off, so SQLite no longer calls back into this
    // destroyed object.
    sqlite3_trace_v2(FHandle, 0, nullptr, nullptr);
}

TCommitCount::TCommitCount(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    FHandle = *static_cast<sqlite3* const*>(h.constData());
    sqlite3_commit_hook(
        FHandle,
        [](void* self) {
            ++static_cast<TCommitCount*>(self)->Commits;
            // Returning 0 lets the commit proceed.
            return 0;
        },
        this);
}

TCommitCount::~TCommitCount()
{
    // A null hook removes the counter before the object goes away.
    sqlite3_commit_hook(FHandle, nullptr, nullptr);
}

namespace {

// A file opened through the counting file system: the default one's file follows it.
struct TCountedFile {
    // Base must stay first, so the file SQLite allocates and sees is this struct's address.
    sqlite3_file Base;
    const char* Name;
    // The default file system's file lives directly behind the struct, in the extra room that
    // szOsFile adds.
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

// Set once, when the counting file system is first built, to the default of that time.
sqlite3_vfs* RealVfs = nullptr;
// The TSyncCount that counts at present, or null when no count is active.
TSyncCount* ActiveCount = nullptr;

sqlite3_file* RealOf(sqlite3_file* f)
{
    return reinterpret_cast<TCountedFile*>(f)->Real();
}

int CountedSync(sqlite3_file* f, int flags)
{
    auto* file = reinterpret_cast<TCountedFile*>(f);
    // Syncs of files opened without a name, or made while no count is active, are passed on but
    // not counted.
    if (ActiveCount && file->Name)
        ++ActiveCount->Syncs[QString::fromUtf8(file->Name)];
    return file->Real()->pMethods->xSync(file->Real(), flags);
}

// Every other call of a file goes on to the default file system's file as it is.
const sqlite3_io_methods CountedMethods = {
    3,
    [](sqlite3_file* f) {
        sqlite3_file* real = RealOf(f);
        // A real file without methods was never opened, so there is nothing to close.
        const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
        // Clearing pMethods marks the wrapper as closed.
        f->pMethods = nullptr;
        return rc;
    },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return RealOf(f)->pMethods->xRead(RealOf(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        return RealOf(f)->pMethods->xWrite(RealOf(f), b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 n) { return RealOf(f)->pMethods->xTruncate(RealOf(f), n); },
    CountedSync,
    [](sqlite3_file* f, sqlite3_int64* n) { return RealOf(f)->pMethods->xFileSize(RealOf(f), n); },
    [](sqlite3_file* f, int l) { return RealOf(f)->pMethods->xLock(RealOf(f), l); },
    [](sqlite3_file* f, int l) { return RealOf(f)->pMethods->xUnlock(RealOf(f), l); },
    [](sqlite3_file* f, int* r) { return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), r); },
    [](sqlite3_file* f, int op, void* a) { return RealOf(f)->pMethods->xFileControl(RealOf(f), op, a); },
    [](sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); },
    [](sqlite3_file* f) { return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f)); },
    [](sqlite3_file* f, int r, int sz, int e, void volatile** p) {
        return RealOf(f)->pMethods->xShmMap(RealOf(f), r, sz, e, p);
    },
    [](sqlite3_file* f, int o, int n, int fl) { return RealOf(f)->pMethods->xShmLock(RealOf(f), o, n, fl); },
    [](sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); },
    [](sqlite3_file* f, int d) { return RealOf(f)->pMethods->xShmUnmap(RealOf(f), d); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return RealOf(f)->pMethods->xFetch(RealOf(f), o, n, p); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return RealOf(f)->pMethods->xUnfetch(RealOf(f), o, p); },
};

int CountedOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<TCountedFile*>(f);
    // The wrapper has no methods until the real open sets some.
    file->Base.pMethods = nullptr;
    // SQLite keeps the name string alive until the file is closed, so storing the pointer is
    // enough.
    file->Name = name;  // SQLite keeps the name until the file is closed
    const int rc = RealVfs->xOpen(RealVfs, name, file->Real(), flags, outFlags);
    // The wrapper gets methods exactly when the real file has them, so SQLite closes the real file
    // through the wrapper, also after a failed open that left methods set.
    if (file->Real()->pMethods)
        file->Base.pMethods = &CountedMethods;
    return rc;
}

sqlite3_vfs& CountingVfs()
{
    // Built once, on first use, as a copy of the default of that time with the fields that must
    // differ replaced.
    static sqlite3_vfs vfs = [] {
        RealVfs = sqlite3_vfs_find(nullptr);
        sqlite3_vfs v;
        std::memcpy(&v, RealVfs, sizeof v);
        // The version is capped at 3, so SQLite reads no fields past those set here.
        v.iVersion = std::min(RealVfs->iVersion, 3);
        // Each file allocation holds the wrapper followed by the default's file: for example, 16
        // bytes of wrapper plus the default's size.
        v.szOsFile = int(sizeof(TCountedFile)) + RealVfs->szOsFile;
        // The copy carried the default's list link, which must not be shared; registering sets the
        // link anew.
        v.pNext = nullptr;
        v.zName = "tarv-synccount";
        v.pAppData = nullptr;
        // Only open is wrapped; the file methods that open installs do the counting.
        v.xOpen = CountedOpen;
        // The remaining calls take the file system itself, which the default one
        // finds in its own pAppData: they are passed on with it.
        v.xDelete = [](sqlite3_vfs*, const char* n, int d) { return RealVfs->xDelete(RealVfs, n, d); };
        v.xAccess = [](sqlite3_vfs*, const char* n, int fl, int* r) { return RealVfs->xAccess(RealVfs, n, fl, r); };
        v.xFullPathname = [](sqlite3_vfs*, const char* n, int sz, char* out) {
            return RealVfs->xFullPathname(RealVfs, n, sz, out);
        };
        v.xDlOpen = [](sqlite3_vfs*, const char* n) { return RealVfs->xDlOpen(RealVfs, n); };
        v.xDlError = [](sqlite3_vfs*, int n, char* m) { RealVfs->xDlError(RealVfs, n, m); };
        v.xDlSym = [](sqlite3_vfs*, void* h, const char* s) { return RealVfs->xDlSym(RealVfs, h, s); };
        v.xDlClose = [](sqlite3_vfs*, void* h) { RealVfs->xDlClose(RealVfs, h); };
        v.xRandomness = [](sqlite3_vfs*, int n, char* out) { return RealVfs->xRandomness(RealVfs, n, out); };
        v.xSleep = [](sqlite3_vfs*, int us) { return RealVfs->xSleep(RealVfs, us); };
        v.xCurrentTime = [](sqlite3_vfs*, double* t) { return RealVfs->xCurrentTime(RealVfs, t); };
        v.xGetLastError = [](sqlite3_vfs*, int n, char* m) { return RealVfs->xGetLastError(RealVfs, n, m); };
        v.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* t) { return RealVfs->xCurrentTimeInt64(RealVfs, t); };
        v.xSetSystemCall = [](sqlite3_vfs*, const char* n, sqlite3_syscall_ptr p) {
            return RealVfs->xSetSystemCall(RealVfs, n, p);
        };
        v.xGetSystemCall = [](sqlite3_vfs*, const char* n) { return RealVfs->xGetSystemCall(RealVfs, n); };
        v.xNextSystemCall = [](sqlite3_vfs*, const char* n) { return RealVfs->xNextSystemCall(RealVfs, n); };
        return v;
    }();
    return vfs;
}

}  // namespace

TSyncCount::TSyncCount()
{
    sqlite3_vfs& vfs = CountingVfs();
    // The second argument 1 makes the counting file system the default for connections opened from
    // now on.
    sqlite3_vfs_register(&vfs, 1);
    // A newer TSyncCount takes over counting from any older one still alive.
    ActiveCount = this;
}

TSyncCount::~TSyncCount()
{
    // Files opened through the counting file system may still be open: it stays
    // registered, only no longer the default and no longer counting.
    ActiveCount = nullptr;
    // The default captured when the counting file system was first built becomes the default
    // again.
    sqlite3_vfs_register(RealVfs, 1);
}

int TSyncCount::Of(const QString& path) const
{
    const auto it = Syncs.find(path);
    // A file that was never synced gives 0. Keys are the names SQLite passed to xOpen, so path
    // must be given in that form.
    return it == Syncs.end() ? 0 : it->second;
}

}  // namespace tarv::test
