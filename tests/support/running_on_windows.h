// For the test cases whose fault or whose expectation differs on Windows.
#pragma once

#include <QOperatingSystemVersion>

inline bool RunningOnWindows()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}
