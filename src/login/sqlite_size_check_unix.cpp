#include "sqlite_size_check.h"

#include <QFile>
#include <QMutex>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <vector>

namespace KvorraLib {

namespace {

using FstatCall = int (*)(int, struct stat *);

// A database file whose size SQLite reads through its path.
struct CheckedFile
{
    int descriptor = -1;
    QByteArray openPath;
    // The path the settings name, when SQLite opened the file under another name; empty otherwise.
    QByteArray namedPath;
    FileIdentity identity;
    bool refused = false;
};

struct CheckedFiles
{
    QMutex mutex;
    std::vector<CheckedFile> files;
    FstatCall systemFstat = nullptr;

    // The file handed over under descriptor, or files.end(); with mutex held.
    std::vector<CheckedFile>::iterator find(int descriptor)
    {
        return std::find_if(files.begin(), files.end(),
                            [&](const CheckedFile &file) { return file.descriptor == descriptor; });
    }
};

// Never destroyed: SQLite may still make its calls while connections close at the program's exit.
CheckedFiles &checkedFiles()
{
    static auto *checked = new CheckedFiles;
    return *checked;
}

// Set while a file's descriptor is learned: the fstat SQLite then makes on this thread names it.
thread_local int *learnedDescriptor = nullptr;

bool leadsTo(const QByteArray &path, const FileIdentity &identity, struct stat *found)
{
    return ::stat(path.constData(), found) == 0 && identityOf(*found) == identity;
}

// SQLite's fstat. A stat of the path to the same file reads the same inode, so SQLite gets the
// very answer fstat of its descriptor would give.
int sizeCheckingFstat(int descriptor, struct stat *found)
{
    CheckedFiles &checked = checkedFiles();
    if (learnedDescriptor) {
        *learnedDescriptor = descriptor;
        return checked.systemFstat(descriptor, found);
    }
    QMutexLocker lock(&checked.mutex);
    const auto file = checked.find(descriptor);
    if (file == checked.files.end()) {
        lock.unlock();
        return checked.systemFstat(descriptor, found);
    }
    struct stat named = {};
    if (leadsTo(file->openPath, file->identity, found) &&
        (file->namedPath.isEmpty() || leadsTo(file->namedPath, file->identity, &named)))
        return 0;
    file->refused = true;
    errno = ESTALE;
    return -1;
}

// SQLite's unix file system layer makes its system calls through a table that the program may
// set, one process-wide table for all its connections. SQLite offers it for tests; its interface
// is stable, and here only fstat of the files handed over changes.
bool sizeCheckInstalled()
{
    static const bool installed = [] {
        sqlite3_vfs *unixFiles = sqlite3_vfs_find("unix");
        if (!unixFiles || unixFiles->iVersion < 3 || !unixFiles->xGetSystemCall ||
            !unixFiles->xSetSystemCall)
            return false;
        checkedFiles().systemFstat =
            reinterpret_cast<FstatCall>(unixFiles->xGetSystemCall(unixFiles, "fstat"));
        return checkedFiles().systemFstat &&
               unixFiles->xSetSystemCall(
                   unixFiles, "fstat", reinterpret_cast<sqlite3_syscall_ptr>(sizeCheckingFstat)) ==
                   SQLITE_OK;
    }();
    return installed;
}

// The descriptor of the file schema of handle has open, learned by asking SQLite for the file's
// size; -1 when SQLite's size does not come through the table (another file system layer).
int learnDescriptor(sqlite3 *handle, const QByteArray &schema)
{
    sqlite3_file *open = nullptr;
    if (sqlite3_file_control(handle, schema.constData(), SQLITE_FCNTL_FILE_POINTER, &open) !=
            SQLITE_OK ||
        !open || !open->pMethods)
        return -1;
    int descriptor = -1;
    sqlite3_int64 size = 0;
    learnedDescriptor = &descriptor;
    const int read = open->pMethods->xFileSize(open, &size);
    learnedDescriptor = nullptr;
    return read == SQLITE_OK ? descriptor : -1;
}

} // namespace

SqliteSizeCheck::SqliteSizeCheck(sqlite3 *handle, const QByteArray &schema,
                                 const OpenSqliteFile &file)
{
    if (!handle || !sizeCheckInstalled())
        return;
    const int descriptor = learnDescriptor(handle, schema);
    struct stat held = {};
    if (descriptor < 0 || ::fstat(descriptor, &held) != 0 || identityOf(held) != file.identity)
        return;
    CheckedFiles &checked = checkedFiles();
    const QMutexLocker lock(&checked.mutex);
    if (checked.find(descriptor) != checked.files.end())
        return;
    checked.files.push_back(
        {descriptor, QFile::encodeName(file.openPath),
         file.namedPath == file.openPath ? QByteArray() : QFile::encodeName(file.namedPath),
         file.identity});
    m_descriptor = descriptor;
}

// Once closed, the descriptor's number may be given to any other file.
SqliteSizeCheck::~SqliteSizeCheck()
{
    if (!isActive())
        return;
    CheckedFiles &checked = checkedFiles();
    const QMutexLocker lock(&checked.mutex);
    checked.files.erase(checked.find(m_descriptor));
}

bool SqliteSizeCheck::takeRefusal()
{
    if (!isActive())
        return false;
    CheckedFiles &checked = checkedFiles();
    const QMutexLocker lock(&checked.mutex);
    return std::exchange(checked.find(m_descriptor)->refused, false);
}

} // namespace KvorraLib
