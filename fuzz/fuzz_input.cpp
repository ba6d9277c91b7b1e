/*
 * Splits the fuzzer bytes once at each NUL into fields. text, int16, int64, pinLocale and texts
 * each take the next field through m_next, so the order of calls decides which field feeds which
 * argument. m_offset follows the byte position, so rest returns the bytes not yet taken, NULs
 * included.
 */
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

FuzzInput::FuzzInput(const std::uint8_t *data, std::size_t size)
    : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size))
{
    m_fields = m_bytes.split('\0');
}

QString FuzzInput::text()
{
    if (m_next >= m_fields.size())
        return QString();
    const QByteArray &field = m_fields[m_next++];
    // The +1 counts the NUL after the field. After the last field the offset can pass the byte
    // count by one, which is why rest clamps it.
    m_offset += field.size() + 1;
    return QString::fromUtf8(field);
}

qint16 FuzzInput::int16()
{
    // The cast keeps only the low 16 bits, so 65537 becomes 1.
    return static_cast<qint16>(int64());
}

qint64 FuzzInput::int64()
{
    bool ok = false;
    const qlonglong value = text().trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

QLocale FuzzInput::pinLocale()
{
    static const QLocale locales[] = {
        QLocale::c(),
        QLocale(QLocale::NorwegianBokmal, QLocale::Norway),
        QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::German, QLocale::Switzerland),
        QLocale(QLocale::Swedish, QLocale::Sweden),
        QLocale(QLocale::English, QLocale::UnitedKingdom),
    };
    const qint64 index = int64();
    // Casting to unsigned lets a negative number still pick an entry: -1 gives 7.
    const QLocale &locale = locales[quint64(index) % std::size(locales)];
    QLocale::setDefault(locale);
    return locale;
}

QStringList FuzzInput::texts()
{
    QStringList remaining;
    while (m_next < m_fields.size())
        remaining.append(text());
    return remaining;
}

QString FuzzInput::rest()
{
    const QString remaining = QString::fromUtf8(m_bytes.mid(qMin(m_offset, m_bytes.size())));
    // Marks every field as taken, so a later text() returns the empty text.
    m_next = m_fields.size();
    m_offset = m_bytes.size();
    return remaining;
}

void fuzzFailure(const char *property, const QString &detail)
{
    std::fprintf(stderr, "Property failed: %s\n%s\n", property, qUtf8Printable(detail));
    std::abort();
}
