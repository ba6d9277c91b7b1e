// Window placement under a window manager that draws frames: reading the placement before the
// first show, showing and saving at close leaves the four stored values as they were.
#include "sub_mini.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

using Sub_mini::ProgramSettings;
using Edge = ProgramSettings::PlacementEdge;

const QString Title = QStringLiteral("FramedPlacement");

QStringList storedValues()
{
    const ProgramSettings store(Title);
    QStringList values;
    for (const Edge edge : ProgramSettings::placementEdges)
        values.append(store.placement(edge));
    return values;
}

void storeValue(Edge edge, double twips)
{
    ProgramSettings(Title).setPlacement(edge, QString::number(twips));
}

bool hasFrame(const QWidget &window)
{
    return window.frameGeometry().size() != window.size();
}

// A window made as the program makes its dialog: built, placement read, then shown.
std::unique_ptr<QWidget> openWindow(bool fixedSize)
{
    auto window = std::make_unique<QWidget>();
    if (fixedSize)
        window->setFixedSize(320, 240);
    else
        window->resize(320, 240);
    Sub_mini::ReadWindowPlacement(window.get(), Title);
    window->show();
    // The first window waits for the window manager, which on a loaded machine can take longer
    // than QtTest's default five seconds to take it over after starting.
    constexpr int exposeTimeoutMs = 30000;
    if (!QTest::qWaitForWindowExposed(window.get(), exposeTimeoutMs))
        return nullptr;
    return window;
}

} // namespace

class WindowPlacementWithFrames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        Sub_mini::UseSettingsFolder(m_settings.path());
    }
    void init() { ProgramSettings(Title).clear(); }

    void cyclesLeaveTheStoredValues_data()
    {
        QTest::addColumn<bool>("fixedSize");
        QTest::newRow("resizable") << false;
        QTest::newRow("fixed size") << true;
    }
    void cyclesLeaveTheStoredValues()
    {
        QFETCH(bool, fixedSize);
        {
            const std::unique_ptr<QWidget> first = openWindow(fixedSize);
            QVERIFY(first);
            QTRY_VERIFY2(hasFrame(*first), "the window manager drew no frame");
            first->move(150, 120);
            QTRY_COMPARE(first->frameGeometry().topLeft(), QPoint(150, 120));
            Sub_mini::SaveWindowPlacement(first.get(), Title);
        }
        const QStringList saved = storedValues();
        for (int cycle = 1; cycle <= 3; ++cycle) {
            const std::unique_ptr<QWidget> window = openWindow(fixedSize);
            QVERIFY(window);
            QTRY_VERIFY(hasFrame(*window));
            QTRY_COMPARE(window->size(), QSize(320, 240));
            QTRY_COMPARE(window->frameGeometry().topLeft(), QPoint(150, 120));
            Sub_mini::SaveWindowPlacement(window.get(), Title);
            QCOMPARE(storedValues(), saved);
        }
    }

    // The stored outer size becomes the frame's size, the client area the rest.
    void resizableWindowTakesTheStoredOuterSize()
    {
        const double twipsPerPixel = 1440.0 / 96.0;
        storeValue(Edge::Width, 500 * twipsPerPixel);
        storeValue(Edge::Height, 400 * twipsPerPixel);
        const std::unique_ptr<QWidget> window = openWindow(false);
        QVERIFY(window);
        QTRY_VERIFY(hasFrame(*window));
        QTRY_COMPARE(window->frameGeometry().size(), QSize(500, 400));
        QVERIFY(window->width() < 500 && window->height() < 400);
    }

private:
    QTemporaryDir m_settings;
};

QTEST_MAIN(WindowPlacementWithFrames)
#include "window_placement_with_frames.moc"
