#include "sqlite_handle.h"

#include <QMutex>
#include <QSet>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace KvorraLib {

namespace {

// The connections the program's library has open. A library's own open calls its registered
// auto-extensions; Qt's driver, when it carries its own SQLite, calls only that library's.
struct OpenHandles
{
    QMutex mutex;
    QSet<const sqlite3 *> handles;
};

OpenHandles &openHandles()
{
    static OpenHandles open;
    return open;
}

// A closed handle is forgotten at once: its address may be handed out again, by any library.
int forgetClosed(unsigned event, void *, void *closing, void *)
{
    if (event == SQLITE_TRACE_CLOSE) {
        OpenHandles &open = openHandles();
        const QMutexLocker lock(&open.mutex);
        open.handles.remove(static_cast<const sqlite3 *>(closing));
    }
    return 0;
}

int recordOpened(sqlite3 *handle, const char **, const sqlite3_api_routines *)
{
    {
        OpenHandles &open = openHandles();
        const QMutexLocker lock(&open.mutex);
        open.handles.insert(handle);
    }
    return sqlite3_trace_v2(handle, SQLITE_TRACE_CLOSE, forgetClosed, nullptr);
}

} // namespace

void recordSqliteOpens()
{
    // SQLite declares the entry point without arguments; it calls it with recordOpened's.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(recordOpened));
}

bool openedBySqliteLibrary(const sqlite3 *handle)
{
    OpenHandles &open = openHandles();
    const QMutexLocker lock(&open.mutex);
    return open.handles.contains(handle);
}

sqlite3 *sqliteHandle(const QSqlDatabase &database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3 *opened = *static_cast<sqlite3 *const *>(handle.data());
    return openedBySqliteLibrary(opened) ? opened : nullptr;
}

} // namespace KvorraLib
