// What a confirmed transfer will change, told to the user before the confirmation: the transactions
// that move, and whether the delete guard will let the source setting go. Read without locks just
// before the box; the transfer itself counts again inside its transaction.
#pragma once

#include "login.h"

// Norwegian text for the confirmation box. Reads the transactions of the connected year that
// refer to fromId, and with deleteSource those of the client's other years.
QString TransferPreviewText(KvorraLib::Connection &connection, qint32 year, qint32 fromId,
                            qint32 toId, bool deleteSource);
