// The delete step's guard: before the source setting is deleted, counts the transactions that
// still refer to it in the connected year and in every other year of the client that the login
// reaches. The setting lives in the client's database, shared by all its years, so a move in the
// connected year alone can leave other years pointing at it.
#pragma once

#include "login.h"
#include "setting_references.h"

// What refers to setting settingId in connectedYear and in each of otherYears, in that order.
// Inside a transaction that holds those years the counts are still true when it commits. A count
// that cannot be made leaves its failure noted, so that the delete is refused; the years after it
// are not counted.
SettingReferences CountReferences(KvorraLib::Connection &connection, qint32 connectedYear,
                                  const QList<qint32> &otherYears, qint32 settingId);
// Adds the count of another year to references; false with its failure noted there.
bool CountOtherYear(KvorraLib::Connection &connection, qint32 year, SettingReferences &references);
// The same count of every year the login reaches now (of the connected year alone unless
// otherYears), to tell the user beforehand: by the time the transfer counts again under its
// locks, other programs may have changed it.
SettingReferences CountReferencesUnheld(KvorraLib::Connection &connection, qint32 connectedYear,
                                        qint32 settingId, bool otherYears);
// Notes that the client's years could not be listed, with a reason even when none was given.
void NoteYearsUnlisted(SettingReferences &references, const QString &failure);
