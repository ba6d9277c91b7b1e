// Finding a client's year databases among the names a server holds.
#include "server_dialect.h"

#include <QRegularExpression>

namespace KvorraLib {

QString ServerDialect::yearNamesPattern(qint32 clientNumber) const
{
    // '[' opens a set of characters in SQL Server's LIKE; PostgreSQL takes "\[" as a plain '['.
    QString pattern;
    for (const QChar c : yearNameTemplate(clientNumber)) {
        if (c == u'\\' || c == u'%' || c == u'_' || c == u'[')
            pattern += u'\\';
        pattern += c;
    }
    return pattern.replace(yearPlaceholder, QStringLiteral("%"));
}

qint32 ServerDialect::yearOfName(qint32 clientNumber, const QString &name) const
{
    // A year is written without leading zeros, as yearName writes it.
    const QString yearNames =
        QRegularExpression::escape(yearNameTemplate(clientNumber))
            .replace(QRegularExpression::escape(yearPlaceholder), QStringLiteral("([1-9][0-9]*)"));
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(yearNames),
                                     QRegularExpression::CaseInsensitiveOption);
    bool isNumber = false;
    const qint32 year = pattern.match(name).captured(1).toInt(&isNumber);
    return isNumber ? year : 0;
}

} // namespace KvorraLib
