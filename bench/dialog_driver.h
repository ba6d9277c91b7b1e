// The real frmTransfer, shown offscreen and driven as a user would: typing into its boxes,
// pressing its buttons, every message box answered at once (Yes to the confirmation).
#pragma once

#include "auto_answer_boxes.h"

#include <memory>

class frmTransfer;
class QLabel;
class QLineEdit;
class QString;

namespace Bench {

class DialogDriver
{
public:
    // The dialog writes its transfer journal into journalFolder.
    explicit DialogDriver(const QString &journalFolder);
    ~DialogDriver();

    // Logs in through "Koble til"; throws unless the dialog reports the connection.
    void connectTo(int client, int year);
    // "Koble fra", when connected.
    void disconnect();
    // Types both ids anew; throws unless both settings are described.
    void describe(int fromId, int toId);
    // Presses "Overfør" with chkDelete ticked; the milliseconds until the command returned.
    // Throws when a statement failed.
    double timeTransfer();
    // Types the last digit of id into the source box (the rest typed before, untimed); the
    // microseconds of the change handling. Throws unless id is described.
    double timeKeystroke(int id);

private:
    void type(QLineEdit *box, const QString &text);

    AutoAnswerBoxes m_boxes;
    std::unique_ptr<frmTransfer> m_dialog;
    QLineEdit *m_from = nullptr;
    QLabel *m_fromText = nullptr;
};

} // namespace Bench
