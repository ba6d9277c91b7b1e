// The one place where a call into the login component that throws instead of giving a result
// becomes a failure text like every other.
#pragma once

#include <QString>

#include <exception>

// Runs call, which gives true, or false with its failure in *error; a call that throws gives
// false with the thrown text in *error.
template <typename Call> bool GuardedCall(Call &&call, QString *error)
{
    try {
        return call();
    } catch (const std::exception &thrown) {
        *error = QString::fromUtf8(thrown.what());
        return false;
    }
}
