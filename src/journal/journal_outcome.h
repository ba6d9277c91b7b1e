// How a transfer ended: the one vocabulary that the journal's writer records in an "ended" entry's
// "outcome", and that its reader, the window and the CSV export show.
#pragma once

#include <QString>

namespace Journal {

// Done: every change asked for is in the databases. RolledBack: nothing was changed after a
// failure. Refused: the re-check or the delete guard stopped the transfer, and nothing was
// changed. MovedSourceKept: the transactions moved, but the source setting was not deleted (where
// the move and the delete commit apart). Unknown: a commit failed and what it left could not be
// read back. Unfinished is never written: the transfer has a "started" entry and no "ended" one.
enum class Outcome { Done, RolledBack, Refused, MovedSourceKept, Unknown, Unfinished };

// The outcome as the window and the CSV file write it.
QString OutcomeText(Outcome outcome);

// The "outcome" value the writer records; empty for Unfinished.
QString RecordedOutcome(Outcome outcome);

// The outcome an "ended" entry records.
Outcome OutcomeOfEnded(const QString &recordedOutcome);

} // namespace Journal
