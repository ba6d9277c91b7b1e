// Reads a journal on a thread of its own so that the window keeps answering while 100 000
// entries are read; reports the files done and hands the contents over on the window's thread.
#pragma once

#include "journal.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

class JournalLoader : public QObject
{
    Q_OBJECT

public:
    explicit JournalLoader(QObject *parent = nullptr);
    // Stops a reading still under way and waits for its thread.
    ~JournalLoader() override;

    // Starts reading path; a reading under way is given up.
    void load(const QString &path);
    bool isLoading() const { return m_thread != nullptr; }

signals:
    void progress(int filesDone, int filesTotal);
    void loaded(const QString &path, const Journal::Contents &contents);

private:
    void stop();

    std::unique_ptr<QThread> m_thread;
    std::shared_ptr<std::atomic_bool> m_cancel;
};
