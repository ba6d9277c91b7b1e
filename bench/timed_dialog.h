// The real frmTransfer, driven through the shared DrivenDialog, with the steps the benchmarks
// time: a whole transfer and one keystroke's lookup.
#pragma once

#include "driven_dialog.h"

namespace Bench {

class TimedDialog
{
public:
    TimedDialog(const KvorraLib::ComponentRegistry &components, const QString &journalFolder);

    DialogDriver &driver() { return m_dialog.driver(); }

    // Presses "Overfør" deleting the source; the milliseconds until the command returned.
    // Throws when a statement failed.
    double timeTransfer();
    // Types the last digit of id into the source box (the rest typed before, untimed); the
    // microseconds of the change handling. Throws unless id is described.
    double timeKeystroke(int id);

private:
    DrivenDialog m_dialog;
};

} // namespace Bench
