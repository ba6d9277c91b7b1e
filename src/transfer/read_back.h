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

// How long the read is tried again on a server that is restarting. A server whose session was
// killed in the middle of the commit (the crash of one session restarts them all) refuses new
// sessions, and ends those it has just let in, until its recovery is over: under a second with
// little to replay. One that needs longer leaves the outcome unknown, said so, rather than keep
// the user waiting.
inline constexpr int ReadBackRetrySeconds = 5;

// Reads the source's use in the connected year and whether it exists, once the locks on both
// settings and the year's transaction tables are had (a transaction still running elsewhere, the
// failed one's included, ends first). Where the connection's server may take new sessions again
// later (KvorraLib::Connection::mayOpenAgainLater), a read that failed for another reason than a
// lock held past the wait is tried again, through a new connection each time, for up to
// ReadBackRetrySeconds; the failure then says how long it was tried.
ReadBack ReadBackTransfer(KvorraLib::Connection &connection, qint32 connectedYear, qint32 fromId,
                          qint32 toId, const QStringList &transactionTables);
