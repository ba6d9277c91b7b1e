/*
 * Reads an entry's fields from Qt's parsed JSON: texts as toString gives them, and numbers as
 * EntryNumber. It also holds the parts the byte scanner shares. WholeNumberOf reads a number
 * written as text. EndFieldsOf turns the statements and the deleted row into the table's row
 * counts and delete flag.
 */
#include "entry_fields.h"

#include <QJsonArray>

namespace Journal {
namespace {

// Longer numbers would not fit in 64 bits; a number of 19 digits goes to Qt's own reading.
constexpr qsizetype MaxDigits = 18;

QString Text(const QJsonObject &object, const char *key)
{
    return object[QLatin1StringView(key)].toString();
}

EntryNumber NumberOf(const QJsonValue &value)
{
    if (value.isString())
        return WholeNumberOf(value.toString());
    if (!value.isDouble())
        return {};
    const EntryNumber unknown;
    // toInteger gives the default, here the unknown value, for a fraction or for a number beyond
    // 64 bits: 2024 stays 2024, and 2024.5 becomes unknown.
    const qint64 number = value.toInteger(unknown.value());
    return number == unknown.value() ? unknown : EntryNumber(number);
}

Setting SettingOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return {NumberOf(object[QLatin1StringView("id")]), Text(object, "description")};
}

Statement StatementOf(const QJsonObject &object)
{
    Statement statement{Text(object, "sql"), std::nullopt, Text(object, "failure")};
    // rowsChanged is set only from a JSON number; a fraction there gives toInteger's default of 0.
    if (const QJsonValue rows = object[QLatin1StringView("rowsChanged")]; rows.isDouble())
        statement.rowsChanged = rows.toInteger();
    return statement;
}

// Only the first statement that starts with the update prefix and names the table decides the
// result: its rows when it has no failure, else nullopt, whatever later statements hold.
std::optional<qint64> RowsOf(const QList<Statement> &statements, QStringView table)
{
    for (const Statement &statement : statements)
        if (statement.sql.startsWith(u"UPDATE ty..") && statement.sql.contains(table))
            return statement.failure.isEmpty() ? statement.rowsChanged : std::nullopt;
    return std::nullopt;
}

} // namespace

QString EntryNumber::text() const
{
    return isKnown() ? QString::number(m_value) : QStringLiteral("?");
}

EntryNumber WholeNumberOf(QStringView text)
{
    // The minus is skipped only for the digit check; toLongLong then reads the sign. "-" alone,
    // "+5", " 5" and 19 digits all give unknown, while any 18 digits fit in 64 bits.
    const QStringView digits = text.startsWith(u'-') ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > MaxDigits ||
        !std::all_of(digits.begin(), digits.end(),
                     [](QChar digit) { return digit >= u'0' && digit <= u'9'; }))
        return {};
    return EntryNumber(text.toLongLong());
}

QList<Statement> StatementsOf(const QJsonObject &ended)
{
    QList<Statement> statements;
    for (const QJsonValue statement : ended[QLatin1StringView("statements")].toArray())
        statements.append(StatementOf(statement.toObject()));
    return statements;
}

EndFields EndFieldsOf(const QList<Statement> &statements, bool deletedRowRecorded)
{
    const bool deleteRan =
        std::any_of(statements.cbegin(), statements.cend(), [](const Statement &statement) {
            // A delete whose row count was not recorded counts as run; one that changed 0 rows
            // does not.
            return statement.sql.startsWith(u"DELETE FROM t..Payroll") &&
                   statement.failure.isEmpty() && statement.rowsChanged.value_or(1) > 0;
        });
    return {RowsOf(statements, u"TransPayroll"), RowsOf(statements, u"TransInvoice"),
            deletedRowRecorded || deleteRan};
}

EntryFields FieldsOf(const QJsonObject &entry)
{
    return {
        Text(entry, "entry"),
        Text(entry, "transfer"),
        Text(entry, "time"),
        {Text(entry, "user"), Text(entry, "machine"), NumberOf(entry[QLatin1StringView("client")]),
         NumberOf(entry[QLatin1StringView("year")]), SettingOf(entry[QLatin1StringView("from")]),
         SettingOf(entry[QLatin1StringView("to")])},
        Text(entry, "outcome"),
        Text(entry, "failure"),
        Text(entry, "failedStep"),
        EndFieldsOf(StatementsOf(entry), entry[QLatin1StringView("deletedRow")].isObject())};
}

} // namespace Journal
