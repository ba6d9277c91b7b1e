#include "journal_filter.h"

#include "journal_columns.h"

namespace Journal {
namespace {

bool TextMatches(const TransferRecord &record, const QString &text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return true;
    const QString searchable = SearchableText(record);
    return std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
        return searchable.contains(word, Qt::CaseInsensitive);
    });
}

} // namespace

QString SearchableText(const TransferRecord &record)
{
    const TransferDetails details = DetailsOf(record);
    QStringList texts{record.transferId,
                      record.user,
                      record.machine,
                      details.location,
                      details.backend,
                      details.version,
                      record.from.description,
                      record.to.description,
                      details.failedStep,
                      details.failure,
                      details.guardFailure,
                      OutcomeText(record.outcome()),
                      QString::number(record.from.id),
                      QString::number(record.to.id)};
    for (const Statement &statement : details.statements)
        texts << statement.sql << statement.failure;
    return texts.join(u'\n');
}

bool Matches(const TransferRecord &record, const Filter &filter)
{
    if (filter.client && record.client != *filter.client)
        return false;
    if (filter.year && record.year != *filter.year)
        return false;
    if (filter.settingId && record.from.id != *filter.settingId &&
        record.to.id != *filter.settingId)
        return false;
    if (!filter.user.isEmpty() && !record.user.contains(filter.user, Qt::CaseInsensitive))
        return false;
    if (filter.outcome && record.outcome() != *filter.outcome)
        return false;
    const QDateTime time = record.time();
    if (filter.from.isValid() && time < filter.from)
        return false;
    if (filter.to.isValid() && time > filter.to)
        return false;
    return TextMatches(record, filter.text);
}

} // namespace Journal
