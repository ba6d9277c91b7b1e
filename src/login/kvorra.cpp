/*
 * Runs one login attempt: it checks the numbers, builds a backend from settings read afresh, and
 * opens the connection. It also registers the component's factory.
 */
#include "login.h"

#include "backend.h"
#include "kvorra_settings.h"

namespace KvorraLib {

bool Kvorra::Loginn(qint32 clientNumber, const QString &userName, const QString &password,
                    std::unique_ptr<Connection> &connection, qint32 year)
{
    // Cleared first so that a successful attempt leaves no message from an earlier one.
    m_lastError.clear();
    if (clientNumber <= 0 || year <= 0) {
        m_lastError = QStringLiteral("Klientnummer og år må være større enn 0 (klient %1, år %2).")
                          .arg(clientNumber)
                          .arg(year);
        return false;
    }
    const std::unique_ptr<Backend> backend = createBackend(KvorraSettings(), m_lastError);
    if (!backend)
        return false;
    std::unique_ptr<Connection> opened =
        backend->open({clientNumber, year, userName, password}, m_lastError);
    if (!opened)
        return false;
    // The out-parameter is touched only on success, so a failed attempt leaves whatever the caller
    // passed in.
    connection = std::move(opened);
    return true;
}

void registerKvorra(ComponentRegistry &registry)
{
    registry.registerClass(QLatin1String(kvorraClassId), [] { return std::make_unique<Kvorra>(); });
}

} // namespace KvorraLib
