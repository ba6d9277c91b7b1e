// The real login component with each connection it hands out wrapped in WrappedConnection, which
// is made from the real connection, to give a case a connection that differs from the real one in
// one respect.
#pragma once

#include "login.h"

template <typename WrappedConnection> class WrappedLogin : public KvorraLib::LoginComponent
{
public:
    explicit WrappedLogin(std::unique_ptr<KvorraLib::LoginComponent> real) : m_real(std::move(real))
    {
    }
    bool Loginn(qint32 clientNumber, const QString &userName, const QString &password,
                std::unique_ptr<KvorraLib::Connection> &connection, qint32 year) override
    {
        std::unique_ptr<KvorraLib::Connection> real;
        if (!m_real->Loginn(clientNumber, userName, password, real, year))
            return false;
        connection = std::make_unique<WrappedConnection>(std::move(real));
        return true;
    }
    QString m_error() const override { return m_real->m_error(); }

private:
    std::unique_ptr<KvorraLib::LoginComponent> m_real;
};
