// The questions before the transfer changes anything: the move's confirmation, which tells what
// will move and whether the delete will be let through, and the delete's own when nothing moves.
// Both answer No to a bare Enter and to Escape.
#include "frm_transfer.h"
#include "transfer_preview.h"
#include "undescribed_settings.h"

#include <QCheckBox>

bool frmTransfer::MoveConfirmed()
{
    MessageBoxes::Request confirmation{
        QStringLiteral("Er du HELT sikker? 100%?"), QStringLiteral("Vet du hva du gjør?"),
        MessageBoxes::Icon::Question, MessageBoxes::Buttons::YesNo, MessageBoxes::Answer::No};
    confirmation.informativeText =
        TransferPreviewText(*m_connection, m_year, m_fromId, m_toId, chkDelete->isChecked());
    return Ask(confirmation) == MessageBoxes::Answer::Yes;
}

// The move is skipped because a setting is not described: a typing mistake in the target id must
// not cost the source setting without a question.
bool frmTransfer::DeleteConfirmed()
{
    const QString id = QString::number(m_fromId);
    const QString source =
        m_fromDescription
            ? QStringLiteral("lønnsinnstilling %1 «%2»").arg(id, m_fromDescription->shown())
            : QStringLiteral("lønnsinnstilling %1 (ikke beskrevet)").arg(id);
    const QString text =
        QStringLiteral("Ingen transaksjoner blir flyttet, fordi %1 ikke er beskrevet.\n\n"
                       "Vil du likevel slette %2?")
            .arg(UndescribedSettings(Request(false)), source);
    return Ask({text, QStringLiteral("Slette lønnsinnstilling?"), MessageBoxes::Icon::Question,
                MessageBoxes::Buttons::YesNo, MessageBoxes::Answer::No}) ==
           MessageBoxes::Answer::Yes;
}
