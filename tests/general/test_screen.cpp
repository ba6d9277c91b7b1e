/*
 * Qt Test cases for a group of screen and interface helpers: the mouse pointer override, an
 * event-pumping wait, choosing the larger of two AnyValues, centring a form, splitting a backslash
 * path, selecting all text in the focused widget, and converting between twips and pixels.
 * QTEST_MAIN runs each private slot in turn. init puts the default locale back to C before each
 * test, and cleanup removes any override cursors a test left, so one test cannot affect the next.
 * Data-driven slots pair a _data table with a body that QFETCHes each row. Widget tests show real
 * windows and wait until these are exposed or active before calling the helper.
 */
#include "process_cpu_time.h"
#include "sub_mini.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>
#include <stdexcept>

#include "twips.h"

using namespace Sub_mini;

// Registers AnyValue with the meta-type system so that QTest::addColumn<AnyValue> and QFETCH can
// carry it in data tables.
Q_DECLARE_METATYPE(Sub_mini::AnyValue)

namespace {

// Kind and text of a value, so that tests can tell which of two equal values came back.
QString describe(const AnyValue &value)
{
    // The table is indexed by the numeric value of AnyValue::Kind, so its eight names must stay in
    // the order of that enum's enumerators.
    static const char *const kindNames[] = {"empty", "null", "number", "text",
                                            "truth", "date", "error",  "object"};
    const QString kind = QString::fromLatin1(kindNames[int(value.kind())]);
    // Numbers are shown in their fixed form and dates by their serial. A date and a number with
    // the same serial therefore still describe differently ("date:…" against "number:…"), which
    // lets maxValue tell which argument came back.
    if (value.kind() == AnyValue::Kind::Number)
        return kind + u':' + value.numberAsFixed().toString();
    if (value.kind() == AnyValue::Kind::Date)
        return kind + u':' + QString::number(value.date().serial());
    return kind + u':' + value.toText();
}

} // namespace

class TestScreen : public QObject
{
    Q_OBJECT

private slots:
    // With the C locale, number text in one test does not depend on the machine's locale or on a
    // locale an earlier test set.
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanup()
    {
        // Override cursors form a stack, and each restore pops one, so the loop runs until none is
        // left.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    // The hourglass must be a WaitCursor override, and the default pointer must remove the
    // override entirely instead of pushing an arrow on top.
    void pointers()
    {
        SetHourglassPointer();
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        SetDefaultPointer();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    // The pointer is one setting: repeated calls do not pile up.
    void pointerIsOneSetting()
    {
        SetHourglassPointer();
        SetHourglassPointer();
        SetDefaultPointer();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        // A cross pushed by other code first: the hourglass replaces it rather than stacking on
        // it, so a single restore empties the stack. SetDefaultPointer on an empty stack must then
        // leave it empty without failing.
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        SetHourglassPointer();
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QGuiApplication::restoreOverrideCursor();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        SetDefaultPointer();
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void waitOfZeroOrLessRunsNoEvent_data()
    {
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("0") << 0;
        QTest::newRow("-5") << -5;
    }
    // A waiting time of zero or less must return without processing events.
    void waitOfZeroOrLessRunsNoEvent()
    {
        QFETCH(int, milliseconds);
        bool ran = false;
        // The queued call runs only when events are processed. Finding it not run after the wait
        // proves that the wait processed none, and the explicit processEvents proves the call
        // really was pending.
        QMetaObject::invokeMethod(
            this, [&ran] { ran = true; }, Qt::QueuedConnection);
        WaitMilliseconds(milliseconds);
        QVERIFY(!ran);
        QCoreApplication::processEvents();
        QVERIFY(ran);
    }

    void positiveWaitRunsEventsUntilTheTimeHasPassed()
    {
        bool queuedRan = false;
        bool timerRan = false;
        // The queued call shows that events posted before the wait are processed, the 30 ms timer
        // shows that timers fire during the wait, and the elapsed check shows that the wait does
        // not return before 120 ms.
        QMetaObject::invokeMethod(
            this, [&queuedRan] { queuedRan = true; }, Qt::QueuedConnection);
        QTimer::singleShot(30, this, [&timerRan] { timerRan = true; });
        QElapsedTimer clock;
        clock.start();
        WaitMilliseconds(120);
        QVERIFY(clock.elapsed() >= 120);
        QVERIFY(queuedRan);
        QVERIFY(timerRan);
    }

    // Between events the wait sleeps instead of keeping a core busy.
    void waitDoesNotSpin()
    {
        // Process CPU time is measured around a 300 ms wait. Staying under 150 ms means the
        // process ran for less than half of that time, which a loop polling for events would
        // exceed. The message reports the measured value.
        const double before = ProcessCpuMilliseconds();
        WaitMilliseconds(300);
        const double cpuMilliseconds = ProcessCpuMilliseconds() - before;
        QVERIFY2(cpuMilliseconds < 150, qPrintable(QString::number(cpuMilliseconds)));
    }

    void maxValue_data()
    {
        QTest::addColumn<AnyValue>("first");
        QTest::addColumn<AnyValue>("second");
        // The comparison is made through describe, so equal values of different kinds or forms
        // still show which argument was returned.
        QTest::addColumn<int>("expected"); // 1 or 2: the argument that comes back
        const AnyValue date2023 = DateValue::fromDateTime(QDate(2023, 12, 31));
        const AnyValue date2024 = DateValue::fromDateTime(QDate(2024, 1, 1), QTime(8, 0));
        const FixedNumber top = FixedNumber::maximum();
        // belowTop is one scaled unit below the maximum. The two differ only in digits a double
        // cannot keep, so comparing them as doubles could find them equal and return the first,
        // whereas the first row expects the second.
        const FixedNumber belowTop = FixedNumber::fromScaled(top.scaled() - 1);

        // When the two values are equal, the first argument comes back, as in "3 and 3", "same
        // date" and the other rows that expect 1.
        QTest::newRow("3 and 3") << AnyValue(3.0) << AnyValue(3.0) << 1;
        QTest::newRow("2 and 5") << AnyValue(2.0) << AnyValue(5.0) << 2;
        QTest::newRow("5 and 2") << AnyValue(5.0) << AnyValue(2.0) << 1;
        QTest::newRow("negatives") << AnyValue(-1.5) << AnyValue(-1.25) << 2;
        QTest::newRow("fixed beyond double precision") << AnyValue(belowTop) << AnyValue(top) << 2;
        QTest::newRow("fixed beyond double precision, reversed")
            << AnyValue(top) << AnyValue(belowTop) << 1;
        // 0.1 + 0.2 as a double is 0.30000000000000004, just above 0.3, and the double is expected
        // to win. The comparison therefore does not round the double to the fixed scale first.
        QTest::newRow("double just above fixed")
            << AnyValue(0.1 + 0.2) << AnyValue(FixedNumber::fromText("0.3")) << 1;
        QTest::newRow("later date second") << date2023 << date2024 << 2;
        QTest::newRow("later date first") << date2024 << date2023 << 1;
        QTest::newRow("same date") << date2023 << date2023 << 1;
        // Texts compare by character code. "B" (66) is below "a" (97), so "a" wins in both orders,
        // and "abc" beats "ab" because a longer text with the same start is greater.
        QTest::newRow("texts by code") << AnyValue(QString("abc")) << AnyValue(QString("abd")) << 2;
        QTest::newRow("lower case after capitals")
            << AnyValue(QString("B")) << AnyValue(QString("a")) << 2;
        QTest::newRow("capitals before lower case")
            << AnyValue(QString("a")) << AnyValue(QString("B")) << 1;
        QTest::newRow("longer text greater")
            << AnyValue(QString("abc")) << AnyValue(QString("ab")) << 1;
        // Across kinds, any text is greater than any number, even "1" beside 5 and the empty text
        // beside 100. A date and a number with the same serial are equal, so the first argument is
        // kept.
        QTest::newRow("number before text") << AnyValue(5.0) << AnyValue(QString("1")) << 2;
        QTest::newRow("empty text after number") << AnyValue(QString("")) << AnyValue(100.0) << 1;
        QTest::newRow("date equal to number")
            << date2023 << AnyValue(date2023.date().serial()) << 1;
        QTest::newRow("number equal to date")
            << AnyValue(date2023.date().serial()) << date2023 << 1;
        // Truth values count as numbers, with true as -1. So 0 beats true, and -0.5 beats true
        // built from a C++ bool. false equals 0, so the first argument is kept.
        QTest::newRow("true is -1") << AnyValue::boolean(true) << AnyValue(0.0) << 2;
        QTest::newRow("C++ true is -1") << AnyValue(true) << AnyValue(-0.5) << 2;
        QTest::newRow("C++ false is 0, kept first") << AnyValue(false) << AnyValue(0.0) << 1;
        // Empty counts as 0 beside a number (0 beats -1) and as empty text beside a text. It
        // therefore ties with "" in either order and is below "a".
        QTest::newRow("empty is 0 beside numbers") << AnyValue() << AnyValue(-1.0) << 1;
        QTest::newRow("empty equals 0") << AnyValue(0.0) << AnyValue() << 1;
        QTest::newRow("empty equals empty text") << AnyValue() << AnyValue(QString("")) << 1;
        QTest::newRow("empty text equals empty") << AnyValue(QString("")) << AnyValue() << 1;
        QTest::newRow("empty before text") << AnyValue() << AnyValue(QString("a")) << 2;
    }
    void maxValue()
    {
        QFETCH(AnyValue, first);
        QFETCH(AnyValue, second);
        QFETCH(int, expected);
        QCOMPARE(describe(MaxValue(first, second)), describe(expected == 1 ? first : second));
    }

    // Null, error values and objects have no order: MaxValue must throw invalid_argument whichever
    // side they are on, even beside a plain number or text.
    void maxValueRefusesValuesWithoutOrder_data()
    {
        QTest::addColumn<AnyValue>("first");
        QTest::addColumn<AnyValue>("second");
        QTest::newRow("null first") << AnyValue::null() << AnyValue(1.0);
        QTest::newRow("null second") << AnyValue(1.0) << AnyValue::null();
        QTest::newRow("error value") << AnyValue(ErrorValue{5}) << AnyValue(1.0);
        QTest::newRow("object") << AnyValue(QString("a")) << AnyValue::object(this);
    }
    void maxValueRefusesValuesWithoutOrder()
    {
        QFETCH(AnyValue, first);
        QFETCH(AnyValue, second);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, MaxValue(first, second));
    }

    // Centred by the outer frame: a form larger than the screen gets negative edges.
    void centreForm_data()
    {
        QTest::addColumn<QSize>("growth"); // beside the screen's size; invalid: a 300 by 200 form
        QTest::newRow("inside the screen") << QSize();
        QTest::newRow("larger than the screen") << QSize(400, 200);
    }
    void centreForm()
    {
        QFETCH(QSize, growth);
        QWidget form;
        const QRect screen = form.screen()->geometry();
        // An invalid growth gives a 300 by 200 form. A valid one is added to the screen's size,
        // making the form 400 pixels wider and 200 taller than the screen.
        form.resize(growth.isValid() ? screen.size() + growth : QSize(300, 200));
        form.show();
        // The form is shown and placed by the platform before it is centred, so the frame geometry
        // read afterwards belongs to a real window.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        CentreForm(&form);
        const QRect frame = form.frameGeometry();
        // One pixel of slack, because an odd difference in size cannot be split evenly. For
        // example, a 1920-pixel screen and a 301-pixel frame leave 809.5 pixels on each side.
        const QPoint offset = frame.center() - screen.center();
        QVERIFY2(qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        // An oversized frame must start left of and above the screen, so the negative offsets are
        // kept and not clamped onto the screen. A form that fits must not start outside it.
        QCOMPARE(frame.left() < screen.left(), growth.isValid());
        QCOMPARE(frame.top() < screen.top(), growth.isValid());
    }

    void centreFormOfNoForm()
    {
        // A null form is refused with invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, CentreForm(nullptr));
    }

    // Rows: the split is made at the last backslash only. A non-zero flag wants the part after it
    // and zero wants the part before it. A path without any backslash gives empty text for both
    // parts, and slashes and colons do not separate.
    void splitPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("filePartWanted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file part") << "C:\\dir\\file.txt" << 1 << "file.txt";
        QTest::newRow("directory part") << "C:\\dir\\file.txt" << 0 << "C:\\dir";
        QTest::newRow("any non-zero wants the file") << "C:\\dir\\file.txt" << -1 << "file.txt";
        QTest::newRow("no backslash, file") << "file.txt" << 1 << "";
        QTest::newRow("no backslash, directory") << "file.txt" << 0 << "";
        QTest::newRow("trailing backslash, file") << "C:\\dir\\" << 1 << "";
        QTest::newRow("trailing backslash, directory") << "C:\\dir\\" << 0 << "C:\\dir";
        QTest::newRow("leading backslash, file") << "\\file" << 1 << "file";
        QTest::newRow("leading backslash, directory") << "\\file" << 0 << "";
        QTest::newRow("slashes do not separate") << "C:/dir/file.txt" << 1 << "";
        QTest::newRow("colon does not separate") << "C:file.txt" << 0 << "";
        QTest::newRow("last backslash counts")
            << "\\\\srv\\share\\a\\b.txt" << 0 << "\\\\srv\\share\\a";
        QTest::newRow("empty") << "" << 1 << "";
    }
    void splitPath()
    {
        QFETCH(QString, path);
        QFETCH(int, filePartWanted);
        QFETCH(QString, expected);
        QCOMPARE(SplitPath(path, qint16(filePartWanted)), expected);
    }

    void splitPathLengthLimit()
    {
        // 32761 letters and "\b.txt" (6 characters) make 32767, the longest path accepted. One
        // character more gives 32768 and must raise overflow_error.
        const QString longest = QString(32761, u'a') + "\\b.txt";
        QCOMPARE(longest.size(), 32767);
        QCOMPARE(SplitPath(longest, 1), QStringLiteral("b.txt"));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, SplitPath(longest + u'x', 1));
    }

    // SelectAllText acts only on the widget that has focus. With the line edit focused, the whole
    // text is selected from position 0. With the button focused, the line edit is untouched and
    // its cursor stays at 3.
    void selectAllText()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *textBox = new QLineEdit(QStringLiteral("Hello world"));
        auto *button = new QPushButton(QStringLiteral("OK"));
        layout->addWidget(textBox);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        // The window must be active before the test, because focus changes and focusWidget only
        // take effect in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        textBox->setFocus();
        textBox->setCursorPosition(3);
        QVERIFY(!textBox->hasSelectedText());
        SelectAllText();
        QCOMPARE(textBox->selectedText(), QStringLiteral("Hello world"));
        QCOMPARE(textBox->selectionStart(), 0);

        textBox->setCursorPosition(3);
        button->setFocus();
        // This confirms that focus really moved to the button, so the second call is tested
        // against the button and not the line edit.
        QCOMPARE(QApplication::focusWidget(), button);
        SelectAllText();
        QVERIFY(!textBox->hasSelectedText());
        QCOMPARE(textBox->cursorPosition(), 3);
    }

    void clientRectTwipsOfAWidget()
    {
        QWidget window;
        window.resize(200, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The expected rectangle holds only at 96 dpi: the 200 by 100 pixel window becomes 200 ×
        // 15 = 3000 and 100 × 15 = 1500 twips.
        QCOMPARE(window.screen()->logicalDotsPerInchX(), 96.0); // 15 twips per pixel
        QCOMPARE(window.screen()->logicalDotsPerInchY(), 96.0);
        const TwipsRect expected{0, 0, 3000, 1500, 1500, 3000};
        QCOMPARE(ClientRectTwips(qint32(window.winId())), expected);
    }

    void clientRectTwipsOfNoWindow()
    {
        // The inner scope destroys the window before the call, so its handle no longer names a
        // window. A stale handle, 0 and -1 must all give a default TwipsRect rather than an error.
        qint32 goneHandle = 0;
        {
            QWidget window;
            window.show();
            goneHandle = qint32(window.winId());
        }
        QCOMPARE(ClientRectTwips(goneHandle), TwipsRect{});
        QCOMPARE(ClientRectTwips(0), TwipsRect{});
        QCOMPARE(ClientRectTwips(-1), TwipsRect{});
    }

    // Both directions share one rule: to the nearest integer, a half going to the even neighbour.
    void twipsConversionsRoundHalfToEven_data()
    {
        QTest::addColumn<bool>("toPixels");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("twipsPerPixel");
        QTest::addColumn<int>("expected");
        QTest::newRow("pixels at 96 dpi") << false << 200.0 << 15.0 << 3000;
        // With 7.5 twips per pixel, 3 pixels make 22.5, which rounds to 22 (even), and 5 pixels
        // make 37.5, which rounds to 38. With 14.4, 1 pixel makes 14.4 (14) and 2 pixels make 28.8
        // (29).
        QTest::newRow("pixels, half down to even") << false << 3.0 << 7.5 << 22;
        QTest::newRow("pixels, half up to even") << false << 5.0 << 7.5 << 38;
        QTest::newRow("pixels, negative half to even") << false << -3.0 << 7.5 << -22;
        QTest::newRow("pixels, below half") << false << 1.0 << 14.4 << 14;
        QTest::newRow("pixels, above half") << false << 2.0 << 14.4 << 29;
        QTest::newRow("twips at 96 dpi") << true << 6450.0 << 15.0 << 430;
        // 37.5 / 15 = 2.5 gives 2 and 52.5 / 15 = 3.5 gives 4, while 285 / 10 = 28.5 gives 28.
        // 1507.6 / 15 is about 100.51, which gives 101.
        QTest::newRow("twips, half down to even") << true << 37.5 << 15.0 << 2;
        QTest::newRow("twips, half up to even") << true << 52.5 << 15.0 << 4;
        QTest::newRow("twips, negative half to even") << true << -37.5 << 15.0 << -2;
        QTest::newRow("twips at 144 dpi, half to even") << true << 285.0 << 10.0 << 28;
        QTest::newRow("twips, above half") << true << 1507.6 << 15.0 << 101;
    }
    void twipsConversionsRoundHalfToEven()
    {
        QFETCH(bool, toPixels);
        QFETCH(double, value);
        QFETCH(double, twipsPerPixel);
        QFETCH(int, expected);
        // toPixels picks the direction. Both conversions are compared with an int result.
        QCOMPARE(toPixels ? TwipsToPixels(value, twipsPerPixel)
                          : PixelsToTwips(value, twipsPerPixel),
                 expected);
    }

    void twipsConversionsOverflow()
    {
        // Results beyond 2147483647, the largest int, are refused: 2e8 pixels × 15 is 3e9 twips,
        // and 4e10 twips / 15 is about 2.67e9 pixels. NaN is refused the same way rather than
        // converted.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, PixelsToTwips(2e8, 15.0));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, TwipsToPixels(4e10, 15.0));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error,
                                 TwipsToPixels(std::numeric_limits<double>::quiet_NaN(), 15.0));
    }
};

// QTEST_MAIN builds a QApplication, which the widget tests need. The moc include supplies the
// meta-object for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(TestScreen)
#include "test_screen.moc"
