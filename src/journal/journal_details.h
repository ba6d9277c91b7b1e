// The details of one transfer as the window's details pane shows them: every statement with its
// rows or failure, the delete guard's counts per year, the deleted setting's values, where the
// data lives and which program wrote the entries.
#pragma once

#include "journal.h"

namespace Journal {

QString DetailsText(const TransferRecord &record);
// A damaged line as the window lists it: file, line number, why, and the line's text.
QString DamagedLineText(const DamagedLine &line);

} // namespace Journal
