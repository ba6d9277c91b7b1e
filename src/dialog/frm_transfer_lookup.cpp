// Describing the source and target payroll settings while their ids are typed.
#include "frm_transfer.h"
#include "label_colour.h"
#include "lookup_failure.h"
#include "number_rule.h"
#include "visible_text.h"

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

void ShowInLabel(QLabel *label, const QString &text, const QColor &colour)
{
    label->setText(text);
    SetTextColour(label, colour);
}

} // namespace

void frmTransfer::onGridFromChanged(const QString &text)
{
    LookupSetting(text, m_fromId, lbl_FROM_Text, m_fromValid, m_fromDescription);
}

void frmTransfer::onGridToChanged(const QString &text)
{
    LookupSetting(text, m_toId, lbl_TO_Text, m_toValid, m_toDescription);
}

// Reads the id from its box and describes the setting, or leaves (label, flag) cleared when the
// id is small, unknown or no connection is open. A lookup that fails is shown in red with the
// database's message, and the flag stays false: it is not an unknown id.
void frmTransfer::LookupSetting(const QString &text, qint32 &id, QLabel *label, bool &valid,
                                std::optional<SettingDescription> &described)
{
    id = BoxNumber(text);
    ShowInLabel(label, QString(), DescriptionBlue);
    label->setToolTip(QString());
    valid = false;
    described.reset();
    if (id <= LargestUnlookedId || !CurrentDatabase())
        return;

    try {
        described = DescribeSetting(id);
    } catch (const LookupFailure &failure) {
        const QString shown = QStringLiteral("Feil ved oppslag: ") + VisibleText(failure.message());
        ShowInLabel(label, shown, FailureRed);
        // The label is one short line; the whole message stays readable on hovering.
        label->setToolTip(shown);
        return;
    }
    if (!described)
        return;
    label->setText(described->shown());
    valid = true;
}

// The setting with this id as the database holds it now; nothing when no such id exists.
// Throws LookupFailure when a query fails.
std::optional<SettingDescription> frmTransfer::DescribeSetting(qint32 id)
{
    const QString idText = QString::number(id);
    const FixedNumber found = Sub_mini::ToNumber(GetSql(ExistenceQuery + idText));
    if (found == FixedNumber())
        return std::nullopt;
    SettingDescription description{GetSql(PayrollTypeQuery + idText), std::nullopt};
    if (found > LargestClientSystemId)
        description.hourType = GetSql(HourTypeQuery + idText);
    return description;
}

// The single value that strSql selects as column "it", as text: the empty text for no row or a
// null value. A query that fails throws LookupFailure with the database object's message; the
// message is read only for an empty answer, since a failure always gives the empty default.
QString frmTransfer::GetSql(QString strSql)
{
    KvorraLib::Database *database = CurrentDatabase();
    if (!database)
        return QString();
    QString failure;
    try {
        const QVariant value = database->GetSql(strSql, QStringLiteral("it"), QString());
        const Sub_mini::AnyValue answer = Sub_mini::AnyValue::fromVariant(value);
        const QString text = answer.isNull() ? QString() : answer.toText();
        if (!text.isEmpty())
            return text;
        failure = database->m_error();
        if (failure.isEmpty())
            return text;
    } catch (const std::exception &thrown) {
        failure = QString::fromUtf8(thrown.what());
    }
    throw LookupFailure(failure);
}

// The open connection's database object, read anew for every use; null while disconnected.
KvorraLib::Database *frmTransfer::CurrentDatabase() const
{
    return m_connected && m_connection ? m_connection->db() : nullptr;
}
