#include "os_user.h"

#include <iterator>

#include <windows.h>

// The name the user logged on to Windows with; the environment only stands in where the system
// cannot tell it.
QString OperatingSystemUser()
{
    wchar_t name[257] = {};
    DWORD size = DWORD(std::size(name));
    if (::GetUserNameW(name, &size) && size > 1)
        return QString::fromWCharArray(name, int(size - 1));
    return qEnvironmentVariable("USERNAME");
}
