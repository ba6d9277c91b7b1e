// Drives a frmTransfer as a user does: keys into its boxes, pastes, mouse clicks on its buttons.
// The driver does not own the dialog, nor the message boxes it asks: whoever made the dialog
// answers them (the test fixture from its script, DrivenDialog at once).
//
// A step that cannot be done (a control the dialog does not have, a login refused where one was
// expected) is reported through one failure report. By default the report throws
// std::runtime_error, which ends a program that drives the dialog outside a test. A test sets a
// report that fails the test case instead (QtTest 6.4 reports an exception that leaves a test
// function, then aborts the whole run without its cleanup); the step then returns, and a control
// it did not find comes back null.
#pragma once

#include "frm_transfer.h"

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class DialogDriver
{
public:
    using FailureReport = std::function<void(const QString &failure)>;

    explicit DialogDriver(frmTransfer &dialog, FailureReport reportFailure = throwFailure);

    template <typename Control> Control *control(const char *name) const
    {
        auto *found = m_dialog.findChild<Control *>(QString::fromLatin1(name));
        if (!found)
            m_reportFailure(QStringLiteral("the dialog has no ") + QString::fromLatin1(name));
        return found;
    }
    QLineEdit *box(const char *name) const;
    QLabel *label(const char *name) const;
    QPushButton *button(const char *name) const;

    // Replaces a box's text the way a user does: select all, delete, then one key per character.
    void type(const char *box, const QString &text);
    // Replaces a box's text in one change, as a paste does.
    void paste(const char *box, const QString &text);
    void click(const char *button);

    // Types the numbers and presses "Koble til", whatever comes of it.
    void tryConnect(int client, int year);
    // As tryConnect, and fails unless the dialog shows the connection.
    void connectTo(int client, int year);
    bool isConnected() const;
    // "Koble fra", when connected.
    void disconnect();
    // Pastes both ids; fails unless both settings are described.
    void describe(int fromId, int toId);
    // Ticks or clears the delete, and presses "Overfør". What came of it is told by the dialog's
    // log and its message boxes.
    void transfer(bool deleteSource);

    // The default report: throws std::runtime_error.
    static void throwFailure(const QString &failure);

private:
    frmTransfer &m_dialog;
    FailureReport m_reportFailure;
};
