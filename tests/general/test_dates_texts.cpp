/*
 * FormatDayMonthYear, SqlDateLiteral and DelimitedDateLiteral are checked under several default
 * locales, together with ReplaceAll. Each routine converts the value to a date. When that fails on
 * a non-null value, it converts the default instead. If neither converts, or the value is null,
 * FormatDayMonthYear gives empty text while the literal routines hand the default back. Results
 * are compared through describe, so a returned default must match in kind as well as content.
 */
#include "sub_mini.h"

#include <QLocale>
#include <QTest>

using Sub_mini::AnyValue;
using Sub_mini::DateValue;

Q_DECLARE_METATYPE(Sub_mini::AnyValue)

namespace {

const QString Norwegian = QStringLiteral("nb_NO");
const QString American = QStringLiteral("en_US");
const QString Dutch = QStringLiteral("nl_NL"); // writes dd-MM-yyyy

AnyValue text(const char *text)
{
    return AnyValue(QString::fromUtf8(text));
}

// Returns an AnyValue so that rows expecting a default handed back can hold a date directly.
AnyValue dateAt(int year, int month, int day, QTime time = QTime(0, 0))
{
    return DateValue::fromDateTime(QDate(year, month, day), time);
}

// A value's kind and content in one comparable text, so that a default handed back can be checked
// to be the very value handed in.
QString describe(const AnyValue &value)
{
    // Each kind gets its own prefix, so the number 5 and the text "5" never compare equal.
    switch (value.kind()) {
    case AnyValue::Kind::Empty:
        return QStringLiteral("empty");
    case AnyValue::Kind::Null:
        return QStringLiteral("null");
    case AnyValue::Kind::Number:
        return QStringLiteral("number ") + value.numberAsFixed().toString();
    case AnyValue::Kind::Text:
        return QStringLiteral("text '%1'").arg(value.text());
    case AnyValue::Kind::Boolean:
        return QStringLiteral("truth %1").arg(value.truth());
    case AnyValue::Kind::Date:
        // Six decimals keep the time-of-day fraction in the comparison.
        return QStringLiteral("date %1").arg(value.date().serial(), 0, 'f', 6);
    case AnyValue::Kind::Error:
        return QStringLiteral("error %1").arg(value.error().number);
    case AnyValue::Kind::Object:
        return QStringLiteral("object");
    }
    // Reached only for a kind value outside the enumerators listed above.
    return {};
}

} // namespace

// FormatDayMonthYear, SqlDateLiteral and DelimitedDateLiteral: what each writes, and when the
// default stands in.
class TestDatesTexts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    // One row gives the value and default to both routines: FormatDayMonthYear's text, and
    // SqlDateLiteral's result (a literal text, or the default handed back unchanged).
    void formatAndLiteral_data()
    {
        // FormatDayMonthYear writes dd, MM and yyyy, day first and zero-padded, with the locale's
        // own separator, and drops the time. SqlDateLiteral writes month first between # signs:
        // nb's dots and en's slashes become slashes, while Dutch dashes are kept.
        QTest::addColumn<QString>("locale");
        QTest::addColumn<AnyValue>("value");
        QTest::addColumn<AnyValue>("defaultValue");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<AnyValue>("literal");
        const auto row = [](const char *name, const QString &locale, const AnyValue &value,
                            const AnyValue &defaultValue, const char *formatted,
                            const AnyValue &literal) {
            QTest::newRow(name) << locale << value << defaultValue << QString(formatted) << literal;
        };
        const AnyValue newYearsEve = dateAt(2009, 12, 31, QTime(13, 45));

        row("nb date drops the time", Norwegian, newYearsEve, AnyValue(), "31.12.2009",
            text("#12/31/2009#"));
        row("en date, day first", American, newYearsEve, AnyValue(), "31/12/2009",
            text("#12/31/2009#"));
        row("other separator stays", Dutch, newYearsEve, AnyValue(), "31-12-2009",
            text("#12-31-2009#"));
        row("nb two digits for day and month", Norwegian, dateAt(2009, 6, 5), AnyValue(),
            "05.06.2009", text("#06/05/2009#"));
        row("nb four digits for year 100", Norwegian, dateAt(100, 1, 1), AnyValue(), "01.01.0100",
            text("#01/01/0100#"));
        // -1.25 writes as 29.12.1899, one day before the zero date, 30.12.1899.
        row("nb date before the zero date", Norwegian, DateValue(-1.25), AnyValue(), "29.12.1899",
            text("#12/29/1899#"));
        row("nb text date", Norwegian, text("31.12.2009"), AnyValue(), "31.12.2009",
            text("#12/31/2009#"));
        row("en text date with time", American, text("12/31/09 13:45"), AnyValue(), "31/12/2009",
            text("#12/31/2009#"));
        row("nb number", Norwegian, AnyValue(40178.75), AnyValue(), "31.12.2009",
            text("#12/31/2009#"));
        // An empty value is the zero date and counts as success, so the default "x" is never
        // looked at.
        row("nb empty value is the zero date", Norwegian, AnyValue(), text("x"), "30.12.1899",
            text("#12/30/1899#"));

        // A null value yields empty text and the default unchanged, even when that default is a
        // date that would format.
        row("null ignores a date default", Norwegian, AnyValue::null(), dateAt(2010, 1, 1), "",
            dateAt(2010, 1, 1));
        row("null ignores a text default", Norwegian, AnyValue::null(), text("1.1.2010"), "",
            text("1.1.2010"));
        // When the value is no date, a default that converts is formatted as the value would have
        // been. A default that does not convert gives empty text and comes back unchanged in the
        // literal column.
        row("no date, date default", Norwegian, text("abc"), dateAt(2010, 1, 1), "01.01.2010",
            text("#01/01/2010#"));
        row("no date, text default that is a date", Norwegian, text("abc"), text("5.6.2010"),
            "05.06.2010", text("#06/05/2010#"));
        row("no date, en text default", American, text("abc"), text("6/5/2010"), "05/06/2010",
            text("#06/05/2010#"));
        row("no date, text default that is no date", Norwegian, text("abc"), text("no date"), "",
            text("no date"));
        row("no date, number default", Norwegian, text("abc"), AnyValue(5.0), "", AnyValue(5.0));
        row("no date, null default", Norwegian, text("abc"), AnyValue::null(), "",
            AnyValue::null());
        row("no date, empty default", Norwegian, text("abc"), AnyValue(), "", AnyValue());
        row("no date, truth default", Norwegian, text("abc"), AnyValue::boolean(true), "",
            AnyValue::boolean(true));
        row("no date, error default", Norwegian, text("abc"), Sub_mini::ErrorValue{13}, "",
            Sub_mini::ErrorValue{13});
        row("empty text, empty default", Norwegian, text(""), AnyValue(), "", AnyValue());
        row("en Norwegian text is no date", American, text("31.12.2009"), text("-"), "", text("-"));
        row("number out of range", Norwegian, AnyValue(1e7), text("x"), "", text("x"));
        row("truth value is no date", Norwegian, AnyValue::boolean(true), AnyValue(), "",
            AnyValue());
        row("C++ truth value is no date", Norwegian, true, AnyValue(), "", AnyValue());
        // The C++ false default comes back as AnyValue(false).
        row("no date, C++ truth default", Norwegian, text("abc"), false, "", AnyValue(false));
        // A DateValue default outside the valid range fails to convert and is handed back as it
        // was.
        row("default date out of range", Norwegian, text("abc"), DateValue(-1e7), "",
            DateValue(-1e7));
    }
    void formatAndLiteral()
    {
        QFETCH(QString, locale);
        QFETCH(AnyValue, value);
        QFETCH(AnyValue, defaultValue);
        QFETCH(QString, formatted);
        QFETCH(AnyValue, literal);
        QLocale::setDefault(QLocale(locale));
        const AnyValue formatResult = Sub_mini::FormatDayMonthYear(value, defaultValue);
        // FormatDayMonthYear returns text in every row, empty when nothing converts.
        QCOMPARE(formatResult.kind(), AnyValue::Kind::Text);
        QCOMPARE(formatResult.text(), formatted);
        QCOMPARE(describe(Sub_mini::SqlDateLiteral(value, defaultValue)), describe(literal));
    }

    // DelimitedDateLiteral puts the delimiter, of any length, on both sides of the month-first
    // date; an empty delimiter gives the bare date. Values that fail return the default 7.0 passed
    // in delimitedLiteral.
    void delimitedLiteral_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<AnyValue>("value");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<AnyValue>("expected");
        const AnyValue newYearsEve = dateAt(2009, 12, 31);
        QTest::newRow("quote") << Norwegian << newYearsEve << "'" << text("'12/31/2009'");
        QTest::newRow("two characters")
            << American << newYearsEve << "<>" << text("<>12/31/2009<>");
        QTest::newRow("no delimiter") << Norwegian << newYearsEve << "" << text("12/31/2009");
        QTest::newRow("no date gives the default")
            << Norwegian << text("abc") << "'" << AnyValue(7.0);
        QTest::newRow("null gives the default")
            << Norwegian << AnyValue::null() << "'" << AnyValue(7.0);
        QTest::newRow("C++ truth value gives the default")
            << Norwegian << AnyValue(true) << "'" << AnyValue(7.0);
    }
    void delimitedLiteral()
    {
        QFETCH(QString, locale);
        QFETCH(AnyValue, value);
        QFETCH(QString, delimiter);
        QFETCH(AnyValue, expected);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(describe(Sub_mini::DelimitedDateLiteral(value, AnyValue(7.0), delimiter)),
                 describe(expected));
    }

    // For "aab", replacing "ab" by "b" ends as "b", so an occurrence formed by a replacement is
    // replaced too. Replacing "." by ".." still ends as "a..b", and an empty find leaves the text
    // as it is.
    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text without find") << "31-12-2009"
                                           << "."
                                           << "/"
                                           << "31-12-2009";
        QTest::newRow("every dot") << "12.31.2009"
                                   << "."
                                   << "/"
                                   << "12/31/2009";
        QTest::newRow("occurrence formed again") << "aab"
                                                 << "ab"
                                                 << "b"
                                                 << "b";
        QTest::newRow("empty find") << "abc"
                                    << ""
                                    << "x"
                                    << "abc";
        QTest::newRow("replacement holds find") << "a.b"
                                                << "."
                                                << ".."
                                                << "a..b";
    }
    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, find);
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        QCOMPARE(Sub_mini::ReplaceAll(text, find, replacement), expected);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestDatesTexts)
#include "test_dates_texts.moc"
