// frmTransfer's life: construction, start-up, unload and the two number boxes of the login.
#include "frm_transfer.h"
#include "typed_number.h"

#include "sub_mini.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include <stdexcept>

frmTransfer::frmTransfer(const KvorraLib::ComponentRegistry &components, MessageBoxes &messageBoxes,
                         QWidget *parent)
    : QWidget(parent), m_components(components), m_messageBoxes(messageBoxes)
{
    CreateControls();
    ConnectHandlers();
}

frmTransfer::~frmTransfer() = default;

void frmTransfer::ConnectHandlers()
{
    connect(txtClientNumber, &QLineEdit::textChanged, this, &frmTransfer::onClientNumberChanged);
    connect(txtYear, &QLineEdit::textChanged, this, &frmTransfer::onYearChanged);
    connect(cmdConnect, &QPushButton::clicked, this, &frmTransfer::onConnectClicked);
    connect(txtGrid_FROM, &QLineEdit::textChanged, this, &frmTransfer::onGridFromChanged);
    connect(txtGRID_to, &QLineEdit::textChanged, this, &frmTransfer::onGridToChanged);
    connect(cmdTransfer, &QPushButton::clicked, this, &frmTransfer::onTransferClicked);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &frmTransfer::ShowUserGuide);
}

void frmTransfer::load()
{
    RestorePlacement();
    Ask(QStringLiteral("Husk backup først!!!!!!"), QStringLiteral("HUSK HUSK HUSK"),
        MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok);
    txtClientNumber->setEnabled(true);
    txtYear->setEnabled(true);
    txtGrid_FROM->setEnabled(false);
    txtGRID_to->setEnabled(false);
    cmdConnect->setText(QStringLiteral("Koble til"));
    lblTransferStatus->setText(QString());
}

// A closed dialog can be shown again: closing while connected takes the steps of "Koble fra", so
// that it never looks connected without a connection.
void frmTransfer::closeEvent(QCloseEvent *event)
{
    SavePlacement();
    if (m_connected)
        onConnectClicked();
    event->accept();
}

// A stored placement that cannot be applied must not keep the program from starting: what was
// applied before the failure stays, the rest keeps the window system's placement.
void frmTransfer::RestorePlacement()
{
    try {
        Sub_mini::ReadWindowPlacement(this, QString());
    } catch (const std::exception &) {
    }
}

// Closing always goes on: losing the placement only costs the user the window's position.
void frmTransfer::SavePlacement()
{
    try {
        Sub_mini::SaveWindowPlacement(this, QString());
    } catch (const std::exception &) {
    }
}

void frmTransfer::onClientNumberChanged(const QString &text)
{
    m_clientNumber = TypedNumber(text);
}

void frmTransfer::onYearChanged(const QString &text)
{
    m_year = TypedNumber(text);
}

MessageBoxes::Answer frmTransfer::Ask(const QString &text, const QString &title,
                                      MessageBoxes::Icon icon, MessageBoxes::Buttons buttons,
                                      std::optional<MessageBoxes::Answer> defaultAnswer)
{
    return Ask({text, title, icon, buttons, defaultAnswer});
}

MessageBoxes::Answer frmTransfer::Ask(const MessageBoxes::Request &request)
{
    // The reminder before the first show stands alone; every later box belongs to the dialog.
    return m_messageBoxes.ask(request, isVisible() ? this : nullptr);
}
