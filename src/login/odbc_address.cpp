/*
 * Walks an ODBC connection string attribute by attribute, keeping only those that locate the data,
 * and braces single values so that appending them cannot split or change them.
 * odbcAddressAttributes reads key=value pairs and calls valueEnd, so a ';' inside a braced value
 * does not end the pair. odbcAttributeValue writes values in that same braced form.
 */
#include "odbc_address.h"

#include <QRegularExpression>
#include <QStringList>

namespace KvorraLib {

namespace {

const QStringList AddressKeys = {QStringLiteral("DSN"),     QStringLiteral("Driver"),
                                 QStringLiteral("Server"),  QStringLiteral("Servername"),
                                 QStringLiteral("Host"),    QStringLiteral("Port"),
                                 QStringLiteral("Database")};

// The end of the value that starts at position: after its closing brace when it is braced
// ("}}" stands for a brace inside), else at the next ';'.
qsizetype valueEnd(const QString &text, qsizetype position)
{
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    // A braced value ends at the first '}' not followed by another. For "{a}}b};x" the loop steps
    // over "}}", stops at the '}' after b, and the search for ';' then finds position 6. An
    // unclosed brace runs to the end of the text.
    if (position < text.size() && text.at(position) == u'{') {
        for (++position; position < text.size(); ++position) {
            if (text.at(position) != u'}')
                continue;
            if (position + 1 < text.size() && text.at(position + 1) == u'}')
                ++position;
            else
                break;
        }
    }
    const qsizetype separator = text.indexOf(u';', position);
    return separator < 0 ? text.size() : separator;
}

} // namespace

QString odbcAddressAttributes(const QString &connectionString)
{
    if (!connectionString.contains(u'='))
        return QStringLiteral("DSN=") + connectionString.trimmed();
    QStringList kept;
    qsizetype start = 0;
    while (start < connectionString.size()) {
        const qsizetype equals = connectionString.indexOf(u'=', start);
        const qsizetype separator = connectionString.indexOf(u';', start);
        if (equals < 0)
            break;
        // A ';' before the next '=' means this segment has no key; it is skipped whole.
        if (separator >= 0 && separator < equals) {
            start = separator + 1;
            continue;
        }
        // For "Driver={SQL Server};PWD=x" this keeps "Driver={SQL Server}" with its braces as
        // written, while PWD matches no address key and is dropped.
        const qsizetype end = valueEnd(connectionString, equals + 1);
        const QString key = connectionString.mid(start, equals - start).trimmed();
        if (AddressKeys.contains(key, Qt::CaseInsensitive))
            kept << key + u'=' + connectionString.mid(equals + 1, end - equals - 1).trimmed();
        start = end + 1;
    }
    return kept.join(u';');
}

QString odbcAttributeValue(const QString &value)
{
    // Matches any ';', '=', '{' or '}', or a space at either end: "a;b" becomes "{a;b}", and "x}y"
    // becomes "{x}}y}".
    static const QRegularExpression needsBraces(QStringLiteral("[;={}]|^\\s|\\s$"));
    if (!needsBraces.match(value).hasMatch())
        return value;
    return u'{' + QString(value).replace(u'}', QStringLiteral("}}")) + u'}';
}

} // namespace KvorraLib
