/*
 * Builds its members in declaration order, so the box answerer exists before the dialog that shows
 * boxes through it, and the dialog exists before the driver. transfer counts the shown boxes
 * before and after the driver's step and throws with only the new ones. fail throws with every box
 * shown so far.
 */
#include "driven_dialog.h"

#include <stdexcept>

DrivenDialog::DrivenDialog(const KvorraLib::ComponentRegistry &components,
                           const QString &journalFolder, bool echoBoxes)
    : m_boxes(echoBoxes), m_dialog(components, m_boxes),
      m_driver(m_dialog, [this](const QString &failure) { fail(failure); })
{
    if (!journalFolder.isEmpty())
        m_dialog.setJournalFolder(journalFolder);
    m_dialog.load();
    m_dialog.show();
}

void DrivenDialog::transfer(bool deleteSource)
{
    const qsizetype shownBefore = m_boxes.shown.size();
    m_driver.transfer(deleteSource);
    if (m_boxes.shown.size() > shownBefore)
        throw std::runtime_error("the transfer failed: " +
                                 m_boxes.shown.mid(shownBefore).join(u' ').toStdString());
}

void DrivenDialog::fail(const QString &failure) const
{
    const QString boxes = m_boxes.shown.isEmpty()
                              ? QString()
                              : QStringLiteral(" (boxes so far: %1)").arg(m_boxes.shown.join(u' '));
    throw std::runtime_error(QString(failure + boxes).toStdString());
}
