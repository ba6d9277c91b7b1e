// The journal's entries as the administrators' guide documents them: one line of JSON each,
// with the delete guard's count, statements whose rows the engine cannot tell, and failures.
#include "transfer_entries.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

class TestTransferEntries : public QObject
{
    Q_OBJECT

private slots:
    void endedEntryHoldsEveryResult()
    {
        TransferEnd end;
        end.transferId = QStringLiteral("id-1");
        end.statements = {
            {QStringLiteral("UPDATE a"), 7, std::nullopt},
            {QStringLiteral("UPDATE b"), std::nullopt, std::nullopt},
            {QStringLiteral("DELETE c"), std::nullopt, QStringLiteral("låst\nlinje")}};
        SettingReferences references;
        references.settingId = 150;
        references.years = {{2026, 12, 0}, {2025, 0, 3}};
        references.failure = QStringLiteral("låst");
        references.failedYear = 2024;
        end.deleteGuard = references;
        end.outcome = Journal::Outcome::Unknown;
        end.failedStep = QStringLiteral("delete");
        end.failure = QStringLiteral("FEIL - låst\nlinje");
        end.readBack = ReadBack{QStringLiteral("tilkoblingen ble brutt"), 0, 0, true};
        const QByteArray line = EntryLine(EndedEntry(end));

        QVERIFY(line.endsWith('\n'));
        QCOMPARE(line.count('\n'), 1);
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        QCOMPARE(entry[u"entry"].toString(), QStringLiteral("ended"));
        QCOMPARE(entry[u"transfer"].toString(), QStringLiteral("id-1"));
        const QJsonObject guard = entry[u"deleteGuard"].toObject();
        QCOMPARE(guard[u"years"].toArray(),
                 (QJsonArray{QJsonObject{{QStringLiteral("year"), 2026},
                                         {QStringLiteral("payroll"), 12},
                                         {QStringLiteral("invoice"), 0}},
                             QJsonObject{{QStringLiteral("year"), 2025},
                                         {QStringLiteral("payroll"), 0},
                                         {QStringLiteral("invoice"), 3}}}));
        QCOMPARE(guard[u"failure"].toString(), QStringLiteral("låst"));
        QVERIFY(entry.contains(u"deletedRow") && entry[u"deletedRow"].isNull());
        QCOMPARE(entry[u"outcome"].toString(), QStringLiteral("unknown"));
        QCOMPARE(entry[u"readBack"].toObject(),
                 (QJsonObject{{QStringLiteral("failure"), "tilkoblingen ble brutt"}}));
        QCOMPARE(entry[u"failedStep"].toString(), end.failedStep);
        QCOMPARE(entry[u"failure"].toString(), end.failure);
        const QJsonArray statements = entry[u"statements"].toArray();
        QCOMPARE(statements.size(), 3);
        QCOMPARE(statements[0].toObject(), (QJsonObject{{QStringLiteral("sql"), "UPDATE a"},
                                                        {QStringLiteral("rowsChanged"), 7}}));
        QVERIFY(statements[1].toObject().contains(u"rowsChanged"));
        QVERIFY(statements[1][u"rowsChanged"].isNull());
        QCOMPARE(statements[2].toObject(),
                 (QJsonObject{{QStringLiteral("sql"), "DELETE c"},
                              {QStringLiteral("failure"), "låst\nlinje"}}));
    }

    // Each column of a deleted row keeps its kind as the engine gave it: a number that is text in
    // the database stays text, and a large integer loses no digit.
    void deletedRowKeepsEachKind_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("64-bit integer") << QVariant(qint64(150)) << QByteArray("150");
        QTest::newRow("integer past a double's digits")
            << QVariant(qint64(9007199254740993)) << QByteArray("9007199254740993");
        QTest::newRow("32-bit integer") << QVariant(int(-7)) << QByteArray("-7");
        QTest::newRow("decimal") << QVariant(12.25) << QByteArray("12.25");
        QTest::newRow("digits as text")
            << QVariant(QStringLiteral("0120")) << QByteArray("\"0120\"");
        QTest::newRow("text") << QVariant(QStringLiteral("Lønn «A»\n\"B\""))
                              << QByteArray("\"Lønn «A»\\n\\\"B\\\"\"");
        QTest::newRow("empty text") << QVariant(QString("")) << QByteArray("\"\"");
        QTest::newRow("null integer")
            << QVariant(QMetaType::fromType<qint64>()) << QByteArray("null");
        QTest::newRow("null text")
            << QVariant(QMetaType::fromType<QString>()) << QByteArray("null");
        QTest::newRow("binary") << QVariant(QByteArray("\0\xff ab", 5))
                                << QByteArray("\"AP8gYWI=\"");
        QTest::newRow("truth value") << QVariant(true) << QByteArray("true");
        QTest::newRow("date") << QVariant(QDate(2026, 12, 13)) << QByteArray("\"2026-12-13\"");
    }
    void deletedRowKeepsEachKind()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, json);
        TransferEnd end;
        end.deletedRow = KvorraLib::RowValues{{QStringLiteral("id"), qint64(101)},
                                              {QStringLiteral("Column"), value}};
        const QByteArray line = EntryLine(EndedEntry(end));

        QVERIFY2(line.contains("\"deletedRow\":{\"Column\":" + json + ",\"id\":101}"),
                 line.constData());
    }

    void startedEntryLeavesUnknownsNull()
    {
        QCoreApplication::setApplicationVersion(QString());
        TransferStart start;
        start.transferId = QStringLiteral("id-2");
        start.clientNumber = 1001;
        start.year = 2026;
        const QJsonObject entry = QJsonDocument::fromJson(EntryLine(StartedEntry(start))).object();
        QCOMPARE(entry[u"entry"].toString(), QStringLiteral("started"));
        QVERIFY(entry[u"backend"].isNull());
        QVERIFY(entry[u"location"].isNull());
        QCOMPARE(entry[u"client"].toInt(), 1001);
        QCOMPARE(entry[u"deleteSource"].toBool(true), false);
    }

    // What was read after a failed commit, and the one outcome word for each way a transfer ends.
    void endedEntryRecordsTheReadBackAndTheOutcome_data()
    {
        QTest::addColumn<Journal::Outcome>("outcome");
        QTest::addColumn<QString>("recorded");
        QTest::newRow("done") << Journal::Outcome::Done << "committed";
        QTest::newRow("rolled back") << Journal::Outcome::RolledBack << "rolled back";
        QTest::newRow("refused") << Journal::Outcome::Refused << "refused";
        QTest::newRow("moved, source kept")
            << Journal::Outcome::MovedSourceKept << "moved, source kept";
        QTest::newRow("unknown") << Journal::Outcome::Unknown << "unknown";
    }
    void endedEntryRecordsTheReadBackAndTheOutcome()
    {
        QFETCH(Journal::Outcome, outcome);
        QFETCH(QString, recorded);
        TransferEnd end;
        end.outcome = outcome;
        end.readBack = ReadBack{QString(), 3, 0, false};
        const QJsonObject entry = QJsonDocument::fromJson(EntryLine(EndedEntry(end))).object();
        QCOMPARE(entry[u"outcome"].toString(), recorded);
        QCOMPARE(Journal::OutcomeOfEnded(recorded), outcome);
        QCOMPARE(entry[u"readBack"].toObject(),
                 (QJsonObject{{QStringLiteral("sourcePayroll"), 3},
                              {QStringLiteral("sourceInvoice"), 0},
                              {QStringLiteral("sourceExists"), false}}));
    }
};

QTEST_GUILESS_MAIN(TestTransferEntries)
#include "test_transfer_entries.moc"
