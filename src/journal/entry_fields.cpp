#include "entry_fields.h"

namespace Journal {
namespace {

QString Text(const QJsonObject &object, const char *key)
{
    return object[QLatin1StringView(key)].toString();
}

Setting SettingOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return {object[QLatin1StringView("id")].toInt(), Text(object, "description")};
}

} // namespace

EntryFields FieldsOf(const QJsonObject &entry)
{
    return {Text(entry, "entry"),
            Text(entry, "transfer"),
            Text(entry, "time"),
            {Text(entry, "user"), Text(entry, "machine"),
             entry[QLatin1StringView("client")].toInt(), entry[QLatin1StringView("year")].toInt(),
             SettingOf(entry[QLatin1StringView("from")]),
             SettingOf(entry[QLatin1StringView("to")])},
            Text(entry, "outcome"),
            Text(entry, "failure"),
            Text(entry, "failedStep")};
}

} // namespace Journal
