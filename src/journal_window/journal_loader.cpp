/*
 * Reads a journal with Journal::ReadJournal on a QThread for each load, and hands progress and
 * contents back to the loader's thread through queued calls. Each load gets its own cancel flag.
 * stop() sets that flag and waits for the thread, so anything the given-up reading already queued
 * is dropped.
 */
#include "journal_loader.h"

JournalLoader::JournalLoader(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<Journal::Contents>();
}

JournalLoader::~JournalLoader()
{
    stop();
}

void JournalLoader::stop()
{
    if (!m_thread)
        return;
    *m_cancel = true;
    m_thread->wait();
    m_thread.reset();
}

void JournalLoader::load(const QString &path)
{
    stop();
    m_cancel = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> cancel = m_cancel;
    m_thread.reset(QThread::create([this, path, cancel] {
        const auto reportProgress = [this](int done, int total) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
        };
        Journal::Contents contents = Journal::ReadJournal(path, reportProgress, cancel.get());
        if (*cancel)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, path, cancel, contents = std::move(contents)] {
                if (*cancel)
                    return; // a later load gave this one up
                // This call is queued just before the thread's function returns, so the wait only
                // lets the thread finish. Releasing the thread here makes isLoading false before
                // loaded is emitted.
                m_thread->wait();
                m_thread.reset();
                emit loaded(path, contents);
            },
            Qt::QueuedConnection);
    }));
    m_thread->start();
}
