#include "faulty_sqlite_files.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <map>
#include <mutex>
#include <unistd.h>

namespace FaultySqliteFiles {

namespace {

struct Kind
{
    Operation operation;
    const char *name;
    int ioError;
};

constexpr Kind Kinds[] = {{Operation::Write, "Write", SQLITE_IOERR_WRITE},
                          {Operation::Sync, "Sync", SQLITE_IOERR_FSYNC},
                          {Operation::Truncate, "Truncate", SQLITE_IOERR_TRUNCATE},
                          {Operation::Delete, "Delete", SQLITE_IOERR_DELETE}};

const Kind &kindOf(Operation operation)
{
    return *std::find_if(std::begin(Kinds), std::end(Kinds),
                         [&](const Kind &kind) { return kind.operation == operation; });
}

// What arm() asked for, and what was counted since. Every operation reads countedKinds without
// the mutex, so one not counted costs a single load; the rest is read and written under it.
struct Plan
{
    std::atomic<unsigned> countedKinds = 0;
    QMutex mutex;
    int nth = 0;
    Fault fault = Fault::DiskFull;
    Persistence persistence = Persistence::Once;
    int counted = 0;
    QStringList operations;
};

// Never destroyed: connections still open as the process exits close, and delete their logs, after
// static objects are gone.
Plan &plan()
{
    static auto *planned = new Plan;
    return *planned;
}

QString fileNameOf(const char *path)
{
    return path ? QFileInfo(QFile::decodeName(path)).fileName()
                : QStringLiteral("(temporary file)");
}

[[noreturn]] void crash()
{
    ::kill(::getpid(), SIGKILL);
    for (;;)
        ::pause(); // until the signal has ended the process
}

// The code an operation of `kind` on the file at path fails with, SQLITE_OK when it is to run.
int faultBefore(Operation kind, const char *path)
{
    Plan &planned = plan();
    if (!(planned.countedKinds.load(std::memory_order_relaxed) & unsigned(kind)))
        return SQLITE_OK;
    const QMutexLocker lock(&planned.mutex);
    // disarm() may have come between the look above and the lock.
    if (!(planned.countedKinds.load(std::memory_order_relaxed) & unsigned(kind)))
        return SQLITE_OK;
    planned.operations.append(QLatin1String(kindOf(kind).name) + u' ' + fileNameOf(path));
    ++planned.counted;
    const bool fails = planned.persistence == Persistence::FromThenOn
                           ? planned.counted >= planned.nth
                           : planned.counted == planned.nth;
    if (!fails)
        return SQLITE_OK;
    if (planned.fault == Fault::Crash)
        crash();
    return planned.fault == Fault::DiskFull ? SQLITE_FULL : kindOf(kind).ioError;
}

// SQLite allocates the layer's szOsFile bytes for each file: the wrapper, then the real file.
struct alignas(8) WrappedFile
{
    sqlite3_file base;
    // SQLite keeps the name it opens a file under unchanged until it closes the file.
    const char *path;
};
static_assert(sizeof(WrappedFile) % 8 == 0, "the real file behind it is aligned as SQLite's");

sqlite3_file *realFile(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<WrappedFile *>(file) + 1);
}

sqlite3_vfs *realVfs(sqlite3_vfs *layer)
{
    return static_cast<sqlite3_vfs *>(layer->pAppData);
}

// A file method that hands its call to the real file, first failing it when `counted` is an
// operation of the plan's.
template <auto method, Operation counted> struct ToRealFile;

template <typename Result, typename... Arguments,
          Result (*sqlite3_io_methods::*method)(sqlite3_file *, Arguments...), Operation counted>
struct ToRealFile<method, counted>
{
    static Result call(sqlite3_file *file, Arguments... arguments)
    {
        if constexpr (counted != Operation{}) {
            const int fault = faultBefore(counted, reinterpret_cast<WrappedFile *>(file)->path);
            if (fault != SQLITE_OK)
                return fault;
        }
        sqlite3_file *real = realFile(file);
        return (real->pMethods->*method)(real, arguments...);
    }
};

template <auto method, Operation counted = Operation{}>
void forwardFileMethod(sqlite3_io_methods &wrapper, const sqlite3_io_methods &real)
{
    wrapper.*method = real.*method ? ToRealFile<method, counted>::call : nullptr;
}

// The wrapper's methods for real files with methods `real`: the same version, and each method the
// real ones have. Those of versions later than this SQLite's are not known here.
sqlite3_io_methods wrapperMethodsOf(const sqlite3_io_methods &real)
{
    sqlite3_io_methods wrapper = {};
    wrapper.iVersion = std::min(real.iVersion, 3);
    forwardFileMethod<&sqlite3_io_methods::xClose>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xRead>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xWrite, Operation::Write>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xTruncate, Operation::Truncate>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xSync, Operation::Sync>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xFileSize>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xLock>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xUnlock>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xCheckReservedLock>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xFileControl>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xSectorSize>(wrapper, real);
    forwardFileMethod<&sqlite3_io_methods::xDeviceCharacteristics>(wrapper, real);
    if (real.iVersion >= 2) {
        forwardFileMethod<&sqlite3_io_methods::xShmMap>(wrapper, real);
        forwardFileMethod<&sqlite3_io_methods::xShmLock>(wrapper, real);
        forwardFileMethod<&sqlite3_io_methods::xShmBarrier>(wrapper, real);
        forwardFileMethod<&sqlite3_io_methods::xShmUnmap>(wrapper, real);
    }
    if (real.iVersion >= 3) {
        forwardFileMethod<&sqlite3_io_methods::xFetch>(wrapper, real);
        forwardFileMethod<&sqlite3_io_methods::xUnfetch>(wrapper, real);
    }
    return wrapper;
}

// One table of wrapper methods for each table of real ones, kept for the process's life as files
// point to them.
const sqlite3_io_methods *wrapperMethodsFor(const sqlite3_io_methods *real)
{
    struct Tables
    {
        QMutex mutex;
        std::map<const sqlite3_io_methods *, sqlite3_io_methods> wrappers;
    };
    static auto *tables = new Tables;
    const QMutexLocker lock(&tables->mutex);
    const auto [wrapper, added] = tables->wrappers.try_emplace(real);
    if (added)
        wrapper->second = wrapperMethodsOf(*real);
    return &wrapper->second;
}

int openFile(sqlite3_vfs *layer, sqlite3_filename path, sqlite3_file *file, int flags,
             int *outFlags)
{
    sqlite3_vfs *realLayer = realVfs(layer);
    sqlite3_file *real = realFile(file);
    const int opened = realLayer->xOpen(realLayer, path, real, flags, outFlags);
    if (opened != SQLITE_OK) {
        // SQLite closes no file whose open failed and left no methods, so the real one is closed
        // here if its open left it methods to close.
        if (real->pMethods)
            real->pMethods->xClose(real);
        file->pMethods = nullptr;
        return opened;
    }
    reinterpret_cast<WrappedFile *>(file)->path = path;
    file->pMethods = wrapperMethodsFor(real->pMethods);
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs *layer, const char *path, int syncFolder)
{
    const int fault = faultBefore(Operation::Delete, path);
    if (fault != SQLITE_OK)
        return fault;
    sqlite3_vfs *real = realVfs(layer);
    return real->xDelete(real, path, syncFolder);
}

template <auto method> struct ToRealVfs;

template <typename Result, typename... Arguments,
          Result (*sqlite3_vfs::*method)(sqlite3_vfs *, Arguments...)>
struct ToRealVfs<method>
{
    static Result call(sqlite3_vfs *layer, Arguments... arguments)
    {
        sqlite3_vfs *real = realVfs(layer);
        return (real->*method)(real, arguments...);
    }
};

template <auto method> void forwardVfsMethod(sqlite3_vfs &layer, const sqlite3_vfs &real)
{
    layer.*method = real.*method ? ToRealVfs<method>::call : nullptr;
}

sqlite3_vfs layerOver(sqlite3_vfs &real)
{
    sqlite3_vfs layer = {};
    layer.iVersion = std::min(real.iVersion, 3);
    layer.szOsFile = int(sizeof(WrappedFile)) + real.szOsFile;
    layer.mxPathname = real.mxPathname;
    layer.zName = "faulty_sqlite_files";
    layer.pAppData = &real;
    layer.xOpen = openFile;
    layer.xDelete = deleteFile;
    forwardVfsMethod<&sqlite3_vfs::xAccess>(layer, real);
    forwardVfsMethod<&sqlite3_vfs::xFullPathname>(layer, real);
    forwardVfsMethod<&sqlite3_vfs::xDlOpen>(layer, real);
    forwardVfsMethod<&sqlite3_vfs::xDlError>(layer, real);
    forwardVfsMethod<&sqlite3_vfs::xDlSym>(layer, real);
    forwardVfsMethod<&sqlite3_vfs::xDlClose>(layer, real);
    forwardVfsMethod<&sqlite3_vfs::xRandomness>(layer, real);
    forwardVfsMethod<&sqlite3_vfs::xSleep>(layer, real);
    forwardVfsMethod<&sqlite3_vfs::xCurrentTime>(layer, real);
    forwardVfsMethod<&sqlite3_vfs::xGetLastError>(layer, real);
    if (real.iVersion >= 2)
        forwardVfsMethod<&sqlite3_vfs::xCurrentTimeInt64>(layer, real);
    if (real.iVersion >= 3) {
        forwardVfsMethod<&sqlite3_vfs::xSetSystemCall>(layer, real);
        forwardVfsMethod<&sqlite3_vfs::xGetSystemCall>(layer, real);
        forwardVfsMethod<&sqlite3_vfs::xNextSystemCall>(layer, real);
    }
    return layer;
}

void registerLayer()
{
    sqlite3_vfs *real = sqlite3_vfs_find(nullptr);
    if (!real)
        qFatal("SQLite has no file system layer to put the faulty one in front of");
    // Registered for the process's life: SQLite keeps a pointer to it.
    if (sqlite3_vfs_register(new sqlite3_vfs(layerOver(*real)), 1) != SQLITE_OK)
        qFatal("SQLite did not take the faulty file system layer");
}

} // namespace

void install()
{
    static std::once_flag once;
    std::call_once(once, registerLayer);
}

void arm(int nth, Fault fault, Operations counted, Persistence persistence)
{
    Plan &planned = plan();
    const QMutexLocker lock(&planned.mutex);
    planned.nth = nth;
    planned.fault = fault;
    planned.persistence = persistence;
    planned.counted = 0;
    planned.operations.clear();
    planned.countedKinds.store(counted.toInt(), std::memory_order_relaxed);
}

void disarm()
{
    Plan &planned = plan();
    const QMutexLocker lock(&planned.mutex);
    planned.countedKinds.store(0, std::memory_order_relaxed);
}

int counted()
{
    Plan &planned = plan();
    const QMutexLocker lock(&planned.mutex);
    return planned.counted;
}

bool fired()
{
    Plan &planned = plan();
    const QMutexLocker lock(&planned.mutex);
    return planned.nth > 0 && planned.counted >= planned.nth;
}

QStringList operations()
{
    Plan &planned = plan();
    const QMutexLocker lock(&planned.mutex);
    return planned.operations;
}

} // namespace FaultySqliteFiles
