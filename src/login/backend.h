// A way of opening a client's databases for a year: one per kind of database server.
#pragma once

#include "login.h"

namespace KvorraLib {

class KvorraSettings;
class ServerBackend;

// What one login attempt asks for. The credentials are handed on to the server and go nowhere
// else.
struct LoginRequest
{
    qint32 clientNumber = 0;
    qint32 year = 0;
    QString userName;
    QString password;
};

class Backend
{
public:
    virtual ~Backend() = default;
    // The open connection, or nullptr with a message for the user in error.
    virtual std::unique_ptr<Connection> open(const LoginRequest &request, QString &error) = 0;
};

// The backend that the "driver" setting names, configured from its own settings; nullptr with
// a message that names the faulty setting in error.
std::unique_ptr<Backend> createBackend(const KvorraSettings &settings, QString &error);

// The server backend the "driver" setting names ("QPSQL" or "QODBC"), configured from its own
// settings; nullptr with a message that names the faulty setting in error.
std::unique_ptr<ServerBackend> createServerBackend(const KvorraSettings &settings, QString &error);

} // namespace KvorraLib
