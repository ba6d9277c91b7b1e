/*
 * Shows a setting as "Lønnsart 110 (Timeart 5)", or with "(Klient/system)" when it has no hour
 * type.
 */
#include "setting_description.h"

QString SettingDescription::shown() const
{
    const QString kind =
        hourType ? QStringLiteral("Timeart ") + *hourType : QStringLiteral("Klient/system");
    return QStringLiteral("Lønnsart ") + payrollType + QStringLiteral(" (") + kind +
           QStringLiteral(")");
}
