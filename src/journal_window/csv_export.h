// Writes the transfers shown to a CSV file on a thread of its own, so that the window keeps
// answering while hundreds of thousands of rows are written; reports the rows done and can be
// stopped, and then leaves no file behind.
#pragma once

#include "journal.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

class CsvExport : public QObject
{
    Q_OBJECT

public:
    explicit CsvExport(QObject *parent = nullptr);
    // Stops an export still under way and waits for its thread.
    ~CsvExport() override;

    // Writes the rows of transfers at the indices shown, in that order, to path. The list is
    // shared, not copied: the window may set other transfers meanwhile.
    void start(const QString &path, const QList<Journal::TransferRecord> &transfers,
               const QList<qsizetype> &shown);
    // Gives the export under way up; finished() follows with stopped set.
    void stop();
    bool isRunning() const { return m_thread != nullptr; }

signals:
    void progress(qsizetype rowsDone, qsizetype rowsTotal);
    // error is empty when the file was written; a stopped export wrote none.
    void finished(const QString &path, qsizetype rows, const QString &error, bool stopped);

private:
    void waitForThread();

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic_bool> m_stop;
};
