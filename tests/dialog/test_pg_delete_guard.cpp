// The delete guard cases (delete_guard_cases.h) on the PostgreSQL test server.
#include "delete_guard_cases.h"

DIALOG_TEST_MAIN(TestDeleteGuard, DialogBackend::Postgres)
#include "moc_delete_guard_cases.cpp"
