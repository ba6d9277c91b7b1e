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

bool Matches(const TransferRecord &record, const Filter &filter);
// Every text of the transfer the search field looks through, one per line.
QString SearchableText(const TransferRecord &record);

} // namespace Journal
