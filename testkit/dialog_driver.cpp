#include "dialog_driver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString ConnectedText = QStringLiteral("Koblet til database");

} // namespace

DialogDriver::DialogDriver(const KvorraLib::ComponentRegistry &components,
                           const QString &journalFolder, bool echoBoxes)
    : m_boxes(echoBoxes), m_dialog(std::make_unique<frmTransfer>(components, m_boxes))
{
    if (!journalFolder.isEmpty())
        m_dialog->setJournalFolder(journalFolder);
    m_dialog->load();
    m_dialog->show();
}

DialogDriver::~DialogDriver() = default;

void DialogDriver::setText(const char *box, const QString &text)
{
    auto *target = control<QLineEdit>(box);
    target->clear();
    target->setText(text);
}

void DialogDriver::type(const char *box, const QString &text)
{
    auto *target = control<QLineEdit>(box);
    target->clear();
    for (QChar character : text)
        target->insert(QString(character));
}

void DialogDriver::click(const char *button)
{
    control<QPushButton>(button)->click();
}

bool DialogDriver::connected() const
{
    return control<QLabel>("lblDBstatus")->text() == ConnectedText;
}

void DialogDriver::connectTo(int client, int year)
{
    setText("txtClientNumber", QString::number(client));
    setText("txtYear", QString::number(year));
    m_boxes.shown.clear();
    click("cmdConnect");
    if (!connected())
        throw std::runtime_error("login refused: " + m_boxes.shown.join(u' ').toStdString());
}

void DialogDriver::disconnect()
{
    if (connected())
        click("cmdConnect");
}

void DialogDriver::describe(int fromId, int toId)
{
    setText("txtGrid_FROM", QString::number(fromId));
    setText("txtGRID_to", QString::number(toId));
    if (control<QLabel>("lbl_FROM_Text")->text().isEmpty() ||
        control<QLabel>("lbl_TO_Text")->text().isEmpty())
        throw std::runtime_error("a setting to move was not described");
}

void DialogDriver::transfer(bool deleteSource)
{
    control<QCheckBox>("chkDelete")->setChecked(deleteSource);
    m_boxes.shown.clear();
    click("cmdTransfer");
    if (!m_boxes.shown.isEmpty())
        throw std::runtime_error("the transfer failed: " + m_boxes.shown.join(u' ').toStdString());
}
