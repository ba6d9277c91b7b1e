/*
 * Builds the confirmation text from one count made without locks by CountReferencesUnheld: first a
 * line about the transactions that move, then, when the source is to be deleted and the move count
 * could be read, a line about what the delete guard will do. The first counted year is taken as
 * the connected year.
 */
#include "transfer_preview.h"

#include "reference_count.h"

namespace {

QString MoveText(const SettingReferences &counted, qint32 year, qint32 fromId, qint32 toId)
{
    // With no year counted, the failure text goes in parentheses, and the delete line is left out
    // further down.
    if (counted.years.isEmpty())
        return QStringLiteral("Antallet transaksjoner som flyttes i %1, kunne ikke leses (%2).")
            .arg(QString::number(year), counted.failure);
    const YearReferences &moved = counted.years.first();
    return QStringLiteral("I %1 flyttes %2 fra lønnsinnstilling %3 til %4.")
        .arg(QString::number(year), CountedTransactions(moved.payroll, moved.invoice),
             QString::number(fromId), QString::number(toId));
}

// After the move no transaction of the connected year refers to the source: the guard looks at
// the other years.
QString DeleteText(const SettingReferences &counted, qint32 fromId)
{
    const QString id = QString::number(fromId);
    // Use in another year is told before any count failure, since it alone already means the
    // transfer will be refused.
    const QString inUse = counted.otherYearsInUse();
    if (!inUse.isEmpty())
        return QStringLiteral("Lønnsinnstilling %1 kan ikke slettes, fordi transaksjoner i "
                              "klientens andre år fortsatt viser til den:%2 Overføringen vil "
                              "derfor bli avvist, og ingenting blir endret.")
            .arg(id, inUse);
    if (!counted.failure.isEmpty()) {
        // A positive failedYear names that year; otherwise the text speaks of the client's other
        // years as a whole.
        const QString where = counted.failedYear > 0 ? QString::number(counted.failedYear)
                                                     : QStringLiteral("klientens andre år");
        return QStringLiteral("Det kunne ikke kontrolleres om transaksjoner i %1 viser til "
                              "lønnsinnstilling %2 (%3). Kan det heller ikke kontrolleres under "
                              "overføringen, blir den avvist, og ingenting blir endret.")
            .arg(where, id, counted.failure);
    }
    return QStringLiteral("Deretter slettes lønnsinnstilling %1; ingen transaksjoner i "
                          "klientens andre år viser til den.")
        .arg(id);
}

} // namespace

QString TransferPreviewText(KvorraLib::Connection &connection, qint32 year, qint32 fromId,
                            qint32 toId, bool deleteSource)
{
    const SettingReferences counted = CountReferencesUnheld(connection, year, fromId, deleteSource);
    QString text = MoveText(counted, year, fromId, toId);
    // Without a move count the guard's outcome is not told, even when the source is to be deleted.
    if (deleteSource && !counted.years.isEmpty())
        text += QStringLiteral("\n") + DeleteText(counted, fromId);
    return text;
}
