// What the transfer command told and recorded after a fault, against what the databases hold: the
// outcome it reported, the log's and the box's last line, and the journal's entries.
#pragma once

#include "journal_outcome.h"
#include "transfer_world.h"

#include <QTest>

namespace TransferWorld {

// How the outcome a transfer reports matches what the databases hold: empty when it does, else
// why not.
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

// What the user is told last, after a failure, for each outcome: the log's line and the box's
// last paragraph.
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

// The log ends as the outcome says: the end line when all went well, else the outcome's line
// after the "FEIL - " line, which the box ends with too.
inline void VerifyTold(const TransferResult &result)
{
    if (result.failure.isEmpty()) {
        QCOMPARE(*result.outcome, Journal::Outcome::Done);
        QVERIFY2(result.log.endsWith(QStringLiteral("Lønnsinnstilling må slettes manuelt.")),
                 qPrintable(result.log));
        return;
    }
    QVERIFY2(result.outcomeLine.startsWith(OutcomeLineStart(*result.outcome)),
             qPrintable(result.outcomeLine));
    QCOMPARE(result.failureLines().last(), result.outcomeLine);
    QVERIFY(result.failureBoxText().endsWith(result.outcomeLine));
}

// The "ended" entry records the outcome the command told; a "moved" entry only a move that the
// databases hold. The "ended" entry, or an empty object when the journal has none.
inline QJsonObject VerifyJournal(const QList<QJsonObject> &entries, const TransferResult &result,
                                 const FoundState &found)
{
    const QJsonObject ended = entries.isEmpty() ? QJsonObject() : entries.last();
    if (entries.size() < 2 || entries.first()[u"entry"] != QStringLiteral("started") ||
        ended[u"entry"] != QStringLiteral("ended")) {
        QTest::qFail("the journal holds no started and ended entry", __FILE__, __LINE__);
        return {};
    }
    if (ended[u"outcome"].toString() != Journal::RecordedOutcome(*result.outcome))
        QTest::qFail(qPrintable(ended[u"outcome"].toString()), __FILE__, __LINE__);
    for (const QJsonObject &entry : entries) {
        if (entry[u"entry"].toString() == QStringLiteral("moved") && !found.moved)
            QTest::qFail("the journal records a move the databases do not hold", __FILE__,
                         __LINE__);
    }
    return ended;
}

} // namespace TransferWorld
