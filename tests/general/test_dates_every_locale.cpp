// Every locale's own short date, as QLocale writes it with and without a time of day, reads back
// through ToDate as that date and time.
#include "sub_mini.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

using Sub_mini::DateValue;

namespace {

bool writesWesternDigits(const QLocale &locale)
{
    // Code points, not UTF-16 units: some scripts have their digits beyond the first plane.
    const QList<uint> written = locale.toString(QDate(2009, 12, 31), QLocale::ShortFormat).toUcs4();
    return std::all_of(written.begin(), written.end(), [](uint c) {
        return !QChar::isDigit(char32_t(c)) || (c >= u'0' && c <= u'9');
    });
}

QString rowName(const QLocale &locale)
{
    return QStringLiteral("%1_%2_%3")
        .arg(QLocale::languageToCode(locale.language()), QLocale::scriptToCode(locale.script()),
             QLocale::territoryToCode(locale.territory()));
}

// Days with one and two digits, inside the two-digit-year window; times before and after noon,
// and 00:05 and 12:30 for the twelve-hour clocks.
const QDate Dates[] = {QDate(2009, 12, 31), QDate(2023, 6, 5), QDate(1931, 1, 9)};
const QTime Times[] = {QTime(0, 5), QTime(12, 30), QTime(13, 45)};

} // namespace

class TestDatesEveryLocale : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void shortDateReadsBack_data()
    {
        QTest::addColumn<QLocale>("locale");
        const QList<QLocale> all = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale &locale : all) {
            if (writesWesternDigits(locale))
                QTest::newRow(qPrintable(rowName(locale))) << locale;
        }
    }
    void shortDateReadsBack()
    {
        QFETCH(QLocale, locale);
        QLocale::setDefault(locale);
        for (const QDate &date : Dates) {
            const QString dateText = locale.toString(date, QLocale::ShortFormat);
            QCOMPARE(Sub_mini::ToDate(dateText), DateValue::fromDateTime(date));
            for (const QTime &time : Times) {
                const QString text = locale.toString(QDateTime(date, time), QLocale::ShortFormat);
                QCOMPARE(Sub_mini::ToDate(text), DateValue::fromDateTime(date, time));
            }
        }
    }
};

QTEST_MAIN(TestDatesEveryLocale)
#include "test_dates_every_locale.moc"
