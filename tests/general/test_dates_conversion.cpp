/*
 * ToDate and DateOrDefault are checked as data-driven QTest cases. Each _data slot builds rows of
 * locale, input value and expected serial, and the matching slot makes that locale QLocale's
 * default before converting, so text is read in that locale's short date order. Results are
 * compared as serial numbers rather than as DateValue objects. The default locale and the
 * two-digit-year window are process-wide, so cleanup puts both back after every row.
 */
#include "sub_mini.h"

#include <QLocale>
#include <QTest>

using Sub_mini::AnyValue;
using Sub_mini::DateOrDefault;
using Sub_mini::DateValue;
using Sub_mini::ToDate;

// Registers AnyValue with Qt's meta-type system so it can be a QTest::addColumn type and be read
// back with QFETCH.
Q_DECLARE_METATYPE(Sub_mini::AnyValue)

namespace {

const QString Norwegian = QStringLiteral("nb_NO");
const QString American = QStringLiteral("en_US");

// Builds a DateValue for a calendar day and a time of day, midnight when no time is given, so
// expected values can be written as plain dates.
DateValue dateAt(int year, int month, int day, QTime time = QTime(0, 0))
{
    return DateValue::fromDateTime(QDate(year, month, day), time);
}

// Reads the literal as UTF-8 so rows with non-ASCII text, such as the Bulgarian letters or the
// digits of another script, reach ToDate intact.
AnyValue text(const char *text)
{
    return AnyValue(QString::fromUtf8(text));
}

} // namespace

// ToDate and DateOrDefault over every kind of value and the locale's short date texts.
class TestDatesConversion : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every row and restores the C locale and the 1930 window that the other rows
    // assume, because toDate and twoDigitYearFollowsTheWindow change both for the whole process.
    void cleanup()
    {
        QLocale::setDefault(QLocale::c());
        Sub_mini::SetTwoDigitYearWindow(1930);
    }

    void toDate_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<AnyValue>("value");
        QTest::addColumn<double>("expected");
        const auto row = [](const char *name, const QString &locale, const AnyValue &value,
                            DateValue expected) {
            // The expected DateValue is stored as its serial, so each comparison is between
            // doubles and includes the time-of-day fraction.
            QTest::newRow(name) << locale << value << expected.serial();
        };
        // A default-constructed DateValue is the zero date that every failed conversion below
        // yields; these rows check no separate failure value.
        const DateValue zero;
        const DateValue newYearsEve = dateAt(2009, 12, 31);

        // Non-text kinds: dates and numbers pass through unchanged inside the valid range, whose
        // ends the boundary rows put at -657434.5 and 2958465.5. Booleans, errors, objects, null
        // and empty all give the zero date.
        row("empty value", Norwegian, AnyValue(), zero);
        row("null", Norwegian, AnyValue::null(), zero);
        row("date keeps its time", Norwegian, dateAt(2009, 12, 31, QTime(13, 45)),
            dateAt(2009, 12, 31, QTime(13, 45)));
        row("date before the zero date", Norwegian, DateValue(-1.25), DateValue(-1.25));
        // 3e6 lies beyond the last valid serial, 2958465.5, so even a value that is already a
        // DateValue is rejected rather than kept.
        row("date outside the range", Norwegian, DateValue(3e6), zero);
        row("number", Norwegian, AnyValue(40178.5), DateValue(40178.5));
        row("fixed number", Norwegian, Sub_mini::FixedNumber::fromText("40178.25"),
            DateValue(40178.25));
        row("number on the first valid day", Norwegian, AnyValue(-657434.5), DateValue(-657434.5));
        row("number before the first valid day", Norwegian, AnyValue(-657435.0), zero);
        row("number on the last valid day", Norwegian, AnyValue(2958465.5), DateValue(2958465.5));
        row("number after the last valid day", Norwegian, AnyValue(2958466.0), zero);
        row("true is no date", Norwegian, AnyValue::boolean(true), zero);
        // A bare C++ true converts implicitly to AnyValue and must fail just like
        // AnyValue::boolean(true).
        row("C++ true is no date", Norwegian, true, zero);
        row("error value is no date", Norwegian, Sub_mini::ErrorValue{13}, zero);
        row("object is no date", Norwegian, AnyValue::object(nullptr), zero);

        // Norwegian short dates: day.month.year with one- or two-digit day and month, outer blanks
        // trimmed, and an optional hh:mm or hh:mm:ss after one blank.
        row("nb date", Norwegian, text("31.12.2009"), newYearsEve);
        row("nb one-digit day and month", Norwegian, text("5.6.2009"), dateAt(2009, 6, 5));
        row("nb blanks around", Norwegian, text("  31.12.2009 "), newYearsEve);
        row("nb date with hh:mm", Norwegian, text("31.12.2009 13:45"),
            dateAt(2009, 12, 31, QTime(13, 45)));
        row("nb date with hh:mm:ss", Norwegian, text("31.12.2009 07:05:30"),
            dateAt(2009, 12, 31, QTime(7, 5, 30)));
        row("nb one-digit hour", Norwegian, text("31.12.2009 7:05"),
            dateAt(2009, 12, 31, QTime(7, 5)));
        // A time with no date lands on the zero date, 30 December 1899, at that time of day.
        row("nb time alone", Norwegian, text("13:45"), dateAt(1899, 12, 30, QTime(13, 45)));
        // Two-digit years map into the hundred-year window starting at 1930: 09 and 29 become 2009
        // and 2029, while 30 becomes 1930.
        row("nb two-digit year 09", Norwegian, text("5.6.09"), dateAt(2009, 6, 5));
        row("nb two-digit year 29", Norwegian, text("5.6.29"), dateAt(2029, 6, 5));
        row("nb two-digit year 30", Norwegian, text("5.6.30"), dateAt(1930, 6, 5));
        // The accepted range runs from 1 January 100 to 31 December 9999; the row with year 0099
        // below is refused even though it has four digits.
        row("nb first valid day", Norwegian, text("01.01.0100"), dateAt(100, 1, 1));
        row("nb last valid day", Norwegian, text("31.12.9999 23:59:59"),
            dateAt(9999, 12, 31, QTime(23, 59, 59)));

        // Rejections: the wrong order for the locale, impossible days or months (no carrying here,
        // unlike MakeDate), a missing year, three-digit parts, trailing text, hour 24, a one-digit
        // minute, a time glued to the year, and digits from another script.
        row("nb empty text", Norwegian, text(""), zero);
        row("nb blanks", Norwegian, text("   "), zero);
        row("nb words", Norwegian, text("i morgen"), zero);
        row("nb American form", Norwegian, text("12/31/2009"), zero);
        row("nb 31 February", Norwegian, text("31.02.2009"), zero);
        row("nb month 13", Norwegian, text("1.13.2009"), zero);
        row("nb day and month only", Norwegian, text("31.12"), zero);
        row("nb three-digit year", Norwegian, text("31.12.209"), zero);
        row("nb three-digit day", Norwegian, text("031.12.2009"), zero);
        row("nb year before 100", Norwegian, text("31.12.0099"), zero);
        row("nb trailing letters", Norwegian, text("31.12.2009x"), zero);
        row("nb hour 24", Norwegian, text("31.12.2009 24:00"), zero);
        row("nb one-digit minute", Norwegian, text("31.12.2009 13:5"), zero);
        row("nb time without blank", Norwegian, text("31.12.200913:45"), zero);
        row("nb other digits", Norwegian, text("\u0663\u0661.12.2009"), zero);

        // American text is month first. The same digits in day-first or Norwegian order fail, so
        // the parse follows the locale's order and does not fall back to another reading.
        row("en date", American, text("12/31/2009"), newYearsEve);
        row("en one-digit month and day", American, text("6/5/2009"), dateAt(2009, 6, 5));
        row("en two-digit year", American, text("12/31/09"), newYearsEve);
        row("en date with time", American, text("12/31/2009 18:30"),
            dateAt(2009, 12, 31, QTime(18, 30)));
        row("en Norwegian form", American, text("31.12.2009"), zero);
        row("ja year first", QStringLiteral("ja_JP"), text("2009/12/31 13:45"),
            dateAt(2009, 12, 31, QTime(13, 45)));
        // Under ja_JP the year comes first, so a day-first text is not reordered into a date.
        row("ja day first is no date", QStringLiteral("ja_JP"), text("31/12/2009"), zero);
        row("nl dashes", QStringLiteral("nl_NL"), text("31-12-2009"), newYearsEve);
        row("en day first", American, text("31/12/2009"), zero);

        // The locale's own text around the parts: blanks, a trailing dot, letters, and another
        // separator between other parts. Blanks and the text at the end may be left out.
        row("hu blanks and trailing dot", QStringLiteral("hu_HU"), text("2009. 12. 31."),
            newYearsEve);
        row("hu without blanks and trailing dot", QStringLiteral("hu_HU"), text("2009.12.31"),
            newYearsEve);
        row("ko two-digit year first", QStringLiteral("ko_KR"), text("09. 12. 31."), newYearsEve);
        row("bg trailing letters", QStringLiteral("bg_BG"), text("31.12.09 г."), newYearsEve);
        row("bg trailing letters and time", QStringLiteral("bg_BG"), text("31.12.09 г. 13:45 ч."),
            dateAt(2009, 12, 31, QTime(13, 45)));
        row("hr blanks and trailing dot", QStringLiteral("hr_HR"), text("31. 12. 2009."),
            newYearsEve);
        // The kkj pattern has a slash between day and month and a blank before the year. The next
        // row shows that this blank cannot be dropped when it is the only thing between two
        // numeric fields.
        row("kkj two separators", QStringLiteral("kkj_CM"), text("31/12 2009"), newYearsEve);
        row("kkj blank that parts two fields missing", QStringLiteral("kkj_CM"), text("31/122009"),
            zero);
        // The C locale accepts the abbreviated English month name or the month number; a name it
        // does not know fails.
        row("C month name", QStringLiteral("C"), text("31 Dec 2009"), newYearsEve);
        row("C month number", QStringLiteral("C"), text("31 12 2009"), newYearsEve);
        row("C unknown month name", QStringLiteral("C"), text("31 Dez 2009"), zero);
        // Twelve-hour clock: 12 AM is hour 0, 12 PM stays 12, and other PM hours add 12. AM and PM
        // match in either case, and an hour above 12 with PM fails.
        row("en 12 AM is midnight", American, text("12/31/09 12:05 AM"),
            dateAt(2009, 12, 31, QTime(0, 5)));
        row("en 12 PM is noon", American, text("12/31/09 12:05 pm"),
            dateAt(2009, 12, 31, QTime(12, 5)));
        row("en 1 PM", American, text("12/31/09 1:45 PM"), dateAt(2009, 12, 31, QTime(13, 45)));
        row("en 13 PM", American, text("12/31/09 13:45 PM"), zero);
        row("en time alone with PM", American, text("1:45 PM"),
            dateAt(1899, 12, 30, QTime(13, 45)));
    }
    // Sets the row's locale as the default before calling ToDate, because ToDate takes no locale
    // argument and the rows expect it to follow the default.
    void toDate()
    {
        QFETCH(QString, locale);
        QFETCH(AnyValue, value);
        QFETCH(double, expected);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(ToDate(value).serial(), expected);
    }

    // With the window moved to 1950, 49 maps to 2049 and 50 maps to 1950; cleanup restores 1930
    // afterwards.
    void twoDigitYearFollowsTheWindow()
    {
        QLocale::setDefault(QLocale(Norwegian));
        Sub_mini::SetTwoDigitYearWindow(1950);
        QCOMPARE(ToDate(text("1.1.49")).date(), QDate(2049, 1, 1));
        QCOMPARE(ToDate(text("1.1.50")).date(), QDate(1950, 1, 1));
    }

    // Round-trip rows: whatever AnyValue::toText writes for a DateValue under a locale must read
    // back through ToDate to the same serial. This includes a time-only value, 0.75, and the first
    // valid day.
    void readsWhatToTextWrites_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("serial");
        QTest::newRow("nb date") << Norwegian << 40178.0;
        QTest::newRow("nb date and time")
            << Norwegian << dateAt(2009, 12, 31, QTime(13, 45)).serial();
        QTest::newRow("nb time alone") << Norwegian << 0.75;
        QTest::newRow("en date and time")
            << American << dateAt(2009, 6, 5, QTime(6, 7, 8)).serial();
        QTest::newRow("en first valid day") << American << -657434.0;
    }
    void readsWhatToTextWrites()
    {
        QFETCH(QString, locale);
        QFETCH(double, serial);
        QLocale::setDefault(QLocale(locale));
        // toText runs under the default locale set on the line above, so writing and reading use
        // the same pattern.
        const QString written = AnyValue(DateValue(serial)).toText();
        QCOMPARE(ToDate(written).serial(), serial);
    }

    // The value is tried first and then the default, each by the same rules as ToDate under the
    // row's locale.
    void dateOrDefault_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<AnyValue>("value");
        QTest::addColumn<AnyValue>("defaultValue");
        QTest::addColumn<double>("expected");
        const auto row = [](const char *name, const QString &locale, const AnyValue &value,
                            const AnyValue &defaultValue, DateValue expected) {
            QTest::newRow(name) << locale << value << defaultValue << expected.serial();
        };
        const DateValue fallback = dateAt(2010, 1, 1);
        row("value converts", Norwegian, text("31.12.2009 13:45"), fallback,
            dateAt(2009, 12, 31, QTime(13, 45)));
        // An empty value converts to the zero date, which counts as success, so the default is not
        // consulted. A null value counts as a failure and does take the default.
        row("empty value is the zero date, not the default", Norwegian, AnyValue(), fallback,
            DateValue());
        row("null value takes the default", Norwegian, AnyValue::null(), fallback, fallback);
        row("no date takes a date default", Norwegian, text("abc"), fallback, fallback);
        // A text or number default is converted rather than returned as is: "1.1.2010" and 40179.0
        // both give the same date as fallback.
        row("no date takes a text default", Norwegian, text("abc"), text("1.1.2010"), fallback);
        row("no date takes a number default", Norwegian, text("abc"), AnyValue(40179.0), fallback);
        row("en default read under en", American, text("abc"), text("1/2/2010"),
            dateAt(2010, 1, 2));
        // When the default fails too, the result is the zero date; this also holds when both sides
        // are out-of-range numbers.
        row("both fail", Norwegian, text("abc"), text("def"), DateValue());
        row("C++ true default is no date", Norwegian, text("abc"), true, DateValue());
        row("C++ true is no date, takes the default", Norwegian, true, fallback, fallback);
        row("both null", Norwegian, AnyValue::null(), AnyValue::null(), DateValue());
        row("number out of range, default out of range", Norwegian, AnyValue(1e7), AnyValue(-1e7),
            DateValue());
    }
    void dateOrDefault()
    {
        QFETCH(QString, locale);
        QFETCH(AnyValue, value);
        QFETCH(AnyValue, defaultValue);
        QFETCH(double, expected);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(DateOrDefault(value, defaultValue).serial(), expected);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestDatesConversion)
#include "test_dates_conversion.moc"
