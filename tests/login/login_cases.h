// The base of the login-level test objects: every case runs once for each of the backend's
// drivers, each on databases made afresh.
#pragma once

#include "login_backend.h"

class LoginCases : public QObject
{
    Q_OBJECT

public:
    explicit LoginCases(LoginBackend &backend) : m_backend(backend) {}

private slots:
    void initTestCase_data()
    {
        QTest::addColumn<QString>("driver");
        for (const QString &driver : m_backend.drivers())
            QTest::newRow(qPrintable(driver)) << driver;
    }
    void initTestCase() { m_backend.prepare(); }

protected:
    // Empty databases reached through this run's driver, and the component's messages in
    // Norwegian number format.
    void resetBackend()
    {
        QLocale::setDefault(QLocale(QLocale::NorwegianBokmal, QLocale::Norway));
        QFETCH_GLOBAL(QString, driver);
        m_backend.reset(driver);
    }

    LoginBackend &m_backend;
};
