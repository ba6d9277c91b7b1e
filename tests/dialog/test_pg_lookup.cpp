// The lookup cases (lookup_cases.h) on the PostgreSQL test server.
#include "lookup_cases.h"

DIALOG_TEST_MAIN(TestLookup, DialogBackend::Postgres)
#include "moc_lookup_cases.cpp"
