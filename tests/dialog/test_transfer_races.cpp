// The transfer race cases (race_cases.h) on SQLite files, with a rollback journal and in WAL mode.
#include "race_cases.h"

DIALOG_TEST_MAIN(TestTransferRaces, DialogBackend::Sqlite)
#include "moc_race_cases.cpp"
