#include "dialog_cases.h"

void DialogCases::init()
{
    m_fixture = std::make_unique<DialogFixture>(m_backend);
    if (m_start != CaseStart::Fixture) {
        m_fixture->createSampleClients();
        addData();
    }
    if (m_start == CaseStart::OpenDialog || m_start == CaseStart::Connected)
        m_fixture->openDialog();
    if (m_start == CaseStart::Connected)
        m_fixture->driver().connectTo(1001, 2026);
    startCase();
}

void DialogCases::cleanup()
{
    endCase();
    // The fixture goes even when an answer was left, so that the next case starts clean.
    const bool allAnswersUsed = m_fixture->boxes.allAnswersUsed();
    m_fixture.reset();
    QVERIFY2(allAnswersUsed, "a scripted answer to a message box was never asked for");
}
