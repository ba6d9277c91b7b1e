// A settings store that holds damaged placement values, is itself damaged or cannot be written:
// the dialog still starts, works and closes, and a store that can be written is repaired by the
// close.
#include "dialog_fixture.h"
#include "running_on_windows.h"

#include <QFile>

#include <cmath>

namespace {

using Sub_mini::ProgramSettings;
using Edge = ProgramSettings::PlacementEdge;

} // namespace

class TestDamagedSettings : public QObject
{
    Q_OBJECT

private slots:
    // One world of files for every case; each case starts from an empty placement store.
    void initTestCase()
    {
        m_fixture = std::make_unique<DialogFixture>();
        m_fixture->createSampleClients();
    }
    void cleanupTestCase() { m_fixture.reset(); }
    void init()
    {
        QFile::remove(ProgramSettings(ApplicationTitle).fileName());
        ProgramSettings(ApplicationTitle).clear(); // the registry, on Windows
    }
    void cleanup() { QVERIFY(m_fixture->boxes.allAnswersUsed()); }

    void damagedPlacementValue_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<QString>("value");
        const QList<std::pair<const char *, QString>> damages = {
            {"empty", QString()},
            {"letters", "abc"},
            {"not a number", "nan"},
            {"infinite", "inf"},
            {"negative infinite", "-inf"},
            {"beyond a float", "1e40"},
            {"largest float", "3.4e38"},
            {"beyond the screen", "900000000"},
            {"far negative", "-900000000"},
            {"zero", "0"},
            {"fraction", "0.4"},
            {"control characters", QStringLiteral("\x01\x02\x7f")},
            {"100000 digits", QString(100000, u'9')},
        };
        for (const Edge edge : ProgramSettings::placementEdges)
            for (const auto &[name, value] : damages)
                QTest::addRow("%s, %s", ProgramSettings::placementKeys[std::size_t(edge)], name)
                    << int(edge) << value;
    }
    void damagedPlacementValue()
    {
        QFETCH(int, edge);
        QFETCH(QString, value);
        ProgramSettings(ApplicationTitle).setPlacement(Edge(edge), value);

        verifyStartsWorksAndCloses();
        const ProgramSettings store(ApplicationTitle);
        for (const Edge stored : ProgramSettings::placementEdges) {
            bool isNumber = false;
            const double number = store.placement(stored).toDouble(&isNumber);
            QVERIFY2(isNumber && std::isfinite(number),
                     ProgramSettings::placementKeys[std::size_t(stored)]);
        }
    }

    void damagedStoreFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe[wsize\x00]\n\x01=\x02", 15);
        QTest::newRow("unclosed section") << QByteArray("[wsize\nleft=1440\ntop=\"720\n");
        QTest::newRow("value without a key") << QByteArray("[wsize]\n=1440\nwidth\n");
        QTest::newRow("huge line") << QByteArray("[wsize]\nleft=") + QByteArray(1 << 20, '5');
    }
    void damagedStoreFile()
    {
        QFETCH(QByteArray, content);
        if (RunningOnWindows())
            QSKIP("On Windows the store is the registry, which has no file to damage");
        const QString path = ProgramSettings(ApplicationTitle).fileName();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        verifyStartsWorksAndCloses();
    }

    // A store whose folder cannot be made, because a file stands where its parent should be:
    // nothing can be read or written, and the dialog still starts and closes.
    void storeThatCannotBeWritten()
    {
        if (RunningOnWindows())
            QSKIP("On Windows the store is the registry, which a file in the way cannot block");
        const QString blocker = m_fixture->settingsFolder() + QStringLiteral("-blocker");
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString unusable = blocker + QStringLiteral("/settings");
        Sub_mini::UseSettingsFolder(unusable);

        {
            ProgramSettings probe(ApplicationTitle);
            probe.setPlacement(Edge::Left, QStringLiteral("1440"));
            probe.sync();
            QCOMPARE(probe.status(), QSettings::AccessError);
        }

        frmTransfer &dialog = m_fixture->openDialog();
        QVERIFY(dialog.isVisible());
        QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
        QVERIFY(QFileInfo(blocker).isFile());
        Sub_mini::UseSettingsFolder(m_fixture->settingsFolder());
    }

private:
    // The dialog opens with its start-up state, connects and describes a setting, and closes.
    void verifyStartsWorksAndCloses()
    {
        frmTransfer &dialog = m_fixture->openDialog();
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_fixture->driver().button("cmdConnect")->text(), QStringLiteral("Koble til"));
        m_fixture->driver().connectTo(1001, 2026);
        m_fixture->driver().paste("txtGrid_FROM", "150");
        QCOMPARE(m_fixture->description("lbl_FROM_Text"),
                 QStringLiteral("Lønnsart 120 (Klient/system)"));
        QVERIFY(dialog.close());
        QVERIFY(!dialog.isVisible());
    }

    std::unique_ptr<DialogFixture> m_fixture;
};

QTEST_MAIN(TestDamagedSettings)
#include "test_damaged_settings.moc"
