// The transfer command: moves every payroll and invoice transaction from the source setting to
// the target and optionally deletes the source, as one transaction on the login's connection
// that commits only when every step has succeeded, and records it in the transfer journal.
//
// The transaction takes its locks before anything is read (see KvorraLib::Transaction): the two
// settings and the connected year's transaction tables, and each other year before the delete
// guard counts it. So what the re-check and the guard saw still holds at the commit, whatever
// other programs try meanwhile; they wait, or the transfer fails and changes nothing.
//
// Runs on the caller's thread; shows nothing: the caller shows the log and the failure.
#pragma once

#include "login.h"
#include "setting_description.h"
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
    // The failure came once the transaction could have begun: nothing was changed.
    bool rolledBack = false;
    // A setting was no longer as described: the caller describes both anew.
    bool settingsChanged = false;
    // Why the journal's "ended" entry could not be written; empty when it was, or none was due.
    QString journalFailure;

    // The box's text for a failure: the failure, and that nothing was changed.
    QString failureBoxText() const;
    // The lines the log gains for a failure: "FEIL - " and the failure, and the rollback's line.
    QStringList failureLines() const;
};

// "Ingenting er endret: ..." after a failure that rolled the transfer back.
extern const QString RolledBackText;

class TransferCommand
{
public:
    // How the transaction ended: committed, rolled back after a failure, or rolled back because
    // a check refused the transfer.
    enum class Outcome { Committed, RolledBack, Refused };

    // connection must outlive the command.
    TransferCommand(KvorraLib::Connection &connection, TransferRequest request);

    // For tests: called with each step's name ("begin", "recheck", "updatePayroll",
    // "updateInvoice", "deleteGuard", "delete", "commit") just before the step runs.
    void setStepHook(std::function<void(const QString &step)> hook);

    TransferResult run();

private:
    bool start();
    bool moveTransactions();
    bool settingsUnchanged();
    bool deleteSource();
    bool runStatement(const QString &step, const QString &statement, const QString &doneLine,
                      const QString &noRowText = QString());
    QString sourceStillThere();
    // Runs one statement through the connection's database object: the rows it changed when
    // the engine tells, or false with the failure's text.
    bool ExecuteStatement(const QString &statement, std::optional<qint64> *rows, QString *failure);
    bool commit();
    // The step failed with failureText (the busy text when a lock was not had in time): rolls
    // back and gives false.
    bool fail(const QString &step, const QString &failureText, bool lockedOut = false);
    void finish(Outcome outcome);
    void enter(const QString &step);
    void appendLine(const QString &line);

    KvorraLib::Connection &m_connection;
    TransferRequest m_request;
    std::function<void(const QString &)> m_stepHook;
    std::unique_ptr<KvorraLib::Transaction> m_transaction;
    std::optional<TransferJournal> m_journal;
    TransferResult m_result;
};
