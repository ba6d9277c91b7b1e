// Both settings looked up again just before the move: another administrator may have deleted or
// changed either since its description was shown. The window left between this check and the
// first UPDATE is the time of one statement.
#include "frm_transfer.h"
#include "lookup_failure.h"

#include <QLineEdit>

// True when both settings still exist as described. Otherwise nothing is sent: both boxes are
// described afresh and the failure path names each setting that changed.
bool frmTransfer::SettingsUnchanged()
{
    QStringList changes;
    for (const auto &change :
         {SettingChange(m_fromId, m_fromDescription, QStringLiteral("FRA gridcol")),
          SettingChange(m_toId, m_toDescription, QStringLiteral("TIL gridcol"))}) {
        if (change)
            changes.append(*change);
    }
    if (changes.isEmpty())
        return true;
    onGridFromChanged(txtGrid_FROM->text());
    onGridToChanged(txtGRID_to->text());
    FailTransfer(QStringLiteral("Ingenting er overført: ") + changes.join(QStringLiteral("; ")) +
                 QStringLiteral(". Kontroller beskrivelsene og prøv igjen."));
    return false;
}

// How the setting differs from its description now, or nothing when it is unchanged.
std::optional<QString>
frmTransfer::SettingChange(qint32 id, const std::optional<SettingDescription> &described,
                           const QString &side)
{
    const QString setting = QStringLiteral("lønnsinnstilling %1 (%2)").arg(id).arg(side);
    std::optional<SettingDescription> now;
    try {
        now = DescribeSetting(id);
    } catch (const LookupFailure &failure) {
        return setting + QStringLiteral(" kunne ikke kontrolleres på nytt (") + failure.message() +
               u')';
    }
    if (!now)
        return setting + QStringLiteral(" finnes ikke lenger");
    if (now != described)
        return setting + QStringLiteral(" er endret etter at den ble slått opp");
    return std::nullopt;
}
