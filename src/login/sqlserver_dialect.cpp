/*
 * Builds SQL Server database names from the two naming patterns in the settings, and supplies the
 * T-SQL for database lookups, transactions, locks and the lock timeout. create reads both
 * patterns, checks each with patternFault, and on the first one that cannot be used returns null
 * with error set. The instance then fills in the client number and year in copies of the patterns.
 * prefixes turns the resulting names into bracketed "name.." replacements for the "t.." and "ty.."
 * prefixes that the statements use.
 */
#include "server_dialect.h"

#include "kvorra_settings.h"

#include <QRegularExpression>

namespace KvorraLib {

namespace {

const auto clientPlaceholder = QStringLiteral("{client}");

// Why pattern cannot name databases, or empty when it can. Every placeholder in required must
// stand in it; a digit or a placeholder right beside one would let two different numbers give
// the same name.
QString patternFault(const QString &pattern, const QStringList &required)
{
    // Each required placeholder must appear at least once, and the first one missing is the one
    // reported.
    for (const QString &placeholder : required) {
        if (!pattern.contains(placeholder))
            return QStringLiteral("den må inneholde %1").arg(placeholder);
    }
    // Each required placeholder is collapsed to one marker character, so that leftover braces and
    // the neighbours of each placeholder can be tested on the reduced text.
    QString marked = pattern;
    for (const QString &placeholder : required)
        marked.replace(placeholder, QStringLiteral("\x01"));
    // Any brace that is still there belongs to a placeholder that is not required or is malformed,
    // for example "{klient}".
    if (marked.contains(u'{') || marked.contains(u'}'))
        return QStringLiteral("den har klammer som ikke er %1")
            .arg(required.join(QStringLiteral(" eller ")));
    // For example, "K{client}2020" is rejected because the marker is followed by a digit, and so
    // is a client placeholder followed directly by the year placeholder. Without this rule, client
    // 1 in year 12 and client 11 in year 2 would produce the same name.
    static const QRegularExpression crowded(QStringLiteral("[0-9\\x01]\\x01|\\x01[0-9]"));
    if (crowded.match(marked).hasMatch())
        return QStringLiteral("et tall eller en annen plassholder står rett inntil en plassholder");
    return {};
}

std::optional<QString> pattern(const KvorraSettings &settings, const char *key,
                               const QStringList &required, QString &error)
{
    // When the setting is missing, the error left by requiredText is passed on unchanged.
    const std::optional<QString> text = settings.requiredText(key, error);
    if (!text)
        return std::nullopt;
    const QString fault = patternFault(*text, required);
    if (fault.isEmpty())
        return text;
    error = QStringLiteral("Navnemønsteret «%1» i innstillingen %2 kan ikke brukes: %3.")
                .arg(*text, KvorraSettings::describeKey(key), fault);
    return std::nullopt;
}

// name as a SQL Server bracketed identifier.
QString bracketed(const QString &name)
{
    // SQL Server escapes a closing bracket inside a bracketed identifier by doubling it, so "a]b"
    // becomes "[a]]b]".
    return u'[' + QString(name).replace(u']', QStringLiteral("]]")) + u']';
}

} // namespace

std::unique_ptr<SqlServerDialect> SqlServerDialect::create(const KvorraSettings &settings,
                                                           QString &error)
{
    // The client pattern needs only the client placeholder, while the year pattern needs both
    // placeholders so that each client and year gets its own database.
    const auto clientPattern =
        pattern(settings, KvorraSettings::clientDatabasePatternKey, {clientPlaceholder}, error);
    if (!clientPattern)
        return nullptr;
    const auto yearPattern = pattern(settings, KvorraSettings::yearDatabasePatternKey,
                                     {clientPlaceholder, yearPlaceholder}, error);
    if (!yearPattern)
        return nullptr;
    return std::unique_ptr<SqlServerDialect>(new SqlServerDialect(*clientPattern, *yearPattern));
}

QString SqlServerDialect::clientName(qint32 clientNumber) const
{
    // The pattern is copied so that m_clientPattern remains a template, and every occurrence is
    // replaced, so "Kl_{client}" with 1001 gives "Kl_1001".
    return QString(m_clientPattern).replace(clientPlaceholder, QString::number(clientNumber));
}

QString SqlServerDialect::yearName(qint32 clientNumber, qint32 year) const
{
    // The client number is filled in first, and the year is then filled into that result.
    return yearNameTemplate(clientNumber).replace(yearPlaceholder, QString::number(year));
}

QString SqlServerDialect::yearNameTemplate(qint32 clientNumber) const
{
    return QString(m_yearPattern).replace(clientPlaceholder, QString::number(clientNumber));
}

PrefixReplacements SqlServerDialect::prefixes(qint32 clientNumber, qint32 year) const
{
    // Only the prefix's name is replaced: ".." stays SQL Server's own "database..table".
    return {bracketed(clientName(clientNumber)) + QStringLiteral(".."),
            bracketed(yearName(clientNumber, year)) + QStringLiteral("..")};
}

QString SqlServerDialect::existenceQuery() const
{
    return QStringLiteral("SELECT name FROM sys.databases WHERE name = ?");
}

QString SqlServerDialect::namesLikeQuery() const
{
    // The backslash set by ESCAPE lets a caller make % and _ in the parameter literal.
    return QStringLiteral("SELECT name FROM sys.databases WHERE name LIKE ? ESCAPE '\\'");
}

QString SqlServerDialect::beginStatement() const
{
    return QStringLiteral("BEGIN TRANSACTION");
}

QString SqlServerDialect::commitStatement() const
{
    return QStringLiteral("COMMIT TRANSACTION");
}

QString SqlServerDialect::rollbackStatement() const
{
    // SQL Server can end a transaction by itself on some errors, and a ROLLBACK with no
    // transaction open fails, so the rollback only runs while @@TRANCOUNT shows one open.
    return QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
}

QStringList SqlServerDialect::lockStatements(const TransactionLocks &locks) const
{
    // The row template takes update locks on the given payroll ids and holds them until the
    // transaction ends. The table template takes an exclusive table lock, and its COUNT(*) only
    // makes the engine take that lock.
    return buildLockStatements(
        locks,
        QStringLiteral(
            "SELECT id FROM t..Payroll WITH (UPDLOCK, HOLDLOCK, ROWLOCK) WHERE id IN (%1)"),
        QStringLiteral("SELECT COUNT(*) FROM %1 WITH (TABLOCKX, HOLDLOCK)"));
}

QString SqlServerDialect::lockTimeoutStatement(int seconds) const
{
    // SET LOCK_TIMEOUT takes milliseconds, so 30 seconds gives 30000. The value is widened to
    // qint64 before multiplying so that a large number of seconds cannot overflow int.
    return QStringLiteral("SET LOCK_TIMEOUT %1").arg(qint64(seconds) * 1000);
}

} // namespace KvorraLib
