#include "journal_details.h"

#include "journal_columns.h"
#include "shown_text.h"

#include <QDir>

namespace Journal {
namespace {

QString RowsText(const Statement &statement)
{
    if (!statement.failure.isEmpty())
        return QStringLiteral("feilet: ") + statement.failure;
    if (!statement.rowsChanged)
        return QStringLiteral("antall rader ukjent");
    return QStringLiteral("%1 rader").arg(*statement.rowsChanged);
}

// A deleted row's value with its type, binary data in hex as SQL writes it.
QString ValueText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("(tom)");
    switch (value.typeId()) {
    case QMetaType::QString:
        return ShownText(value.toString()) + QStringLiteral(" (tekst)");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("X'%1' (binær, %2 byte)")
            .arg(ShownText(QString::fromLatin1(bytes.toHex().toUpper())))
            .arg(bytes.size());
    }
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest) +
               QStringLiteral(" (desimaltall)");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("sann") : QStringLiteral("usann");
    default:
        return value.toString() + QStringLiteral(" (heltall)");
    }
}

void AppendStart(const TransferRecord &record, const TransferDetails &details, QStringList &lines)
{
    if (!record.hasStart()) {
        lines << QStringLiteral("Startlinjen til denne overføringen mangler eller er skadet.");
        return;
    }
    lines << QStringLiteral("Startet: %1").arg(LocalTimeText(record.startTime))
          << QStringLiteral("Bruker: %1 på %2").arg(record.user, record.machine)
          << QStringLiteral("Klient %1, år %2").arg(record.client).arg(record.year)
          << QStringLiteral("FRA gridcol: %1 %2").arg(record.from.id).arg(record.from.description)
          << QStringLiteral("TIL gridcol: %1 %2").arg(record.to.id).arg(record.to.description)
          << QStringLiteral("Slett FRA gridcol etter overføring: %1")
                 .arg(details.deleteSource ? QStringLiteral("ja") : QStringLiteral("nei"))
          << QStringLiteral("Database: %1 %2").arg(details.backend, details.location)
          << QStringLiteral("Program: %1 %2").arg(details.program, details.version);
}

void AppendEnd(const TransferRecord &record, const TransferDetails &details, QStringList &lines)
{
    if (!record.hasEnd()) {
        lines << QStringLiteral("UAVSLUTTET: overføringen har ingen sluttlinje. Programmet ble "
                                "avbrutt eller maskinen stoppet: kontroller radene før noe "
                                "annet.");
        return;
    }
    lines << QStringLiteral("Avsluttet: %1").arg(LocalTimeText(record.endTime))
          << QStringLiteral("Utfall: %1").arg(OutcomeText(record.outcome()));
    if (!details.failedStep.isEmpty())
        lines << QStringLiteral("Feilet i steg: %1").arg(details.failedStep);
    if (!details.failure.isEmpty())
        lines << details.failure;
    lines << QString() << QStringLiteral("Setninger:");
    if (details.statements.isEmpty())
        lines << QStringLiteral("  (ingen)");
    for (const Statement &statement : details.statements)
        lines << QStringLiteral("  %1 — %2").arg(statement.sql, RowsText(statement));
    if (details.deleteGuard) {
        lines << QString() << QStringLiteral("Kontroll før sletting (transer som viser til FRA):");
        for (const GuardYear &year : *details.deleteGuard)
            lines << QStringLiteral("  %1: %2 lønnstranser, %3 fakturatranser")
                         .arg(year.year)
                         .arg(year.payroll)
                         .arg(year.invoice);
        if (!details.guardFailure.isEmpty())
            lines << QStringLiteral("  Tellingen stoppet: %1").arg(details.guardFailure);
    }
    if (details.deletedRow) {
        lines << QString() << QStringLiteral("Slettet lønnsinnstilling:");
        for (const auto &[column, value] : *details.deletedRow)
            lines << QStringLiteral("  %1 = %2").arg(ShownText(column), ValueText(value));
    }
}

} // namespace

QString DetailsText(const TransferRecord &record)
{
    QStringList lines{QStringLiteral("Overføring %1").arg(record.transferId)};
    const TransferDetails details = DetailsOf(record);
    AppendStart(record, details, lines);
    lines << QString();
    AppendEnd(record, details, lines);
    lines << QString()
          << QStringLiteral("Journal: %1, linje %2")
                 .arg(QDir::toNativeSeparators(record.file))
                 .arg(record.lineNumber);
    return lines.join(u'\n');
}

QString DamagedLineText(const DamagedLine &line)
{
    return QStringLiteral("%1, linje %2: %3: %4")
        .arg(QDir::toNativeSeparators(line.file))
        .arg(line.lineNumber)
        .arg(line.reason, line.text);
}

} // namespace Journal
