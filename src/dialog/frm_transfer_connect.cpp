// Connecting and disconnecting: cmdConnect toggles between the two states.
#include "frm_transfer.h"
#include "label_colour.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

namespace {
const QString NoConnectionText =
    QStringLiteral("Innloggingen ga ingen forbindelse til databasen. Prøv å koble til igjen.");
} // namespace

void frmTransfer::onConnectClicked()
{
    // Shown at once, so that the cleared status is visible during a slow login.
    SetDatabaseStatus(QString(), QColor(0, 0, 0));
    repaint();

    if (m_connected) {
        Disconnect();
        return;
    }
    if (m_clientNumber == 0 || m_year == 0)
        return;
    if (!Login()) {
        SetDatabaseStatus(QStringLiteral("Ikke koblet til..."), QColor(255, 0, 0));
        return;
    }

    Connected();
}

// Shows the new connection and opens the id boxes; then describes both ids again, so that
// descriptions and flags come from the database the statements will change, never from a
// connection that has since been dropped.
void frmTransfer::Connected()
{
    cmdConnect->setText(QStringLiteral("Koble fra"));
    txtClientNumber->setEnabled(false);
    txtYear->setEnabled(false);
    SetDatabaseStatus(QStringLiteral("Koblet til database"), QColor(0, 0, 255));
    lblTransferStatus->setText(QString());
    txtGrid_FROM->setEnabled(true);
    txtGRID_to->setEnabled(true);
    repaint();
    m_connected = true;

    onGridFromChanged(txtGrid_FROM->text());
    onGridToChanged(txtGRID_to->text());
}

void frmTransfer::Disconnect()
{
    m_connection.reset();
    txtClientNumber->setEnabled(true);
    txtYear->setEnabled(true);
    cmdConnect->setText(QStringLiteral("Koble til"));
    lblTransferStatus->setText(QString());
    m_connected = false;
    txtGrid_FROM->setEnabled(false);
    txtGRID_to->setEnabled(false);
}

// One login attempt with a component instance of its own. A refusal, a component that cannot be
// created, a Loginn that fails and an accepted login that hands back no connection are all told
// to the user in the same message box; no half-made connection is kept after any of them.
bool frmTransfer::Login()
{
    QString failureText;
    try {
        const std::unique_ptr<KvorraLib::LoginComponent> component =
            m_components.create(QLatin1String(KvorraLib::kvorraClassId));
        if (!component->Loginn(m_clientNumber, QString(), QString(), m_connection, m_year))
            failureText = component->m_error();
        else if (m_connection)
            return true;
        else
            failureText = NoConnectionText;
    } catch (const std::exception &failure) {
        failureText = QString::fromUtf8(failure.what());
    }
    m_connection.reset();
    Ask(failureText, QCoreApplication::applicationName(), MessageBoxes::Icon::None,
        MessageBoxes::Buttons::Ok);
    return false;
}

void frmTransfer::SetDatabaseStatus(const QString &text, const QColor &colour)
{
    lblDBstatus->setText(text);
    SetTextColour(lblDBstatus, colour);
}
