// The lookup cases (lookup_cases.h) on SQLite files.
#include "lookup_cases.h"

DIALOG_TEST_MAIN(TestLookup, DialogBackend::Sqlite)
#include "moc_lookup_cases.cpp"
