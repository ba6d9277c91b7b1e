/*
 * Times two steps of a dialog held by DrivenDialog, each measured with a Stopwatch: a transfer
 * that deletes the source, and the lookup after one keystroke, which throws when the lookup left
 * the description empty.
 */
#include "timed_dialog.h"

#include "bench_timing.h"

#include <QLabel>
#include <QLineEdit>

namespace Bench {

TimedDialog::TimedDialog(const KvorraLib::ComponentRegistry &components,
                         const QString &journalFolder)
    : m_dialog(components, journalFolder)
{
}

double TimedDialog::timeTransfer()
{
    const Stopwatch stopwatch;
    m_dialog.transfer(true);
    return stopwatch.elapsedMilliseconds();
}

double TimedDialog::timeKeystroke(int id)
{
    auto *from = driver().box("txtGrid_FROM");
    const QString text = QString::number(id);
    // Only the last digit's change is timed, so the rest is set first. For example, id 1234 sets
    // "123" untimed and then "1234" timed.
    from->setText(text.chopped(1));
    const Stopwatch stopwatch;
    from->setText(text);
    const double elapsed = stopwatch.elapsedMicroseconds();
    // An empty description label after the change counts as a failed lookup.
    if (driver().label("lbl_FROM_Text")->text().isEmpty())
        throw std::runtime_error("setting " + std::to_string(id) + " was not described");
    return elapsed;
}

} // namespace Bench
