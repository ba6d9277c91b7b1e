#include "sqlite_statement.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

namespace KvorraLib {

namespace {

// A failed step as Qt's QSQLITE driver tells it: SQLite's message and its extended code.
QSqlError stepError(sqlite3 *handle)
{
    return QSqlError(QStringLiteral("Unable to fetch row"),
                     QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::ConnectionError,
                     QString::number(sqlite3_extended_errcode(handle)));
}

// Qt's driver names a column without the quotes SQLite may keep in it.
bool namedAs(const char *columnName, const QString &name)
{
    if (std::strchr(columnName, '"'))
        return QString::fromUtf8(columnName).remove(u'"').compare(name, Qt::CaseInsensitive) == 0;
    return QAnyStringView::compare(QUtf8StringView(columnName), name, Qt::CaseInsensitive) == 0;
}

bool isAscii(const unsigned char *bytes, int size)
{
    return std::all_of(bytes, bytes + size, [](unsigned char byte) { return byte < 0x80; });
}

} // namespace

std::unique_ptr<SqliteStatement> SqliteStatement::prepare(sqlite3 *handle, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const void *tail = nullptr;
    const int prepared = sqlite3_prepare16_v2(handle, sql.constData(),
                                              int(sql.size() * sizeof(QChar)), &statement, &tail);
    const bool oneStatement =
        prepared == SQLITE_OK && statement &&
        QStringView(static_cast<const QChar *>(tail), sql.constData() + sql.size())
            .trimmed()
            .isEmpty();
    if (!oneStatement) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return std::unique_ptr<SqliteStatement>(new SqliteStatement(statement));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

bool SqliteStatement::next()
{
    const int stepped = sqlite3_step(m_statement);
    m_failed = stepped != SQLITE_ROW && stepped != SQLITE_DONE;
    if (m_failed)
        m_error = stepError(sqlite3_db_handle(m_statement));
    return stepped == SQLITE_ROW;
}

bool SqliteStatement::run()
{
    while (next()) {
    }
    reset();
    return !m_failed;
}

QSqlError SqliteStatement::lastError() const
{
    return m_failed ? m_error : QSqlError();
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
}

// The columns change only when SQLite prepares the statement again, which it counts; until then
// the column found last time for the same name is still the one.
int SqliteStatement::indexOf(const QString &name) const
{
    const int prepared = sqlite3_stmt_status(m_statement, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (m_found && m_found->prepared == prepared && m_found->name == name)
        return m_found->column;
    const int columns = sqlite3_column_count(m_statement);
    int found = -1;
    for (int column = 0; column < columns && found < 0; ++column) {
        if (namedAs(sqlite3_column_name(m_statement, column), name))
            found = column;
    }
    m_found = FoundColumn{name, found, prepared};
    return found;
}

QVariant SqliteStatement::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_BLOB: {
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(m_statement, column));
    }
    case SQLITE_NULL:
        return QVariant();
    default:
        return text(column);
    }
}

// Qt's driver reads text as SQLite converts it to UTF-16. Plain ASCII reads the same from the
// stored UTF-8 without that conversion and its allocation; anything else is converted as Qt's
// driver converts it, so that bytes that are not valid UTF-8 read as they do there.
QString SqliteStatement::text(int column) const
{
    const unsigned char *bytes = sqlite3_column_text(m_statement, column);
    const int size = sqlite3_column_bytes(m_statement, column);
    if (isAscii(bytes, size))
        return QString::fromLatin1(reinterpret_cast<const char *>(bytes), size);
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(m_statement, column));
    return QString(text, sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
}

} // namespace KvorraLib
