// Writes a sample into new schemas on the PostgreSQL server the component's settings reach.
#pragma once

#include "sample_generator.h"

#include <memory>

namespace KvorraLib {
class KvorraSettings;
class SqlConnection;
} // namespace KvorraLib

namespace SampleData {

// The server in the component's "QPSQL" settings, or its "QODBC" settings with the "postgresql"
// dialect. The password comes from the client library's own sources (a password file, its
// environment), never from a command line.
class SampleServer
{
public:
    // nullptr with the reason in error when the settings are wrong, name no PostgreSQL layout,
    // or the server refuses the connection.
    static std::unique_ptr<SampleServer> open(const KvorraLib::KvorraSettings &settings,
                                              QString &error);
    ~SampleServer();

    // Whether the server holds the schemas of any client; nullopt with the reason in error.
    std::optional<bool> holdsClient(QString &error) const;
    // Creates the client's and the year's schema with the component's tables and fills them
    // with sample, all in one transaction. Refuses when either schema exists; leaves nothing
    // behind when it fails. False with the reason in error.
    bool write(const SampleRequest &request, const Sample &sample, QString &error) const;

private:
    explicit SampleServer(std::unique_ptr<KvorraLib::SqlConnection> connection);

    std::unique_ptr<KvorraLib::SqlConnection> m_connection;
};

} // namespace SampleData
