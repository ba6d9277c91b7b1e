// Transfers read back from journal files the transfer library wrote: each outcome's row and
// details, unfinished transfers, damaged lines read past, and folders that hold nothing.
#include "journal.h"
#include "journal_columns.h"
#include "journal_details.h"
#include "recorded_values.h"
#include "written_journal.h"

#include <QTemporaryDir>

using namespace Journal;

namespace {

// What one transfer did before its journal was closed, as TransferCommand records it.
enum class Run {
    MovedAndDeleted,
    MovedOnly,
    SettingsChanged,
    GuardRefused,
    GuardBusy,
    InvoiceUpdateFailed,
    CommitNotReadBack,
    DeleteRefusedAfterTheMove,
    Killed,
    KilledAfterTheMove
};

// Writes one run's entries into a journal that has already been started, then ends it. The two
// Killed runs return before end(), so their file keeps no end line, and the reader must report
// them as unfinished.
void Record(TransferJournal &journal, Run run)
{
    // Both move statements, with 3 payroll rows and 2 invoice rows. These are the counts the
    // payroll and invoice cells are expected to show wherever the move committed.
    const auto moved = [&] {
        journal.recordStatement({MoveSql("TransPayroll", 150, 200), 3, std::nullopt});
        journal.recordStatement({MoveSql("TransInvoice", 150, 200), 2, std::nullopt});
    };
    // Every guard starts as setting 150 with two years holding no rows. Some runs overwrite the
    // years before recording the guard, so a row's expected guard year count is the size of the
    // last assignment: 2, or 1 for GuardBusy.
    SettingReferences guard;
    guard.settingId = 150;
    guard.years = {{2026, 0, 0}, {2025, 0, 0}};
    switch (run) {
    case Run::MovedAndDeleted:
        moved();
        journal.recordDeleteGuard(guard);
        // The delete is the third statement, which is why the moved-and-deleted row expects 3
        // statements where moved-only expects 2.
        journal.recordStatement({DeleteSql(150), 1, std::nullopt});
        journal.recordOutcome(Journal::Outcome::Done);
        break;
    case Run::MovedOnly:
        moved();
        journal.recordOutcome(Journal::Outcome::Done);
        break;
    case Run::SettingsChanged:
        // Only a failure is recorded, and no statement, so this run expects 0 statements and empty
        // row cells.
        journal.recordFailure(QStringLiteral("recheck"),
                              QStringLiteral("FEIL - Ingenting er overført: lønnsinnstilling 200 "
                                             "(TIL gridcol) finnes ikke lenger."));
        journal.recordOutcome(Journal::Outcome::Refused);
        break;
    case Run::GuardRefused:
        moved();
        // Each triple is year, payroll rows and invoice rows, as detailsKeepTheRecordedResults
        // reads them back. Here 2025 holds 5 and 1.
        guard.years = {{2026, 0, 0}, {2025, 5, 1}};
        journal.recordDeleteGuard(guard);
        journal.recordFailure(QStringLiteral("deleteGuard"),
                              QStringLiteral("FEIL - Lønnsinnstilling 150 er i bruk i 2025."));
        journal.recordOutcome(Journal::Outcome::Refused);
        break;
    case Run::GuardBusy:
        moved();
        guard.years = {{2026, 0, 0}};
        // A guard that failed to read ends as RolledBack. A guard that found rows in use ends as
        // Refused.
        guard.failure = QStringLiteral("database is locked");
        journal.recordDeleteGuard(guard);
        journal.recordFailure(QStringLiteral("deleteGuard"),
                              QStringLiteral("FEIL - Et annet program arbeider med klientens "
                                             "data akkurat nå (database is locked)"));
        journal.recordOutcome(Journal::Outcome::RolledBack);
        break;
    case Run::InvoiceUpdateFailed:
        journal.recordStatement({MoveSql("TransPayroll", 150, 200), 3, std::nullopt});
        // No row count and a failure text: the reader is expected to keep the count as nullopt,
        // not as zero.
        journal.recordStatement(
            {MoveSql("TransInvoice", 150, 200), std::nullopt, QStringLiteral("disk I/O error")});
        journal.recordFailure(QStringLiteral("updateInvoice"),
                              QStringLiteral("FEIL - disk I/O error"));
        journal.recordOutcome(Journal::Outcome::RolledBack);
        break;
    case Run::CommitNotReadBack:
        moved();
        journal.recordFailure(QStringLiteral("commit"),
                              QStringLiteral("FEIL - server closed the connection"));
        // The read-back after the failed commit could not connect. Its text is what the
        // commit-not-read-back row expects in the details as its end line.
        journal.recordReadBack({QStringLiteral("could not connect to server"), 0, 0, true});
        journal.recordOutcome(Journal::Outcome::Unknown);
        break;
    case Run::DeleteRefusedAfterTheMove:
    case Run::KilledAfterTheMove: {
        moved();
        QString error;
        // Recording the move is what lets the payroll and invoice cells show 3 and 2 even when no
        // end line follows. The Killed run never reaches this and expects empty cells.
        QVERIFY2(journal.recordMove(error), qPrintable(error));
        // Stops before end(), so the file holds the start, the statements and the move, but no end
        // line.
        if (run == Run::KilledAfterTheMove)
            return;
        guard.years = {{2026, 0, 0}, {2025, 1, 0}};
        journal.recordDeleteGuard(guard);
        journal.recordFailure(QStringLiteral("deleteGuard"),
                              QStringLiteral("FEIL - Lønnsinnstilling 150 er i bruk i 2025."));
        // The move stays committed while the delete is refused. The row expects cells of 3 and 2
        // with SourceDeleted "Nei".
        journal.recordOutcome(Journal::Outcome::MovedSourceKept);
        break;
    }
    case Run::Killed:
        // Only the start entry written by the test is in the file.
        return;
    }
    QString error;
    QVERIFY2(journal.end(error), qPrintable(error));
}

// Reads a single file through ReadJournal, the same call the folder tests make with a directory
// path.
Contents ReadOne(const QString &path)
{
    return ReadJournal(path);
}

} // namespace

class TestJournalReader : public QObject
{
    Q_OBJECT

private slots:
    // Every test writes into this folder, so it must exist before the first one runs.
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    // Columns expected for each run. Empty payroll and invoice cells mean no committed move. A
    // guardYears of -1 means no guard was recorded. SourceDeleted is "Ja" only for the run whose
    // delete ran.
    void eachOutcomeReadsBack_data()
    {
        QTest::addColumn<Run>("run");
        QTest::addColumn<bool>("deleteSource");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("payroll");
        QTest::addColumn<QString>("invoice");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<int>("statements");
        QTest::addColumn<int>("guardYears");
        QTest::addColumn<QString>("failedStep");
        // A line the details pane shows for the way the transfer ended; empty for none.
        QTest::addColumn<QString>("endLine");

        // Statements are two moves plus the delete, and the guard lists its two years.
        QTest::newRow("moved and deleted") << Run::MovedAndDeleted << true << Outcome::Done << "3"
                                           << "2"
                                           << "Ja" << 3 << 2 << ""
                                           << "";
        // deleteSource is false and no guard is recorded, so guardYears is -1.
        QTest::newRow("moved only") << Run::MovedOnly << false << Outcome::Done << "3"
                                    << "2"
                                    << "Nei" << 2 << -1 << ""
                                    << "";
        // The start asks for the delete, yet nothing ran, so the cells stay empty and
        // SourceDeleted is "Nei".
        QTest::newRow("settings changed") << Run::SettingsChanged << true << Outcome::Refused << ""
                                          << ""
                                          << "Nei" << 0 << -1 << "recheck"
                                          << "";
        QTest::newRow("delete guard refused") << Run::GuardRefused << true << Outcome::Refused << ""
                                              << ""
                                              << "Nei" << 2 << 2 << "deleteGuard"
                                              << "";
        QTest::newRow("delete guard kept out")
            << Run::GuardBusy << true << Outcome::RolledBack << ""
            << ""
            << "Nei" << 2 << 1 << "deleteGuard"
            << "";
        QTest::newRow("invoice update failed")
            << Run::InvoiceUpdateFailed << false << Outcome::RolledBack << ""
            << ""
            << "Nei" << 2 << -1 << "updateInvoice"
            << "";
        // The end line carries the read-back failure text that Record wrote for this run.
        QTest::newRow("commit not read back")
            << Run::CommitNotReadBack << false << Outcome::Unknown << ""
            << ""
            << "Nei" << 2 << -1 << "commit"
            << "Databasen kunne ikke leses på nytt etter feilen: could not connect to server";
        // The only refused or failed run whose cells still show 3 and 2, because recordMove ran
        // before the refusal.
        QTest::newRow("delete refused after the move committed")
            << Run::DeleteRefusedAfterTheMove << true << Outcome::MovedSourceKept << "3"
            << "2"
            << "Nei" << 2 << 2 << "deleteGuard"
            << "Utfall: Flyttet, ikke slettet";
        // Nothing but the start entry: 0 statements, no guard and no failed step.
        QTest::newRow("killed before its end") << Run::Killed << true << Outcome::Unfinished << ""
                                               << ""
                                               << "Nei" << 0 << -1 << ""
                                               << "";
        // No end line, yet the cells show the committed counts, and the details say the transfer
        // stopped after the move.
        QTest::newRow("killed after the move committed")
            << Run::KilledAfterTheMove << true << Outcome::Unfinished << "3"
            << "2"
            << "Nei" << 2 << -1 << ""
            << "UAVSLUTTET etter flyttingen: transaksjonene ble flyttet, men overføringen har "
               "ingen sluttlinje.";
    }
    void eachOutcomeReadsBack()
    {
        QFETCH(Run, run);
        QFETCH(bool, deleteSource);
        // The data tag names the file, so no row reads another row's transfer.
        const QString path = m_folder.filePath(QString::fromUtf8(QTest::currentDataTag()) +
                                               QStringLiteral(".jsonl"));
        TransferJournal journal(path);
        QString error;
        QVERIFY2(journal.start(SampleStart(1001, 2026, 150, 200, deleteSource), error),
                 qPrintable(error));
        Record(journal, run);

        const Contents contents = ReadOne(path);
        QVERIFY(contents.damaged.isEmpty());
        QCOMPARE(contents.transfers.size(), 1);
        // Safe to take first(): the comparison above stops the test unless exactly one transfer
        // was read.
        const TransferRecord &record = contents.transfers.first();
        QTEST(record.outcome(), "outcome");
        QTEST(CellText(record, Column::PayrollRows), "payroll");
        QTEST(CellText(record, Column::InvoiceRows), "invoice");
        QTEST(CellText(record, Column::SourceDeleted), "deleted");
        const TransferDetails details = DetailsOf(record);
        QTEST(int(details.statements.size()), "statements");
        // An absent guard maps to -1, so the data column can tell "no guard" from "a guard with no
        // years".
        QTEST(details.deleteGuard ? int(details.deleteGuard->size()) : -1, "guardYears");
        QTEST(details.failedStep, "failedStep");
        QFETCH(QString, endLine);
        // An empty endLine is contained in any text, so rows without an end line pass this check.
        QVERIFY2(DetailsText(record).contains(endLine), qPrintable(DetailsText(record)));
        // Record writes no client, year or setting names, so these cells come from the start entry
        // alone.
        QCOMPARE(CellText(record, Column::ClientAndYear), QStringLiteral("1001 / 2026"));
        QCOMPARE(CellText(record, Column::From), QStringLiteral("150 Lønnsart 150"));
        QCOMPARE(CellText(record, Column::To), QStringLiteral("200 Lønnsart 200"));
        QCOMPARE(details.location, QStringLiteral("/srv/lonn/data"));
        QCOMPARE(details.deleteSource, deleteSource);
        QVERIFY(record.hasStart());
        // Only the two Killed runs return before end(), so only they lack an end line.
        QCOMPARE(record.hasEnd(), run != Run::Killed && run != Run::KilledAfterTheMove);
        // The start entry is the file's first line, so the record's line number is 1.
        QCOMPARE(record.lineNumber, 1);
    }

    // The guard's counts and a failed statement's text reach the record as written.
    void detailsKeepTheRecordedResults()
    {
        // Both journals below write to this one path. The read finds two transfers in it.
        const QString path = m_folder.filePath(QStringLiteral("details.jsonl"));
        TransferJournal journal(path);
        QString error;
        QVERIFY(journal.start(SampleStart(7, 2026, 150, 200, true), error));
        Record(journal, Run::GuardRefused);
        // A second TransferJournal on the same path adds its transfer to the file instead of
        // replacing the first.
        TransferJournal failing(path);
        QVERIFY(failing.start(SampleStart(7, 2026, 150, 200, false), error));
        Record(failing, Run::InvoiceUpdateFailed);

        const Contents contents = ReadOne(path);
        QCOMPARE(contents.transfers.size(), 2);
        // Finds each transfer by its failed step, so the test does not rely on the order the
        // reader returns them in.
        const auto byStep = [&](const QString &step) {
            return *std::find_if(
                contents.transfers.cbegin(), contents.transfers.cend(),
                [&](const TransferRecord &r) { return DetailsOf(r).failedStep == step; });
        };
        const TransferRecord refusedRecord = byStep(QStringLiteral("deleteGuard"));
        const TransferRecord failedRecord = byStep(QStringLiteral("updateInvoice"));
        const TransferDetails refused = DetailsOf(refusedRecord);
        const TransferDetails failed = DetailsOf(failedRecord);
        // Index 1 is the second guard year recorded by the GuardRefused run, 2025 with 5 payroll
        // and 1 invoice rows.
        QCOMPARE(refused.deleteGuard->at(1).year, 2025);
        QCOMPARE(refused.deleteGuard->at(1).payroll, 5);
        QCOMPARE(refused.deleteGuard->at(1).invoice, 1);
        QCOMPARE(refused.failure, QStringLiteral("FEIL - Lønnsinnstilling 150 er i bruk i 2025."));
        QCOMPARE(failed.statements.at(0).rowsChanged, 3);
        QCOMPARE(failed.statements.at(1).rowsChanged, std::nullopt);
        QCOMPARE(failed.statements.at(1).failure, QStringLiteral("disk I/O error"));
        // Each start gives its transfer an id of its own, even with the same client, year and
        // settings.
        QVERIFY(failedRecord.transferId != refusedRecord.transferId);
        const QString details = DetailsText(refusedRecord);
        // One indented line per guard year: the year, then the two row counts.
        QVERIFY2(details.contains(QStringLiteral("  2025: 5 lønnstranser, 1 fakturatranser")),
                 qPrintable(details));
        QVERIFY(details.contains(QStringLiteral("Database: QSQLITE /srv/lonn/data")));
        // MoveSql's statement text is shown with its failure text after it.
        QVERIFY(DetailsText(failedRecord)
                    .contains(QStringLiteral("UPDATE ty..TransInvoice SET GridColRef=200 WHERE "
                                             "GridColRef=150 — feilet: disk I/O "
                                             "error")));
    }

    // The deleted row's values where the entry has them, as the writer records them or in an older
    // entry's plain form; older entries lack the key, and null says no delete ran. Control
    // characters in a value show as pictures, so that a value cannot start a line of its own.
    void deletedRowIsReadWherePresent_data()
    {
        QTest::addColumn<QJsonValue>("deletedRow");
        QTest::addColumn<QString>("shown");
        // Builds a deletedRow object through RecordedValue, the form the writer records.
        const auto recorded = [](const QVariant &id, const QVariant &description) {
            return QJsonValue(
                QJsonObject{{QStringLiteral("ID"), RecordedValue(id)},
                            {QStringLiteral("Description"), RecordedValue(description)}});
        };
        QTest::newRow("recorded values")
            << recorded(qlonglong(9007199254740993), QString::fromUtf16(u"L\0nn\r\nID = 1", 12))
            << QStringLiteral("  Description = L␀nn␍␊ID = 1 (tekst)\n  ID = 9007199254740993 "
                              "(heltall)");
        QTest::newRow("recorded binary data and a real")
            << recorded(-0.5, QByteArray("\0\xff", 2))
            << QStringLiteral("  Description = X'00FF' (binær, 2 byte)\n  ID = -0.5 (desimaltall)");
        // Plain JSON numbers and strings, without RecordedValue. The expected text labels them by
        // type all the same.
        QTest::newRow("older entry's plain values")
            << QJsonValue(
                   QJsonObject{{QStringLiteral("ID"), 150},
                               {QStringLiteral("Description"), QStringLiteral("Lønnsart 150")}})
            << QStringLiteral("  Description = Lønnsart 150 (tekst)\n  ID = 150 (heltall)");
        // The key is written with a null value, and no row is expected.
        QTest::newRow("null") << QJsonValue() << QString();
        // Undefined makes the test leave the key out, as an older entry would.
        QTest::newRow("older entry") << QJsonValue(QJsonValue::Undefined) << QString();
    }
    void deletedRowIsReadWherePresent()
    {
        QFETCH(QJsonValue, deletedRow);
        QFETCH(QString, shown);
        // The end is built in memory rather than through TransferJournal, so the test can add,
        // null or leave out the deletedRow key.
        TransferEnd end = CommittedEnd(QStringLiteral("t-1"), 1, 1);
        end.statements.append({DeleteSql(150), 1, std::nullopt});
        TransferStart start = SampleStart(1, 2026, 150, 200, true);
        // The start takes the end's id, so the reader pairs the two lines into one transfer.
        start.transferId = end.transferId;
        QJsonObject ended = EndedEntry(end);
        if (!deletedRow.isUndefined())
            ended.insert(QStringLiteral("deletedRow"), deletedRow);
        Contents contents;
        // Reads the two lines straight from memory, with "f" as the file name, without writing a
        // file.
        ReadJournalBytes(EntryLine(StartedEntry(start)) + EntryLine(ended), QStringLiteral("f"),
                         contents);
        QCOMPARE(contents.transfers.size(), 1);
        const TransferRecord &record = contents.transfers.first();
        const auto readRow = DetailsOf(record).deletedRow;
        // A row is expected exactly when a shown text is given: the null and undefined rows expect
        // none.
        QCOMPARE(readRow.has_value(), !shown.isEmpty());
        if (readRow) {
            const QJsonObject written = deletedRow.toObject();
            // Compares column by column with ValueOf, so each recorded form must read back to the
            // value it was written from.
            QCOMPARE(readRow->size(), written.size());
            for (const auto &[column, value] : *readRow)
                QCOMPARE(value, ValueOf(written[column]));
            const QString details = DetailsText(record);
            QVERIFY2(details.contains(QStringLiteral("Slettet lønnsinnstilling:\n") + shown),
                     qPrintable(details));
        }
        // Expected true even where deletedRow is null or absent, so it does not depend on that
        // key.
        QVERIFY(record.sourceDeleted());
    }

    // Lines that are no entry are kept with their number and text; the lines after them are read.
    void damagedLinesAreKeptAndReadPast_data()
    {
        // Its id is fixed so that an ended line can name it.
        const TransferStart first = [] {
            TransferStart start = SampleStart(1, 2026, 150, 200, false);
            start.transferId = QStringLiteral("first");
            return start;
        }();
        // Differs from first only in its id, so its start line can follow without being taken as a
        // repeat.
        TransferStart second = first;
        second.transferId = QStringLiteral("second");
        const QByteArray started =
            StartedLine(first, QStringLiteral("2026-03-02T09:00:00.000Z"), QStringLiteral("ola"));
        const QByteArray ended = EndedLine(CommittedEnd(QStringLiteral("first"), 1, 1),
                                           QStringLiteral("2026-03-02T09:00:01.000Z"));
        const QByteArray secondStarted =
            StartedLine(second, QStringLiteral("2026-03-02T10:00:00.000Z"), QStringLiteral("kari"));

        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<qint64>>("damagedLines");
        QTest::addColumn<QString>("firstDamagedText");
        QTest::addColumn<int>("transfers");
        QTest::addColumn<int>("unfinished");

        QTest::newRow("torn last line")
            << started + ended + secondStarted.left(40) << QList<qint64>{3}
            << QString::fromUtf8(secondStarted.left(40)) << 1 << 0;
        // The stray byte \xc3 before the line break is not valid UTF-8, and the kept text shows it
        // as U+FFFD. The \x01 stays as it is.
        QTest::newRow("garbage in the middle")
            << started + "\x01not json \xc3\n" + ended << QList<qint64>{2}
            << QStringLiteral("\x01not json \uFFFD") << 1 << 0;
        // An empty line also counts as damaged, with empty text.
        QTest::newRow("empty line")
            << started + "\n" + ended << QList<qint64>{2} << QString() << 1 << 0;
        QTest::newRow("array, unknown kind, no id")
            << QByteArray("[1,2]\n{\"entry\":\"paused\",\"transfer\":\"x\",\"time\":"
                          "\"2026-03-02T09:00:00.000Z\"}\n{\"entry\":\"ended\",\"time\":"
                          "\"2026-03-02T09:00:00.000Z\"}\n") +
                   started
            << QList<qint64>{1, 2, 3} << QStringLiteral("[1,2]") << 1 << 1;
        QTest::newRow("started twice") << started + started + ended << QList<qint64>{2}
                                       << QString::fromUtf8(started.chopped(1)) << 1 << 0;
        // CRLF line ends produce no damaged line, and the start still pairs with its end.
        QTest::newRow("line breaks of another system")
            << QByteArray(started).replace('\n', "\r\n") + QByteArray(ended).replace('\n', "\r\n")
            << QList<qint64>{} << QString() << 1 << 0;
        // An end without its start is still read as a transfer, and not as an unfinished one. Only
        // the second, start-only transfer counts as unfinished.
        QTest::newRow("ended without its start")
            << ended + secondStarted << QList<qint64>{} << QString() << 2 << 1;
    }
    void damagedLinesAreKeptAndReadPast()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<qint64>, damagedLines);
        const QString path = m_folder.filePath(QStringLiteral("damaged.jsonl"));
        // Rows share this file name, and each writes its own bytes to it before the read.
        WriteFile(path, bytes);

        const Contents contents = ReadOne(path);
        QList<qint64> lines;
        // Every damaged line names the file it came from and gives some reason.
        for (const DamagedLine &line : contents.damaged) {
            lines.append(line.lineNumber);
            QCOMPARE(line.file, path);
            QVERIFY(!line.reason.isEmpty());
        }
        QCOMPARE(lines, damagedLines);
        // The text is compared only when some line is damaged, since rows with none give an empty
        // text.
        if (!damagedLines.isEmpty())
            QTEST(contents.damaged.first().text, "firstDamagedText");
        QTEST(int(contents.transfers.size()), "transfers");
        QTEST(int(std::count_if(
                  contents.transfers.cbegin(), contents.transfers.cend(),
                  [](const TransferRecord &r) { return r.outcome() == Outcome::Unfinished; })),
              "unfinished");
    }

    // A transfer's details and row counts are read again from where its two lines lie, past a
    // damaged line between them and Windows line breaks.
    void detailsComeFromTheTransfersOwnLines()
    {
        TransferStart start = SampleStart(3, 2026, 150, 200, true);
        start.transferId = QStringLiteral("crlf");
        // Turns every LF in a written line into CRLF.
        const auto windows = [](QByteArray line) { return line.replace('\n', "\r\n"); };
        const QString path = m_folder.filePath(QStringLiteral("crlf.jsonl"));
        // A torn line between the start and the end. The reader must pair the two lines across it.
        WriteFile(path, windows(StartedLine(start, QStringLiteral("2026-03-02T09:00:00.000Z"),
                                            QStringLiteral("ola"))) +
                            "{\"entry\":\"torn\r\n" +
                            windows(EndedLine(CommittedEnd(start.transferId, 4, 5),
                                              QStringLiteral("2026-03-02T09:00:01.000Z"))));

        const Contents contents = ReadOne(path);
        QCOMPARE(contents.damaged.size(), 1);
        QCOMPARE(contents.transfers.size(), 1);
        const TransferRecord &record = contents.transfers.first();
        const TransferDetails details = DetailsOf(record);
        QCOMPARE(details.location, QStringLiteral("/srv/lonn/data"));
        QVERIFY(details.deleteSource);
        QCOMPARE(details.statements.size(), 2);
        QCOMPARE(details.statements[1].sql, MoveSql("TransInvoice", 150, 200));
        // The outcome as written in the end entry, not the reader's Outcome value.
        QCOMPARE(details.recordedOutcome, QStringLiteral("committed"));
        // CommittedEnd's two counts, 4 and 5, reach the record as its payroll and invoice rows.
        QCOMPARE(record.payrollRows(), 4);
        QCOMPARE(record.invoiceRows(), 5);
    }

    // A file rewritten after it was read: the details say so instead of showing another
    // transfer's lines.
    void detailsOfAFileChangedSinceSaySo()
    {
        const QString path = m_folder.filePath(QStringLiteral("changed.jsonl"));
        TransferJournal journal(path);
        QString error;
        QVERIFY(journal.start(SampleStart(1001, 2026, 150, 200, false), error));
        Record(journal, Run::MovedOnly);
        const Contents contents = ReadOne(path);
        QCOMPARE(contents.transfers.size(), 1);
        const TransferRecord &record = contents.transfers.first();
        // Read right after writing, the file still holds the lines the record points at.
        QVERIFY(!DetailsOf(record).linesChanged);

        // Writes a different transfer with the same start values to a side file, then renames it
        // over the path. The path now holds other lines where the record's lines were.
        TransferJournal other(path + QStringLiteral(".new"));
        QVERIFY(other.start(SampleStart(1001, 2026, 150, 200, false), error));
        Record(other, Run::MovedOnly);
        QFile::remove(path);
        QVERIFY(QFile::rename(path + QStringLiteral(".new"), path));

        // DetailsOf reads the file again on each call, so the same record now sees the change and
        // shows no statements.
        const TransferDetails details = DetailsOf(record);
        QVERIFY(details.linesChanged);
        QVERIFY(details.statements.isEmpty());
        QVERIFY(DetailsText(record).startsWith(QStringLiteral("Overføring ") + record.transferId +
                                               QStringLiteral("\nJournalfilen er endret")));
        // The cells come from the record kept in memory and still show the first transfer's 3
        // payroll rows.
        QCOMPARE(CellText(record, Column::PayrollRows), QStringLiteral("3"));
    }

    // Across files, newest first by the start's time; other files in the folder are not read.
    void folderIsReadNewestFirst()
    {
        QTemporaryDir folder;
        QList<QByteArray> lines;
        // Start lines only, with no end. Each transfer is unfinished, which the reader does not
        // count as damage.
        const auto started = [](const char *id, const char *time, qint32 client) {
            TransferStart start = SampleStart(client, 2026, 150, 200, false);
            start.transferId = QLatin1String(id);
            return StartedLine(start, QLatin1String(time), QStringLiteral("ola"));
        };
        // Client 1's file holds the oldest and the newest start, so the order can only pass if
        // files are merged by time.
        WriteFile(folder.filePath(QStringLiteral("transfers-client-1-year-2026.jsonl")),
                  started("a", "2026-03-02T09:00:00.000Z", 1) +
                      started("c", "2026-03-04T09:00:00.000Z", 1));
        WriteFile(folder.filePath(QStringLiteral("transfers-client-2-year-2026.jsonl")),
                  started("b", "2026-03-03T09:00:00.000Z", 2));
        // Not named as a journal file. The progress total of 2 shows it was not counted.
        WriteFile(folder.filePath(QStringLiteral("notes.txt")), "not a journal\n");
        int lastDone = 0, lastTotal = 0;
        // The callback keeps the last progress it was given. After the read, done and total both
        // equal the number of journal files.
        const Contents contents = ReadJournal(folder.path(), [&](int done, int total) {
            lastDone = done;
            lastTotal = total;
        });

        QStringList order;
        for (const TransferRecord &record : contents.transfers)
            order.append(record.transferId);
        // c started on March 4, b on March 3 and a on March 2, whatever file each came from.
        QCOMPARE(order, (QStringList{"c", "b", "a"}));
        QVERIFY(contents.damaged.isEmpty());
        QCOMPARE(lastDone, 2);
        QCOMPARE(lastTotal, 2);
        QVERIFY(!contents.missing);
        QVERIFY(!contents.empty);
    }

    // Two files of ten transfers each, one with Windows line breaks, a damaged line inside every
    // transfer, their days interleaved and the same day in both files: each transfer's details
    // come from its own two lines, and the order is newest first, then by file.
    void detailsComeFromEachTransfersOwnLines()
    {
        QTemporaryDir folder;
        // Spreads the ten transfers over ten days out of order: numbers 0 to 9 get days 1, 8, 5,
        // 2, 9, 6, 3, 10, 7 and 4.
        const auto day = [](int number) { return (number * 7) % 10 + 1; };
        for (const int file : {1, 2}) {
            QByteArray bytes;
            for (int number = 0; number < 10; ++number) {
                TransferStart start = SampleStart(file, 2026, 150, 200, false);
                // The id is "file-number", which the loop below splits again to know what to
                // expect.
                start.transferId = QStringLiteral("%1-%2").arg(file).arg(number);
                const QString date =
                    QStringLiteral("2026-03-%1").arg(day(number), 2, 10, QLatin1Char('0'));
                bytes += StartedLine(start, date + QStringLiteral("T09:00:00.000Z"),
                                     QStringLiteral("ola")) +
                         "{skadet\n" +
                         EndedLine(CommittedEnd(start.transferId, file * 100 + number, number),
                                   date + QStringLiteral("T09:00:01.000Z"));
            }
            // Only the second file uses CRLF line ends.
            if (file == 2)
                bytes.replace('\n', "\r\n");
            WriteFile(TransferJournalFile(folder.path(), file, 2026), bytes);
        }

        const Contents contents = ReadJournal(folder.path());
        QCOMPARE(contents.damaged.size(), 20);
        QStringList order;
        for (const TransferRecord &record : contents.transfers) {
            order.append(record.transferId);
            const qint64 file = record.transferId.section(u'-', 0, 0).toInt();
            const qint64 number = record.transferId.section(u'-', 1, 1).toInt();
            // Both entries a record holds must carry its own id, so no line was taken from a
            // neighbour.
            QCOMPARE(record.startedEntry()[QStringLiteral("transfer")].toString(),
                     record.transferId);
            QCOMPARE(record.endedEntry()[QStringLiteral("transfer")].toString(), record.transferId);
            QCOMPARE(record.payrollRows(), file * 100 + number);
            // Statement 1 is the invoice move, whose row count CommittedEnd set to the number.
            QCOMPARE(DetailsOf(record).statements.at(1).rowsChanged, number);
        }
        // Day d is the one of transfer number (d - 1) * 3 % 10 in both files.
        QStringList expected;
        // 7 * 3 = 21 leaves 1 after dividing by 10, so (d - 1) * 3 % 10 undoes the day mapping.
        // For day 10 that gives 27 % 10 = 7. On the same day, file 1 comes before file 2.
        for (int shownDay = 10; shownDay >= 1; --shownDay)
            for (const int file : {1, 2})
                expected.append(QStringLiteral("%1-%2").arg(file).arg((shownDay - 1) * 3 % 10));
        QCOMPARE(order, expected);
    }

    void missingAndEmptyFoldersSaySo()
    {
        QTemporaryDir empty;
        // An existing folder with no journal files is empty but not missing.
        const Contents none = ReadJournal(empty.path());
        QVERIFY(none.empty);
        QVERIFY(!none.missing);
        // A path that does not exist is missing and yields no transfers.
        const Contents missing = ReadJournal(empty.filePath(QStringLiteral("gone")));
        QVERIFY(missing.missing);
        QVERIFY(missing.transfers.isEmpty());
    }

    void cancelStopsBeforeTheNextFile()
    {
        QTemporaryDir folder;
        for (int client = 1; client <= 3; ++client) {
            // One file per client, each with a single start whose id is the client number.
            TransferStart start = SampleStart(client, 2026, 1, 2, false);
            start.transferId = QString::number(client);
            WriteFile(TransferJournalFile(folder.path(), client, 2026),
                      EntryLine(StartedEntry(start)));
        }
        // The flag is shared with the reader, which checks it between files.
        std::atomic_bool cancel = false;
        const Contents contents = ReadJournal(
            folder.path(), [&](int done, int) { cancel = done == 1; }, &cancel);
        QVERIFY(contents.damaged.isEmpty());
        // Only the first file's transfer is kept, and it is client 1's.
        QCOMPARE(contents.transfers.size(), 1);
        QCOMPARE(contents.transfers.first().transferId, QStringLiteral("1"));
    }

private:
    // Created once for all tests and removed when the test object is destroyed.
    QTemporaryDir m_folder;
};

// The reader tests need no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestJournalReader)
#include "test_journal_reader.moc"
