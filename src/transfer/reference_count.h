// The delete step's guard: before the source setting is deleted, counts the transactions that
// still refer to it in the connected year and in every other year of the client that the login
// reaches. The setting lives in the client's database, shared by all its years, so a move in the
// connected year alone can leave other years pointing at it.
#pragma once

#include "login.h"
#include "setting_references.h"

// What refers to setting settingId, counted inside transaction: each other year is held against
// change before it is counted, and stays held until the transaction ends, so the count is still
// true when the delete commits. A count that cannot be made leaves its failure noted, so that
// the delete is refused.
SettingReferences CountReferences(KvorraLib::Connection &connection,
                                  KvorraLib::Transaction &transaction, qint32 connectedYear,
                                  qint32 settingId);
// The same count without holding anything, of the connected year alone unless otherYears, to tell
// the user beforehand: by the time the transfer counts again under its locks, other programs may
// have changed it.
SettingReferences CountReferencesUnheld(KvorraLib::Connection &connection, qint32 connectedYear,
                                        qint32 settingId, bool otherYears);
