// What the transfer command told and recorded, against what the databases hold: the outcome it
// reported, the log's and the box's last line, and the journal's entries. Each check gives why they
// differ, empty when they do not.
#pragma once

#include "journal_outcome.h"
#include "transfer_world.h"

namespace TransferWorld {

// How the outcome a transfer reports matches what the databases hold: empty when it does, else why
// not.
inline QString ReportedAgainstFound(Journal::Outcome outcome, const TransferRequest &request,
                                    const FoundState &found)
{
    const auto says = [&](bool moved, bool deleted) {
        return found.moved == moved && found.deleted == deleted
                   ? QString()
                   : QStringLiteral("%1 reported, but the databases hold: moved %2, deleted %3")
                         .arg(Journal::RecordedOutcome(outcome))
                         .arg(found.moved)
                         .arg(found.deleted);
    };
    switch (outcome) {
    case Journal::Outcome::Done:
        return says(request.move, request.deleteSource);
    case Journal::Outcome::RolledBack:
    case Journal::Outcome::Refused:
        return says(false, false);
    case Journal::Outcome::MovedSourceKept:
        return says(true, false);
    case Journal::Outcome::Unknown:
    case Journal::Outcome::Unfinished:
        break;
    }
    return QStringLiteral("the outcome was not read back: %1")
        .arg(Journal::RecordedOutcome(outcome));
}

// The start of what the user is told last after a failure, for each outcome: the log's line and
// the box's last paragraph.
inline QString OutcomeLineStart(Journal::Outcome outcome)
{
    switch (outcome) {
    case Journal::Outcome::Done:
        return QStringLiteral("Databasen viser likevel at overføringen er fullført.");
    case Journal::Outcome::RolledBack:
    case Journal::Outcome::Refused:
        return RolledBackText;
    case Journal::Outcome::MovedSourceKept:
        return QStringLiteral("Transaksjonene er flyttet til lønnsinnstilling 200, men "
                              "lønnsinnstilling 150 er ikke slettet.");
    case Journal::Outcome::Unknown:
    case Journal::Outcome::Unfinished:
        break;
    }
    return QStringLiteral("Det kunne ikke fastslås hva databasen nå holder");
}

// How what the command told differs from its outcome: empty when the log of a success ends with
// the end line, or the outcome's line ends the lines and the box of a failure; else why not. No
// other program changes these databases, so an outcome is unknown only where the read after a
// failed commit failed too, and its line says so.
inline QString ToldAgainstOutcome(const TransferResult &result)
{
    if (!result.outcome)
        return QStringLiteral("no outcome was told");
    if (result.failure.isEmpty()) {
        if (*result.outcome != Journal::Outcome::Done)
            return QStringLiteral("%1 without a failure")
                .arg(Journal::RecordedOutcome(*result.outcome));
        return result.log.endsWith(QStringLiteral("Lønnsinnstilling må slettes manuelt."))
                   ? QString()
                   : QStringLiteral("the log of a success ends otherwise: ") + result.log;
    }
    if (!result.outcomeLine.startsWith(OutcomeLineStart(*result.outcome)) ||
        (*result.outcome == Journal::Outcome::Unknown &&
         !result.outcomeLine.contains(QStringLiteral("kunne ikke leses på nytt"))))
        return QStringLiteral("%1 told as: %2")
            .arg(Journal::RecordedOutcome(*result.outcome), result.outcomeLine);
    if (result.failureLines().last() != result.outcomeLine ||
        !result.failureBoxText().endsWith(result.outcomeLine))
        return QStringLiteral("the failure's lines or box do not end with: ") + result.outcomeLine;
    return QString();
}

// The journal's "ended" entry: its last entry when it is one, else an empty object.
inline QJsonObject EndedEntry(const QList<QJsonObject> &entries)
{
    if (entries.isEmpty() || entries.last()[u"entry"].toString() != QStringLiteral("ended"))
        return {};
    return entries.last();
}

// How the journal claims more than the databases hold: empty when it begins with its "started"
// entry, holds a "moved" entry only where the databases hold the move, and its "ended" entry, if it
// has one, records what the databases hold, or "unknown" beside the failure of the read after the
// failed commit; else why not.
inline QString JournalAgainstFound(const QList<QJsonObject> &entries,
                                   const TransferRequest &request, const FoundState &found)
{
    if (entries.isEmpty() || entries.first()[u"entry"].toString() != QStringLiteral("started"))
        return QStringLiteral("the journal does not begin with a started entry");
    for (const QJsonObject &entry : entries) {
        if (entry[u"entry"].toString() == QStringLiteral("moved") && !found.moved)
            return QStringLiteral("the journal records a move the databases do not hold");
    }
    const QJsonObject ended = EndedEntry(entries);
    if (ended.isEmpty())
        return QString();
    const Journal::Outcome outcome = Journal::OutcomeOfEnded(ended[u"outcome"].toString());
    if (outcome != Journal::Outcome::Unknown)
        return ReportedAgainstFound(outcome, request, found);
    return ended[u"readBack"][u"failure"].isString()
               ? QString()
               : QStringLiteral("the journal records an unknown outcome without a failed read");
}

// How a finished transfer's result and journal differ from what the databases hold: empty when it
// told its outcome as ToldAgainstOutcome says, the journal claims no more than the databases hold,
// its "ended" entry records that outcome or the result tells why it could not, and the databases
// hold it; else why not. A transfer whose journal could not be started has sent nothing.
inline QString ResultAgainstFound(const TransferResult &result, const QList<QJsonObject> &entries,
                                  const TransferRequest &request, const FoundState &found)
{
    if (!result.outcome)
        return !result.failure.isEmpty() && entries.isEmpty() && !found.moved && !found.deleted
                   ? QString()
                   : QStringLiteral("no outcome, yet the journal or the databases changed: ") +
                         result.failure;
    if (const QString told = ToldAgainstOutcome(result); !told.isEmpty())
        return told;
    if (const QString claimed = JournalAgainstFound(entries, request, found); !claimed.isEmpty())
        return claimed;
    const QJsonObject ended = EndedEntry(entries);
    if (ended.isEmpty() != !result.journalFailure.isEmpty())
        return QStringLiteral("the journal's ended entry does not agree with the journal's failure "
                              "told: ") +
               result.journalFailure;
    const QString outcome = Journal::RecordedOutcome(*result.outcome);
    if (!ended.isEmpty() && ended[u"outcome"].toString() != outcome)
        return QStringLiteral("the journal records %1, the command told %2")
            .arg(ended[u"outcome"].toString(), outcome);
    return *result.outcome == Journal::Outcome::Unknown
               ? QString()
               : ReportedAgainstFound(*result.outcome, request, found);
}

} // namespace TransferWorld
