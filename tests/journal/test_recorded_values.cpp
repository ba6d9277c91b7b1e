// A deleted row's values recorded by the writer and read back by the reader, through the bytes of
// a journal line: each comes back with its type and bit for bit, hostile ones too. And the plain
// values of older entries, which the reader still takes.
#include "recorded_values.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cstring>
#include <limits>

using namespace Journal;

namespace {

// A UTF-16 text of the literal's every code unit, NULs and lone surrogates included.
template <qsizetype Size> QString Units(const char16_t (&text)[Size])
{
    return QString::fromUtf16(text, Size - 1);
}

quint64 Bits(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The same type and the same bits: a NaN equals itself, and a negative zero no positive one.
bool Identical(const QVariant &read, const QVariant &expected)
{
    if (read.isNull() || expected.isNull())
        return read.isNull() == expected.isNull();
    if (read.typeId() != expected.typeId())
        return false;
    if (expected.typeId() == QMetaType::Double)
        return Bits(read.toDouble()) == Bits(expected.toDouble());
    return read == expected;
}

QVariant ThroughALine(const QVariant &value)
{
    const QByteArray line = QJsonDocument(QJsonObject{{QStringLiteral("v"), RecordedValue(value)}})
                                .toJson(QJsonDocument::Compact);
    return ValueOf(QJsonDocument::fromJson(line).object()[u"v"]);
}

} // namespace

class TestRecordedValues : public QObject
{
    Q_OBJECT

private slots:
    void valuesComeBackBitForBit_data()
    {
        QTest::addColumn<QVariant>("value");
        constexpr double infinity = std::numeric_limits<double>::infinity();
        QTest::newRow("null") << QVariant();
        QTest::newRow("integer beyond 2^53") << QVariant(qlonglong(9007199254740993));
        QTest::newRow("smallest integer") << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("largest unsigned integer")
            << QVariant(std::numeric_limits<qulonglong>::max());
        QTest::newRow("real") << QVariant(0.1);
        QTest::newRow("real SQLite misreads") << QVariant(-2.2606631148481385e-299);
        QTest::newRow("smallest subnormal") << QVariant(std::numeric_limits<double>::denorm_min());
        QTest::newRow("largest real") << QVariant(std::numeric_limits<double>::max());
        QTest::newRow("negative zero") << QVariant(-0.0);
        QTest::newRow("infinity") << QVariant(infinity);
        QTest::newRow("negative infinity") << QVariant(-infinity);
        QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("text with NUL, CR and SQL")
            << QVariant(Units(u"1\0'); DELETE FROM Payroll; --\r\n\r"));
        QTest::newRow("lone high surrogate") << QVariant(Units(u"a\xD800z"));
        QTest::newRow("lone low surrogate at the end") << QVariant(Units(u"a\xDC00"));
        QTest::newRow("surrogates the wrong way round") << QVariant(Units(u"\xDC00\xD800"));
        QTest::newRow("surrogate pair") << QVariant(QStringLiteral("Lønn 😀 «A»"));
        QTest::newRow("empty text") << QVariant(Units(u""));
        QTest::newRow("blob") << QVariant(QByteArray("\0\xff'\")", 5));
        QTest::newRow("empty blob") << QVariant(QByteArray(""));
        QTest::newRow("false") << QVariant(false);
    }
    void valuesComeBackBitForBit()
    {
        QFETCH(QVariant, value);
        const QVariant read = ThroughALine(value);
        QVERIFY2(Identical(read, value), qPrintable(read.toString()));
    }

    // Older entries wrote plain JSON values; the reader takes them as Qt reads them.
    void olderEntriesPlainValues_data()
    {
        QTest::addColumn<QJsonValue>("plain");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("whole number") << QJsonValue(150) << QVariant(qlonglong(150));
        QTest::newRow("fraction") << QJsonValue(12.25) << QVariant(12.25);
        QTest::newRow("text") << QJsonValue(QStringLiteral("Lønn"))
                              << QVariant(QStringLiteral("Lønn"));
        QTest::newRow("base64 text of binary data")
            << QJsonValue(QStringLiteral("AP8=")) << QVariant(QStringLiteral("AP8="));
        QTest::newRow("null") << QJsonValue() << QVariant();
        QTest::newRow("object of no known type")
            << QJsonValue(QJsonObject{{QStringLiteral("integer"), 1}, {QStringLiteral("x"), 2}})
            << QVariant(QStringLiteral("{\"integer\":1,\"x\":2}"));
    }
    void olderEntriesPlainValues()
    {
        QFETCH(QJsonValue, plain);
        QFETCH(QVariant, value);
        const QVariant read = ValueOf(plain);
        QVERIFY2(Identical(read, value), qPrintable(read.toString()));
    }
};

QTEST_GUILESS_MAIN(TestRecordedValues)
#include "test_recorded_values.moc"
