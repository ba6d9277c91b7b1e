// Describing the source and target payroll settings while their ids are typed.
#include "frm_transfer.h"
#include "label_colour.h"
#include "setting_lookup.h"
#include "typed_number.h"
#include "visible_text.h"

#include <QLabel>

namespace {

// The label has a fixed width: a text that does not fit ends in "…", and the whole text is the
// label's tooltip. Only what differs is changed: each change of a label's text, colour or tip is
// a relayout, a palette resolve or an event, on every keystroke.
void ShowInLabel(QLabel *label, ElidedText &elided, const QString &text, const QColor &colour)
{
    const QString shown = elided.shown(*label, text);
    if (label->text() != shown)
        label->setText(shown);
    if (label->toolTip() != text)
        label->setToolTip(text);
    SetTextColour(label, colour);
}

} // namespace

void frmTransfer::onGridFromChanged(const QString &text)
{
    LookupSetting(text, m_fromId, lbl_FROM_Text, m_fromElided, m_fromValid, m_fromDescription);
}

void frmTransfer::onGridToChanged(const QString &text)
{
    LookupSetting(text, m_toId, lbl_TO_Text, m_toElided, m_toValid, m_toDescription);
}

// Reads the id from its box and describes the setting, or leaves (label, flag) cleared when the
// id is small, unknown or no connection is open. A lookup that fails is shown in red with the
// database's message, and the flag stays false: it is not an unknown id. The label is set once,
// when the lookup has ended.
void frmTransfer::LookupSetting(const QString &text, qint32 &id, QLabel *label, ElidedText &elided,
                                bool &valid, std::optional<SettingDescription> &described)
{
    id = TypedNumber(text);
    valid = false;
    described.reset();
    if (id <= LargestUnlookedSettingId || !CurrentDatabase()) {
        ShowInLabel(label, elided, QString(), DescriptionBlue);
        return;
    }

    QString failure;
    if (!DescribeSetting(*CurrentDatabase(), id, &described, &failure)) {
        const QString shown = QStringLiteral("Feil ved oppslag: ") + VisibleText(failure);
        ShowInLabel(label, elided, shown, FailureRed);
        return;
    }
    valid = described.has_value();
    ShowInLabel(label, elided, valid ? described->shown() : QString(), DescriptionBlue);
}

// The open connection's database object, read anew for every use; null while disconnected.
KvorraLib::Database *frmTransfer::CurrentDatabase() const
{
    return m_connected && m_connection ? m_connection->db() : nullptr;
}
