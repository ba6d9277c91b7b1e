/*
 * Keeps one factory per class identifier and builds components from it. Create turns an unknown
 * identifier, or a factory that yields null, into a std::runtime_error carrying a message for the
 * user.
 */
#include "login.h"

#include <stdexcept>

namespace KvorraLib {

void ComponentRegistry::registerClass(const QString &classId, Factory factory)
{
    // Assignment replaces an earlier factory under the same identifier, so the last registration
    // wins.
    m_factories[classId] = std::move(factory);
}

std::unique_ptr<LoginComponent> ComponentRegistry::create(const QString &classId) const
{
    const auto found = m_factories.find(classId);
    if (found == m_factories.end())
        throw std::runtime_error(
            QStringLiteral("Kan ikke opprette komponenten «%1»: den er ikke registrert.")
                .arg(classId)
                .toStdString());
    std::unique_ptr<LoginComponent> component = found->second();
    if (!component)
        throw std::runtime_error(
            QStringLiteral("Kan ikke opprette komponenten «%1».").arg(classId).toStdString());
    return component;
}

} // namespace KvorraLib
