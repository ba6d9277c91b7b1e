// The part of an ODBC connection string that tells where the data lives, for records.
#pragma once

#include <QString>

namespace KvorraLib {

// The attributes of connectionString that address the server and its database (DSN, Driver,
// Server, Servername, Host, Port and Database, in any case), joined by ';' as written; every
// other attribute is left out, so that no password, token or key can pass. A text without '='
// names a data source and gives "DSN=<name>".
QString odbcAddressAttributes(const QString &connectionString);

} // namespace KvorraLib
