#pragma once

#include <QString>

#include <optional>

// What the lookup found for one payroll setting, as the database holds it.
struct SettingDescription
{
    QString payrollType;
    // Only settings with ids above 500 have an hour type.
    std::optional<QString> hourType;

    // The label text: "Lønnsart <type> (Timeart <hour type>)" or "Lønnsart <type> (Klient/system)",
    // each part from the database made visible as it is (VisibleText).
    QString shown() const;

    friend bool operator==(const SettingDescription &, const SettingDescription &) = default;
};
