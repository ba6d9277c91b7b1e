// The database object on SQLite files.
#include "sql_database_cases.h"
#include "sqlite_login_backend.h"

LOGIN_TEST_MAIN(SqliteLoginBackend, SqlDatabaseCases)
#include "moc_login_cases.cpp"
#include "moc_sql_database_cases.cpp"
