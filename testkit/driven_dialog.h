// The real frmTransfer for the programs that drive it outside a test case (benchmarks, the
// screenshot tools, child programs of the tests): made, loaded and shown, every message box
// answered at once (Yes to the confirmation), and driven by a DialogDriver whose failed steps
// throw std::runtime_error, naming what the boxes said so far.
#pragma once

#include "answer_every_box.h"
#include "dialog_driver.h"
#include "frm_transfer.h"

class DrivenDialog
{
public:
    // Logs in through components. An empty journalFolder leaves the journal where the program's
    // settings put it. With echoBoxes, every box also goes to standard error.
    DrivenDialog(const KvorraLib::ComponentRegistry &components, const QString &journalFolder,
                 bool echoBoxes = false);

    frmTransfer &dialog() { return m_dialog; }
    DialogDriver &driver() { return m_driver; }
    // The text of every box that was not a question, since the dialog was made.
    const QStringList &shownBoxes() const { return m_boxes.shown; }

    // The driver's transfer; throws when a box other than the confirmation was shown.
    void transfer(bool deleteSource);

private:
    [[noreturn]] void fail(const QString &failure) const;

    AnswerEveryBox m_boxes;
    frmTransfer m_dialog;
    DialogDriver m_driver;
};
