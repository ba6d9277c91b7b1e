/*
 * Qt Test cases for SaveWindowPlacement and ReadWindowPlacement. These store a window's outer
 * frame in twips as left, top, width and height entries under an application name, and move or
 * resize a window from those entries. initTestCase points the settings at a temporary folder. Each
 * test then starts with both names' entries cleared and a new 300 by 200 window at 100,50. The
 * stored and store helpers read and write entries directly through ProgramSettings, so tests can
 * check the exact text and feed in malformed or locale-specific text. An empty name passed to save
 * or read means the entries stored under Title.
 */
#include "sub_mini.h"

#include <QApplication>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <stdexcept>

using Sub_mini::ReadWindowPlacement;
using Sub_mini::SaveWindowPlacement;

namespace {

using Sub_mini::ProgramSettings;
using Edge = ProgramSettings::PlacementEdge;

// Set as the application name in initTestCase. Saving or reading with an empty name uses the
// entries under this name.
const QString Title = QStringLiteral("TivrakTransferGridCol");
// A second name, whose entries must stay apart from Title's.
const QString OtherApplication = QStringLiteral("OtherPayrollTool");

double twipsPerPixelX()
{
    // 1440 twips make an inch, so dividing by the screen's logical dots per inch gives twips per
    // pixel, which is 15 at 96 dpi. The primary screen is used, so the window is expected to be on
    // it.
    return 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX();
}

double twipsPerPixelY()
{
    return 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchY();
}

QString twipsText(double twips)
{
    // Seven significant digits with a point, independent of the locale. This is the text the
    // stored entries are expected to match; for example, 100 pixels at 96 dpi gives "1500".
    return QString::number(twips, 'g', 7);
}

} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode keeps QStandardPaths away from the user's real folders. The temporary folder
        // must exist before settings are pointed at it.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_settingsDir.isValid());
        Sub_mini::UseSettingsFolder(m_settingsDir.path());
        QCoreApplication::setApplicationName(Title);
    }

    void init()
    {
        QLocale::setDefault(QLocale::c());
        // Entries saved by an earlier test would otherwise be read back. Both names are cleared
        // because applicationNameSeparatesEntries writes to both.
        for (const QString &application : {Title, OtherApplication})
            ProgramSettings(application).clear();
        m_window.reset(new QWidget);
        m_window->setGeometry(100, 50, 300, 200);
        m_window->show();
        // The frame geometry is only settled once the window is exposed, and the tests read it
        // from the start.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup()
    {
        // The window is destroyed after each test, and init builds a new one.
        m_window.reset();
        QLocale::setDefault(QLocale::c());
    }

    void savesOuterFrameInTwips()
    {
        const QRect frame = m_window->frameGeometry();
        SaveWindowPlacement(m_window.get(), QString());
        // What is saved is the outer frame, not the client area, converted to twips.
        QCOMPARE(stored(Title, Edge::Left), twipsText(frame.x() * twipsPerPixelX()));
        QCOMPARE(stored(Title, Edge::Top), twipsText(frame.y() * twipsPerPixelY()));
        QCOMPARE(stored(Title, Edge::Width), twipsText(frame.width() * twipsPerPixelX()));
        QCOMPARE(stored(Title, Edge::Height), twipsText(frame.height() * twipsPerPixelY()));
    }

    void writesUserNumberFormat_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("leftPixels");
        QTest::addColumn<QString>("expected");
        const double leftTwips = -4 * twipsPerPixelX();
        // A negative left is written with a plain minus under nb_NO as well. 1000 pixels (15000
        // twips at 96 dpi) is written without grouping, and under nb_NO any fraction would take a
        // comma.
        QTest::newRow("nb negative, plain minus") << "nb_NO" << -4 << twipsText(leftTwips);
        QTest::newRow("en negative") << "en_US" << -4 << twipsText(leftTwips);
        QTest::newRow("nb no grouping")
            << "nb_NO" << 1000 << twipsText(1000 * twipsPerPixelX()).replace(u'.', u',');
        QTest::newRow("en no grouping") << "en_US" << 1000 << twipsText(1000 * twipsPerPixelX());
    }
    void writesUserNumberFormat()
    {
        QFETCH(QString, locale);
        QFETCH(int, leftPixels);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(locale));
        m_window->move(leftPixels, 50);
        SaveWindowPlacement(m_window.get(), QString());
        QCOMPARE(stored(Title, Edge::Left), expected);
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("nb") << "nb_NO";
        QTest::newRow("en") << "en_US";
    }
    void roundTrip()
    {
        QFETCH(QString, locale);
        QLocale::setDefault(QLocale(locale));
        // A negative left of -20 must survive the round trip. The window is moved and resized
        // between saving and reading, so equality shows that reading restored it.
        m_window->setGeometry(-20, 40, 420, 260);
        const QRect saved = m_window->frameGeometry();
        SaveWindowPlacement(m_window.get(), QString());

        m_window->setGeometry(200, 300, 150, 100);
        ReadWindowPlacement(m_window.get(), QString());
        QCOMPARE(m_window->frameGeometry(), saved);
    }

    void noEntriesLeavesWindow()
    {
        const QRect before = m_window->frameGeometry();
        // With no entries stored, reading changes nothing and throws nothing.
        ReadWindowPlacement(m_window.get(), QString());
        QCOMPARE(m_window->frameGeometry(), before);
    }

    void onlyLeftAndTopMoveWindow()
    {
        // With only left and top stored, the window moves but keeps its size.
        store(Title, Edge::Left, twipsText(10 * twipsPerPixelX()));
        store(Title, Edge::Top, twipsText(20 * twipsPerPixelY()));
        const QSize size = m_window->frameGeometry().size();
        ReadWindowPlacement(m_window.get(), QString());
        QCOMPARE(m_window->frameGeometry(), QRect(QPoint(10, 20), size));
    }

    // Width and height are the outer size: the frame around the client area is part of them.
    void storedSizeIsOuterSize()
    {
        store(Title, Edge::Width, twipsText(320 * twipsPerPixelX()));
        store(Title, Edge::Height, twipsText(240 * twipsPerPixelY()));
        const QPoint topLeft = m_window->frameGeometry().topLeft();
        ReadWindowPlacement(m_window.get(), QString());
        QCOMPARE(m_window->frameGeometry(), QRect(topLeft, QSize(320, 240)));
    }

    void minimisedWindowWritesNothing()
    {
        // The save before minimising supplies the entries. Saving a minimised window must leave
        // them as they were, not overwrite them with the new geometry.
        SaveWindowPlacement(m_window.get(), QString());
        const QString left = stored(Title, Edge::Left);
        const QString width = stored(Title, Edge::Width);
        m_window->setGeometry(400, 400, 120, 90);
        m_window->setWindowState(Qt::WindowMinimized);
        QVERIFY(m_window->isMinimized());
        SaveWindowPlacement(m_window.get(), QString());
        QCOMPARE(stored(Title, Edge::Left), left);
        QCOMPARE(stored(Title, Edge::Width), width);
    }

    void maximisedWindowStoresMaximisedFrame()
    {
        m_window->showMaximized();
        // Maximising completes asynchronously, so the checks retry until the window reports it and
        // its frame fills the available area (the screen less any reserved areas).
        QTRY_VERIFY(m_window->isMaximized());
        const QRect available = m_window->screen()->availableGeometry();
        QTRY_COMPARE(m_window->frameGeometry().size(), available.size());
        SaveWindowPlacement(m_window.get(), QString());
        QCOMPARE(stored(Title, Edge::Width), twipsText(available.width() * twipsPerPixelX()));
        QCOMPARE(stored(Title, Edge::Height), twipsText(available.height() * twipsPerPixelY()));
        QCOMPARE(stored(Title, Edge::Left), twipsText(available.x() * twipsPerPixelX()));
    }

    void applicationNameSeparatesEntries()
    {
        m_window->move(30, 60);
        // Saving under the other name must not create Title's entries, and saving under Title must
        // not touch the other's. Each name then reads back its own position.
        SaveWindowPlacement(m_window.get(), OtherApplication);
        QVERIFY(stored(Title, Edge::Left).isNull());
        QCOMPARE(stored(OtherApplication, Edge::Left), twipsText(30 * twipsPerPixelX()));

        m_window->move(70, 80);
        SaveWindowPlacement(m_window.get(), QString());
        QCOMPARE(stored(Title, Edge::Left), twipsText(70 * twipsPerPixelX()));
        QCOMPARE(stored(OtherApplication, Edge::Left), twipsText(30 * twipsPerPixelX()));

        ReadWindowPlacement(m_window.get(), OtherApplication);
        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(30, 60));
        ReadWindowPlacement(m_window.get(), QString());
        QCOMPARE(m_window->frameGeometry().topLeft(), QPoint(70, 80));
    }

    // The stored left of 1507.6 twips (100.5 pixels at 96 dpi) lands on another pixel than 1507.
    // A stored value that falls on half a pixel goes to the even neighbour, as every twips
    // conversion does: 37.5 twips (2.5 pixels at 96 dpi) lands on pixel 2, not 3.
    void readsStoredNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("twips");
        QTest::newRow("nb comma fraction") << "nb_NO"
                                           << "1507,6" << 1507.6;
        QTest::newRow("en point fraction") << "en_US"
                                           << "1507.6" << 1507.6;
        QTest::newRow("blanks around") << "en_US"
                                       << " 1500 " << 1500.0;
        QTest::newRow("nb plain minus") << "nb_NO"
                                        << "-60" << -60.0;
        QTest::newRow("nb typographic minus") << "nb_NO" << QStringLiteral(u"\u221260") << -60.0;
        QTest::newRow("nb half down to even") << "nb_NO"
                                              << "37,5" << 37.5;
        QTest::newRow("en half up to even") << "en_US"
                                            << "52.5" << 52.5;
    }
    // The expected pixel is the stored twips divided by twips per pixel and rounded by nearbyint.
    // In the default rounding mode that goes to the even neighbour, so 52.5 / 15 = 3.5 gives 4.
    void readsStoredNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, twips);
        QLocale::setDefault(QLocale(locale));
        store(Title, Edge::Left, text);
        ReadWindowPlacement(m_window.get(), QString());
        QCOMPARE(m_window->frameGeometry().x(), int(std::nearbyint(twips / twipsPerPixelX())));
    }

    void badTopStopsAfterLeft_data()
    {
        QTest::addColumn<QString>("top");
        // Texts that are not numbers under nb_NO. An entry stored as empty text counts as
        // malformed, unlike an entry that is absent.
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("trailing letters") << "12abc";
        QTest::newRow("point under nb") << "1.5.0";
    }
    void badTopStopsAfterLeft()
    {
        QFETCH(QString, top);
        QLocale::setDefault(QLocale("nb_NO"));
        store(Title, Edge::Left, twipsText(200 * twipsPerPixelX()));
        store(Title, Edge::Top, top);
        store(Title, Edge::Width, twipsText(500 * twipsPerPixelX()));
        const QRect before = m_window->frameGeometry();

        // Entries are applied in order. Left has already moved the window to x 200 when the
        // malformed top throws invalid_argument, so the stored width of 500 pixels is never
        // applied and the size stays as before.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ReadWindowPlacement(m_window.get(), QString()));
        QCOMPARE(m_window->frameGeometry(), QRect(QPoint(200, before.y()), before.size()));
    }

    void noWindowIsInvalid()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SaveWindowPlacement(nullptr, QString()));
        // A null window is refused with invalid_argument, both when saving and when reading.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ReadWindowPlacement(nullptr, QString()));
    }

private:
    // Gives null text for an absent entry, as applicationNameSeparatesEntries checks. A new
    // ProgramSettings is opened on each call, so it reads what the last save wrote.
    static QString stored(const QString &application, Edge edge)
    {
        return ProgramSettings(application).placement(edge);
    }

    static void store(const QString &application, Edge edge, const QString &text)
    {
        ProgramSettings(application).setPlacement(edge, text);
    }

    // Lives for the whole test case, so every test uses the same settings folder. QTemporaryDir
    // removes the folder when it is destroyed.
    QTemporaryDir m_settingsDir;
    // Held by pointer so that init can build a new window and cleanup can destroy it.
    std::unique_ptr<QWidget> m_window;
};

// QTEST_MAIN builds the QApplication needed to show the windows.
QTEST_MAIN(TestWindowPlacement)
#include "test_window_placement.moc"
