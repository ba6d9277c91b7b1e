/*
 * Checks the Sub_mini grid routines, which take any QObject and reach its FindColumn, FindRow and
 * TextArray members at run time; a plain QObject without those members is refused. RecordingGrid
 * answers from tables and logs each call, so tests compare both the result and the exact call
 * sequence. VariantGrid logs the type each argument arrives with and returns fixed answers, which
 * pins down argument types and conversions, and FailingGrid throws from its search. init refills
 * m_grid, empties its log and restores the C locale before every test, so no test sees another's
 * state.
 */
#include "sub_mini.h"

#include <QHash>
#include <QMap>
#include <QTest>

#include <stdexcept>

using namespace Sub_mini;

// A grid that answers from tables and records every call with its arguments.
class RecordingGrid : public QObject
{
    Q_OBJECT

public:
    // A missing name gives 0, which the routines treat as not found.
    QHash<QString, int> columns;          // FindColumn answers by name; others give 0
    QHash<QString, int> rows;             // FindRow answers by key; others give 0
    // Keyed by (column, row); an absent cell reads as an empty QString.
    QMap<QPair<int, int>, QString> cells; // (column, row) -> text
    // Each entry has the form "Member(arg,...)" and is kept in call order, matching the form the
    // expected lists use.
    QStringList calls;

    // The tests expect every caller to pass 1 for both first and second.
    Q_INVOKABLE int FindColumn(const QString &name, short first, short second)
    {
        calls << QStringLiteral("FindColumn(%1,%2,%3)").arg(name).arg(first).arg(second);
        return columns.value(name);
    }
    // column receives the index that FindColumn returned, whatever its sign.
    Q_INVOKABLE int FindRow(const QString &key, short one, int column)
    {
        calls << QStringLiteral("FindRow(%1,%2,%3)").arg(key).arg(one).arg(column);
        return rows.value(key);
    }
    Q_INVOKABLE QString TextArray(int column, int row)
    {
        calls << QStringLiteral("TextArray(%1,%2)").arg(column).arg(row);
        return cells.value({column, row});
    }
    // The three-argument overload is the write; the argument count alone tells it apart from the
    // read above.
    Q_INVOKABLE void TextArray(int column, int row, const QString &value)
    {
        calls << QStringLiteral("TextArray(%1,%2,%3)").arg(column).arg(row).arg(value);
        cells.insert({column, row}, value);
    }
};

// A grid whose members take and give QVariant: it records the type each argument arrives with
// and answers whatever value it is told to.
class VariantGrid : public QObject
{
    Q_OBJECT

public:
    // Returned unchanged for every call, whatever the arguments, so a test chooses the type of the
    // answer as well as its value.
    QVariant columnAnswer;
    QVariant rowAnswer;
    QVariant cellAnswer;
    QStringList calls;

    Q_INVOKABLE QVariant FindColumn(const QVariant &name, const QVariant &first,
                                    const QVariant &second)
    {
        record("FindColumn", {name, first, second});
        return columnAnswer;
    }
    Q_INVOKABLE QVariant FindRow(const QVariant &key, const QVariant &one, const QVariant &column)
    {
        record("FindRow", {key, one, column});
        return rowAnswer;
    }
    Q_INVOKABLE QVariant TextArray(const QVariant &column, const QVariant &row)
    {
        record("TextArray", {column, row});
        return cellAnswer;
    }
    Q_INVOKABLE void TextArray(const QVariant &column, const QVariant &row, const QVariant &value)
    {
        record("TextArray", {column, row, value});
    }

private:
    // Writes each argument as typeName:value, such as "short:1", so a test sees the exact type the
    // caller packed and not just the number.
    void record(const char *member, const QVariantList &arguments)
    {
        QStringList written;
        for (const QVariant &argument : arguments)
            written << QStringLiteral("%1:%2").arg(argument.typeName(), argument.toString());
        calls << QStringLiteral("%1(%2)").arg(member, written.join(u','));
    }
};

// A grid whose search fails the way a broken component does.
class FailingGrid : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE int FindColumn(const QString &, short, short)
    {
        // The exception leaves before any answer is given, standing in for a component that fails
        // mid-call.
        throw std::runtime_error("grid failure");
    }
};

class TestGridCells : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // numberCellsReadInTheUserFormat changes the default locale, and the number texts in other
        // tests assume the C form.
        QLocale::setDefault(QLocale::c());
        // "Odd" gives a negative column; Big and Low lie outside the qint16 range, and Top sits
        // exactly on its maximum.
        m_grid.columns = {{"Id", 2}, {"Name", 3}, {"Odd", -4}};
        m_grid.rows = {{"A17", 5}, {"Minus", -1}, {"Big", 40000}, {"Low", -40000}, {"Top", 32767}};
        m_grid.cells = {{{3, 5}, "Anna"}};
        m_grid.calls.clear();
    }

    void findRowByKey_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QStringList>("calls");
        // FindColumn(Id) gives 2, which becomes the third argument of FindRow, and A17 is found at
        // row 5.
        QTest::newRow("found") << "Id"
                               << "A17" << 5
                               << QStringList{"FindColumn(Id,1,1)", "FindRow(A17,1,2)"};
        // Column 0 ends the search, so FindRow is never called and the result is 0.
        QTest::newRow("unknown column") << "Nope"
                                        << "A17" << 0 << QStringList{"FindColumn(Nope,1,1)"};
        QTest::newRow("unknown key")
            << "Id"
            << "B" << 0 << QStringList{"FindColumn(Id,1,1)", "FindRow(B,1,2)"};
        // Only 0 means not found; the -1 the grid returns is passed back as a row.
        QTest::newRow("minus one is a row")
            << "Id"
            << "Minus" << -1 << QStringList{"FindColumn(Id,1,1)", "FindRow(Minus,1,2)"};
        // A negative column is not taken to mean not found and reaches FindRow unchanged.
        QTest::newRow("negative column passed on")
            << "Odd"
            << "A17" << 5 << QStringList{"FindColumn(Odd,1,1)", "FindRow(A17,1,-4)"};
        QTest::newRow("16-bit maximum")
            << "Id"
            << "Top" << 32767 << QStringList{"FindColumn(Id,1,1)", "FindRow(Top,1,2)"};
    }
    void findRowByKey()
    {
        QFETCH(QString, column);
        QFETCH(QString, key);
        QFETCH(int, expected);
        QFETCH(QStringList, calls);
        // The result is 16-bit, so the expected int is narrowed for the comparison.
        QCOMPARE(FindRowByKey(column, key, &m_grid), qint16(expected));
        QCOMPARE(m_grid.calls, calls);
    }

    void findRowByKeyOverflowsBeyond16Bits_data()
    {
        QTest::addColumn<QString>("key");
        // 40000 and -40000 do not fit in 16 bits, so the narrowing throws instead of wrapping.
        QTest::newRow("40000") << "Big";
        QTest::newRow("-40000") << "Low";
    }
    void findRowByKeyOverflowsBeyond16Bits()
    {
        QFETCH(QString, key);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, FindRowByKey("Id", key, &m_grid));
    }

    void getCell()
    {
        qint16 row = 5;
        // row is a qint16 variable, and the check two lines down shows that GetCell leaves it
        // unchanged.
        QCOMPARE(GetCell("Name", row, &m_grid), QStringLiteral("Anna"));
        QCOMPARE(m_grid.calls, (QStringList{"FindColumn(Name,1,1)", "TextArray(3,5)"}));
        QCOMPARE(row, qint16(5));

        m_grid.calls.clear();
        // An unknown column gives an empty string without any TextArray read.
        QCOMPARE(GetCell("Nope", row, &m_grid), QString());
        QCOMPARE(m_grid.calls, QStringList{"FindColumn(Nope,1,1)"});
    }

    void lookupCell_data()
    {
        QTest::addColumn<QString>("keyColumn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("valueColumn");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("calls");
        // The four steps are: Id is column 2, A17 is row 5 in that column, Name is column 3, and
        // cell (3, 5) holds "Anna".
        QTest::newRow("found") << "Id"
                               << "A17"
                               << "Name"
                               << "Anna"
                               << QStringList{"FindColumn(Id,1,1)", "FindRow(A17,1,2)",
                                              "FindColumn(Name,1,1)", "TextArray(3,5)"};
        // The routine stops at the first step that finds nothing, as the shortened call lists
        // show.
        QTest::newRow("unknown key column") << "Nope"
                                            << "A17"
                                            << "Name"
                                            << "" << QStringList{"FindColumn(Nope,1,1)"};
        QTest::newRow("unknown key") << "Id"
                                     << "B"
                                     << "Name"
                                     << "" << QStringList{"FindColumn(Id,1,1)", "FindRow(B,1,2)"};
        QTest::newRow("unknown value column")
            << "Id"
            << "A17"
            << "Nope"
            << "" << QStringList{"FindColumn(Id,1,1)", "FindRow(A17,1,2)", "FindColumn(Nope,1,1)"};
        // Row -1 is read like any other row; no cell sits there, so the text is empty.
        QTest::newRow("negative row passed on")
            << "Id"
            << "Minus"
            << "Name"
            << ""
            << QStringList{"FindColumn(Id,1,1)", "FindRow(Minus,1,2)", "FindColumn(Name,1,1)",
                           "TextArray(3,-1)"};
    }
    void lookupCell()
    {
        QFETCH(QString, keyColumn);
        QFETCH(QString, key);
        QFETCH(QString, valueColumn);
        QFETCH(QString, expected);
        QFETCH(QStringList, calls);
        QCOMPARE(LookupCell(keyColumn, key, valueColumn, &m_grid), expected);
        QCOMPARE(m_grid.calls, calls);
    }

    void setLookupCellWritesTheFoundCell()
    {
        // Runs the same search as LookupCell and ends in the three-argument TextArray at (3, 5).
        SetLookupCell("Id", "A17", "Name", &m_grid, "Berit");
        QCOMPARE(m_grid.calls, (QStringList{"FindColumn(Id,1,1)", "FindRow(A17,1,2)",
                                            "FindColumn(Name,1,1)", "TextArray(3,5,Berit)"}));
        QCOMPARE(m_grid.cells.value({3, 5}), QStringLiteral("Berit"));
    }

    void setLookupCellWritesNothingWhenNotFound_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("targetColumn");
        QTest::newRow("missing target column, row found") << "A17"
                                                          << "Nope";
        QTest::newRow("unknown key") << "B"
                                     << "Name";
    }
    void setLookupCellWritesNothingWhenNotFound()
    {
        QFETCH(QString, key);
        QFETCH(QString, targetColumn);
        // A copy taken before the call, so that any change to the cells shows up.
        const auto before = m_grid.cells;
        SetLookupCell("Id", key, targetColumn, &m_grid, "Berit");
        QCOMPARE(m_grid.cells, before);
        // A read would fail here as well as a write, because a search that finds nothing must not
        // touch the grid.
        for (const QString &call : std::as_const(m_grid.calls))
            QVERIFY2(!call.startsWith("TextArray"), qPrintable(call));
    }

    void lookupLabel_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        // The two characters backslash and n become a carriage return, and nothing else is
        // rewritten.
        QTest::newRow("line break") << "First\\nSecond"
                                    << "First\rSecond";
        QTest::newRow("two in a row") << "a\\n\\nb"
                                      << "a\r\rb";
        QTest::newRow("capital N stays") << "a\\Nb"
                                         << "a\\Nb";
        // In the text a, backslash, backslash, n, b the first backslash is kept and the second
        // pairs with n, giving a, backslash, carriage return, b.
        QTest::newRow("doubled backslash") << "a\\\\nb"
                                           << "a\\\rb";
        QTest::newRow("no backslash") << "Plain label"
                                      << "Plain label";
        QTest::newRow("empty") << ""
                               << "";
    }
    void lookupLabel()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        // LookupLabel searches the fixed columns "name" and "label", and FindRow receives the key
        // column index 1 that "name" gives.
        m_grid.columns = {{"name", 1}, {"label", 2}};
        m_grid.rows = {{"lblTotal", 4}};
        m_grid.cells = {{{2, 4}, cell}};
        QCOMPARE(LookupLabel("lblTotal", &m_grid), expected);
        QCOMPARE(m_grid.calls, (QStringList{"FindColumn(name,1,1)", "FindRow(lblTotal,1,1)",
                                            "FindColumn(label,1,1)", "TextArray(2,4)"}));
    }

    void readMappedCell_data()
    {
        QTest::addColumn<int>("layoutRow");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("targetCalls");
        // The layout row found for the key, minus one, is the column read in the target at
        // targetRow: row 1 reads column 0 and row 3 reads column 2.
        QTest::newRow("layout row 1 reads column 0")
            << 1 << "zero" << QStringList{"TextArray(0,9)"};
        QTest::newRow("layout row 3 reads column 2") << 3 << "two" << QStringList{"TextArray(2,9)"};
        // A layout row of 0 or below leaves the target untouched.
        QTest::newRow("not found") << 0 << "" << QStringList{};
        QTest::newRow("negative row") << -1 << "" << QStringList{};
    }
    void readMappedCell()
    {
        QFETCH(int, layoutRow);
        QFETCH(QString, expected);
        QFETCH(QStringList, targetCalls);
        // In every row of this table, FindRow answers the key "Key" with that row's layoutRow.
        m_grid.rows = {{"Key", layoutRow}};
        RecordingGrid target;
        target.cells = {{{0, 9}, "zero"}, {{2, 9}, "two"}};
        qint16 targetRow = 9;
        QCOMPARE(ReadMappedCell("Id", "Key", targetRow, &m_grid, &target), expected);
        QCOMPARE(target.calls, targetCalls);
        QCOMPARE(m_grid.calls, (QStringList{"FindColumn(Id,1,1)", "FindRow(Key,1,2)"}));
        QCOMPARE(targetRow, qint16(9));
    }

    void writeMappedCell()
    {
        RecordingGrid target;
        qint16 targetRow = 9;
        // A17 is layout row 5, so column 4 of the target is written at row 9.
        WriteMappedCell("Id", "A17", targetRow, "new", &m_grid, &target);
        QCOMPARE(target.calls, QStringList{"TextArray(4,9,new)"});

        target.calls.clear();
        // An unknown key, an unknown key column and a negative row each write nothing.
        WriteMappedCell("Id", "B", targetRow, "new", &m_grid, &target);
        WriteMappedCell("Nope", "A17", targetRow, "new", &m_grid, &target);
        WriteMappedCell("Id", "Minus", targetRow, "new", &m_grid, &target);
        QCOMPARE(target.calls, QStringList{});
    }

    void mappedRoutinesOverflowThroughFindRowByKey()
    {
        RecordingGrid target;
        qint16 targetRow = 1;
        // The overflow from FindRowByKey leaves both routines before the target is reached.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 ReadMappedCell("Id", "Big", targetRow, &m_grid, &target));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 WriteMappedCell("Id", "Big", targetRow, "x", &m_grid, &target));
        QCOMPARE(target.calls, QStringList{});
    }

    // The literal 1s and the mapped indices are 16-bit, the other indices 32-bit.
    void argumentTypes()
    {
        VariantGrid grid;
        grid.columnAnswer = 2;
        grid.rowAnswer = 3;
        grid.cellAnswer = QStringLiteral("x");
        // The fixed answers 2 and 3 let every routine get past each search and reach TextArray, so
        // each of its calls is logged.
        LookupCell("Id", "k", "Name", &grid);
        qint16 row = 7;
        GetCell("Name", row, &grid);
        ReadMappedCell("Id", "k", row, &grid, &grid);
        // LookupCell hands TextArray the found column and row as int, GetCell passes the caller's
        // qint16 row as short, and ReadMappedCell passes both the mapped column and the row as
        // short.
        const QStringList expected = {
            "FindColumn(QString:Id,short:1,short:1)",
            "FindRow(QString:k,short:1,int:2)",
            "FindColumn(QString:Name,short:1,short:1)",
            "TextArray(int:2,int:3)",
            "FindColumn(QString:Name,short:1,short:1)",
            "TextArray(int:2,short:7)",
            "FindColumn(QString:Id,short:1,short:1)",
            "FindRow(QString:k,short:1,int:2)",
            "TextArray(short:2,short:7)",
        };
        QCOMPARE(grid.calls, expected);
    }

    void numbersAndTextsConvertThroughAnyValue()
    {
        VariantGrid grid;
        // A column given as the text "2" and a row given as the double 3.0 both convert to
        // numbers, and a double cell reads as text in the C locale set by init.
        grid.columnAnswer = QStringLiteral("2");
        grid.rowAnswer = 3.0;
        grid.cellAnswer = 12.5;
        QCOMPARE(FindRowByKey("Id", "k", &grid), qint16(3));
        QCOMPARE(LookupCell("Id", "k", "Name", &grid), QStringLiteral("12.5"));
    }

    // A number cell reads as the same text however the grid hands the number over.
    void numberCellsReadInTheUserFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QVariant>("cellAnswer");
        QTest::addColumn<QString>("expected");
        // The cell text follows the default locale's decimal mark, uses no digit grouping and
        // keeps an exponent for very small numbers; an integer gets no decimals.
        QTest::newRow("nb negative double") << "nb_NO" << QVariant(-12.5) << "-12,5";
        QTest::newRow("nb negative integer") << "nb_NO" << QVariant(-7) << "-7";
        QTest::newRow("nb small exponent") << "nb_NO" << QVariant(-1.5e-20) << "-1,5e-20";
        QTest::newRow("nb no grouping") << "nb_NO" << QVariant(1234567.25) << "1234567,25";
        QTest::newRow("en negative double") << "en_US" << QVariant(-12.5) << "-12.5";
        QTest::newRow("en no grouping") << "en_US" << QVariant(1234567.25) << "1234567.25";
    }
    void numberCellsReadInTheUserFormat()
    {
        QFETCH(QString, locale);
        QFETCH(QVariant, cellAnswer);
        QFETCH(QString, expected);
        // init resets this default before the next test.
        QLocale::setDefault(QLocale(locale));
        VariantGrid grid;
        grid.columnAnswer = 2;
        grid.rowAnswer = 3;
        grid.cellAnswer = cellAnswer;
        QCOMPARE(LookupCell("Id", "k", "Name", &grid), expected);
    }

    void failuresPassToTheCaller_data()
    {
        QTest::addColumn<QVariant>("columnAnswer");
        QTest::addColumn<QVariant>("cellAnswer");
        // Text that is not a number, a null, or a cell holding an object is refused with
        // std::invalid_argument rather than read as 0 or empty.
        QTest::newRow("column is no number") << QVariant("abc") << QVariant("x");
        QTest::newRow("column is null") << QVariant::fromValue(nullptr) << QVariant("x");
        QTest::newRow("cell is an object") << QVariant(1) << QVariant::fromValue<QObject *>(this);
    }
    void failuresPassToTheCaller()
    {
        QFETCH(QVariant, columnAnswer);
        QFETCH(QVariant, cellAnswer);
        VariantGrid grid;
        grid.columnAnswer = columnAnswer;
        grid.rowAnswer = 1;
        grid.cellAnswer = cellAnswer;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, LookupCell("Id", "k", "Name", &grid));
    }

    void gridWithoutTheMembersFails()
    {
        QObject plain;
        qint16 row = 1;
        // A grid without the members, or no grid at all, gives std::invalid_argument, while
        // FailingGrid's std::runtime_error reaches the caller as it was thrown.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FindRowByKey("Id", "k", &plain));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, GetCell("Id", row, nullptr));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, LookupCell("Id", "k", "Name", &m_failing));
    }

private:
    // Filled anew by init before each test.
    RecordingGrid m_grid;
    FailingGrid m_failing;
};

QTEST_MAIN(TestGridCells)
#include "test_grid_cells.moc"
