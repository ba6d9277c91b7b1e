// The window's filters over a small journal of four transfers, each record on its own and through
// the window's table model with its kept search texts, and the CSV bytes a spreadsheet opens: byte
// order mark, ";" between fields, quoting of ";", quotes and line breaks.
#include "journal_csv.h"
#include "journal_filter.h"
#include "transfer_table_model.h"
#include "written_journal.h"

using namespace Journal;

namespace {

// Four transfers of two clients by two users: "a" and "c" committed, "b" rolled back at the
// invoice update, "d" never ended.
QList<TransferRecord> SampleTransfers()
{
    // Builds a start from SampleStart with the given client, year, FRA and TIL settings, and
    // passes false through. It then sets the id so each of the four records is known by one
    // letter.
    const auto start = [](const char *id, qint32 client, qint32 year, qint32 from, qint32 to) {
        TransferStart facts = SampleStart(client, year, from, to, false);
        facts.transferId = QLatin1String(id);
        return facts;
    };
    // Only "b" ends this way. Its first statement has a count of 4 and no failure. Its second has
    // no count and carries the failure text, which the "disk i/o" search finds.
    TransferEnd failed;
    failed.transferId = QStringLiteral("b");
    failed.statements = {
        {MoveSql("TransPayroll", 150, 300), 4, std::nullopt},
        {MoveSql("TransInvoice", 150, 300), std::nullopt, QStringLiteral("disk I/O error")}};
    failed.outcome = Journal::Outcome::RolledBack;
    failed.failedStep = QStringLiteral("updateInvoice");
    failed.failure = QStringLiteral("FEIL - disk I/O error");
    // "d" has only a started line, so it is read as unfinished. "Kari" and "kari" differ only in
    // case. Setting 150 is FRA for "a" and "b" and TIL for "c", so a search by setting 150 meets
    // all three.
    const QByteArray bytes =
        StartedLine(start("a", 1001, 2026, 150, 200), QStringLiteral("2026-03-01T08:00:00.000Z"),
                    QStringLiteral("ola")) +
        EndedLine(CommittedEnd(QStringLiteral("a"), 3, 2),
                  QStringLiteral("2026-03-01T08:00:01.000Z")) +
        StartedLine(start("b", 1001, 2025, 150, 300), QStringLiteral("2026-03-02T08:00:00.000Z"),
                    QStringLiteral("Kari")) +
        EndedLine(failed, QStringLiteral("2026-03-02T08:00:01.000Z")) +
        StartedLine(start("c", 2002, 2026, 400, 150), QStringLiteral("2026-03-03T08:00:00.000Z"),
                    QStringLiteral("kari")) +
        EndedLine(CommittedEnd(QStringLiteral("c"), 0, 0),
                  QStringLiteral("2026-03-03T08:00:01.000Z")) +
        StartedLine(start("d", 2002, 2026, 500, 600), QStringLiteral("2026-03-04T08:00:00.000Z"),
                    QStringLiteral("ola"));
    // The transfers come back as the reader pairs the started and ended lines of each id.
    Contents contents;
    ReadJournalBytes(bytes, QStringLiteral("sample.jsonl"), contents);
    return contents.transfers;
}

// A transfer that failed with failure at its payroll update, read as the journal's only one.
TransferRecord FailedTransfer(const char *id, const QString &failure)
{
    // The one statement has no count and carries the given failure, so a search for that failure
    // finds this transfer.
    TransferEnd end;
    end.transferId = QLatin1String(id);
    end.statements = {{MoveSql("TransPayroll", 700, 800), std::nullopt, failure}};
    end.outcome = Journal::Outcome::RolledBack;
    end.failedStep = QStringLiteral("updatePayroll");
    TransferStart start = SampleStart(3003, 2026, 700, 800, false);
    // Copies the end's id so the started and ended lines carry the same transfer id.
    start.transferId = end.transferId;
    Contents contents;
    ReadJournalBytes(
        StartedLine(start, QStringLiteral("2026-03-05T08:00:00.000Z"), QStringLiteral("per")) +
            EndedLine(end, QStringLiteral("2026-03-05T08:00:01.000Z")),
        QStringLiteral("failed.jsonl"), contents);
    // Assumes the read produced at least one transfer.
    return contents.transfers.first();
}

// Leaves every field but the text at its default, so only the search words narrow the shown
// transfers.
Filter Search(const QString &text)
{
    Filter filter;
    filter.text = text;
    return filter;
}

// Sorts the ids so the comparison does not depend on the model's row order.
QStringList ShownIds(const TransferTableModel &model)
{
    QStringList ids;
    for (const TransferRecord *record : model.shownTransfers())
        ids.append(record->transferId);
    std::sort(ids.begin(), ids.end());
    return ids;
}

QDateTime Utc(const char *text)
{
    // The strings given here end in "Z", so they are read as UTC.
    return QDateTime::fromString(QLatin1String(text), Qt::ISODate);
}

} // namespace

class TestJournalFilterCsv : public QObject
{
    Q_OBJECT

private slots:
    void filtersPickTheirTransfers_data()
    {
        QTest::addColumn<Filter>("filter");
        QTest::addColumn<QStringList>("shown");
        // Takes a callable that edits a default Filter in place, so each row states only the
        // fields it sets.
        const auto with = [](auto set) {
            Filter filter;
            set(filter);
            return filter;
        };
        QTest::newRow("nothing set") << Filter() << QStringList{"a", "b", "c", "d"};
        QTest::newRow("client") << with([](Filter &f) { f.client = 2002; })
                                << QStringList{"c", "d"};
        QTest::newRow("year") << with([](Filter &f) { f.year = 2025; }) << QStringList{"b"};
        QTest::newRow("setting as FRA or TIL")
            << with([](Filter &f) { f.settingId = 150; }) << QStringList{"a", "b", "c"};
        QTest::newRow("user in any case")
            << with([](Filter &f) { f.user = QStringLiteral("KARI"); }) << QStringList{"b", "c"};
        QTest::newRow("unfinished")
            << with([](Filter &f) { f.outcome = Outcome::Unfinished; }) << QStringList{"d"};
        QTest::newRow("rolled back")
            << with([](Filter &f) { f.outcome = Outcome::RolledBack; }) << QStringList{"b"};
        // "b" starts at exactly the from time and "c" at exactly the to time, so both are kept.
        // "a" is before and "d" after.
        QTest::newRow("time span, ends included") << with([](Filter &f) {
            f.from = Utc("2026-03-02T08:00:00Z");
            f.to = Utc("2026-03-03T08:00:00Z");
        }) << QStringList{"b", "c"};
        // With no to, every start from the 3rd onward passes: "c" at 08:00 that day and "d" on the
        // 4th.
        QTest::newRow("open end") << with([](Filter &f) { f.from = Utc("2026-03-03T00:00:00Z"); })
                                  << QStringList{"c", "d"};
        QTest::newRow("open start")
            << with([](Filter &f) { f.to = Utc("2026-03-02T08:00:00Z"); }) << QStringList{"a", "b"};
        // The words appear only in the SQL of "b"'s statements, not in any start field.
        QTest::newRow("text only in a statement's SQL")
            << with([](Filter &f) { f.text = QStringLiteral("gridcolref=300"); })
            << QStringList{"b"};
        QTest::newRow("text and a field") << with([](Filter &f) {
            // The user "ola" leaves "a" and "d". The text then needs setting 150, which only "a"
            // has.
            f.text = QStringLiteral("lønnsart 150");
            f.user = QStringLiteral("ola");
        }) << QStringList{"a"};
        QTest::newRow("text in a statement's failure")
            << with([](Filter &f) { f.text = QStringLiteral("disk i/o"); }) << QStringList{"b"};
        // The leading, doubled and trailing spaces split into the two words "lønnsart" and "600".
        // Both must occur, and only "d" has setting 600.
        QTest::newRow("every word somewhere")
            << with([](Filter &f) { f.text = QStringLiteral(" lønnsart  600 "); })
            << QStringList{"d"};
        // The fields combine as AND. Client 1001 leaves "a" and "b", the user "ola" leaves "a",
        // and 200 is "a"'s TIL.
        QTest::newRow("fields together") << with([](Filter &f) {
            f.client = 1001;
            f.user = QStringLiteral("ola");
            f.settingId = 200;
        }) << QStringList{"a"};
        QTest::newRow("nothing matches")
            << with([](Filter &f) { f.text = QStringLiteral("finnes ikke"); }) << QStringList{};
    }
    void filtersPickTheirTransfers()
    {
        QFETCH(Filter, filter);
        QStringList shown;
        for (const TransferRecord &record : SampleTransfers())
            if (Matches(record, filter))
                shown.append(record.transferId);
        std::sort(shown.begin(), shown.end());
        QTEST(shown, "shown");

        // The model searches its kept texts; a search before this one builds them.
        TransferTableModel model;
        // Each row gets a fresh model fed freshly read records.
        model.setTransfers(SampleTransfers());
        model.setFilter(Search(QStringLiteral("lønnsart")));
        model.setFilter(filter);
        QTEST(ShownIds(model), "shown");
    }

    // The journal read again replaces the kept search texts, even when it holds as many transfers
    // as before: the failure of "e", now where "b" was, is found, and that of "b" no longer is.
    void searchLooksThroughTheTransfersSetLast()
    {
        TransferTableModel model;
        QList<TransferRecord> transfers = SampleTransfers();
        model.setTransfers(transfers);
        model.setFilter(Search(QStringLiteral("disk i/o")));
        QCOMPARE(ShownIds(model), QStringList{"b"});

        // Replaces "b" in place, so the list keeps four transfers and "e" sits where "b" was.
        const auto b = std::find_if(transfers.begin(), transfers.end(),
                                    [](const TransferRecord &r) { return r.transferId == u"b"; });
        QVERIFY(b != transfers.end());
        *b = FailedTransfer("e", QStringLiteral("FEIL - database is locked"));
        // The "disk i/o" filter is still set. With "b"'s failure gone, nothing matches.
        model.setTransfers(transfers);
        QCOMPARE(ShownIds(model), QStringList{});
        // The search ignores case, so "IS LOCKED" finds "database is locked".
        model.setFilter(Search(QStringLiteral("IS LOCKED")));
        QCOMPARE(ShownIds(model), QStringList{"e"});
        // An empty filter shows all four, with "e" in "b"'s place.
        model.setFilter(Filter{});
        QCOMPARE(ShownIds(model), (QStringList{"a", "c", "d", "e"}));
    }

    void csvFieldQuotesAndDisarmsWhatASpreadsheetWouldRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Lønnsart 120"
                               << "Lønnsart 120";
        // Only ";" separates fields, so a comma needs no quoting.
        QTest::newRow("comma stays plain") << "a, b"
                                           << "a, b";
        QTest::newRow("separator") << "a;b"
                                   << "\"a;b\"";
        QTest::newRow("quote") << "sa \"ja\""
                               << "\"sa \"\"ja\"\"\"";
        QTest::newRow("line feed") << "a\nb"
                                   << "\"a\nb\"";
        QTest::newRow("carriage return") << "a\rb"
                                         << "\"a\rb\"";
        QTest::newRow("empty") << ""
                               << "";
        // The leading "=" first gets a "'" in front. The ";" and the quotes then make the whole
        // field quoted, with each inner quote doubled, so the "'" ends up inside the quotes.
        QTest::newRow("formula") << "=HYPERLINK(\"http://x\";\"klikk\")"
                                 << "\"'=HYPERLINK(\"\"http://x\"\";\"\"klikk\"\")\"";
        // The leading "+" is prefixed with "'". The "|", "'" and "!" inside do not force quoting.
        QTest::newRow("plus") << "+cmd|' /C calc'!A0"
                              << "'+cmd|' /C calc'!A0";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(1+1)"
                            << "'@SUM(1+1)";
        // A tab before "=" also gets the prefix, and a tab alone does not force quoting.
        QTest::newRow("tab") << "\t=1+1"
                             << "'\t=1+1";
        // Prefixed like the tab case, and the carriage return then forces quoting around the
        // prefix too.
        QTest::newRow("carriage return first") << "\r=1+1"
                                               << "\"'\r=1+1\"";
        // Only a first character is disarmed, so "=" inside stays as is.
        QTest::newRow("equals inside stays plain") << "a=b"
                                                   << "a=b";
    }
    void csvFieldQuotesAndDisarmsWhatASpreadsheetWouldRead()
    {
        QFETCH(QString, text);
        QTEST(CsvField(text), "field");
    }

    // The whole file for one committed transfer whose description needs quoting; its time in the
    // machine's zone (the test runs with TZ set to Central European Time).
    void csvFileBytes()
    {
        // The description holds all three quoting triggers: a ";", quotes and a line feed.
        TransferStart start = SampleStart(1001, 2026, 150, 200, false);
        start.transferId = QStringLiteral("q");
        start.from.description = QStringLiteral("Lønn; \"ekstra\"\nlinje");
        Contents contents;
        ReadJournalBytes(
            StartedLine(start, QStringLiteral("2026-03-02T09:14:05.120Z"), QStringLiteral("ola")) +
                EndedLine(CommittedEnd(QStringLiteral("q"), 3, 2),
                          QStringLiteral("2026-03-02T09:14:06.000Z")),
            QStringLiteral("f"), contents);
        // Takes pointers to records.
        const QByteArray csv = TransfersCsv({&contents.transfers.first()});

        // The file begins with the UTF-8 byte order mark, and every row ends in CRLF. 09:14:05.120
        // UTC shows as 10:14:05: one hour ahead in early March, milliseconds dropped. The line
        // names no machine, so this machine's host name follows " på ". FRA is its id and
        // description, quoted with its quotes doubled, and 3;2 are the committed counts.
        const QByteArray expected =
            "\xEF\xBB\xBF"
            "Tid;Bruker og maskin;Klient og år;Fra;Til;Lønnstranser;Fakturatranser;Fra slettet;"
            "Utfall\r\n"
            "2026-03-02 10:14:05;ola på " +
            QSysInfo::machineHostName().toUtf8() +
            ";1001 / 2026;\"150 Lønn; \"\"ekstra\"\"\nlinje\";200 Lønnsart 200;3;2;Nei;"
            "Fullført\r\n";
        QCOMPARE(csv, expected);
    }
};

int main(int argc, char *argv[])
{
    // Set before the application starts, so local times in csvFileBytes come out in Central
    // European Time on any machine.
    qputenv("TZ", "CET-1CEST");
    QCoreApplication application(argc, argv);
    TestJournalFilterCsv test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_journal_filter_csv.moc"
