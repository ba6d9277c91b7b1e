// The transfer journal cases (journal_cases.h) on the PostgreSQL test server.
#include "journal_cases.h"

DIALOG_TEST_MAIN(TestJournal, DialogBackend::Postgres)
#include "moc_journal_cases.cpp"
