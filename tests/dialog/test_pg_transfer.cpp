// The transfer cases (transfer_cases.h) on the PostgreSQL test server.
#include "transfer_cases.h"

DIALOG_TEST_MAIN(TestTransfer, DialogBackend::Postgres)
#include "moc_transfer_cases.cpp"
