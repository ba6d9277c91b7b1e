// Which transfers the window shows: every field left empty lets every transfer through.
#pragma once

#include "journal.h"

namespace Journal {

struct Filter
{
    std::optional<qint32> client;
    std::optional<qint32> year;
    // The transfer's FRA or TIL setting.
    std::optional<qint32> settingId;
    // Part of the user's name, in any case.
    QString user;
    std::optional<Outcome> outcome;
    // The transfer's time within [from, to]; an invalid end is open.
    QDateTime from;
    QDateTime to;
    // Words that must all occur, in any case, somewhere in the transfer's texts.
    QString text;
};

// Every field of the filter: the search text looked for in the record's searchable text, built
// here for this one call.
bool Matches(const TransferRecord &record, const Filter &filter);
// Every field of the filter but its search text, which needs no parsing of the record's lines.
bool MatchesFields(const TransferRecord &record, const Filter &filter);
// The search text's words; none lets every transfer through.
QStringList SearchWords(const QString &text);
// Every word occurs, in any case, in searchable.
bool ContainsWords(const QString &searchable, const QStringList &words);
// Every text of the transfer the search field looks through, one per line. It reads and parses
// the record's lines: build it once per record and keep it where many searches run.
QString SearchableText(const TransferRecord &record);
// The same for many records, each file read once for all of them.
QStringList SearchableTexts(const QList<TransferRecord> &records);

} // namespace Journal
