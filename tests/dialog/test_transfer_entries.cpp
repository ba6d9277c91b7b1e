// The journal's entries as the administrators' guide documents them: one line of JSON each,
// with the delete guard's count, statements whose rows the engine cannot tell, and failures.
#include "transfer_entries.h"

#include <QCoreApplication>
#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <limits>

// Each private slot fills a TransferStart or TransferEnd, turns it into a journal line with
// StartedEntry or EndedEntry and then EntryLine, parses that line back with QJsonDocument and
// checks its fields. QTest runs each slot once for every row that the matching _data slot adds.
class TestTransferEntries : public QObject
{
    Q_OBJECT

private slots:
    // Fills every part of a TransferEnd with awkward values: failures that contain newlines, row
    // counts that are unknown, and a delete guard that failed part way. The resulting line must
    // stay a single line and must still tell a null value apart from a missing key.
    void endedEntryHoldsEveryResult()
    {
        TransferEnd end;
        end.transferId = QStringLiteral("id-1");
        // The three statements cover the three shapes. A known count gives a number. An unknown
        // count gives a null rowsChanged that is still present. A failure gives a failure key and
        // no rowsChanged, as the checks further down show.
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

        // JSON escapes the newlines inside the failure texts, so the only raw newline in the line
        // is the one that ends it.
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
        // A deleted row that was never set is written as an explicit null, not left out.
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
        // The unknown row count is kept as a null key. A reader can then tell "count not known"
        // apart from a failed statement, which has no rowsChanged key at all.
        QVERIFY(statements[1].toObject().contains(u"rowsChanged"));
        QVERIFY(statements[1][u"rowsChanged"].isNull());
        QCOMPARE(statements[2].toObject(),
                 (QJsonObject{{QStringLiteral("sql"), "DELETE c"},
                              {QStringLiteral("failure"), "låst\nlinje"}}));
    }

    // Each column of a deleted row keeps its kind as the engine gave it, and its exact value: a
    // number that is text in the database stays text, a large integer loses no digit, a real
    // keeps every bit, and text and binary data go as the hex of their bytes, which a restore
    // recipe can write into SQL without quoting anything.
    void deletedRowKeepsEachKind_data()
    {
        // Each row pairs a column value as the database layer hands it over with the JSON value
        // that the journal must record for it.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QJsonValue>("recorded");
        // Builds the one-key object {kind: value}; for example typed("integer", "150") gives
        // {"integer":"150"}.
        const auto typed = [](const char *type, const QJsonValue &value) {
            return QJsonValue(QJsonObject{{QLatin1StringView(type), value}});
        };
        // Builds the object for text: its readable form plus the uppercase hex of its UTF-8 bytes.
        const auto text = [](const QString &readable, const char *hex) {
            return QJsonValue(QJsonObject{{QStringLiteral("text"), readable},
                                          {QStringLiteral("hex"), QLatin1StringView(hex)}});
        };
        QTest::newRow("64-bit integer") << QVariant(qint64(150)) << typed("integer", "150");
        // 9007199254740993 is 2^53 + 1, which no double holds exactly. Writing it as a decimal
        // string keeps every digit.
        QTest::newRow("integer past a double's digits")
            << QVariant(qint64(9007199254740993)) << typed("integer", "9007199254740993");
        // This is above the qint64 maximum, yet it is still written as an exact decimal string
        // under the same "integer" kind.
        QTest::newRow("largest unsigned integer") << QVariant(std::numeric_limits<quint64>::max())
                                                  << typed("integer", "18446744073709551615");
        QTest::newRow("32-bit integer") << QVariant(int(-7)) << typed("integer", "-7");
        QTest::newRow("decimal") << QVariant(12.25) << typed("real", "12.25");
        QTest::newRow("decimal SQLite reads back wrong")
            << QVariant(-2.2606631148481385e-299) << typed("real", "-2.2606631148481385e-299");
        // JSON numbers cannot hold negative zero, infinity or NaN, so reals are written as
        // strings. Such strings can carry "-0", "-Infinity" and "NaN".
        QTest::newRow("negative zero") << QVariant(-0.0) << typed("real", "-0");
        QTest::newRow("infinity") << QVariant(-std::numeric_limits<double>::infinity())
                                  << typed("real", "-Infinity");
        QTest::newRow("not a number")
            << QVariant(std::numeric_limits<double>::quiet_NaN()) << typed("real", "NaN");
        // The hex is the UTF-8 of the digits: '0' '1' '2' '0' are 30 31 32 30. The leading zero
        // therefore survives and the value is never read as a number.
        QTest::newRow("digits as text")
            << QVariant(QStringLiteral("0120")) << text(QStringLiteral("0120"), "30313230");
        QTest::newRow("text") << QVariant(QStringLiteral("Lønn «A»\n\"B\""))
                              << text(QStringLiteral("Lønn «A»\n\"B\""),
                                      "4CC3B86E6E20C2AB41C2BB0A224222");
        // The NUL, CR and LF appear as their bytes 00, 0D and 0A. The lone surrogate D800 is kept
        // as the three bytes ED A0 80 rather than being replaced.
        QTest::newRow("text with NUL, CR and a lone surrogate")
            << QVariant(QString::fromUtf16(u"a\0b\r\n\xD800", 6))
            << text(QString::fromUtf16(u"a\0b\r\n\xD800", 6), "6100620D0AEDA080");
        // Empty text still gets both keys, with an empty readable string and an empty hex.
        QTest::newRow("empty text") << QVariant(QString("")) << text(QString(), "");
        // A null of any type, integer or text alike, is written as a bare JSON null with no kind
        // object.
        QTest::newRow("null integer") << QVariant(QMetaType::fromType<qint64>()) << QJsonValue();
        QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << QJsonValue();
        // Binary data is written as the plain hex of its bytes under "blob", with no readable
        // form.
        QTest::newRow("binary") << QVariant(QByteArray("\0\xff ab", 5))
                                << typed("blob", "00FF206162");
        // A boolean stays a JSON true, unlike the numbers, which become strings.
        QTest::newRow("truth value") << QVariant(true) << typed("boolean", true);
        // A date is recorded as text in ISO form, with the hex of those ten characters.
        QTest::newRow("date") << QVariant(QDate(2026, 12, 13))
                              << text(QStringLiteral("2026-12-13"), "323032362D31322D3133");
    }
    // The value sits in a row beside an integer id. Because the whole object is compared, the
    // check also proves that the keys are the column names and that nothing else is added.
    void deletedRowKeepsEachKind()
    {
        QFETCH(QVariant, value);
        QFETCH(QJsonValue, recorded);
        TransferEnd end;
        end.deletedRow = KvorraLib::RowValues{{QStringLiteral("id"), qint64(101)},
                                              {QStringLiteral("Column"), value}};
        const QJsonObject row =
            QJsonDocument::fromJson(EntryLine(EndedEntry(end))).object()[u"deletedRow"].toObject();

        QCOMPARE(row, (QJsonObject{{QStringLiteral("Column"), recorded},
                                   {QStringLiteral("id"),
                                    QJsonObject{{QStringLiteral("integer"), "101"}}}}));
    }

    void startedEntryLeavesUnknownsNull()
    {
        // Clears the process-wide application version, so this case does not depend on what the
        // build or another case set.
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
        // toBool(true) falls back to true when the key is missing or is not a boolean. Getting
        // false back therefore proves the entry holds a real false.
        QCOMPARE(entry[u"deleteSource"].toBool(true), false);
    }

    // What was read after a failed commit, and the one outcome word for each way a transfer ends.
    void endedEntryRecordsTheReadBackAndTheOutcome_data()
    {
        QTest::addColumn<Journal::Outcome>("outcome");
        QTest::addColumn<QString>("recorded");
        // The outcome words differ from the enum names: Done is written as "committed".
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
        // Parsing the word back must give the same enum, so every outcome survives the round trip.
        QCOMPARE(Journal::OutcomeOfEnded(recorded), outcome);
        QCOMPARE(entry[u"readBack"].toObject(),
                 (QJsonObject{{QStringLiteral("sourcePayroll"), 3},
                              {QStringLiteral("sourceInvoice"), 0},
                              {QStringLiteral("sourceExists"), false}}));
    }
};

// The QCoreApplication variant is enough here, because no case creates a widget.
QTEST_GUILESS_MAIN(TestTransferEntries)
#include "test_transfer_entries.moc"
