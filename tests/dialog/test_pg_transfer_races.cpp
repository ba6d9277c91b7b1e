// The transfer race cases (race_cases.h) on the PostgreSQL test server.
#include "race_cases.h"

DIALOG_TEST_MAIN(TestTransferRaces, DialogBackend::Postgres)
#include "moc_race_cases.cpp"
