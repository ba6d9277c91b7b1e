/*
 * Composes the multi-line text of one transfer's details pane. DetailsText parses the record's
 * lines through DetailsOf, then appends a heading, the start part, the end part with statements,
 * guard counts and deleted row, and finally where the entry lives in the journal, all joined with
 * newlines. Free text from the entries goes through ShownText, while ids, counts and times are
 * formatted directly. DamagedLineText describes an unreadable line in the same manner.
 */
#include "journal_details.h"

#include "journal_columns.h"
#include "shown_text.h"

#include <QDir>

namespace Journal {
namespace {

QString RowsText(const Statement &statement)
{
    // A failure text wins over a row count, so a failed statement shows its error even if a count
    // is also set.
    if (!statement.failure.isEmpty())
        return QStringLiteral("feilet: ") + ShownText(statement.failure);
    // No count differs from zero: "0 rader" appears only when a count of 0 was recorded.
    if (!statement.rowsChanged)
        return QStringLiteral("antall rader ukjent");
    return QStringLiteral("%1 rader").arg(*statement.rowsChanged);
}

// A deleted row's value with its type, binary data in hex as SQL writes it.
QString ValueText(const QVariant &value)
{
    if (value.isNull())
        return QStringLiteral("(tom)");
    // The type in parentheses lets a reader tell the text "5" from the integer 5.
    switch (value.typeId()) {
    case QMetaType::QString:
        return ShownText(value.toString()) + QStringLiteral(" (tekst)");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // Upper-case hex in X'…'; bytes 0x0a 0xff give "X'0AFF' (binær, 2 byte)", the size being
        // bytes, not hex digits.
        return QStringLiteral("X'%1' (binær, %2 byte)")
            .arg(ShownText(QString::fromLatin1(bytes.toHex().toUpper())))
            .arg(bytes.size());
    }
    case QMetaType::Double:
        // The shortest text that reads back as the same double, so 0.1 prints as 0.1.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest) +
               QStringLiteral(" (desimaltall)");
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("sann") : QStringLiteral("usann");
    default:
        // Every type not listed above lands here and is labelled an integer.
        return value.toString() + QStringLiteral(" (heltall)");
    }
}

// Every text from the entries goes through ShownText: a line written by hand may hold control
// characters or any amount of text.
void AppendStart(const TransferRecord &record, const TransferDetails &details, QStringList &lines)
{
    // Without a start line nothing from the start entry can be shown, so one notice replaces all
    // the start lines.
    if (!record.hasStart()) {
        lines << QStringLiteral("Startlinjen til denne overføringen mangler eller er skadet.");
        return;
    }
    lines
        << QStringLiteral("Startet: %1").arg(LocalTimeText(record.startTime))
        << QStringLiteral("Bruker: %1 på %2").arg(ShownText(record.user), ShownText(record.machine))
        << QStringLiteral("Klient %1, år %2").arg(record.client.text(), record.year.text())
        << QStringLiteral("FRA gridcol: %1 %2")
               .arg(record.from.id.text(), ShownText(record.from.description))
        << QStringLiteral("TIL gridcol: %1 %2")
               .arg(record.to.id.text(), ShownText(record.to.description))
        << QStringLiteral("Slett FRA gridcol etter overføring: %1")
               .arg(details.deleteSource ? QStringLiteral("ja") : QStringLiteral("nei"))
        << QStringLiteral("Database: %1 %2")
               .arg(ShownText(details.backend), ShownText(details.location))
        << QStringLiteral("Program: %1 %2")
               .arg(ShownText(details.program), ShownText(details.version));
}

// What was read again after a failed commit, from an entry that may be written by hand.
QString ReadBackText(const QJsonObject &readBack)
{
    // A failure string means the read-back itself failed; the counts are then not shown.
    const QJsonValue failure = readBack[QLatin1StringView("failure")];
    if (failure.isString())
        return QStringLiteral("Databasen kunne ikke leses på nytt etter feilen: ") +
               ShownText(failure.toString());
    // Keys missing from a hand-written entry read as 0 and false, so such an entry shows 0 and 0
    // and says FRA was deleted.
    return QStringLiteral("Lest på nytt etter feilen: %1 lønnstranser og %2 fakturatranser viste "
                          "fortsatt til FRA, og FRA %3.")
        .arg(readBack[QLatin1StringView("sourcePayroll")].toInteger())
        .arg(readBack[QLatin1StringView("sourceInvoice")].toInteger())
        .arg(readBack[QLatin1StringView("sourceExists")].toBool() ? QStringLiteral("fantes")
                                                                  : QStringLiteral("var slettet"));
}

void AppendStatements(const TransferDetails &details, QStringList &lines)
{
    lines << QString() << QStringLiteral("Setninger:");
    // The heading is always written, and an empty list reads "(ingen)" rather than vanishing.
    if (details.statements.isEmpty())
        lines << QStringLiteral("  (ingen)");
    for (const Statement &statement : details.statements)
        lines << QStringLiteral("  %1 — %2").arg(ShownText(statement.sql), RowsText(statement));
}

void AppendEnd(const TransferRecord &record, const TransferDetails &details, QStringList &lines)
{
    // A move without an end line: there is no end time or outcome to print, but the statements are
    // listed so the user can see how far the transfer got.
    if (!record.hasEnd() && record.hasMove()) {
        lines << QStringLiteral("UAVSLUTTET etter flyttingen: transaksjonene ble flyttet, men "
                                "overføringen har ingen sluttlinje. Programmet ble avbrutt eller "
                                "maskinen stoppet før slettingen var ferdig: kontroller om "
                                "lønnsinnstillingen finnes før noe annet.");
        AppendStatements(details, lines);
        return;
    }
    // Neither a move nor an end line: only the notice is written, no statements.
    if (!record.hasEnd()) {
        lines << QStringLiteral("UAVSLUTTET: overføringen har ingen sluttlinje. Programmet ble "
                                "avbrutt eller maskinen stoppet: kontroller radene før noe "
                                "annet.");
        return;
    }
    lines << QStringLiteral("Avsluttet: %1").arg(LocalTimeText(record.endTime))
          << QStringLiteral("Utfall: %1").arg(OutcomeText(record.outcome()));
    if (!details.failedStep.isEmpty())
        lines << QStringLiteral("Feilet i steg: %1").arg(ShownText(details.failedStep));
    if (!details.failure.isEmpty())
        lines << ShownText(details.failure);
    // Shown only when the details carry a read-back object.
    if (details.readBack)
        lines << ReadBackText(*details.readBack);
    AppendStatements(details, lines);
    // The per-year counts come first; a guard failure follows them, after whatever years were
    // counted.
    if (details.deleteGuard) {
        lines << QString() << QStringLiteral("Kontroll før sletting (transer som viser til FRA):");
        for (const GuardYear &year : *details.deleteGuard)
            lines << QStringLiteral("  %1: %2 lønnstranser, %3 fakturatranser")
                         .arg(year.year)
                         .arg(year.payroll)
                         .arg(year.invoice);
        if (!details.guardFailure.isEmpty())
            lines << QStringLiteral("  Tellingen stoppet: %1").arg(ShownText(details.guardFailure));
    }
    if (details.deletedRow) {
        lines << QString() << QStringLiteral("Slettet lønnsinnstilling:");
        // Each column of the deleted setting with its value, in the order the deleted row holds
        // them.
        for (const auto &[column, value] : *details.deletedRow)
            lines << QStringLiteral("  %1 = %2").arg(ShownText(column), ValueText(value));
    }
}

} // namespace

QString DetailsText(const TransferRecord &record)
{
    QStringList lines{QStringLiteral("Overføring %1").arg(ShownText(record.transferId))};
    const TransferDetails details = DetailsOf(record);
    // The notice comes right after the heading, ahead of everything it may affect.
    if (details.linesChanged)
        lines << QStringLiteral("Journalfilen er endret siden den ble lest, så detaljene under kan "
                                "mangle: åpne journalen på nytt.");
    AppendStart(record, details, lines);
    lines << QString();
    AppendEnd(record, details, lines);
    // The file in the platform's separators and the record's line number, so the user can find the
    // entry.
    lines << QString()
          << QStringLiteral("Journal: %1, linje %2")
                 .arg(QDir::toNativeSeparators(record.file))
                 .arg(record.lineNumber);
    return lines.join(u'\n');
}

QString DamagedLineText(const DamagedLine &line)
{
    const QString text = ShownText(line.text);
    // The length suffix appears only when the line is longer than ShownLineBytes, telling the
    // reader the line held more than that.
    return QStringLiteral("%1, linje %2: %3: %4")
               .arg(QDir::toNativeSeparators(line.file))
               .arg(line.lineNumber)
               .arg(line.reason, text) +
           (line.length > ShownLineBytes ? QStringLiteral(" … (linjen er %1 byte)").arg(line.length)
                                         : QString());
}

} // namespace Journal
