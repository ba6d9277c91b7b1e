// The transfer journal across processes: a program killed between the two updates leaves the
// database as it was (SQLite rolls the unfinished transaction back when the files are next
// opened) and its "started" entry without an "ended" one, and two programs appending to one journal
// at once leave only whole lines of JSON.
#include "child_process.h"
#include "dialog_fixture.h"
#include "journal_folder.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// Every wait on a child process gives up after this many milliseconds, here 60000, so that a hung
// child fails the test instead of stalling it.
constexpr int WaitMs = 60000;

// Every line of a journal file as JSON; fails the test at a line that is not a whole object.
QList<QJsonObject> ReadJournal(const QString &path)
{
    // A journal that cannot be opened yields no entries, so the caller's count check fails rather
    // than this function.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QJsonObject> entries;
    const QByteArray text = file.readAll();
    // A missing final line break means the last entry was cut off. The failure is recorded, but
    // the lines that were read are still parsed and returned.
    if (!text.endsWith('\n'))
        QTest::qFail("the journal does not end with a line break", __FILE__, __LINE__);
    for (const QByteArray &line : text.split('\n')) {
        // Splitting on the final line break leaves one empty piece at the end, which is skipped
        // here.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        // The reported line number is entries.size() + 1, the position among the non-empty lines.
        // A failed line is still appended below as an empty object, so later numbers stay right.
        if (!document.isObject())
            QTest::qFail(qPrintable(QStringLiteral("line %1 is not whole JSON: %2")
                                        .arg(entries.size() + 1)
                                        .arg(error.errorString())),
                         __FILE__, __LINE__);
        entries.append(document.object());
    }
    return entries;
}

} // namespace

class TestJournalProcesses : public QObject
{
    Q_OBJECT

private slots:
    void killedBetweenTheUpdatesLeavesAnUnfinishedTransfer()
    {
        DialogFixture fixture;
        fixture.createSampleClients();
        const QTemporaryDir home;
        const QString config = home.filePath(QStringLiteral("config"));
        // The child's configuration and data folders point into this temporary home, so the child
        // finds the fixture's data folder and leaves the user's own settings alone.
        setChildDataFolder(config, fixture.dataFolder());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral(KILLABLE_TRANSFER_PROGRAM),
                    {QStringLiteral("1001"), QStringLiteral("2026"), QStringLiteral("150"),
                     QStringLiteral("200"), fixture.journalFolder()});
        // The child prints "between" after the first update and before the second. Its error
        // output is attached so a wrong answer can be explained.
        const QByteArray told = readChildLine(child, WaitMs);
        QVERIFY2(told == "between", qPrintable(told + child.readAllStandardError()));
        // Killing gives the child no chance to roll back or finish its journal entry, which the
        // CrashExit check below confirms.
        child.kill();
        QVERIFY(child.waitForFinished(WaitMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const auto year = ClientStore::Part::Year;
        const QString payroll =
            QStringLiteral("SELECT id, GridColRef FROM TransPayroll ORDER BY id");
        const QString invoice =
            QStringLiteral("SELECT id, GridColRef FROM TransInvoice ORDER BY id");
        // Every reference to 150 is still in place, so the first update's uncommitted change was
        // not kept.
        QCOMPARE(fixture.store().pairs(year, 1001, 2026, payroll),
                 (QStringList{"1:150", "2:150", "3:200", "4:600", "5:150", "6:50"}));
        QCOMPARE(fixture.store().pairs(year, 1001, 2026, invoice),
                 (QStringList{"1:150", "2:600", "3:150", "4:200"}));
        const QList<QJsonObject> entries =
            ReadJournal(TransferJournalFile(fixture.journalFolder(), 1001, 2026));
        // One "started" entry and no "ended" one is how the journal shows an unfinished transfer.
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first()[u"entry"].toString(), QStringLiteral("started"));
        QCOMPARE(entries.first()[u"client"].toInt(), 1001);
        QCOMPARE(entries.first()[u"from"][u"id"].toInt(), 150);
        QCOMPARE(entries.first()[u"to"][u"id"].toInt(), 200);
    }

    void concurrentAppendsStayWhole()
    {
        const QTemporaryDir folder;
        constexpr int PerProgram = 40;
        const QStringList tags = {QStringLiteral("a"), QStringLiteral("b")};
        std::vector<std::unique_ptr<QProcess>> children;
        for (const QString &tag : tags) {
            children.push_back(std::make_unique<QProcess>());
            children.back()->start(QStringLiteral(JOURNAL_APPENDER_PROGRAM),
                                   {folder.path(), QString::number(PerProgram), tag});
        }
        for (const auto &child : children)
            QVERIFY(child->waitForStarted(WaitMs));
        // "go" is only sent once both children have started, so their appends overlap instead of
        // running one after the other.
        for (const auto &child : children)
            child->write("go\n");
        for (const auto &child : children)
            QVERIFY(child->waitForBytesWritten(WaitMs));
        for (const auto &child : children) {
            QVERIFY(child->waitForFinished(WaitMs));
            QVERIFY2(child->exitCode() == 0, child->readAllStandardError().constData());
        }

        const QList<QJsonObject> entries =
            ReadJournal(TransferJournalFile(folder.path(), 1001, 2026));
        // Two programs with 40 entries each give 80 lines, and a lost or merged line changes this
        // count.
        QCOMPARE(entries.size(), PerProgram * tags.size());
        QMap<QString, int> perTag;
        for (const QJsonObject &entry : entries) {
            const QString description = entry[u"from"][u"description"].toString();
            // Each description is 262144 copies of its program's tag letter. A large write that
            // got interleaved would show a wrong length or mixed letters.
            QCOMPARE(description.size(), 262144);
            QCOMPARE(description, description.first(1).repeated(262144));
            ++perTag[description.first(1)];
        }
        // Each tag must appear exactly PerProgram times, so neither program's entries replaced the
        // other's.
        QCOMPARE(perTag.value(QStringLiteral("a")), PerProgram);
        QCOMPARE(perTag.value(QStringLiteral("b")), PerProgram);
    }
};

QTEST_MAIN(TestJournalProcesses)
#include "test_journal_processes.moc"
