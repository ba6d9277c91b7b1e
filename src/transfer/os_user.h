// Who runs the program, as the operating system knows the user.
#pragma once

#include <QString>

// The login name of the user the program runs as; empty when the system cannot tell.
QString OperatingSystemUser();
