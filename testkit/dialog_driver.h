// The real frmTransfer, loaded and driven as a user would: typing into its boxes, pressing its
// buttons, every message box answered at once (Yes to the confirmation). For the programs that
// drive the dialog outside a test case (benchmarks, the screenshot tools, child programs of the
// tests), so a missing control or a failed step throws std::runtime_error.
#pragma once

#include "answer_every_box.h"
#include "frm_transfer.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <string>

class DialogDriver
{
public:
    // Makes, loads and shows the dialog (the backup reminder answered); it logs in through
    // components. An empty journalFolder leaves the journal where the program's settings put it.
    DialogDriver(const KvorraLib::ComponentRegistry &components, const QString &journalFolder,
                 bool echoBoxes = false);
    ~DialogDriver();

    frmTransfer &dialog() const { return *m_dialog; }
    AnswerEveryBox &boxes() { return m_boxes; }

    template <typename Control> Control *control(const char *name) const
    {
        auto *found = m_dialog->findChild<Control *>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("the dialog has no ") + name);
        return found;
    }

    // Replaces a box's text in one change, as a paste does.
    void setText(const char *box, const QString &text);
    // Replaces a box's text one character at a time, one change each, as the keyboard does.
    void type(const char *box, const QString &text);
    void click(const char *button);

    // Logs in through "Koble til"; throws unless the dialog reports the connection.
    void connectTo(int client, int year);
    // "Koble fra", when connected.
    void disconnect();
    // Types both ids anew; throws unless both settings are described.
    void describe(int fromId, int toId);
    // Presses "Overfør", deleting the source when asked, and confirms; throws when a box other
    // than the confirmation was shown.
    void transfer(bool deleteSource);

private:
    bool connected() const;

    AnswerEveryBox m_boxes;
    std::unique_ptr<frmTransfer> m_dialog;
};
