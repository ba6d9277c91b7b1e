// Describing the source and target payroll settings while their ids are typed.
#include "frm_transfer.h"
#include "number_rule.h"

#include "sub_mini.h"

#include <QLabel>

#include <stdexcept>

using Sub_mini::FixedNumber;

namespace {

constexpr qint32 LargestUnlookedId = 100;
constexpr FixedNumber LargestClientSystemId = FixedNumber::fromScaled(500 * FixedNumber::Scale);

// Each query is completed by the id in plain decimal digits.
const QString ExistenceQuery = QStringLiteral("SELECT id AS it FROM t..Payroll WHERE id = ");
const QString PayrollTypeQuery =
    QStringLiteral("SELECT SalaryType AS it FROM t..Payroll WHERE id = ");
const QString HourTypeQuery =
    QStringLiteral("SELECT ActivitiesRef AS it FROM t..Payroll WHERE id = ");

} // namespace

void frmTransfer::onGridFromChanged(const QString &text)
{
    LookupSetting(text, m_fromId, lbl_FROM_Text, m_fromValid);
}

void frmTransfer::onGridToChanged(const QString &text)
{
    LookupSetting(text, m_toId, lbl_TO_Text, m_toValid);
}

// Reads the id from its box and describes the setting, or leaves the pair (description, flag)
// cleared when the id is small, unknown or no connection is open.
void frmTransfer::LookupSetting(const QString &text, qint32 &id, QLabel *description, bool &valid)
{
    id = BoxNumber(text);
    description->setText(QString());
    valid = false;
    if (id <= LargestUnlookedId || !CurrentDatabase())
        return;

    const QString idText = QString::number(id);
    const FixedNumber found = Sub_mini::ToNumber(GetSql(ExistenceQuery + idText));
    if (found == FixedNumber())
        return;
    const QString payrollType = GetSql(PayrollTypeQuery + idText);
    const QString kind = found > LargestClientSystemId
                             ? QStringLiteral("Timeart ") + GetSql(HourTypeQuery + idText)
                             : QStringLiteral("Klient/system");
    description->setText(QStringLiteral("Lønnsart ") + payrollType + QStringLiteral(" (") + kind +
                         QStringLiteral(")"));
    valid = true;
}

// The single value that strSql selects as column "it", as text. No row, a null value and a query
// that fails all read as the empty text: the lookup then treats the id as unknown.
QString frmTransfer::GetSql(QString strSql)
{
    KvorraLib::Database *database = CurrentDatabase();
    if (!database)
        return QString();
    try {
        const QVariant value = database->GetSql(strSql, QStringLiteral("it"), QString());
        const Sub_mini::AnyValue answer = Sub_mini::AnyValue::fromVariant(value);
        return answer.isNull() ? QString() : answer.toText();
    } catch (const std::exception &) {
        return QString();
    }
}

// The open connection's database object, read anew for every use; null while disconnected.
KvorraLib::Database *frmTransfer::CurrentDatabase() const
{
    return m_connected && m_connection ? m_connection->db() : nullptr;
}
