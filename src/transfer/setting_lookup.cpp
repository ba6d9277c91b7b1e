#include "setting_lookup.h"

#include "guarded_call.h"

#include "sub_mini_core.h"

using Sub_mini::FixedNumber;

namespace {

constexpr FixedNumber LargestClientSystemId = FixedNumber::fromScaled(500 * FixedNumber::Scale);

// Each query is completed by the id in plain decimal digits.
const QString ExistenceQuery = QStringLiteral("SELECT id AS it FROM t..Payroll WHERE id = ");
const QString PayrollTypeQuery =
    QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = ");
const QString HourTypeQuery =
    QStringLiteral("SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = ");
const QString SettingCountQuery =
    QStringLiteral("SELECT COUNT(*) AS it FROM t..Payroll WHERE ID = ");

// query completed by the id, in one allocation of the exact size (two QStrings added would copy
// the query into a text grown for further appends).
QString Completed(const QString &query, const QString &idText)
{
    return QStringView(query) % idText;
}

} // namespace

// The message is read only for an empty answer, since a failure always gives the empty default.
bool ReadValue(KvorraLib::Database &database, const QString &strSql, QString *value, QString *error)
{
    error->clear();
    const bool read = GuardedCall(
        [&] {
            QString statement = strSql;
            const QVariant answer = database.GetSql(statement, QStringLiteral("it"), QString());
            const Sub_mini::AnyValue any = Sub_mini::AnyValue::fromVariant(answer);
            *value = any.isNull() ? QString() : any.toText();
            if (value->isEmpty())
                *error = database.m_error();
            return error->isEmpty();
        },
        error);
    if (!read && error->isEmpty())
        *error = QStringLiteral("Innloggingskomponenten oppga ingen grunn.");
    return read;
}

bool ReadCount(KvorraLib::Database &database, const QString &strSql, qint64 *count, QString *error)
{
    return GuardedCall(
        [&] {
            QString statement = strSql;
            const QVariant value = database.GetSql(statement, QStringLiteral("it"), QVariant());
            *error = database.m_error();
            bool isNumber = false;
            *count = value.toLongLong(&isNumber);
            return error->isEmpty() && isNumber;
        },
        error);
}

bool CountSetting(KvorraLib::Database &database, qint32 id, qint64 *count, QString *error)
{
    return ReadCount(database, SettingCountQuery + QString::number(id), count, error);
}

bool DescribeSetting(KvorraLib::Database &database, qint32 id,
                     std::optional<SettingDescription> *described, QString *error)
{
    described->reset();
    // The two or three lookups of one id are one step: the files are checked once, and read in one
    // read transaction, for them all.
    const KvorraLib::LookupGroup group(database);
    const QString idText = QString::number(id);
    QString found;
    if (!ReadValue(database, Completed(ExistenceQuery, idText), &found, error))
        return false;
    // No row is the usual answer while an id is typed: it is no number.
    if (found.isEmpty())
        return true;
    const FixedNumber number = Sub_mini::ToNumber(found);
    if (number == FixedNumber())
        return true;
    SettingDescription description;
    if (!ReadValue(database, Completed(PayrollTypeQuery, idText), &description.payrollType, error))
        return false;
    if (number > LargestClientSystemId) {
        QString hourType;
        if (!ReadValue(database, Completed(HourTypeQuery, idText), &hourType, error))
            return false;
        description.hourType = hourType;
    }
    *described = description;
    return true;
}
