#include "os_user.h"

#include <pwd.h>
#include <unistd.h>

// The user database names the real user; the environment only stands in where the user has no
// entry there (as in some containers).
QString OperatingSystemUser()
{
    if (const passwd *entry = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
}
