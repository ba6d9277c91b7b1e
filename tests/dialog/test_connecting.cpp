// The connecting and disconnecting cases (connecting_cases.h) on SQLite files.
#include "connecting_cases.h"

DIALOG_TEST_MAIN(TestConnecting, DialogBackend::Sqlite)
#include "moc_connecting_cases.cpp"
