// What a transfer's failed commit left in the databases, read through a connection of its own
// under the transfer's own locks, as another program would read it: a failed commit may have made
// its changes durable all the same, and a connection whose commit failed may no longer read.
#pragma once

#include "login.h"

struct ReadBack
{
    // Why the databases could not be read; empty when they were.
    QString failure;
    // The connected year's transactions that still refer to the source.
    qint64 sourcePayroll = 0;
    qint64 sourceInvoice = 0;
    // The source setting is still there.
    bool sourceExists = true;

    bool read() const { return failure.isEmpty(); }
};

// Reads the source's use in the connected year and whether it exists, once the locks on both
// settings and the year's transaction tables are had (a transaction still running elsewhere, the
// failed one's included, ends first).
ReadBack ReadBackTransfer(KvorraLib::Connection &connection, qint32 connectedYear, qint32 fromId,
                          qint32 toId, const QStringList &transactionTables);
