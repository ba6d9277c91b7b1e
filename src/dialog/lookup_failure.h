#pragma once

#include <QString>

#include <stdexcept>

// A lookup statement that failed, as opposed to one that found no row; carries the database's
// message for the user.
class LookupFailure : public std::runtime_error
{
public:
    explicit LookupFailure(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};
