#include "csv_export.h"

#include "journal_csv.h"

#include <QElapsedTimer>
#include <QSaveFile>

namespace {

// Rows written between two looks at the clock and at the stop.
constexpr qsizetype RowsPerStep = 1000;
// How often the progress is told, so that the window repaints it without being flooded.
constexpr qint64 ProgressIntervalMs = 100;

struct Written
{
    QString error;
    bool stopped = false;
};

// Writes the file, telling the rows done now and then; stopped without a file once stop is set.
template <typename Report>
Written WriteCsv(const QString &path, const QList<Journal::TransferRecord> &transfers,
                 const QList<qsizetype> &shown, const std::atomic_bool &stop, Report report)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Journal::CsvHead()) < 0)
        return {file.errorString()};
    QElapsedTimer sinceReport;
    sinceReport.start();
    for (qsizetype row = 0; row < shown.size(); ++row) {
        if (row % RowsPerStep == 0) {
            if (stop)
                return {QString(), true};
            if (sinceReport.hasExpired(ProgressIntervalMs)) {
                report(row);
                sinceReport.restart();
            }
        }
        if (file.write(Journal::CsvRow(transfers[shown[row]])) < 0)
            return {file.errorString()};
    }
    if (stop)
        return {QString(), true};
    if (!file.commit())
        return {file.errorString()};
    return {};
}

} // namespace

CsvExport::CsvExport(QObject *parent) : QObject(parent) {}

CsvExport::~CsvExport()
{
    stop();
    waitForThread();
}

void CsvExport::stop()
{
    if (m_stop)
        *m_stop = true;
}

void CsvExport::waitForThread()
{
    if (!m_thread)
        return;
    m_thread->wait();
    m_thread.reset();
}

void CsvExport::start(const QString &path, const QList<Journal::TransferRecord> &transfers,
                      const QList<qsizetype> &shown)
{
    stop();
    waitForThread();
    m_stop = std::make_shared<std::atomic_bool>(false);
    const std::shared_ptr<std::atomic_bool> stopFlag = m_stop;
    m_thread.reset(QThread::create([this, path, transfers, shown, stopFlag] {
        const auto report = [this, total = shown.size()](qsizetype done) {
            QMetaObject::invokeMethod(
                this, [this, done, total] { emit progress(done, total); }, Qt::QueuedConnection);
        };
        const Written written = WriteCsv(path, transfers, shown, *stopFlag, report);
        QMetaObject::invokeMethod(
            this,
            [this, path, rows = shown.size(), written, stopFlag] {
                if (stopFlag != m_stop)
                    return; // a later export waited for this one when it started
                waitForThread();
                emit finished(path, rows, written.error, written.stopped);
            },
            Qt::QueuedConnection);
    }));
    m_thread->start();
}
