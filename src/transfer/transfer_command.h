// The transfer command: moves every payroll and invoice transaction from the source setting to
// the target and optionally deletes the source, in transactions on the login's connection that
// commit only when every step has succeeded, and records it in the transfer journal.
//
// Each transaction takes its locks before anything is read (see KvorraLib::Transaction): the
// client's settings, then the years in ascending order; a transfer that deletes holds every year
// of the client, so what the re-check and the delete guard saw still holds at the commit,
// whatever other programs try meanwhile; they wait, or the transfer fails and changes nothing.
//
// Every commit writes one database or is atomic by the engine. Where one commit covers every
// database (a server) the move and the delete are one transaction. Where it does not (SQLite files,
// any of which may be in WAL mode) the move commits first, writing the year file only, and the
// delete follows in a transaction of its own that writes the client file only, after the guard has
// counted every year again: between the two the transactions have moved and the source is kept,
// which is sound, and is told as such when the delete does not follow.
//
// A commit that fails may still have taken effect, so the command then reads the databases again
// through a connection of its own and reports what they hold, never what it assumes.
//
// Runs on the caller's thread; shows nothing: the caller shows the log and the failure.
#pragma once

#include "journal_outcome.h"
#include "login.h"
#include "read_back.h"
#include "setting_description.h"
#include "setting_references.h"
#include "transfer_journal.h"

#include <functional>
#include <optional>

// What the dialog asks for, once the user has confirmed.
struct TransferRequest
{
    qint32 clientNumber = 0;
    qint32 year = 0;
    // The ids and the descriptions as the user sees them.
    ShownSetting from;
    ShownSetting to;
    // The settings as their lookups found them, to be checked again inside the transaction.
    std::optional<SettingDescription> fromDescription;
    std::optional<SettingDescription> toDescription;
    // Both settings are described and the user said yes: the transactions move.
    bool move = false;
    bool deleteSource = false;
    QString journalFile;
};

struct TransferResult
{
    // The transfer status as the log shows it after the steps that ran; a failure's lines
    // (failureLines()) follow.
    QString log;
    // Why the transfer failed, for the failure box and the "FEIL - " line; empty on success.
    QString failure;
    // What the databases hold once the transfer has ended, as read; nullopt when nothing was sent.
    std::optional<Journal::Outcome> outcome;
    // After a failure: what the databases hold, the box's last paragraph and the log's last line.
    QString outcomeLine;
    // A setting was no longer as described: the caller describes both anew.
    bool settingsChanged = false;
    // Why the journal's "ended" entry could not be written; empty when it was, or none was due.
    QString journalFailure;

    // The box's text for a failure: the failure, and what the databases hold.
    QString failureBoxText() const;
    // The lines the log gains for a failure: "FEIL - " and the failure, and the outcome's line.
    QStringList failureLines() const;
};

// "Ingenting er endret: ..." after a failure that changed nothing.
extern const QString RolledBackText;

class TransferCommand
{
public:
    // connection must outlive the command.
    TransferCommand(KvorraLib::Connection &connection, TransferRequest request);

    // For tests: called with each step's name ("begin", "recheck", "updatePayroll",
    // "updateInvoice", "deleteGuard", "delete", "commit") just before the step runs. Where the
    // delete commits apart from the move, "begin", "recheck", "deleteGuard" and "commit" come once
    // for each of the two transactions.
    void setStepHook(std::function<void(const QString &step)> hook);

    TransferResult run();

private:
    // What one transaction of the transfer does.
    enum class Work {
        MoveAndDelete,
        // The move alone, refused as a whole when the guard finds the source still in use, since
        // the delete that follows would be.
        MoveCheckingGuard,
        Move,
        Delete,
    };
    static bool moves(Work work);
    static bool deletes(Work work);
    static bool countsReferences(Work work);

    bool startJournal();
    // Whether the connection's one commit covers every database, so that the move and the delete
    // can be one transaction.
    bool oneCommitForAll();
    // Runs one transaction; whether it committed.
    bool runWork(Work work);
    bool begin();
    bool moveTransactions();
    // The source, and the target withTarget, looked up again are as the user saw them described.
    bool settingsUnchanged(bool withTarget);
    bool countReferences();
    void announceDelete();
    // Records what the guard counted; refuses the delete unless it allows it.
    bool guardAllows();
    // Every year that exists now is counted: one made since the transaction began is held first.
    bool countNewYears();
    bool deleteSource();
    bool runStatement(const QString &step, const QString &statement, const QString &doneLine,
                      qint64 *changed, const QString &noRowText = QString());
    QString sourceStillThere();
    // Runs one statement through the connection's database object: the rows it changed when
    // the engine tells, or false with the failure's text.
    bool ExecuteStatement(const QString &statement, std::optional<qint64> *rows, QString *failure);
    bool commit();
    // After the move committed apart: the journal records it before the delete begins.
    bool recordMove();
    // The step failed with failureText (the busy text when a lock was not had in time): rolls
    // back, reads back what the running transaction left where that is not certain, and gives
    // false.
    bool fail(const QString &step, const QString &failureText, bool lockedOut = false);
    // Takes what the databases hold after a failed commit or rollback of the running transaction.
    void takeReadBack();
    Journal::Outcome outcome() const;
    QString outcomeLine(Journal::Outcome outcome) const;
    QString unknownReason() const;
    void finish();
    void enter(const QString &step);
    void appendLine(const QString &line);

    KvorraLib::Connection &m_connection;
    TransferRequest m_request;
    std::function<void(const QString &)> m_stepHook;
    std::unique_ptr<KvorraLib::Transaction> m_transaction;
    std::optional<TransferJournal> m_journal;
    TransferResult m_result;
    Work m_work = Work::Move;
    // The client's other years as listed before the transaction that counts them began, and
    // those it held later; why they could not be listed.
    QList<qint32> m_otherYears;
    QString m_yearsUnlisted;
    SettingReferences m_references;
    // The rows the updates of the running transaction changed.
    qint64 m_payrollMoved = 0;
    qint64 m_invoiceMoved = 0;
    // What the databases hold: whether the move and the delete are in them; nullopt where a
    // failed commit left it unknown.
    std::optional<bool> m_moved = false;
    std::optional<bool> m_deleted = false;
    bool m_refused = false;
    bool m_deleteAnnounced = false;
    std::optional<ReadBack> m_readBack;
};
