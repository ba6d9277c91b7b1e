// Turns a fuzzer's bytes into the arguments of a routine: fields cut at each NUL byte, a text
// field read as UTF-8, a number field as a decimal integer.
#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <exception>

class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size);

    // The next field as text; the empty text once the fields are used up.
    QString text();
    // The next field read as a decimal integer and wrapped into 16 or 64 bits; 0 when it is no
    // number.
    qint16 int16();
    qint64 int64();
    // Makes the default locale the one the next field names by number, from a fixed list of
    // locales with different separators and date orders, and returns it.
    QLocale pinLocale();
    // Every field not yet taken.
    QStringList texts();
    // Everything not yet taken, NUL bytes included, as one text.
    QString rest();

private:
    QList<QByteArray> m_fields;
    QByteArray m_bytes;
    qsizetype m_next = 0;
    qsizetype m_offset = 0;
};

// Ends the run with the message when a property fails, so the fuzzer keeps the input.
[[noreturn]] void fuzzFailure(const char *property, const QString &detail);

// Runs call and returns its result; any exception leaving it is a failure.
template <typename Call> auto mustNotThrow(const char *routine, Call call) -> decltype(call())
{
    try {
        return call();
    } catch (const std::exception &error) {
        fuzzFailure(routine, QStringLiteral("threw: %1").arg(QString::fromUtf8(error.what())));
    }
}

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            fuzzFailure(#condition, detail);                                                       \
    } while (false)
