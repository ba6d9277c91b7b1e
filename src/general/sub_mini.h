// Module Sub_mini: general routines shared by the payroll tools.
//
// Failures leave a routine as C++ exceptions of three kinds:
//   std::overflow_error     a value outside the range of its type
//   std::invalid_argument   an argument the routine cannot use (type mismatch, null)
//   std::out_of_range       a date outside 1 January 100 to 31 December 9999
// The forgiving routines (ToNumber, ToDate and their kin) catch all of them and fall back
// to a default, as each routine's comment says.
//
// Regional settings (decimal and group separators, date order and separator) come from the
// default QLocale, so QLocale::setDefault switches them for a whole program or test.
#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QtGlobal>

#include <compare>
#include <concepts>
#include <variant>

class QObject;
class QWidget;

namespace Sub_mini {

// ---------------------------------------------------------------------------------------------
// Shared value types

// Exact signed fixed-point number with four decimal places: a 64-bit count of ten-thousandths,
// from -922,337,203,685,477.5808 to 922,337,203,685,477.5807.
class FixedNumber
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr FixedNumber() = default;

    static constexpr FixedNumber fromScaled(qint64 scaled)
    {
        FixedNumber number;
        number.m_scaled = scaled;
        return number;
    }
    // Rounds to four decimals, a half going to the even neighbour. Throws std::overflow_error
    // outside the range and std::invalid_argument for a NaN.
    static FixedNumber fromDouble(double value);
    // Reads a plain decimal text exactly: an optional sign, digits with an optional '.' and
    // decimals, an optional exponent ("-12.5", "1e3", ".25"). No blanks, no grouping, no locale.
    // Rounds to four decimals, a half going to the even neighbour. Throws std::invalid_argument
    // for any other text and std::overflow_error outside the range.
    static FixedNumber fromText(const QString &text);

    static constexpr FixedNumber minimum()
    {
        return fromScaled(std::numeric_limits<qint64>::min());
    }
    static constexpr FixedNumber maximum()
    {
        return fromScaled(std::numeric_limits<qint64>::max());
    }

    // The count of ten-thousandths.
    constexpr qint64 scaled() const { return m_scaled; }
    double toDouble() const;
    // Round to the nearest integer, a half going to the even neighbour; std::overflow_error
    // outside the integer's range.
    qint16 toInt16() const;
    qint32 toInt32() const;
    // Plain decimal text with '.' and no trailing zeros: "-12.5", "3", "0.0001".
    QString toString() const;

    friend constexpr auto operator<=>(FixedNumber, FixedNumber) = default;

private:
    qint64 m_scaled = 0;
};

// Date and time as a count of days since 30 December 1899, the time of day as the fraction.
// Before the zero date the integer part still counts the day and the fraction, read without its
// sign, is the time of day: -1.25 is 29 December 1899 at 06:00.
class DateValue
{
public:
    // 1 January 100 and the first day after 31 December 9999.
    static constexpr double FirstValidSerial = -657434.0;
    static constexpr double EndOfValidSerials = 2958466.0;

    constexpr DateValue() = default;
    constexpr explicit DateValue(double serial) : m_serial(serial) {}

    // Throws std::out_of_range for a date outside 1 January 100 to 31 December 9999 or an invalid
    // QDate. The time is kept to the millisecond.
    static DateValue fromDateTime(QDate date, QTime time = QTime(0, 0));

    constexpr double serial() const { return m_serial; }
    bool isValid() const;
    // The calendar day and the time of day; an invalid date gives an invalid QDate.
    QDate date() const;
    QTime time() const;

    friend constexpr auto operator<=>(DateValue, DateValue) = default;

private:
    double m_serial = 0.0;
};

// An error value, as a routine hands back a failure in place of a value.
struct ErrorValue
{
    qint32 number = 0;
    friend constexpr bool operator==(ErrorValue, ErrorValue) = default;
};

// A tagged value: empty (nothing assigned), null (explicitly no value), a number, a text, a truth
// value, a date, an error value or an object reference. Empty and null are distinct.
class AnyValue
{
public:
    enum class Kind { Empty, Null, Number, Text, Boolean, Date, Error, Object };

    AnyValue() = default;
    AnyValue(double number) : m_value(number) {}
    // A C++ bool is a truth value, never the number 1. Being a template, this constructor takes
    // bool alone: other arithmetic types and pointers never convert to it.
    template <std::same_as<bool> Truth> AnyValue(Truth truth) : m_value(bool(truth)) {}
    AnyValue(FixedNumber number) : m_value(number) {}
    AnyValue(const QString &text) : m_value(text) {}
    AnyValue(DateValue date) : m_value(date) {}
    AnyValue(ErrorValue error) : m_value(error) {}

    static AnyValue null();
    static AnyValue boolean(bool truth);
    static AnyValue object(QObject *object);
    // A database or meta-object value: an invalid QVariant is empty, a null one is null, numbers,
    // texts, truth values, dates and QObject pointers map to their kinds. Other types become text.
    static AnyValue fromVariant(const QVariant &value);

    Kind kind() const;
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }

    // Raw access; each throws std::invalid_argument when the value is of another kind.
    // A number kept as a double comes back as stored; use ToNumber for the forgiving conversion.
    double numberAsDouble() const;
    // A number as a FixedNumber: exact when it was stored as one, rounded from a double otherwise.
    FixedNumber numberAsFixed() const;
    QString text() const;
    bool truth() const;
    DateValue date() const;
    ErrorValue error() const;
    // A null object reference comes back as nullptr; so does an object since destroyed.
    QObject *object() const;

    // The value written as text under the default locale: empty gives the empty text, a number
    // its shortest text with the locale's decimal separator and no grouping, a truth value "True"
    // or "False", a date the locale's short date (with the time when it has one). Null, an error
    // value and an object reference throw std::invalid_argument.
    QString toText() const;

private:
    struct NullTag
    {
        friend constexpr bool operator==(NullTag, NullTag) = default;
    };
    using Storage = std::variant<std::monostate, NullTag, double, FixedNumber, QString, bool,
                                 DateValue, ErrorValue, QPointer<QObject>>;
    explicit AnyValue(Storage value) : m_value(std::move(value)) {}
    Storage m_value;
};

// ---------------------------------------------------------------------------------------------
// Number conversion

// Any value as a FixedNumber; never throws. Empty gives 0, a number rounded to four decimals,
// a text the number it writes under the locale (blanks around, a sign, digit grouping, the
// decimal separator, an exponent), true -1 and false 0, a date its day count, an error value its
// number. Null, an object reference, any other text or a number out of range give 0.
FixedNumber ToNumber(const AnyValue &value);

// ---------------------------------------------------------------------------------------------
// Window placement persistence

// Stores the window's outer left, top, width and height in twips under
// (application, "wsize", "left" | "top" | "width" | "height"); an empty application name means
// the application's title. A minimised window writes nothing. Failures pass to the caller.
void SaveWindowPlacement(QWidget *window, const QString &applicationName);
// Applies the stored values key by key, each as soon as it is read; an absent key keeps the
// window's current value. A stored value that is no number throws std::invalid_argument with
// the keys before it already applied. Width and height are the outer size: a window not yet shown
// gets it when first exposed, once its frame is known, so that a cycle of read, show and save
// leaves the stored values as they were; a window of fixed size keeps its designed size.
void ReadWindowPlacement(QWidget *window, const QString &applicationName);

// ---------------------------------------------------------------------------------------------
// Screen, window and help routines

// A window's client area in twips. Height stands before width.
struct TwipsRect
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    qint32 height = 0;
    qint32 width = 0;
    friend constexpr bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

// The help display that ShowHelp hands its requests to.
class HelpViewer
{
public:
    // Commands: open the file at the topic named by data, or at its contents (data 0).
    static constexpr quint32 HelpContext = 1;
    static constexpr quint32 HelpContents = 3;

    virtual ~HelpViewer() = default;
    virtual void showHelp(const QString &path, quint32 command, quint32 data) = 0;
};

// Installs the help display; nullptr restores the default one, which opens the file in the
// desktop's viewer for its type (an HTML file at the fragment named by the topic number) and
// opens nothing that is executable or is no help document (HTML, PDF, plain text, WinHelp, HTML
// Help). The viewer is not owned and must outlive its use.
void SetHelpViewer(HelpViewer *viewer);

// The application-wide pointer: each window's own again, or the busy pointer over every window.
// The pointer is one setting: one SetDefaultPointer undoes any number of SetHourglassPointer.
void SetDefaultPointer();
void SetHourglassPointer();
// Lets events run until the time has passed, measured on a monotonic clock; 0 or less returns at
// once and runs no event.
void WaitMilliseconds(qint32 milliseconds);
// The second when it is greater than the first, otherwise the first. Numbers, dates and truth
// values (-1 and 0) compare by value, texts by character codes, and every number, date or truth
// value sorts before every text; empty counts as 0 beside a number and as the empty text beside a
// text. Null, an error value or an object reference on either side throws std::invalid_argument.
AnyValue MaxValue(const AnyValue &first, const AnyValue &second);
// Places the form's outer frame in the middle of the whole screen it stands on; a form larger than
// the screen gets a negative edge. A null form throws std::invalid_argument.
void CentreForm(QWidget *form);
// Opens the help file named by the source's text property "LocaleString" at the topic of the
// target's integer property "HelpContextID" (declared or dynamic properties). Opens nothing when
// the target is null, either property is missing or unusable, the name is empty or the topic is
// 0 or less; passes every failure over.
void ShowContextHelp(QObject *helpSource, QObject *helpTarget);
// Hands the current directory (native separators), "\" and the file name to the help display:
// HelpContents for context 0, otherwise HelpContext with the context number as data.
void ShowHelp(const QString &helpFileName, qint32 contextNumber);
// The text after the last backslash when filePartWanted is non-zero, else the text before it;
// empty when there is no backslash. Throws std::overflow_error beyond 32,767 characters.
QString SplitPath(const QString &path, qint16 filePartWanted);
// Selects the whole text of the focused QLineEdit of the active window; anything else is left.
void SelectAllText();
// The client area of the widget whose winId() is the handle, in twips of its screen; all zeros
// for a handle that names no widget.
TwipsRect ClientRectTwips(qint32 windowHandle);

// ---------------------------------------------------------------------------------------------
// Grid cell routines: grids are objects answering FindColumn, FindRow and TextArray by name.
//
// A grid is a QObject whose Q_INVOKABLE members or slots are found by name and argument count:
//   FindColumn(columnName, 1, 1)          the column number, 0 when no column has that name
//   FindRow(key, 1, column)               the row number, 0 when no row holds the key
//   TextArray(column, row)                the cell's value, read as text
//   TextArray(column, row, value)         writes the cell (the value is a QString)
// The literal 1s are 16-bit, columns and rows 32-bit (16-bit for the target grid of the mapped
// routines); each is converted to the declared parameter type, a QVariant parameter taking it as
// it is. Arguments go by value: the routines keep their own copies and nothing a member does to
// them reaches the caller. Only 0 means not found; a negative number is used as it is.
// A null grid, a missing member, a failing call or a result that is no number (FindColumn,
// FindRow) or no text (TextArray) throws std::invalid_argument; nothing is caught.

// The row whose cell in the key column holds the key, 0 when the column or the key is not found.
// A row outside the 16-bit range throws std::overflow_error.
qint16 FindRowByKey(const QString &keyColumnName, const QString &key, QObject *grid);
// The cell of the named column in the given row; empty when the column is not found.
QString GetCell(const QString &columnName, qint16 &rowNumber, QObject *grid);
// The value column's cell in the row of the key; empty when a column or the key is not found.
QString LookupCell(const QString &keyColumnName, const QString &key, const QString &valueColumnName,
                   QObject *grid);
// Writes the target column's cell in the row of the key; writes nothing when a column or the key
// is not found.
void SetLookupCell(const QString &keyColumnName, const QString &key,
                   const QString &targetColumnName, QObject *grid, const QString &newText);
// The "label" cell of the row whose "name" cell holds the key, each backslash followed by a
// lower-case n turned into a carriage return.
QString LookupLabel(const QString &key, QObject *grid);
// The mapped routines find the key's row r in the layout grid and read or write column r - 1 of
// the target grid in the given row; a row of 0 or less reads the empty text and writes nothing.
QString ReadMappedCell(const QString &keyColumnName, const QString &key, qint16 &targetRowNumber,
                       QObject *layoutGrid, QObject *targetGrid);
void WriteMappedCell(const QString &keyColumnName, const QString &key, qint16 &targetRowNumber,
                     const QString &newText, QObject *layoutGrid, QObject *targetGrid);

// ---------------------------------------------------------------------------------------------
// Date conversion and date texts
//
// The conversion to a date that these routines share reads: empty as the zero date, a date as
// itself (time of day included), a number as that day count, a text as the date, time of day or
// date with time of day it writes in the locale's short date form (day, month and year in the
// locale's order with the format's own separators, blanks and text around them, 1 or 2 digit day
// and month, 2 or 4 digit year, then optionally a blank and hh:mm, hh:mm:ss or the locale's short
// time form; or such a time alone). Null stays null. Any other text or kind fails with
// std::invalid_argument; a number or date outside 1 January 100 to 31 December 9999 fails with
// std::out_of_range.

// Places two-digit years: 0 to 99 stand for firstYear to firstYear + 99 (1930 to 2029 unless
// changed). Throws std::out_of_range unless firstYear lies within 100 to 9900.
void SetTwoDigitYearWindow(qint16 firstYear);
qint16 TwoDigitYearWindowStart();

// The value as a date, time of day included; the zero date when it is null or fails to convert.
DateValue ToDate(const AnyValue &value);
// The value as a date; when that fails, the default as a date; when that fails too, the zero date.
DateValue DateOrDefault(const AnyValue &value, const AnyValue &defaultValue);
// The date written "dd/mm/yyyy" with the locale's date separator for each "/", as a text. When the
// value does not convert, the default is written if it is a date or a text that reads as one.
// Null, and a default of any other kind, give the empty text.
AnyValue FormatDayMonthYear(const AnyValue &value, const AnyValue &defaultValue);
// The date as "#mm/dd/yyyy#": written with the locale's date separator, then each "." made "/"
// (other separators stay). The default stands in as for FormatDayMonthYear; when no date is
// written, the default comes back unchanged, whatever its kind.
AnyValue SqlDateLiteral(const AnyValue &value, const AnyValue &defaultValue);
// SqlDateLiteral with delimiter in place of each "#".
AnyValue DelimitedDateLiteral(const AnyValue &value, const AnyValue &defaultValue,
                              const QString &delimiter);
// The date at 00:00 of year, month and day with carrying: a year from 0 to 99 is placed by the
// two-digit-year window, a month outside 1 to 12 carries into the year, and the day counts from
// the first of the month (day 0 is the last day of the month before). Throws std::out_of_range for
// a result outside 1 January 100 to 31 December 9999.
DateValue MakeDate(qint16 year, qint16 month, qint16 day);
// The n-th field, counted from 1, of text cut at each character equal to separator; defaultText
// for a field that is empty or missing. A separator of other than one character never cuts.
// Throws std::overflow_error for n = -32,768.
QString GetField(const QString &text, const QString &defaultText, qint16 n,
                 const QString &separator);
// The date of a text day.month.year, optionally followed by a blank and anything (a time of day,
// which is dropped): a missing year is 1900, a missing day or month 1, a part that is no number 0,
// and the parts carry as in MakeDate. The zero date when a part leaves the 16-bit range or the
// date the valid range.
DateValue ParseDateText(const QString &text);
// Writes year, month and day of a text day.month.year. With a non-empty third field they are the
// parts of ParseDateText's date (carried); otherwise 1900 and the month and day as written, not
// carried or checked. A part outside the 16-bit range ends the routine: the parts written before
// it keep their new values, the rest their old ones. Returns the empty value.
AnyValue SplitDateText(const QString &text, qint16 &year, qint16 &month, qint16 &day);
// Text::ReplaceAll: replaces every occurrence of find, each search starting again from the first
// character ("aab", "ab" -> "b" gives "b"). Terminates for every input: an empty find returns the
// text unchanged; where the replacement contains find, or would form it again without end, each
// occurrence in text is replaced once, in a single left-to-right pass. Throws
// std::overflow_error for an occurrence beyond character 32,767.
QString ReplaceAll(const QString &text, const QString &find, const QString &replacement);

} // namespace Sub_mini
