// The timeouts both server backends read.
#pragma once

#include <QString>

#include <optional>

namespace KvorraLib {

class KvorraSettings;

// "connectTimeout" in seconds, 1 to 300, 5 when not set: a server that does not answer fails
// the login after that long instead of holding the program. nullopt with a message naming the
// setting in error.
std::optional<int> connectTimeout(const KvorraSettings &settings, QString &error);

// "lockTimeout" in seconds, 1 to 3600, 30 when not set: a statement that waits longer for rows
// another administrator's session holds fails with the server's message instead of freezing the
// program. nullopt with a message naming the setting in error.
std::optional<int> lockTimeout(const KvorraSettings &settings, QString &error);

} // namespace KvorraLib
