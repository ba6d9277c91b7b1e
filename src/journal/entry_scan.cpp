/*
 * Reads a journal line straight from its bytes into EntryFields, without building Qt's JSON
 * values, whenever the line is in a plain form that Qt would read the same way. Scanner moves one
 * cursor, m_at, towards m_end. object() reads the keys and calls back for each value; field()
 * sends the entry's known keys to typed readers and skips any other value with value(). Statements
 * and the deleted-row flag are gathered in members and turned into EndFields only once the whole
 * line has been read. Any false return unwinds to entry(), which then gives nullopt so that the
 * caller uses Qt's parser.
 */
#include "entry_fields.h"

#include <array>
#include <utility>

namespace Journal {
namespace {

// Values nested deeper than this go to Qt's parser, which has a limit of its own.
constexpr int MaxDepth = 32;
// Longer numbers, which Qt may read as doubles, go to Qt's parser too.
constexpr qsizetype MaxNumberLength = 18;
// Whole numbers of more digits may not fit in 64 bits: they go to Qt's parser.
constexpr qsizetype MaxWholeDigits = 18;

// The entry's fields, each of which may be given once.
enum Key {
    // Each key's value is both its bit in field()'s seen mask and its index in KeyNames, so the
    // two must keep the same order.
    Entry,
    Transfer,
    Time,
    User,
    Machine,
    Client,
    Year,
    From,
    To,
    Outcome,
    Failure,
    FailedStep,
    Statements,
    DeletedRow
};
constexpr std::array<QByteArrayView, 14> KeyNames = {
    "entry", "transfer", "time",    "user",    "machine",    "client",     "year",
    "from",  "to",       "outcome", "failure", "failedStep", "statements", "deletedRow"};

// Compares the bytes exactly; keys arrive raw, since plainKey refuses escapes. Gives -1 for any
// other key.
int KeyOf(QByteArrayView key)
{
    for (int index = 0; index < int(KeyNames.size()); ++index)
        if (key == KeyNames[index])
            return index;
    return -1;
}

// Noncharacters and surrogates may be read differently by Qt's decoder: such lines go to it.
bool IsPlainCodePoint(char32_t code)
{
    // Refuses code points beyond 0x10FFFF, surrogates, U+FDD0 to U+FDEF, and any code whose low 16
    // bits are FFFE or FFFF, such as 0x1FFFF.
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF) &&
           (code < 0xFDD0 || code > 0xFDEF) && (code & 0xFFFE) != 0xFFFE;
}

int HexDigit(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

void AppendUtf8(char32_t code, QByteArray &bytes)
{
    if (code < 0x80) {
        bytes.append(char(code));
    } else if (code < 0x800) {
        bytes.append(char(0xC0 | (code >> 6)));
        bytes.append(char(0x80 | (code & 0x3F)));
    } else {
        bytes.append(char(0xE0 | (code >> 12)));
        bytes.append(char(0x80 | ((code >> 6) & 0x3F)));
        bytes.append(char(0x80 | (code & 0x3F)));
    }
}

// Only reached after escape() has accepted the letter.
char Unescaped(char escape)
{
    switch (escape) {
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return escape; // '"', '\\' and '/'
    }
}

// A string's text from its checked bytes between the quotes.
QString Decoded(QByteArrayView raw)
{
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype at = 0; at < raw.size(); ++at) {
        if (raw[at] != '\\') {
            bytes.append(raw[at]);
        } else if (raw[++at] != 'u') {
            bytes.append(Unescaped(raw[at]));
        } else {
            char32_t code = 0;
            for (int digit = 1; digit <= 4; ++digit)
                code = code * 16 + char32_t(HexDigit(raw[at + digit]));
            AppendUtf8(code, bytes);
            at += 4;
        }
    }
    return QString::fromUtf8(bytes);
}

// Reads one line as RFC 8259 JSON, declining (false) whatever it does not read exactly as Qt does.
class Scanner
{
public:
    explicit Scanner(QByteArrayView line) : m_at(line.data()), m_end(line.data() + line.size()) {}

    std::optional<EntryFields> entry()
    {
        EntryFields fields;
        // One bit per Key, set once that key has been read.
        unsigned seen = 0;
        skipSpace();
        const bool read = object([&](QByteArrayView key) { return field(key, fields, seen); });
        skipSpace();
        // Anything but whitespace after the object declines the line.
        if (!read || m_at != m_end)
            return std::nullopt;
        // Built only after the whole line has been read, so statements and deletedRow may come in
        // either order.
        fields.ended = EndFieldsOf(m_statements, m_deletedRowRecorded);
        return fields;
    }

private:
    bool field(QByteArrayView name, EntryFields &fields, unsigned &seen)
    {
        const int key = KeyOf(name);
        // An unknown key's value is checked at depth 1 and then dropped.
        if (key < 0)
            return value(1);
        // A known key given twice declines the line.
        if (seen & (1u << key))
            return false;
        seen |= 1u << key;
        // A null field reads as Qt reads it, empty or 0; other fields of another type go to Qt.
        if (literal("null"))
            return true;
        switch (Key(key)) {
        case Entry:
            return string(&fields.kind);
        case Transfer:
            return string(&fields.transferId);
        case Time:
            return string(&fields.time);
        case User:
            return string(&fields.started.user);
        case Machine:
            return string(&fields.started.machine);
        case Client:
            return number(fields.started.client);
        case Year:
            return number(fields.started.year);
        case From:
            return setting(fields.started.from);
        case To:
            return setting(fields.started.to);
        case Outcome:
            return string(&fields.outcome);
        case Failure:
            return string(&fields.failure);
        case FailedStep:
            return string(&fields.failedStep);
        case Statements:
            return statements();
        case DeletedRow:
            // Recorded only for an object, matching FieldsOf's isObject test; value() still checks
            // the whole value.
            m_deletedRowRecorded = m_at != m_end && *m_at == '{';
            return value(1);
        }
        return false;
    }

    // The statements' texts and rows; an element that is no object reads as Qt reads it, as a
    // statement without text.
    bool statements()
    {
        // Only an array is taken here, since field() has already handled null.
        if (m_at == m_end || *m_at != '[')
            return false;
        ++m_at;
        skipSpace();
        if (take(']'))
            return true;
        do {
            skipSpace();
            // An object is appended to m_statements; any other element is only checked. FieldsOf
            // makes such an element an empty statement, which matches neither prefix in
            // EndFieldsOf, so both readings give the same fields.
            if (m_at != m_end && *m_at == '{' ? !statement(m_statements.emplace_back()) : !value(2))
                return false;
            skipSpace();
        } while (take(','));
        return take(']');
    }

    // Qt reads a text of another type as empty, and rows of another type than a number as
    // unknown; a fraction goes to Qt's parser.
    bool statement(Statement &statement)
    {
        unsigned seen = 0;
        return object([&](QByteArrayView key) {
            // 0 is sql, 1 is rowsChanged, 2 is failure, and 3 is any other key; only keys of index
            // 3 may repeat.
            const int index = key == "sql"           ? 0
                              : key == "rowsChanged" ? 1
                              : key == "failure"     ? 2
                                                     : 3;
            if (index < 3 && (seen & (1u << index)))
                return false;
            seen |= 1u << index;
            // A numeric rowsChanged must be whole and have at most 18 digits. Values of other
            // types are skipped below and leave it nullopt, as StatementOf does.
            if (index == 1 && m_at != m_end && (*m_at == '-' || (*m_at >= '0' && *m_at <= '9'))) {
                qint64 rows = 0;
                if (!wholeNumber(rows))
                    return false;
                statement.rowsChanged = rows;
                return true;
            }
            // sql and failure are decoded only from strings; values of other types are skipped and
            // stay empty, as toString gives them.
            if (index != 1 && index != 3 && m_at != m_end && *m_at == '"')
                return string(index == 0 ? &statement.sql : &statement.failure);
            return value(3);
        });
    }

    bool setting(Setting &setting)
    {
        bool seenId = false;
        bool seenDescription = false;
        return object([&](QByteArrayView key) {
            // std::exchange gives the flag's old value, so a second "id" declines the line.
            if (key == "id")
                return !std::exchange(seenId, true) && (literal("null") || number(setting.id));
            if (key == "description")
                return !std::exchange(seenDescription, true) &&
                       (literal("null") || string(&setting.description));
            return value(2);
        });
    }

    // An object; member(key) reads each member's value.
    template <typename Member> bool object(Member member)
    {
        if (!take('{'))
            return false;
        skipSpace();
        if (take('}'))
            return true;
        do {
            skipSpace();
            QByteArrayView key;
            if (!plainKey(key))
                return false;
            skipSpace();
            if (!take(':'))
                return false;
            skipSpace();
            // member reads the value and leaves m_at just after it.
            if (!member(key))
                return false;
            skipSpace();
        } while (take(','));
        return take('}');
    }

    bool array(int depth)
    {
        if (!take('['))
            return false;
        skipSpace();
        if (take(']'))
            return true;
        do {
            skipSpace();
            if (!value(depth + 1))
                return false;
            skipSpace();
        } while (take(','));
        return take(']');
    }

    // Any value, read past.
    bool value(int depth)
    {
        // Depth grows by one for each array or object entered; past MaxDepth the line declines.
        if (depth > MaxDepth || m_at == m_end)
            return false;
        switch (*m_at) {
        case '{':
            return object([this, depth](QByteArrayView) { return value(depth + 1); });
        case '[':
            return array(depth);
        case '"':
            return string(nullptr);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            // Anything that is not a number fails in integerPart.
            return number();
        }
    }

    bool literal(QByteArrayView word)
    {
        // The bytes are compared exactly: "nul" at the end of the line fails here, while "nullx"
        // passes here and then fails at the next expected separator.
        if (m_end - m_at < word.size() || QByteArrayView(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool number()
    {
        // Checks JSON's number form: an optional minus, no leading zeros, and at least one digit
        // after a point. "-12.5" is accepted; "1e3" and numbers of more than 18 characters
        // decline.
        const char *begin = m_at;
        take('-');
        if (!integerPart())
            return false;
        if (take('.') && !digits())
            return false;
        return !exponentFollows() && m_at - begin <= MaxNumberLength;
    }

    // A whole number of an entry: written as one, or as a text of one.
    bool number(EntryNumber &out)
    {
        if (m_at != m_end && *m_at == '"') {
            QString text;
            if (!string(&text))
                return false;
            // A text that is not a whole number still reads, as unknown, just as NumberOf gives
            // it: "2024" is 2024, and "abc" is unknown.
            out = WholeNumberOf(text);
            return true;
        }
        qint64 value = 0;
        if (!wholeNumber(value))
            return false;
        out = EntryNumber(value);
        return true;
    }

    // A whole number that fits in 64 bits, which every reader takes as the same number.
    bool wholeNumber(qint64 &out)
    {
        // With at most 18 digits the sum cannot overflow, since the largest,
        // 999,999,999,999,999,999, is below 2^63. A point or an exponent declines, so 2024.0 goes
        // to Qt.
        const bool negative = take('-');
        const char *begin = m_at;
        if (!integerPart() || m_at - begin > MaxWholeDigits || (m_at != m_end && *m_at == '.') ||
            exponentFollows())
            return false;
        qint64 value = 0;
        for (const char *digit = begin; digit != m_at; ++digit)
            value = value * 10 + (*digit - '0');
        out = negative ? -value : value;
        return true;
    }

    bool integerPart()
    {
        // A leading 0 stands alone: in "012" only "0" is read, and the "1" then fails the next
        // expected byte.
        if (take('0'))
            return true;
        if (m_at == m_end || *m_at < '1' || *m_at > '9')
            return false;
        return digits();
    }

    bool digits()
    {
        const char *begin = m_at;
        while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
            ++m_at;
        return m_at != begin;
    }

    bool exponentFollows() const { return m_at != m_end && (*m_at == 'e' || *m_at == 'E'); }

    // A key without escapes; keys with them go to Qt's parser.
    bool plainKey(QByteArrayView &key)
    {
        // key points into the line itself; UTF-8 in it is checked but not decoded.
        if (!take('"'))
            return false;
        const char *begin = m_at;
        while (m_at != m_end && *m_at != '"') {
            const uchar byte = uchar(*m_at);
            if (byte < 0x20 || byte == '\\')
                return false;
            if (byte < 0x80)
                ++m_at;
            else if (!utf8())
                return false;
        }
        key = QByteArrayView(begin, m_at);
        return take('"');
    }

    // A string, its text decoded into out unless out is null.
    bool string(QString *out)
    {
        if (!take('"'))
            return false;
        const char *begin = m_at;
        // Without escapes, the checked bytes are decoded at once, without going through Decoded.
        bool escaped = false;
        while (m_at != m_end && *m_at != '"') {
            const uchar byte = uchar(*m_at);
            if (byte < 0x20)
                return false;
            if (byte == '\\') {
                escaped = true;
                if (!escape())
                    return false;
            } else if (byte >= 0x80) {
                if (!utf8())
                    return false;
            } else {
                ++m_at;
            }
        }
        const QByteArrayView raw(begin, m_at);
        if (!take('"'))
            return false;
        if (out)
            *out = escaped ? Decoded(raw) : QString::fromUtf8(raw);
        return true;
    }

    bool escape()
    {
        // On entry m_at is on the backslash; on a true return it is just after the escape.
        ++m_at;
        if (m_at == m_end)
            return false;
        const char kind = *m_at++;
        if (QByteArrayView("\"\\/bfnrt").contains(kind))
            return true;
        if (kind != 'u' || m_end - m_at < 4)
            return false;
        char32_t code = 0;
        for (int digit = 0; digit < 4; ++digit) {
            const int value = HexDigit(*m_at++);
            if (value < 0)
                return false;
            code = code * 16 + char32_t(value);
        }
        return code != 0 && IsPlainCodePoint(code);
    }

    // One UTF-8 sequence in its shortest form.
    bool utf8()
    {
        // Lead bytes C0, C1 and above F4 fail at once, and overlong three- and four-byte forms
        // fail against least. For example, E2 82 AC gives 0x20AC.
        const uchar lead = uchar(*m_at);
        int extra = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // The lead byte and all its continuation bytes must lie before m_end.
        if (m_end - m_at <= extra)
            return false;
        for (int index = 1; index <= extra; ++index) {
            const uchar next = uchar(m_at[index]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        m_at += extra + 1;
        return code >= least && IsPlainCodePoint(code);
    }

    bool take(char expected)
    {
        if (m_at == m_end || *m_at != expected)
            return false;
        ++m_at;
        return true;
    }

    void skipSpace()
    {
        // Skips only JSON's four whitespace bytes.
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // The cursor; each read checks it against m_end before dereferencing.
    const char *m_at;
    const char *m_end;
    QList<Statement> m_statements;
    bool m_deletedRowRecorded = false;
};

} // namespace

std::optional<EntryFields> ScanEntry(QByteArrayView line)
{
    return Scanner(line).entry();
}

} // namespace Journal
