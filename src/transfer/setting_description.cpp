#include "setting_description.h"
#include "visible_text.h"

QString SettingDescription::shown() const
{
    const QString kind = hourType ? QStringLiteral("Timeart ") + VisibleText(*hourType)
                                  : QStringLiteral("Klient/system");
    return QStringLiteral("Lønnsart ") + VisibleText(payrollType) + QStringLiteral(" (") + kind +
           QStringLiteral(")");
}
