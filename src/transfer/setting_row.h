// The whole row of a payroll setting, as it stands just before the transfer deletes it, so that
// the journal can tell how to put it back.
#pragma once

#include "login.h"

// Every column of setting id's row in t..Payroll into row (empty when there is no such row);
// false with the component's reason in error.
bool ReadSettingRow(KvorraLib::Database &database, qint32 id, KvorraLib::RowValues *row,
                    QString *error);
