// Journal folders as a careless colleague, a crash or an attacker with write access to a shared
// folder can leave them, each beside a good journal file: links to a device, to nothing and in a
// ring, a FIFO, a folder named *.jsonl, a sparse file of 3 GiB, a damaged and a valid line of
// 50 MB, runs of NUL bytes, invalid UTF-8, a raw NUL in a text, keys given twice and numbers that
// are no 32-bit int. The reader lists what it cannot read with its reason, reads every line it
// can, and the window opens each folder and shows what was found, all within bounded memory (the
// process's peak is checked; a 50 MB line once took 2 GB) and without waiting on anything.
#include "journal.h"
#include "journal_details.h"
#include "journal_window.h"
#include "shown_text.h"
#include "written_journal.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>

using namespace Journal;

namespace {

constexpr qint64 Megabyte = qint64(1) << 20;
// The process's peak may not pass this: Qt, the window and the fonts take about 40 MiB of it.
constexpr qint64 PeakLimit = 256 * Megabyte;

enum class Hostile {
    DeviceLink,
    Fifo,
    LinkRing,
    LinkToNothing,
    FolderNamedJsonl,
    SparseGiant,
    LongDamagedLine,
    LongValidLine,
    NulRunAtTheEnd,
    ShortNulRun,
    InvalidUtf8,
    RawNulInText,
    KeysTwice,
    WideNumbers
};

// A started entry of transfer id, with its user and its numbers as written.
QByteArray Started(const QByteArray &id, const QByteArray &user, const QByteArray &client = "7",
                   const QByteArray &fromId = "150")
{
    return "{\"client\":" + client + ",\"entry\":\"started\",\"from\":{\"id\":" + fromId +
           "},\"time\":\"2026-03-02T09:14:05.120Z\",\"to\":{\"id\":200},\"transfer\":\"" + id +
           "\",\"user\":\"" + user + "\",\"year\":2026}\n";
}

// Appends count bytes of fill, a megabyte at a time, so that the test holds no giant itself.
void AppendFill(QFile &file, char fill, qint64 count)
{
    const QByteArray block(Megabyte, fill);
    for (qint64 left = count; left > 0; left -= Megabyte)
        QCOMPARE(file.write(block.constData(), std::min(left, Megabyte)), std::min(left, Megabyte));
}

// The 50 MB valid line, around its user name.
const QByteArray LongLineHead = "{\"entry\":\"started\",\"user\":\"";
const QByteArray LongLineTail = "\",\"transfer\":\"long\",\"time\":\"2026-03-02T09:14:05.120Z\"}";
const QByteArray RawNulLine = Started("nul", QByteArray("o\0la", 4));

bool Run(const QString &program, const QStringList &arguments)
{
    return QProcess::execute(program, arguments) == 0;
}

// Leaves the hostile thing in folder, as hostile.jsonl (and its partner for a ring).
void Make(Hostile hostile, const QDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("hostile.jsonl"));
    QFile file(path);
    const auto open = [&] { QVERIFY(file.open(QIODevice::WriteOnly)); };
    switch (hostile) {
    case Hostile::DeviceLink:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        return;
    case Hostile::Fifo:
        QVERIFY(Run(QStringLiteral("mkfifo"), {path}));
        return;
    case Hostile::LinkRing:
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("ring.jsonl")), path));
        QVERIFY(QFile::link(path, folder.filePath(QStringLiteral("ring.jsonl"))));
        return;
    case Hostile::LinkToNothing:
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("gone")), path));
        return;
    case Hostile::FolderNamedJsonl:
        QVERIFY(folder.mkdir(QStringLiteral("hostile.jsonl")));
        return;
    case Hostile::SparseGiant:
        QVERIFY(Run(QStringLiteral("truncate"), {QStringLiteral("--size=3G"), path}));
        return;
    case Hostile::LongDamagedLine:
        open();
        file.write(Started("before", "ola"));
        AppendFill(file, 'x', 50 * Megabyte);
        file.write("\n" + Started("after", "kari"));
        return;
    case Hostile::LongValidLine:
        open();
        file.write(Started("before", "ola") + LongLineHead);
        AppendFill(file, 'a', 50 * Megabyte);
        file.write(LongLineTail + '\n' + Started("after", "kari"));
        return;
    case Hostile::NulRunAtTheEnd:
        open();
        file.write(Started("before", "ola"));
        AppendFill(file, '\0', 10 * Megabyte);
        return;
    case Hostile::ShortNulRun:
        open();
        file.write(Started("before", "ola") + QByteArray(100, '\0') + "\n" +
                   Started("after", "kari"));
        return;
    case Hostile::InvalidUtf8:
        open();
        file.write(Started("broken", "ola\xff\xc3"));
        return;
    case Hostile::RawNulInText:
        open();
        file.write(RawNulLine + Started("after", "kari"));
        return;
    case Hostile::KeysTwice:
        open();
        file.write(Started("twice", "ola\",\"user\":\"=HYPERLINK(1)"));
        return;
    case Hostile::WideNumbers:
        open();
        file.write(Started("wide", "ola", "\"1001\"", "3000000000") +
                   Started("odd", "kari", "\"tusen\"", "1.5"));
        return;
    }
}

qint64 PeakBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return 0;
}

QStringList UsersOf(const Contents &contents)
{
    QStringList users;
    for (const TransferRecord &record : contents.transfers)
        if (record.transferId != u"good")
            users.append(record.user);
    users.sort();
    return users;
}

} // namespace

class TestJournalHostileFolders : public QObject
{
    Q_OBJECT

private slots:
    // unreadable: the reason listed for hostile.jsonl; damaged: the start of the reason of the one
    // damaged line, and its length; users: the users of the transfers read beside the good
    // file's, sorted.
    void eachFolderOpensAndShowsWhatItFound_data()
    {
        QTest::addColumn<Hostile>("hostile");
        QTest::addColumn<QString>("unreadable");
        QTest::addColumn<QString>("damaged");
        QTest::addColumn<qint64>("damagedLength");
        QTest::addColumn<QStringList>("users");
        const QString overLimit = QStringLiteral("linjen er over grensen på 1 MiB og er ikke lest");
        const QStringList bothSides = {"kari", "ola"};
        QTest::newRow("link to a device")
            << Hostile::DeviceLink << "filen er en enhet, ikke en vanlig fil"
            << "" << 0LL << QStringList();
        QTest::newRow("FIFO") << Hostile::Fifo
                              << "filen er en FIFO (et navngitt rør), ikke en vanlig fil"
                              << "" << 0LL << QStringList();
        QTest::newRow("links in a ring") << Hostile::LinkRing << "lenkene går i ring"
                                         << "" << 0LL << QStringList();
        QTest::newRow("link to nothing")
            << Hostile::LinkToNothing << "filen er en lenke til noe som ikke finnes"
            << "" << 0LL << QStringList();
        QTest::newRow("folder named .jsonl")
            << Hostile::FolderNamedJsonl << "filen er en mappe, ikke en vanlig fil"
            << "" << 0LL << QStringList();
        QTest::newRow("sparse file of 3 GiB")
            << Hostile::SparseGiant
            << "filen er 3072 MiB, over grensen på 256 MiB for en journalfil"
            << "" << 0LL << QStringList();
        QTest::newRow("damaged line of 50 MB")
            << Hostile::LongDamagedLine << "" << overLimit << 50 * Megabyte << bothSides;
        QTest::newRow("valid line of 50 MB")
            << Hostile::LongValidLine << "" << overLimit
            << 50 * Megabyte + LongLineHead.size() + LongLineTail.size() << bothSides;
        QTest::newRow("NUL run at the end after a crash")
            << Hostile::NulRunAtTheEnd << "" << overLimit << 10 * Megabyte << QStringList{"ola"};
        QTest::newRow("short NUL run") << Hostile::ShortNulRun << ""
                                       << "ikke gyldig JSON (" << 100LL << bothSides;
        QTest::newRow("invalid UTF-8 in a text, read as jq reads it")
            << Hostile::InvalidUtf8 << ""
            << "" << 0LL << QStringList{"ola\uFFFD\uFFFD"};
        QTest::newRow("raw NUL in a text, refused as jq refuses it")
            << Hostile::RawNulInText << ""
            << QStringLiteral("ikke gyldig JSON (rått kontrolltegn 0x00 i en tekst, byte %1)")
                   .arg(RawNulLine.indexOf('\0') + 1)
            << qint64(RawNulLine.size() - 1) << QStringList{"kari"};
        QTest::newRow("a key twice: the last, as jq reads it")
            << Hostile::KeysTwice << ""
            << "" << 0LL << QStringList{"=HYPERLINK(1)"};
        QTest::newRow("numbers as text and beyond 32 bits")
            << Hostile::WideNumbers << ""
            << "" << 0LL << QStringList{"kari", "ola"};
    }
    void eachFolderOpensAndShowsWhatItFound()
    {
        QFETCH(Hostile, hostile);
        QFETCH(QString, unreadable);
        QFETCH(QString, damaged);
        QFETCH(qint64, damagedLength);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        TransferStart good = SampleStart(1001, 2026, 150, 200, false);
        good.transferId = QStringLiteral("good");
        WriteFile(
            TransferJournalFile(folder.path(), 1001, 2026),
            StartedLine(good, QStringLiteral("2026-03-01T09:00:00.000Z"), QStringLiteral("per")));
        Make(hostile, QDir(folder.path()));
        const QString hostilePath = QDir(folder.path()).filePath(QStringLiteral("hostile.jsonl"));

        const Contents contents = ReadJournal(folder.path());
        QCOMPARE(contents.transfers.last().transferId, QStringLiteral("good"));
        QTEST(UsersOf(contents), "users");
        QStringList expectedUnreadable;
        if (!unreadable.isEmpty())
            expectedUnreadable.append(QStringLiteral("%1: %2").arg(hostilePath, unreadable));
        if (hostile == Hostile::LinkRing)
            expectedUnreadable.append(QStringLiteral("%1: %2").arg(
                folder.filePath(QStringLiteral("ring.jsonl")), unreadable));
        QCOMPARE(contents.unreadableFiles, expectedUnreadable);
        QCOMPARE(contents.damaged.size(), damaged.isEmpty() ? 0 : 1);
        if (!damaged.isEmpty()) {
            QVERIFY2(contents.damaged.first().reason.startsWith(damaged),
                     qPrintable(contents.damaged.first().reason));
            QCOMPARE(contents.damaged.first().length, damagedLength);
            QVERIFY(contents.damaged.first().text.size() <= ShownLineBytes);
        }
        verifyWindowShows(folder.path(), contents);
        QVERIFY2(PeakBytes() < PeakLimit, qPrintable(QString::number(PeakBytes() / Megabyte)));
    }

    // The table shows numbers as written, a whole number given as text as that number, and
    // what is no whole number as "?", never as 0.
    void numbersShowAsWritten()
    {
        QTemporaryDir folder;
        Make(Hostile::WideNumbers, QDir(folder.path()));
        const Contents contents = ReadJournal(folder.path());
        QCOMPARE(contents.transfers.size(), 2);
        const auto byId = [&](const char *id) {
            return *std::find_if(contents.transfers.cbegin(), contents.transfers.cend(),
                                 [&](const TransferRecord &record) {
                                     return record.transferId == QLatin1String(id);
                                 });
        };
        QCOMPARE(byId("wide").client.text(), QStringLiteral("1001"));
        QCOMPARE(byId("wide").from.id.text(), QStringLiteral("3000000000"));
        QCOMPARE(byId("odd").client.text(), QStringLiteral("?"));
        QCOMPARE(byId("odd").from.id.text(), QStringLiteral("?"));
        QVERIFY(!(byId("odd").client == 0));
    }

    // Texts just under the line limit reach the table and the details only as their start.
    void longTextsAreShownCut()
    {
        QTemporaryDir folder;
        const QByteArray user(900 * 1024, 'u');
        WriteFile(QDir(folder.path()).filePath(QStringLiteral("long.jsonl")),
                  Started("long", user + "\\r\\n"));
        JournalWindow window;
        window.show();
        window.open(folder.path());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isLoading(), 60000);
        auto *table = window.findChild<QTableView *>(QStringLiteral("tblTransfers"));
        QCOMPARE(table->model()->rowCount(), 1);
        const QString cell = table->model()->index(0, 1).data().toString();
        // The user, its CR and LF, and " på " before a machine the line does not name.
        const qsizetype whole = user.size() + QStringLiteral("\r\n på ").size();
        QVERIFY2(cell.endsWith(QStringLiteral("… (%1 tegn i alt)").arg(whole)),
                 qPrintable(cell.right(40)));
        QVERIFY(cell.size() < ShownCharacters + 40);
        table->setFocus();
        table->selectRow(0);
        const QString details =
            window.findChild<QPlainTextEdit *>(QStringLiteral("txtDetails"))->toPlainText();
        QVERIFY2(details.contains(QStringLiteral("Bruker: uuu")), qPrintable(details.left(200)));
        QVERIFY(details.size() < 10 * ShownCharacters);
    }

private:
    // The window opens the folder and lists what could not be read, each damaged line cut to its
    // start with its whole length.
    void verifyWindowShows(const QString &path, const Contents &contents)
    {
        JournalWindow window;
        window.show();
        window.open(path);
        QTRY_VERIFY_WITH_TIMEOUT(!window.isLoading(), 60000);
        const QString listed =
            window.findChild<QPlainTextEdit *>(QStringLiteral("txtDamaged"))->toPlainText();
        for (const QString &file : contents.unreadableFiles)
            QVERIFY2(listed.contains(QStringLiteral("Kan ikke lese ") + file), qPrintable(listed));
        for (const DamagedLine &line : contents.damaged)
            QVERIFY2(listed.contains(DamagedLineText(line)), qPrintable(listed.left(300)));
        QVERIFY(listed.size() < 10000);
        const QString status = window.findChild<QLabel *>(QStringLiteral("lblStatus"))->text();
        if (!contents.unreadableFiles.isEmpty())
            QVERIFY2(
                status.contains(QStringLiteral("%1 filer").arg(contents.unreadableFiles.size())),
                qPrintable(status));
        if (!contents.damaged.isEmpty())
            QVERIFY2(status.contains(QStringLiteral("%1 linjer").arg(contents.damaged.size())),
                     qPrintable(status));
    }
};

QTEST_MAIN(TestJournalHostileFolders)
#include "test_journal_hostile_folders.moc"
