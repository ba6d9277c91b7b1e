/*
 * Turns a SettingReferences count into text for the user: how many payroll and invoice
 * transactions each year holds, the refusal for a setting still in use, or the message for a count
 * that stopped short. Only years with at least one reference are named, and a failure takes
 * precedence over any use already found.
 */
#include "setting_references.h"

#include <algorithm>

namespace {

// "1 lønnstransaksjon", "3 lønnstransaksjoner"
QString Counted(qint64 count, const QString &singular)
{
    // Any count other than 1 takes the plural ending, so 0 gives "0 lønnstransaksjoner".
    return QString::number(count) + u' ' + singular +
           (count == 1 ? QString() : QStringLiteral("er"));
}

// " År <year>: <counted transactions>." for each year with a reference.
QString InUseYears(QList<YearReferences> years)
{
    QString text;
    for (const YearReferences &year : years) {
        if (year.payroll > 0 || year.invoice > 0)
            text += QStringLiteral(" År %1: %2.")
                        .arg(QString::number(year.year),
                             CountedTransactions(year.payroll, year.invoice));
    }
    return text;
}

QString InUseText(const SettingReferences &references)
{
    QString text = QStringLiteral("Lønnsinnstilling %1 er ikke slettet fordi transaksjoner "
                                  "fortsatt viser til den.")
                       .arg(references.settingId);
    return text + InUseYears(references.years) +
           QStringLiteral(" Transaksjonene må flyttes til en annen lønnsinnstilling først.");
}

QString FailureText(const SettingReferences &references)
{
    // failedYear 0 marks that the client's years could not be listed, so no single year is named.
    const QString where = references.failedYear > 0 ? QString::number(references.failedYear)
                                                    : QStringLiteral("klientens andre år");
    return QStringLiteral("Lønnsinnstilling %1 er ikke slettet fordi det ikke kunne kontrolleres "
                          "om transaksjoner i %2 viser til den: %3")
        .arg(QString::number(references.settingId), where, references.failure);
}

} // namespace

QString CountedTransactions(qint64 payroll, qint64 invoice)
{
    return Counted(payroll, QStringLiteral("lønnstransaksjon")) + QStringLiteral(" og ") +
           Counted(invoice, QStringLiteral("fakturatransaksjon"));
}

QString SettingReferences::otherYearsInUse() const
{
    // mid(1) drops the first entry, the connected year; an empty list gives empty text.
    return InUseYears(years.mid(1));
}

bool SettingReferences::inUse() const
{
    return std::any_of(years.begin(), years.end(), [](const YearReferences &year) {
        return year.payroll > 0 || year.invoice > 0;
    });
}

QString SettingReferences::refusalText() const
{
    if (!failure.isEmpty())
        return FailureText(*this);
    return inUse() ? InUseText(*this) : QString();
}
