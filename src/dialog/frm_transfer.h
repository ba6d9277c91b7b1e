// frmTransfer: the program's only window. It logs in to one client's databases for one year,
// describes the source and target payroll settings ("gridcols") as their ids are typed, and moves
// every payroll and invoice transaction from the source to the target, optionally deleting the
// source. Every database call goes through the login component's connection; all of it runs on
// the user-interface thread, one event at a time.
#pragma once

#include "elided_text.h"
#include "login.h"
#include "message_boxes.h"
#include "setting_description.h"
#include "transfer_command.h"

#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QColor;
class QLabel;
class QLineEdit;
class QPushButton;
struct TwipsBox;

class frmTransfer : public QWidget
{
    Q_OBJECT

public:
    // Builds the window and its controls. Every login creates its component through components;
    // message boxes are asked through messageBoxes. Both must outlive the dialog.
    frmTransfer(const KvorraLib::ComponentRegistry &components, MessageBoxes &messageBoxes,
                QWidget *parent = nullptr);
    ~frmTransfer() override;

    // The start-up sequence: restores the placement and reminds the user to take a backup.
    // Call once, before the dialog is first shown.
    void load();
    // Writes the transfer journal into folder instead of the folder the program's settings name.
    void setJournalFolder(const QString &folder);

protected:
    // Closing unloads the dialog: the placement is saved and the dialog disconnected.
    void closeEvent(QCloseEvent *event) override;

private:
    // Layout
    void CreateControls();
    void Place(QWidget *control, const char *name, const TwipsBox &box);
    QLabel *AddLabel(const char *name, const QString &text, const TwipsBox &box);
    QLineEdit *AddTextBox(const char *name, const TwipsBox &box, QLabel *caption);
    QPushButton *AddButton(const char *name, const QString &text, const TwipsBox &box);
    void AddLine(const char *name, const TwipsBox &box);
    void SetTabOrder();
    void ConnectHandlers();

    // Start-up and unload
    void RestorePlacement();
    void SavePlacement();
    void onClientNumberChanged(const QString &text);
    void onYearChanged(const QString &text);
    // Help
    void ShowUserGuide();

    // Connecting
    void onConnectClicked();
    void Connected();
    void Disconnect();
    bool Login();
    void SetDatabaseStatus(const QString &text, const QColor &colour);

    // Lookup
    void onGridFromChanged(const QString &text);
    void onGridToChanged(const QString &text);
    void LookupSetting(const QString &text, qint32 &id, QLabel *label, ElidedText &elided,
                       bool &valid, std::optional<SettingDescription> &described);
    KvorraLib::Database *CurrentDatabase() const;

    // Transfer
    void onTransferClicked();
    bool TransferIdsAccepted();
    bool MoveConfirmed();
    bool DeleteConfirmed();
    TransferRequest Request(bool move) const;
    void ShowResult(const TransferResult &result);
    void FailTransfer(const QString &boxText, const QStringList &lines);
    void AppendStatus(const QString &line);
    QString JournalFile() const;

    MessageBoxes::Answer Ask(const QString &text, const QString &title, MessageBoxes::Icon icon,
                             MessageBoxes::Buttons buttons,
                             std::optional<MessageBoxes::Answer> defaultAnswer = std::nullopt);
    MessageBoxes::Answer Ask(const MessageBoxes::Request &request);

    const KvorraLib::ComponentRegistry &m_components;
    MessageBoxes &m_messageBoxes;

    QLineEdit *txtClientNumber = nullptr;
    QLineEdit *txtYear = nullptr;
    QPushButton *cmdConnect = nullptr;
    QLabel *lblDBstatus = nullptr;
    QLineEdit *txtGrid_FROM = nullptr;
    QLabel *lbl_FROM_Text = nullptr;
    QLineEdit *txtGRID_to = nullptr;
    QLabel *lbl_TO_Text = nullptr;
    QCheckBox *chkDelete = nullptr;
    QPushButton *cmdTransfer = nullptr;
    QLabel *lblTransferStatus = nullptr;

    std::unique_ptr<KvorraLib::Connection> m_connection;
    qint32 m_clientNumber = 0;
    qint32 m_year = 0;
    qint32 m_fromId = 0;
    qint32 m_toId = 0;
    bool m_fromValid = false;
    bool m_toValid = false;
    // What each described setting looked like, to check it again just before the move.
    std::optional<SettingDescription> m_fromDescription;
    std::optional<SettingDescription> m_toDescription;
    ElidedText m_fromElided;
    ElidedText m_toElided;
    bool m_connected = false;
    QString m_journalFolder;
};
