// The delete guard cases (delete_guard_cases.h) on SQLite files.
#include "delete_guard_cases.h"

DIALOG_TEST_MAIN(TestDeleteGuard, DialogBackend::Sqlite)
#include "moc_delete_guard_cases.cpp"
