// The transfer journal cases (journal_cases.h) on SQLite files.
#include "journal_cases.h"

DIALOG_TEST_MAIN(TestJournal, DialogBackend::Sqlite)
#include "moc_journal_cases.cpp"
