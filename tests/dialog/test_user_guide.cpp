// F1 on the real dialog opens the user guide that the build lays out beside the program, and the
// guide's links and pictures all resolve there.
#include "answer_every_box.h"
#include "frm_transfer.h"
#include "login.h"
#include "sub_mini.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

namespace {

// Where the build put the program whose guide is checked.
const QString ProgramFolder = QStringLiteral(USER_GUIDE_PROGRAM_FOLDER);

class RecordingHelpViewer : public Sub_mini::HelpViewer
{
public:
    struct Request
    {
        QString path;
        quint32 command = 0;
        quint32 data = 0;
    };
    QList<Request> requests;
    void showHelp(const QString &path, quint32 command, quint32 data) override
    {
        requests.append({path, command, data});
    }
};

// The file the dialog asked for, taken to the built program's folder: the dialog asks relative to
// the folder of whatever program it runs in.
QString GuideBesideProgram(const QString &requested)
{
    const QString relative = QDir(QCoreApplication::applicationDirPath())
                                 .relativeFilePath(QDir::fromNativeSeparators(requested));
    return QDir::cleanPath(QDir(ProgramFolder).absoluteFilePath(relative));
}

QStringList Captures(const QString &html, const QString &pattern)
{
    QStringList found;
    auto matches = QRegularExpression(pattern).globalMatch(html);
    while (matches.hasNext())
        found.append(matches.next().captured(1));
    return found;
}

} // namespace

class TestUserGuide : public QObject
{
    Q_OBJECT

private slots:
    void init() { Sub_mini::SetHelpViewer(&m_viewer); }
    void cleanup()
    {
        Sub_mini::SetHelpViewer(nullptr);
        m_viewer.requests.clear();
    }

    void f1OpensTheGuideAtItsContents()
    {
        const RecordingHelpViewer::Request request = pressF1OnTheDialog();
        QCOMPARE(request.command, Sub_mini::HelpViewer::HelpContents);
        QCOMPARE(request.data, 0u);
        QVERIFY2(QFileInfo(QDir::fromNativeSeparators(request.path)).isAbsolute(),
                 qPrintable(request.path));
        QCOMPARE(request.path, QDir::toNativeSeparators(request.path));
        const QString guide = GuideBesideProgram(request.path);
        QVERIFY2(QFileInfo(guide).isFile(), qPrintable(guide));
        QCOMPARE(QFileInfo(guide).fileName(), QStringLiteral("brukerveiledning.html"));
    }

    // Every link of the guide leads to a heading of its own or to a file beside it, and every
    // picture is one.
    void guideLinksAndPicturesResolve()
    {
        const QString guide = GuideBesideProgram(pressF1OnTheDialog().path);
        QFile file(guide);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(guide));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(QStringLiteral("<html lang=\"nb\">")));
        const QDir folder = QFileInfo(guide).dir();
        const QStringList ids = Captures(html, QStringLiteral("\\bid=\"([^\"]+)\""));

        const QStringList links = Captures(html, QStringLiteral("\\bhref=\"([^\"]+)\""));
        QVERIFY(!links.isEmpty());
        for (const QString &link : links) {
            if (link.startsWith(u'#'))
                QVERIFY2(ids.contains(link.mid(1)), qPrintable(link));
            else
                QVERIFY2(QFileInfo(folder, link).isFile(), qPrintable(link));
        }
        const QStringList pictures = Captures(html, QStringLiteral("\\bsrc=\"([^\"]+)\""));
        QCOMPARE(pictures.size(), 4);
        for (const QString &picture : pictures)
            QVERIFY2(!QImage(folder.filePath(picture)).isNull(), qPrintable(picture));
    }

private:
    // F1 on the real dialog, shown and active; the one help request it made.
    RecordingHelpViewer::Request pressF1OnTheDialog()
    {
        KvorraLib::ComponentRegistry components;
        AnswerEveryBox boxes;
        frmTransfer dialog(components, boxes);
        dialog.load();
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        if (!QTest::qWaitForWindowActive(&dialog))
            QTest::qFail("the dialog never became active", __FILE__, __LINE__);
        QTest::keyClick(&dialog, Qt::Key_F1);
        if (m_viewer.requests.size() != 1)
            QTest::qFail(
                qPrintable(
                    QStringLiteral("F1 made %1 help requests").arg(m_viewer.requests.size())),
                __FILE__, __LINE__);
        return m_viewer.requests.value(0);
    }

private:
    RecordingHelpViewer m_viewer;
};

QTEST_MAIN(TestUserGuide)
#include "test_user_guide.moc"
