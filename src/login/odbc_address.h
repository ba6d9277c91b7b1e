// ODBC connection strings: the part that tells where the data lives, for records, and an
// attribute value written so that it stays one value.
#pragma once

#include <QString>

namespace KvorraLib {

// The attributes of connectionString that address the server and its database (DSN, Driver,
// Server, Servername, Host, Port and Database, in any case), joined by ';' as written; every
// other attribute is left out, so that no password, token or key can pass. A text without '='
// names a data source and gives "DSN=<name>".
QString odbcAddressAttributes(const QString &connectionString);

// value as a connection string holds it: in braces when ';', '=', braces or outer spaces would
// otherwise end or change it. Plain values stay bare, since not every driver takes braces around
// every attribute.
QString odbcAttributeValue(const QString &value);

} // namespace KvorraLib
