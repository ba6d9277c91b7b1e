// The entry scanner that reads the table's fields straight from a line's bytes, against Qt's JSON
// parser: every line the writer makes is scanned, and whatever the scanner reads equals what
// Qt's parse gives; every line Qt rejects is declined, so it is still reported as damaged.
#include "entry_fields.h"
#include "journal.h"
#include "written_journal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

using namespace Journal;

namespace {

// Shows an absent row count as "-" so it cannot be mistaken for a real count: nullopt gives "-",
// while 0 gives "0".
QString RowsText(std::optional<qint64> rows)
{
    return rows ? QString::number(*rows) : QStringLiteral("-");
}

QString FieldsText(const EntryFields &fields)
{
    // Joins all the compared fields with "|" into one string, so a single QCOMPARE checks every
    // field and prints both whole readings when they differ. sourceDeleteRan becomes the word
    // "deleted" or nothing.
    return QStringList{fields.kind,
                       fields.transferId,
                       fields.time,
                       fields.started.user,
                       fields.started.machine,
                       fields.started.client.text(),
                       fields.started.year.text(),
                       fields.started.from.id.text(),
                       fields.started.from.description,
                       fields.started.to.id.text(),
                       fields.started.to.description,
                       fields.outcome,
                       fields.failure,
                       fields.failedStep,
                       RowsText(fields.ended.payrollRows),
                       RowsText(fields.ended.invoiceRows),
                       fields.ended.sourceDeleteRan ? QStringLiteral("deleted") : QString()}
        .join(u'|');
}

// Qt's reading of the line; nullopt when Qt rejects it or it is no object.
std::optional<EntryFields> QtFields(const QByteArray &line)
{
    // Qt's parser is the reference reading. A parse error, or a document that is an array or a
    // bare string such as "[1]" or "\"{}\"", gives nullopt before FieldsOf is reached.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return FieldsOf(document.object());
}

// Texts that need escapes or several bytes in UTF-8.
const QString Awkward =
    QStringLiteral("Lønn \"å\" \\ / \t\n\r\x01\x1f\x7f € ") + QString::fromUtf8("\xF0\x9F\x98\x80");

QByteArray WriterStarted()
{
    // Built through the writer's own StartedEntry and EntryLine. It has a negative client, ids at
    // 0 and 999999999, awkward text in the id, description, user and machine, and an empty
    // to-description, so escapes and multibyte UTF-8 reach the scanner.
    TransferStart start = SampleStart(-7, 2026, 0, 999999999, true);
    start.transferId = QStringLiteral("id ") + Awkward;
    start.from.description = Awkward;
    start.to.description.clear();
    QJsonObject entry = StartedEntry(start);
    entry.insert(QStringLiteral("user"), Awkward);
    entry.insert(QStringLiteral("machine"), QStringLiteral("PC-ÆØÅ"));
    // chopped(1) takes the entry line's last byte off. unusualValidLinesAreReadByQt adds a '\n'
    // before handing a line to ReadJournalBytes, so here the scanner and Qt get the line without
    // it.
    return EntryLine(entry).chopped(1);
}

QByteArray WriterEnded()
{
    // An ended entry changed to a rollback at "deleteGuard", with a statement that has no row
    // count and an awkward failure text, so the optional and failure fields are filled.
    TransferEnd end = CommittedEnd(QStringLiteral("t-1"), 3, 0);
    end.statements.append({DeleteSql(150), std::nullopt, Awkward});
    SettingReferences guard;
    guard.settingId = 150;
    guard.years = {{2026, 1, 2}};
    end.deleteGuard = guard;
    end.outcome = Journal::Outcome::RolledBack;
    end.failedStep = QStringLiteral("deleteGuard");
    end.failure = Awkward;
    // deletedRow repeats the keys "user" and "failure" one level down. Only the top-level values
    // may land in the fields. It also carries a fraction, a null, nested arrays and
    // 9007199254740993, which is one above 2^53 and beyond what a double holds exactly.
    QJsonObject entry = EndedEntry(end);
    // Fields of the same names deeper in the entry are not the entry's own.
    entry.insert(QStringLiteral("deletedRow"),
                 QJsonObject{{QStringLiteral("user"), QStringLiteral("not the user")},
                             {QStringLiteral("failure"), QStringLiteral("not the failure")},
                             {QStringLiteral("Amount"), -12.25},
                             {QStringLiteral("Large"), qint64(9007199254740993)},
                             {QStringLiteral("Empty"), QJsonValue()},
                             {QStringLiteral("Nested"), QJsonArray{QJsonArray{true, false}}}});
    // Like WriterStarted, this line is returned without its last byte.
    return EntryLine(entry).chopped(1);
}

// Bytes a damaged or hand-edited line may hold where the writer's do not.
const QByteArray Awkwardbytes = QByteArrayLiteral("{}[]\",:\\ /0123456789eE.-+tfnrlsu\x01\x7f\xc3"
                                                  "\xa5\xe2\x82\xac\xed\xa0\xc0\xff\xef\xbf");

QByteArray Mutated(const QByteArray &line, QRandomGenerator &random)
{
    // The mutation works on a copy, so the writer's line stays intact for the next round.
    QByteArray mutated = line;
    // Makes one to three changes, since bounded(3) gives 0, 1 or 2.
    for (int change = 1 + int(random.bounded(3)); change > 0; --change) {
        // The position is drawn from the current size, because earlier changes may have shortened
        // or lengthened the line. It is always a valid index while the line is non-empty.
        const qsizetype at = random.bounded(int(mutated.size()));
        const char byte = Awkwardbytes[random.bounded(int(Awkwardbytes.size()))];
        // The four edits are equally likely: replace the byte, insert before it, delete it, or cut
        // the line there. For example, truncate(0) leaves an empty line.
        switch (random.bounded(4)) {
        case 0:
            mutated[at] = byte;
            break;
        case 1:
            mutated.insert(at, byte);
            break;
        case 2:
            mutated.remove(at, 1);
            break;
        default:
            mutated.truncate(at);
            break;
        }
        // Stops on an empty line, since the next round would call bounded with a size of 0, which
        // QRandomGenerator does not accept.
        if (mutated.isEmpty())
            break;
    }
    return mutated;
}

} // namespace

// Each test pits ScanEntry against QtFields. Wherever the scanner returns fields, FieldsText of
// both readings must match. The scanner may decline a line Qt reads, but it must never take one Qt
// rejects.
class JournalEntryScanTest : public QObject
{
    Q_OBJECT

private slots:
    // The writer's lines and plain JSON of any key order and spacing are read by the scanner, to
    // the same fields as Qt's parse.
    void plainLinesAreScannedAsQtReadsThem_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("writer's started entry") << WriterStarted();
        QTest::newRow("writer's ended entry") << WriterEnded();
        // A committed ending that follows the writer's other path, with no failure fields.
        QTest::newRow("writer's committed entry")
            << EndedLine(CommittedEnd(QStringLiteral("c"), 1, 2),
                         QStringLiteral("2026-03-02T09:00:01.000Z"))
                   .chopped(1);
        // Reorders the keys and adds spaces, tabs and a CRLF between tokens. It also has a -0 id
        // and an unknown key "x" holding an array with an object, which the scanner must skip.
        QTest::newRow("other order, spaces and tabs")
            << QByteArray(" \t{ \"year\" : 2025 ,\"to\":{ \"id\":-0,\"description\":\"b\" },\r\n"
                          "\"client\":-12,\"from\":{\"description\":\"a\",\"x\":[1,{}],\"id\":7},"
                          "\"transfer\":\"t\",\"entry\":\"started\"} \t");
        QTest::newRow("escapes") << QByteArray(
            "{\"user\":\"\\\"\\\\\\/"
            "\\b\\f\\n\\r\\t\\u00e5\\u20AC\\u0001\\uffFD\",\"entry\":\"x\"}");
        QTest::newRow("null fields")
            << QByteArray("{\"user\":null,\"client\":null,\"from\":null,\"to\":{\"id\":null,"
                          "\"description\":null},\"failure\":null}");
        QTest::newRow("no fields") << QByteArray("{}");
        // Numbers given as strings, a year that is not a number, and an id of 3e17 that needs more
        // than 32 bits. Both readers must agree on what each of these becomes.
        QTest::newRow("numbers as text and beyond 32 bits")
            << QByteArray("{\"client\":\"1001\",\"year\":\"20x6\",\"from\":{\"id\":"
                          "300000000000000000},\"to\":{\"id\":\"-0042\"}}");
        // Statements that are a number, null, an empty object, or have a string row count, a
        // negative count, a null failure, or a non-string sql and array failure. This checks how
        // ended rows and sourceDeleteRan are derived from each shape.
        QTest::newRow("statements of every shape")
            << QByteArray("{\"statements\":[1,null,{},{\"sql\":\"UPDATE ty..TransPayroll\","
                          "\"rowsChanged\":\"7\"},{\"sql\":\"UPDATE ty..TransInvoice x\","
                          "\"rowsChanged\":-3,\"failure\":null},{\"sql\":\"DELETE FROM "
                          "t..Payroll\",\"rowsChanged\":0},{\"sql\":2,\"failure\":[]}],"
                          "\"deletedRow\":{\"id\":{\"integer\":\"1\"}}}");
        QTest::newRow("a failed delete, no row") << QByteArray(
            "{\"statements\":[{\"failure\":\"låst\",\"sql\":\"DELETE FROM t..Payroll\"}],"
            "\"deletedRow\":null}");
        QTest::newRow("other values") << QByteArray(
            "{\"a\":[],\"b\":[0,-0.5,10.25,true,false,null,\"s\",{\"c\":{}}],\"\":1}");
    }
    // Both readers must accept each line. A decline by the scanner fails this test, unlike in the
    // lenient cases.
    void plainLinesAreScannedAsQtReadsThem()
    {
        QFETCH(QByteArray, line);
        const std::optional<EntryFields> byQt = QtFields(line);
        QVERIFY2(byQt, line.constData());
        const std::optional<EntryFields> scanned = ScanEntry(line);
        QVERIFY2(scanned, line.constData());
        QCOMPARE(FieldsText(*scanned), FieldsText(*byQt));
    }

    // Lines Qt's parser rejects, or that are no object, are never taken by the scanner.
    void linesQtRejectsAreDeclined_data()
    {
        QTest::addColumn<QByteArray>("line");
        // A valid object used as the base for the torn, doubled and trailing-garbage rows.
        const QByteArray good = "{\"entry\":\"started\",\"client\":1}";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("torn") << good.chopped(1);
        QTest::newRow("two objects") << good + good;
        QTest::newRow("garbage after") << good + " x";
        QTest::newRow("array") << QByteArray("[1]");
        QTest::newRow("string") << QByteArray("\"{}\"");
        QTest::newRow("trailing comma") << QByteArray("{\"entry\":\"started\",}");
        QTest::newRow("missing colon") << QByteArray("{\"entry\" \"started\"}");
        QTest::newRow("single quotes") << QByteArray("{'entry':'started'}");
        QTest::newRow("bare key") << QByteArray("{entry:\"started\"}");
        // The UTF-8 rows below hold overlong forms, code points above the Unicode range, stray or
        // cut continuation bytes and encoded surrogates. QtFields must reject them, so the scanner
        // has to decode strictly rather than copy the bytes.
        QTest::newRow("short unicode escape") << QByteArray("{\"user\":\"\\u12G4\"}");
        QTest::newRow("overlong UTF-8") << QByteArray("{\"user\":\"\xc0\xaf\"}");
        QTest::newRow("overlong UTF-8, three bytes") << QByteArray("{\"user\":\"\xe0\x80\xaf\"}");
        QTest::newRow("overlong UTF-8, four bytes")
            << QByteArray("{\"user\":\"\xf0\x80\x80\xaf\"}");
        QTest::newRow("beyond U+10FFFF") << QByteArray("{\"user\":\"\xf4\x90\x80\x80\"}");
        QTest::newRow("lone continuation byte") << QByteArray("{\"user\":\"\xa5\"}");
        QTest::newRow("cut UTF-8") << QByteArray("{\"user\":\"\xe2\x82\"}");
        QTest::newRow("UTF-8 surrogate") << QByteArray("{\"user\":\"\xed\xa0\x80\"}");
        QTest::newRow("leading zero") << QByteArray("{\"client\":012}");
        QTest::newRow("plus sign") << QByteArray("{\"client\":+1}");
        QTest::newRow("minus alone") << QByteArray("{\"x\":-}");
        QTest::newRow("not a number") << QByteArray("{\"x\":NaN}");
        QTest::newRow("cut literal") << QByteArray("{\"x\":tru}");
        QTest::newRow("longer literal") << QByteArray("{\"failure\":nullx}");
        QTest::newRow("unclosed array") << QByteArray("{\"x\":[1,2}");
        QTest::newRow("unclosed nested object") << QByteArray("{\"from\":{\"id\":1}");
        QTest::newRow("comma in array") << QByteArray("{\"x\":[1,,2]}");
    }
    void linesQtRejectsAreDeclined()
    {
        QFETCH(QByteArray, line);
        // The first check confirms the row is really rejected by Qt, so the scanner's decline is
        // measured against a known rejection.
        QVERIFY2(!QtFields(line), line.constData());
        QVERIFY2(!ScanEntry(line), line.constData());
    }

    // Damaged and hand-edited lines: whatever the scanner takes, Qt reads the same, and it takes
    // nothing Qt rejects.
    void mutatedLinesAgreeWithQt()
    {
        // A fixed seed makes the 40,000 mutated lines (20,000 for each of the two lines) the same
        // on every run, so a failure can be reproduced.
        QRandomGenerator random(20261214);
        int rejected = 0;
        int scanned = 0;
        for (const QByteArray &line : {WriterStarted(), WriterEnded()})
            for (int round = 0; round < 20000; ++round) {
                const QByteArray mutated = Mutated(line, random);
                const std::optional<EntryFields> byQt = QtFields(mutated);
                const std::optional<EntryFields> byScanner = ScanEntry(mutated);
                // A line Qt rejects must be declined, because it is then reported as damaged. The
                // failing bytes are printed percent-encoded, since they may not be printable.
                if (!byQt) {
                    ++rejected;
                    QVERIFY2(!byScanner, mutated.toPercentEncoding().constData());
                } else if (byScanner) {
                    ++scanned;
                    QCOMPARE(FieldsText(*byScanner), FieldsText(*byQt));
                }
            }
        // Both sides of the comparison were reached.
        QVERIFY(rejected > 1000);
        QVERIFY(scanned > 1000);
    }

    // Lines outside plain JSON that Qt still reads, and valid lines outside the writer's plain
    // form: whatever the scanner takes of them, Qt reads the same.
    void linesQtReadsLeniently_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Qt accepts each of these although they fall outside strict JSON or the writer's form:
        // raw control characters, unknown escapes, "1.", ".5", exponents, values beyond int,
        // fractions, wrong types, duplicate keys, escaped keys, surrogates, NUL and 200-deep
        // nesting.
        QTest::newRow("raw control character") << QByteArray("{\"user\":\"a\x01\"}");
        QTest::newRow("raw tab in string") << QByteArray("{\"user\":\"a\tb\"}");
        QTest::newRow("unknown escape") << QByteArray("{\"user\":\"\\x41\"}");
        QTest::newRow("bare point") << QByteArray("{\"client\":1.}");
        QTest::newRow("no integer part") << QByteArray("{\"client\":.5}");
        QTest::newRow("exponent") << QByteArray("{\"client\":1e3,\"x\":-2.5E-7}");
        QTest::newRow("beyond int") << QByteArray("{\"client\":3000000000,\"year\":-2147483649}");
        QTest::newRow("fraction") << QByteArray("{\"client\":7.0,\"year\":7.5}");
        QTest::newRow("other types") << QByteArray(
            "{\"user\":5,\"machine\":true,\"client\":\"5\",\"from\":[1],\"to\":\"x\"}");
        QTest::newRow("given twice")
            << QByteArray("{\"user\":\"a\",\"user\":\"b\",\"from\":{\"id\":1,\"id\":2}}");
        QTest::newRow("escaped key") << QByteArray("{\"us\\u0065r\":\"a\"}");
        QTest::newRow("surrogate pair") << QByteArray("{\"user\":\"\\ud83d\\ude00\"}");
        QTest::newRow("lone surrogate") << QByteArray("{\"user\":\"\\udc00\"}");
        QTest::newRow("NUL") << QByteArray("{\"user\":\"\\u0000\"}");
        QTest::newRow("noncharacter") << QByteArray("{\"user\":\"\xef\xbf\xbf\\ufdd0\"}");
        QTest::newRow("deep") << "{\"x\":" + QByteArray(200, '[') + QByteArray(200, ']') + '}';
    }
    void linesQtReadsLeniently()
    {
        QFETCH(QByteArray, line);
        const std::optional<EntryFields> byQt = QtFields(line);
        QVERIFY2(byQt, line.constData());
        // The scanner may decline these lines, but if it takes one it must read what Qt reads.
        if (const std::optional<EntryFields> scanned = ScanEntry(line))
            QCOMPARE(FieldsText(*scanned), FieldsText(*byQt));
    }

    // Valid lines outside the writer's plain form still become transfers, with Qt's values.
    void unusualValidLinesAreReadByQt()
    {
        // The line combines a surrogate-pair escape, an exponent client, an escaped key "year", a
        // 2.0 id, a NUL description and 40-deep arrays. The scanner declines it, so the transfer
        // below can only come from Qt's reading inside ReadJournalBytes.
        const QByteArray line =
            "{\"entry\":\"started\",\"transfer\":\"t\",\"time\":\"2026-03-02T09:00:00.000Z\","
            "\"user\":\"\\ud83d\\ude00\",\"client\":1e3,\"ye\\u0061r\":2025,"
            "\"from\":{\"id\":2.0,\"description\":\"\\u0000\"},\"x\":" +
            QByteArray(40, '[') + QByteArray(40, ']') + '}';
        QVERIFY(!ScanEntry(line));
        Contents contents;
        // The '\n' is added because ReadJournalBytes takes journal text made of whole lines.
        ReadJournalBytes(line + '\n', QStringLiteral("f"), contents);
        QVERIFY2(contents.damaged.isEmpty(), qPrintable(contents.damaged.value(0).reason));
        QCOMPARE(contents.transfers.size(), 1);
        const TransferRecord &record = contents.transfers.first();
        // The escaped surrogate pair becomes one character, compared here by its UTF-8 bytes.
        QCOMPARE(record.user, QString::fromUtf8("\xF0\x9F\x98\x80"));
        // 1e3 becomes the integer 1000, and 2.0 below becomes the id 2.
        QCOMPARE(record.client, 1000);
        QCOMPARE(record.year, 2025);
        QCOMPARE(record.from.id, 2);
        QCOMPARE(record.from.description, QString(QChar(0)));
    }
};

QTEST_GUILESS_MAIN(JournalEntryScanTest)
#include "test_journal_entry_scan.moc"
