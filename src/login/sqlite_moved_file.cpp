#include "sqlite_moved_file.h"

#include <QDir>
#include <QSqlDriver>

#include <sqlite3.h>

namespace KvorraLib {

namespace {

sqlite3 *sqliteHandle(const QSqlDatabase &database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

} // namespace

QString movedSqliteFileMessage(const QSqlDatabase &database, const QStringList &schemas)
{
    sqlite3 *handle = sqliteHandle(database);
    if (!handle)
        return QStringLiteral("Databasen kan ikke kontrolleres. Koble fra og til igjen.");
    for (const QString &schema : schemas) {
        const QByteArray name = schema.toUtf8();
        int moved = 0;
        if (sqlite3_file_control(handle, name.constData(), SQLITE_FCNTL_HAS_MOVED, &moved) !=
                SQLITE_OK ||
            moved) {
            const QString file = QString::fromUtf8(sqlite3_db_filename(handle, name.constData()));
            return QStringLiteral(
                       "Databasefilen «%1» er slettet, flyttet eller erstattet etter "
                       "innloggingen, så setningen er ikke kjørt. Koble fra og til igjen.")
                .arg(QDir::toNativeSeparators(file));
        }
    }
    return QString();
}

} // namespace KvorraLib
