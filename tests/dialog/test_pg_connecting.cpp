// The connecting and disconnecting cases (connecting_cases.h) on the PostgreSQL test server.
#include "connecting_cases.h"

DIALOG_TEST_MAIN(TestConnecting, DialogBackend::Postgres)
#include "moc_connecting_cases.cpp"
