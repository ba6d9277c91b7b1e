// The transfer cases (transfer_cases.h) on SQLite files.
#include "transfer_cases.h"

DIALOG_TEST_MAIN(TestTransfer, DialogBackend::Sqlite)
#include "moc_transfer_cases.cpp"
