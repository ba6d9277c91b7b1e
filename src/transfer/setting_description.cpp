#include "setting_description.h"
#include "visible_text.h"

QString SettingDescription::shown() const
{
    // A view first: two QStrings added would be copied into a text grown for further appends.
    const QString kind = hourType ? QStringView(u"Timeart ") % VisibleText(*hourType)
                                  : QStringLiteral("Klient/system");
    return QStringLiteral("Lønnsart ") + VisibleText(payrollType) + QStringLiteral(" (") + kind +
           QStringLiteral(")");
}
