// The journal of one transfer: its "started" entry before its first transaction begins, the
// results gathered while it runs, a "moved" entry where the move commits apart from the delete, and
// its "ended" entry after the last commit or rollback. Each entry is one durable append to the
// client's and year's journal file.
#pragma once

#include "transfer_entries.h"

class TransferJournal
{
public:
    explicit TransferJournal(const QString &filePath);

    // Appends the "started" entry once; later calls give true at once. False with a text for
    // the user in error when the entry could not be made durable: then nothing may be sent, and
    // the text says what the file holds of it.
    bool start(TransferStart facts, QString &error);
    void recordStatement(const StatementResult &result);
    void recordDeleteGuard(const SettingReferences &references);
    // The source's row, read before the DELETE that removed it.
    void recordDeletedRow(const KvorraLib::RowValues &row);
    // The transfer failed at step with this "FEIL - " line.
    void recordFailure(const QString &step, const QString &failureLine);
    // What the databases held when read again after a failed commit.
    void recordReadBack(const ReadBack &readBack);
    // Appends the "moved" entry with the statements so far; false with the reason in error when it
    // could not be made durable.
    bool recordMove(QString &error);
    // What the databases hold once the transfer has ended.
    void recordOutcome(Journal::Outcome outcome);
    // Appends the "ended" entry of a started transfer; true when there is none to write. False
    // when it could not be made durable, with error a clause for the user ("resultatet kunne
    // ikke føres ...") that the caller puts after what became of the transfer, saying whether the
    // journal shows the transfer as ended or unfinished.
    bool end(QString &error);

private:
    QString m_filePath;
    bool m_started = false;
    TransferEnd m_end;
};
