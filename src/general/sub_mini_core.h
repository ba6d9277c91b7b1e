// Module Sub_mini, the part that needs Qt Core only: the value types (sub_mini_values.h), number
// and date conversion, texts, paths, waiting, the grid cell routines, which call members of any
// QObject by name, and the program's own settings store (program_settings.h).
// Callers include sub_mini.h, which declares the whole module.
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

#include "program_settings.h"
#include "sub_mini_values.h"

#include <QString>
#include <QtGlobal>

class QObject;

namespace Sub_mini {

// ---------------------------------------------------------------------------------------------
// Number conversion

// Any value as a FixedNumber; never throws. Empty gives 0, a number rounded to four decimals,
// a text the number it writes under the locale (blanks around, a sign, digit grouping, the
// decimal separator, an exponent), true -1 and false 0, a date its day count, an error value its
// number. Null, an object reference, any other text or a number out of range give 0.
FixedNumber ToNumber(const AnyValue &value);

// ---------------------------------------------------------------------------------------------
// Value, wait and path routines

// The second when it is greater than the first, otherwise the first. Numbers, dates and truth
// values (-1 and 0) compare by value, texts by character codes, and every number, date or truth
// value sorts before every text; empty counts as 0 beside a number and as the empty text beside a
// text. Null, an error value or an object reference on either side throws std::invalid_argument.
AnyValue MaxValue(const AnyValue &first, const AnyValue &second);
// Lets events run until the time has passed, measured on a monotonic clock; 0 or less returns at
// once and runs no event.
void WaitMilliseconds(qint32 milliseconds);
// The text after the last backslash when filePartWanted is non-zero, else the text before it;
// empty when there is no backslash. Throws std::overflow_error beyond 32,767 characters.
QString SplitPath(const QString &path, qint16 filePartWanted);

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
