/*
 * Checks the help routines against a HelpViewer installed with SetHelpViewer, whose showHelp
 * receives a native path, a command and a topic number. init makes the test's temporary folder the
 * current directory and installs a recording viewer. cleanup puts back the default display,
 * removes the file URL handler and returns to the starting directory, so the order of tests does
 * not matter. Relative help names resolve against the current directory. With no viewer installed,
 * the default display hands files to QDesktopServices, which the desktop tests catch with a file
 * URL handler instead of opening anything.
 */
#include "running_on_windows.h"
#include "sub_mini.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <stdexcept>

using namespace Sub_mini;

// Records one showHelp call; the defaulted == lets QCOMPARE compare whole request lists.
struct HelpRequest
{
    QString path;
    quint32 command = 0;
    quint32 data = 0;
    friend bool operator==(const HelpRequest &, const HelpRequest &) = default;
};

namespace QTest {
// Lets a failing QCOMPARE print the request; QTest frees the qstrdup copy with delete[].
template <> char *toString(const HelpRequest &request)
{
    return qstrdup(qPrintable(QStringLiteral("%1 command %2 data %3")
                                  .arg(request.path)
                                  .arg(request.command)
                                  .arg(request.data)));
}
} // namespace QTest

class RecordingHelpViewer : public HelpViewer
{
public:
    QList<HelpRequest> requests;
    void showHelp(const QString &path, quint32 command, quint32 data) override
    {
        // Kept in call order, so a test can check that there was exactly one call.
        requests.append({path, command, data});
    }
};

class FailingHelpViewer : public HelpViewer
{
public:
    void showHelp(const QString &, quint32, quint32) override
    {
        throw std::runtime_error("help display failed");
    }
};

// A help source with a declared text property, as a form would offer it.
class HelpSource : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString LocaleString MEMBER m_localeString)

public:
    explicit HelpSource(const QString &localeString) : m_localeString(localeString) {}

private:
    QString m_localeString;
};

class TestHelp : public QObject
{
    Q_OBJECT

public slots:
    // Receives every file URL that the desktop would be asked to open.
    void recordOpenedUrl(const QUrl &url) { m_openedUrls.append(url); }

private slots:
    // Read before any test moves the current directory, so cleanup can return to it and
    // showHelpDocument has a fixed location.
    void initTestCase() { m_startDirectory = QDir::currentPath(); }
    void init()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY(m_folder.isValid());
        // Relative help names resolve against this folder, which gives the expected paths below.
        QVERIFY(QDir::setCurrent(m_folder.path()));
        m_viewer.requests.clear();
        SetHelpViewer(&m_viewer);
    }
    void cleanup()
    {
        // Makes sure nothing a test installed, such as a local FailingHelpViewer, stays installed
        // after it is gone; nullptr selects the default display.
        SetHelpViewer(nullptr);
        // Without this, later file URLs would still reach this object's slot.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        m_openedUrls.clear();
        QDir::setCurrent(m_startDirectory);
    }

    void showHelp_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<uint>("command");
        QTest::addColumn<uint>("data");
        // Context 0 asks for the contents with data 0, and any other context asks for that topic,
        // passing it as data.
        QTest::newRow("contents") << 0 << uint(HelpViewer::HelpContents) << 0u;
        QTest::newRow("topic 42") << 42 << uint(HelpViewer::HelpContext) << 42u;
    }
    void showHelp()
    {
        QFETCH(int, context);
        QFETCH(uint, command);
        QFETCH(uint, data);
        ShowHelp("pay.hlp", context);
        // The expected path is the folder in native separators, then a backslash, then the name,
        // on every platform.
        const QString path = QDir::toNativeSeparators(m_folder.path()) + "\\pay.hlp";
        QCOMPARE(m_viewer.requests, (QList<HelpRequest>{{path, command, data}}));
    }

    // A program's own help lies beside the program: the current directory plays no part.
    void showHelpDocument()
    {
        // This is an absolute path, so only its separators are converted, whatever the current
        // directory.
        const QString guide = m_startDirectory + "/hjelp/brukerveiledning.html";
        ShowHelpDocument(guide);
        QCOMPARE(m_viewer.requests, (QList<HelpRequest>{{QDir::toNativeSeparators(guide),
                                                         HelpViewer::HelpContents, 0u}}));
    }

    void showContextHelp_data()
    {
        QTest::addColumn<QVariant>("localeString");  // invalid: no such property
        QTest::addColumn<QVariant>("helpContextId"); // invalid: no such property
        QTest::addColumn<bool>("opens");
        // Help opens only with a non-empty LocaleString and a HelpContextID that converts to a
        // positive 32-bit number; the text "7" converts, but "abc" and 1e10 do not.
        QTest::newRow("file and topic") << QVariant("pay.hlp") << QVariant(42) << true;
        QTest::newRow("topic as text") << QVariant("pay.hlp") << QVariant("7") << true;
        QTest::newRow("empty file name") << QVariant("") << QVariant(42) << false;
        QTest::newRow("no LocaleString") << QVariant() << QVariant(42) << false;
        QTest::newRow("context 0") << QVariant("pay.hlp") << QVariant(0) << false;
        QTest::newRow("negative context") << QVariant("pay.hlp") << QVariant(-3) << false;
        QTest::newRow("no HelpContextID") << QVariant("pay.hlp") << QVariant() << false;
        QTest::newRow("context no number") << QVariant("pay.hlp") << QVariant("abc") << false;
        QTest::newRow("context beyond 32 bits") << QVariant("pay.hlp") << QVariant(1e10) << false;
    }
    void showContextHelp()
    {
        QFETCH(QVariant, localeString);
        QFETCH(QVariant, helpContextId);
        QFETCH(bool, opens);
        QObject source;
        QObject target;
        // An invalid QVariant stands for an absent property, so the dynamic property is only set
        // when the value is valid.
        if (localeString.isValid())
            source.setProperty("LocaleString", localeString);
        if (helpContextId.isValid())
            target.setProperty("HelpContextID", helpContextId);
        ShowContextHelp(&source, &target);
        QCOMPARE(m_viewer.requests.size(), opens ? 1 : 0);
        if (opens) {
            QCOMPARE(m_viewer.requests.first().command, HelpViewer::HelpContext);
            QCOMPARE(m_viewer.requests.first().data, helpContextId.toUInt());
            QVERIFY(m_viewer.requests.first().path.endsWith("\\pay.hlp"));
        }
    }

    void showContextHelpReadsDeclaredProperties()
    {
        // Here the file name comes from a declared Q_PROPERTY rather than from a dynamic one.
        HelpSource source("lonn.hlp");
        QObject target;
        target.setProperty("HelpContextID", 12);
        ShowContextHelp(&source, &target);
        const QString path = QDir::toNativeSeparators(m_folder.path()) + "\\lonn.hlp";
        QCOMPARE(m_viewer.requests, (QList<HelpRequest>{{path, HelpViewer::HelpContext, 12u}}));
    }

    void showContextHelpWithNoObjects()
    {
        HelpSource source("pay.hlp");
        QObject target;
        target.setProperty("HelpContextID", 5);
        // A null source or a null target opens nothing and raises nothing.
        ShowContextHelp(&source, nullptr);
        ShowContextHelp(nullptr, &target);
        QCOMPARE(m_viewer.requests.size(), 0);
    }

    void showContextHelpPassesOverAFailingDisplay()
    {
        FailingHelpViewer failing;
        SetHelpViewer(&failing);
        HelpSource source("pay.hlp");
        QObject target;
        target.setProperty("HelpContextID", 5);
        // ShowContextHelp absorbs the display's failure, while ShowHelp called directly lets it
        // through.
        ShowContextHelp(&source, &target);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ShowHelp("pay.hlp", 5));
    }

    // The default display hands the desktop only help documents, an HTML file at its topic.
    void desktopDisplay_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("expectedUrl"); // relative to the folder; empty: nothing opened
        // The anchor with id 42 is the topic that the expected URL points at with #42.
        const QByteArray html = "<html><body><a id=\"42\">Topic</a></body></html>";
        QTest::newRow("html at topic") << "guide.html" << html << false << 42 << "guide.html#42";
        QTest::newRow("html contents") << "guide.html" << html << false << 0 << "guide.html";
        // Outside HTML the context is dropped and the file opens as a whole.
        QTest::newRow("text has no topics")
            << "notes.txt" << QByteArray("help") << false << 42 << "notes.txt";
        // A backslash in the name acts as a separator, so the file in the subfolder opens.
        QTest::newRow("subfolder with backslash")
            << "sub\\guide.html" << html << false << 42 << "sub/guide.html#42";
        QTest::newRow("winhelp file")
            << "pay.hlp" << QByteArray("?_\x03\x00", 4) << false << 42 << "pay.hlp";
        // A file with owner execute permission is never opened, even an HTML one, and the shell
        // script without that permission and the .exe are refused as well.
        QTest::newRow("executable script")
            << "run.sh" << QByteArray("#!/bin/sh\ntrue\n") << true << 42 << "";
        QTest::newRow("script without execute permission")
            << "setup.sh" << QByteArray("#!/bin/sh\ntrue\n") << false << 42 << "";
        QTest::newRow("executable html") << "trap.html" << html << true << 42 << "";
        QTest::newRow("windows program")
            << "tool.exe" << QByteArray("MZ\x90\x00", 4) << false << 1 << "";
    }
    void desktopDisplay()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(int, context);
        QFETCH(QString, expectedUrl);
        // Checked before any file is written, so a skipped row leaves the folder as it was.
        if (RunningOnWindows() && fileName.endsWith(u".hlp"))
            QSKIP("On Windows WinHelp opens .hlp files in a window of its own");
        if (RunningOnWindows() && executable)
            QSKIP("Windows files have no execute permission to set");
        // With no viewer installed, the default display is used.
        SetHelpViewer(nullptr);
        // The slot is found by name, so recordOpenedUrl must stay a slot.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "recordOpenedUrl");

        // The name on disk uses forward slashes, and mkpath makes the subfolder that the name
        // needs.
        const QString localName = QString(fileName).replace(u'\\', u'/');
        QVERIFY(QDir(m_folder.path()).mkpath(QFileInfo(localName).path()));
        QFile file(m_folder.filePath(localName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        if (executable)
            QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        file.close();

        ShowHelp(fileName, context);
        // The trailing slash makes resolved() treat the folder as the base rather than replace its
        // last segment.
        const QList<QUrl> expected =
            expectedUrl.isEmpty()
                ? QList<QUrl>{}
                : QList<QUrl>{QUrl::fromLocalFile(m_folder.path() + u'/').resolved(expectedUrl)};
        QCOMPARE(m_openedUrls, expected);
    }

private:
    // Created when the test object is built and removed when it is destroyed.
    QTemporaryDir m_folder;
    QString m_startDirectory;
    RecordingHelpViewer m_viewer;
    QList<QUrl> m_openedUrls;
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
