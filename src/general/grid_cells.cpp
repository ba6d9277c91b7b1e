/*
 * Reads and writes cells of grid objects by calling their FindColumn, FindRow and TextArray
 * methods by name through MemberCall. A key is found in two steps: first the key column's number,
 * then the row whose key column holds the key. A 0 from either step means not found, and the
 * public routines then return an empty text or do nothing. TextArray reads a cell when called with
 * column and row, and writes it when the text is passed as a third argument. The mapped routines
 * use a key's row in a layout grid to choose a column in a target grid.
 */
#include "sub_mini_core.h"

#include <QObject>

#include <limits>
#include <stdexcept>

#include "member_call.h"

namespace Sub_mini {

namespace {

// The fixed 16-bit 1 that FindColumn takes twice and FindRow before the column number.
const QVariant FixedOne = QVariant::fromValue(qint16(1));

// A column number of 0 is taken as not found by every caller here.
qint32 findColumn(QObject *grid, const QString &columnName)
{
    return MemberCall::ToInt32(
        MemberCall::CallMethod(grid, "FindColumn", {columnName, FixedOne, FixedOne}));
}

qint32 findRow(QObject *grid, const QString &key, qint32 column)
{
    return MemberCall::ToInt32(MemberCall::CallMethod(grid, "FindRow", {key, FixedOne, column}));
}

QString readCell(QObject *grid, const QVariant &column, const QVariant &row)
{
    return MemberCall::CallMethod(grid, "TextArray", {column, row}).toText();
}

void writeCell(QObject *grid, const QVariant &column, const QVariant &row, const QString &text)
{
    MemberCall::CallMethod(grid, "TextArray", {column, row, text});
}

// The row of the key, 0 when the column or the key is not found.
qint32 findKeyRow(QObject *grid, const QString &keyColumnName, const QString &key)
{
    const qint32 column = findColumn(grid, keyColumnName);
    // FindRow is skipped when the column is missing, so it is never asked to search column 0.
    if (column == 0)
        return 0;
    return findRow(grid, key, column);
}

// A layout row r designates target column r - 1.
QVariant mappedColumn(qint16 layoutRow)
{
    return QVariant::fromValue(qint16(layoutRow - 1));
}

} // namespace

qint16 FindRowByKey(const QString &keyColumnName, const QString &key, QObject *grid)
{
    const qint32 row = findKeyRow(grid, keyColumnName, key);
    // The 32-bit row is checked before narrowing, so an out-of-range row throws instead of
    // wrapping.
    if (row < std::numeric_limits<qint16>::min() || row > std::numeric_limits<qint16>::max())
        throw std::overflow_error("Overflow: the row number is outside the 16-bit range");
    return qint16(row);
}

QString GetCell(const QString &columnName, qint16 &rowNumber, QObject *grid)
{
    const qint32 column = findColumn(grid, columnName);
    if (column == 0)
        return {};
    // The row number is only read here, although it is passed by reference.
    return readCell(grid, column, QVariant::fromValue(rowNumber));
}

QString LookupCell(const QString &keyColumnName, const QString &key, const QString &valueColumnName,
                   QObject *grid)
{
    const qint32 row = findKeyRow(grid, keyColumnName, key);
    if (row == 0)
        return {};
    // The value column is looked up only after the key's row has been found.
    const qint32 valueColumn = findColumn(grid, valueColumnName);
    if (valueColumn == 0)
        return {};
    return readCell(grid, valueColumn, row);
}

void SetLookupCell(const QString &keyColumnName, const QString &key,
                   const QString &targetColumnName, QObject *grid, const QString &newText)
{
    const qint32 row = findKeyRow(grid, keyColumnName, key);
    if (row == 0)
        return;
    const qint32 targetColumn = findColumn(grid, targetColumnName);
    if (targetColumn == 0)
        return;
    writeCell(grid, targetColumn, row, newText);
}

// Label cells write a line break as the two characters backslash and lower-case n.
QString LookupLabel(const QString &key, QObject *grid)
{
    QString label = LookupCell(QStringLiteral("name"), key, QStringLiteral("label"), grid);
    // Each two-character backslash-n sequence becomes a single carriage return.
    return label.replace(QStringLiteral("\\n"), QStringLiteral("\r"));
}

QString ReadMappedCell(const QString &keyColumnName, const QString &key, qint16 &targetRowNumber,
                       QObject *layoutGrid, QObject *targetGrid)
{
    const qint16 layoutRow = FindRowByKey(keyColumnName, key, layoutGrid);
    // FindRowByKey may throw for an out-of-range row; a missing key or column gives 0, which
    // returns an empty text here.
    if (layoutRow <= 0)
        return {};
    // For example, a key found on layout row 3 reads target column 2 of the given target row.
    return readCell(targetGrid, mappedColumn(layoutRow), QVariant::fromValue(targetRowNumber));
}

void WriteMappedCell(const QString &keyColumnName, const QString &key, qint16 &targetRowNumber,
                     const QString &newText, QObject *layoutGrid, QObject *targetGrid)
{
    const qint16 layoutRow = FindRowByKey(keyColumnName, key, layoutGrid);
    // Nothing is written when the key is not found in the layout grid.
    if (layoutRow <= 0)
        return;
    writeCell(targetGrid, mappedColumn(layoutRow), QVariant::fromValue(targetRowNumber), newText);
}

} // namespace Sub_mini
