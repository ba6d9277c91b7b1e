/*
 * Decides whether a transfer passes the window's filter. MatchesFields checks client, year,
 * setting, user, outcome and time span against the record alone. The search words are matched
 * against one text joined from the record and its parsed details, built per call by SearchableText
 * or for many records by SearchableTexts. Matches runs the field checks first, so that text is
 * built only for records that already passed.
 */
#include "journal_filter.h"

#include "journal_columns.h"

namespace Journal {

QStringList SearchWords(const QString &text)
{
    // Splits on spaces only and drops empty parts: "  a  b " gives "a" and "b", and a blank text
    // gives no words.
    return text.split(u' ', Qt::SkipEmptyParts);
}

bool ContainsWords(const QString &searchable, const QStringList &words)
{
    // all_of holds for an empty list, so no words match any text.
    return std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
        return searchable.contains(word, Qt::CaseInsensitive);
    });
}

namespace {

QString TextOf(const TransferRecord &record, const TransferDetails &details)
{
    QStringList texts{record.transferId,       record.user,           record.machine,
                      details.location,        details.backend,       details.version,
                      record.from.description, record.to.description, details.failedStep,
                      details.failure,         details.guardFailure,  OutcomeText(record.outcome()),
                      record.from.id.text(),   record.to.id.text()};
    for (const Statement &statement : details.statements)
        texts << statement.sql << statement.failure;
    // The newlines keep a word from matching across the end of one field and the start of the
    // next.
    return texts.join(u'\n');
}

} // namespace

QString SearchableText(const TransferRecord &record)
{
    return TextOf(record, DetailsOf(record));
}

QStringList SearchableTexts(const QList<TransferRecord> &records)
{
    // The loop pairs details and records by index, so it relies on DetailsOfAll giving one entry
    // per record in the same order.
    const QList<TransferDetails> details = DetailsOfAll(records);
    QStringList texts;
    texts.reserve(records.size());
    for (qsizetype index = 0; index < records.size(); ++index)
        texts.append(TextOf(records[index], details[index]));
    return texts;
}

bool Matches(const TransferRecord &record, const Filter &filter)
{
    if (!MatchesFields(record, filter))
        return false;
    const QStringList words = SearchWords(filter.text);
    return words.isEmpty() || ContainsWords(SearchableText(record), words);
}

bool MatchesFields(const TransferRecord &record, const Filter &filter)
{
    if (filter.client && record.client != *filter.client)
        return false;
    if (filter.year && record.year != *filter.year)
        return false;
    // Passes when either the FRA or the TIL side is that setting.
    if (filter.settingId && record.from.id != *filter.settingId &&
        record.to.id != *filter.settingId)
        return false;
    if (!filter.user.isEmpty() && !record.user.contains(filter.user, Qt::CaseInsensitive))
        return false;
    if (filter.outcome && record.outcome() != *filter.outcome)
        return false;
    // Without a time span the record's time is not read: a search keystroke runs this for every
    // transfer, and reading one more field of each costs more than the rest of the check.
    if (!filter.from.isValid() && !filter.to.isValid())
        return true;
    const QDateTime time = record.time();
    // Both ends are inclusive: a time equal to from or to passes.
    if (filter.from.isValid() && time < filter.from)
        return false;
    return !filter.to.isValid() || time <= filter.to;
}

} // namespace Journal
