// The transfer journal when a write does not fit: a child program (journal_writer) writes under a
// file-size limit, which stops a write partway as a full disk does. Whichever entry is cut, and
// wherever, the file afterwards holds whole lines of JSON only, and once there is room again the
// next transfer's entries are whole. When the sync of the file or of its folder fails instead, the
// entry is taken back, or, where its cut fails too, stays whole; the text for the user says which.
// A file that already ends in the middle of a line (a crash while writing) gets the next entry on
// a line of its own.
#include "child_process.h"
#include "transfer_journal.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int WaitMs = 60000;

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of text without the empty one after its last line break.
QList<QByteArray> Lines(const QByteArray &text)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Each line as a JSON object; an empty object for a line that is not one.
QList<QJsonObject> Entries(const QList<QByteArray> &lines)
{
    QList<QJsonObject> entries;
    for (const QByteArray &line : lines)
        entries.append(QJsonDocument::fromJson(line).object());
    return entries;
}

class Writer
{
public:
    explicit Writer(const QString &journalFile)
    {
        m_process.start(QStringLiteral(JOURNAL_WRITER_PROGRAM), {journalFile});
    }
    ~Writer()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished(WaitMs);
    }
    // The child's answer to command: "ok", or "failed" and the reason.
    QByteArray ask(const QByteArray &command)
    {
        m_process.write(command + '\n');
        return readChildLine(m_process, WaitMs);
    }

private:
    QProcess m_process;
};

} // namespace

class TestJournalFullDisk : public QObject
{
    Q_OBJECT

private slots:
    // room: the bytes the limit leaves for the entry that fails.
    void cutEntryLeavesNoFragment_data()
    {
        QTest::addColumn<QByteArray>("failing");
        QTest::addColumn<qint64>("room");
        for (const char *failing : {"start", "end"}) {
            for (const qint64 room : {0, 1, 150, 700})
                QTest::addRow("%s, room for %lld bytes", failing, room)
                    << QByteArray(failing) << room;
        }
    }
    void cutEntryLeavesNoFragment()
    {
        QFETCH(QByteArray, failing);
        QFETCH(qint64, room);
        const QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("transfers.jsonl"));
        Writer writer(file);
        QCOMPARE(writer.ask("start"), QByteArray("ok"));
        QCOMPARE(writer.ask("end"), QByteArray("ok"));
        if (failing == "end")
            QCOMPARE(writer.ask("start"), QByteArray("ok"));
        const QByteArray before = ReadAll(file);

        QCOMPARE(writer.ask("limit " + QByteArray::number(before.size() + room)), "ok");
        const QByteArray answer = writer.ask(failing);
        QVERIFY2(answer.startsWith("failed "), answer.constData());
        QCOMPARE(ReadAll(file), before);

        QCOMPARE(writer.ask("unlimited"), QByteArray("ok"));
        QCOMPARE(writer.ask("start"), QByteArray("ok"));
        QCOMPARE(writer.ask("end"), QByteArray("ok"));
        const QByteArray after = ReadAll(file);
        QVERIFY(after.startsWith(before));
        QVERIFY(after.endsWith('\n'));
        const QList<QJsonObject> entries = Entries(Lines(after));
        QCOMPARE(entries.size(), failing == "end" ? 5 : 4);
        for (const QJsonObject &entry : entries)
            QVERIFY2(!entry.isEmpty(), after.constData());
        const QJsonObject started = entries.at(entries.size() - 2);
        const QJsonObject ended = entries.last();
        QCOMPARE(started[u"entry"].toString(), QStringLiteral("started"));
        QCOMPARE(ended[u"entry"].toString(), QStringLiteral("ended"));
        QCOMPARE(ended[u"transfer"], started[u"transfer"]);
        QCOMPARE(ended[u"deletedRow"][u"id"][u"integer"].toString(), QStringLiteral("150"));
    }

    // faults: the writer's fail-... commands before the failing entry. held: what the file holds
    // of that entry afterwards, as the text told ends by saying.
    void failedSyncIsTakenBackOrTold_data()
    {
        QTest::addColumn<QByteArray>("failing");
        QTest::addColumn<QByteArrayList>("faults");
        QTest::addColumn<bool>("newFile");
        QTest::addColumn<bool>("entryHeld");
        QTest::addColumn<QString>("told");
        const QString nothingStarted = QStringLiteral("Journalen har ingenting om den.");
        QTest::newRow("started entry's sync fails")
            << QByteArray("start") << QByteArrayList{"fail-sync 1"} << false << false
            << nothingStarted;
        QTest::newRow("started entry's sync and cut fail")
            << QByteArray("start") << QByteArrayList{"fail-sync 1", "fail-truncate"} << false
            << true
            << QStringLiteral("Linjen kunne ikke tas bort igjen, så journalen kan vise en "
                              "uavsluttet overføring som aldri startet.");
        QTest::newRow("new file's folder sync fails")
            << QByteArray("start") << QByteArrayList{"fail-folder-sync"} << true << false
            << nothingStarted;
        QTest::newRow("new file's folder sync and cut fail")
            << QByteArray("start") << QByteArrayList{"fail-folder-sync", "fail-truncate"} << true
            << true << QStringLiteral("uavsluttet overføring som aldri startet.");
        QTest::newRow("ended entry's sync fails")
            << QByteArray("end") << QByteArrayList{"fail-sync 1"} << false << false
            << QStringLiteral("Journalen viser derfor overføringen som uavsluttet.");
        QTest::newRow("ended entry's sync and cut fail")
            << QByteArray("end") << QByteArrayList{"fail-sync 1", "fail-truncate"} << false << true
            << QStringLiteral("Linjen kunne ikke tas bort igjen, så journalen viser overføringen "
                              "som avsluttet");
    }
    void failedSyncIsTakenBackOrTold()
    {
        QFETCH(QByteArray, failing);
        QFETCH(QByteArrayList, faults);
        QFETCH(bool, newFile);
        QFETCH(bool, entryHeld);
        QFETCH(QString, told);
        const QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("transfers.jsonl"));
        Writer writer(file);
        if (!newFile) {
            QCOMPARE(writer.ask("start"), QByteArray("ok"));
            QCOMPARE(writer.ask("end"), QByteArray("ok"));
        }
        if (failing == "end")
            QCOMPARE(writer.ask("start"), QByteArray("ok"));
        const QByteArray before = ReadAll(file);

        for (const QByteArray &fault : faults)
            QCOMPARE(writer.ask(fault), QByteArray("ok"));
        const QString answer = QString::fromUtf8(writer.ask(failing));
        QVERIFY2(answer.startsWith(QStringLiteral("failed ")) && answer.contains(told),
                 qPrintable(answer));
        QVERIFY2(answer.contains(QStringLiteral(": Input/output error.")), qPrintable(answer));
        const QByteArray after = ReadAll(file);
        QVERIFY(QFileInfo::exists(file));
        if (!entryHeld) {
            QCOMPARE(after, before);
        } else {
            QVERIFY(after.startsWith(before));
            const QList<QByteArray> added = Lines(after.mid(before.size()));
            QCOMPARE(added.size(), 1);
            QCOMPARE(Entries(added).first()[u"entry"].toString(),
                     failing == "start" ? QStringLiteral("started") : QStringLiteral("ended"));
        }

        QCOMPARE(writer.ask("heal"), QByteArray("ok"));
        QCOMPARE(writer.ask("start"), QByteArray("ok"));
        QCOMPARE(writer.ask("end"), QByteArray("ok"));
        const QList<QJsonObject> entries = Entries(Lines(ReadAll(file)));
        QVERIFY(entries.size() >= 2);
        for (const QJsonObject &entry : entries)
            QVERIFY(!entry.isEmpty());
        QCOMPARE(entries.last()[u"transfer"], entries.at(entries.size() - 2)[u"transfer"]);
    }

    // What a crash mid-write leaves, or a cut that could not be taken back: the fragment keeps
    // its line, and the entries after it are whole lines.
    void entryAfterAFragmentStartsItsOwnLine()
    {
        const QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("transfers.jsonl"));
        const QByteArray fragment = "{\"entry\":\"ended\",\"statements\":[{\"sql\":\"UPDATE ty..Tr";
        {
            QFile damaged(file);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            QCOMPARE(damaged.write(fragment), fragment.size());
        }
        TransferStart facts;
        facts.clientNumber = 1001;
        for (int transfer = 0; transfer < 2; ++transfer) {
            TransferJournal journal(file);
            QString error;
            QVERIFY2(journal.start(facts, error), qPrintable(error));
            QVERIFY2(journal.end(error), qPrintable(error));
        }

        const QList<QByteArray> lines = Lines(ReadAll(file));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.first(), fragment);
        const QList<QJsonObject> entries = Entries(lines.mid(1));
        const QStringList kinds = {"started", "ended", "started", "ended"};
        for (qsizetype index = 0; index < entries.size(); ++index)
            QCOMPARE(entries[index][u"entry"].toString(), kinds[index]);
    }
};

QTEST_GUILESS_MAIN(TestJournalFullDisk)
#include "test_journal_full_disk.moc"
