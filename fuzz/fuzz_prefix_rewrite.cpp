// The statement prefix rewrite. A statement is built from plain pieces and from string literals,
// quoted identifiers and comments; with one-character markers standing for the two prefixes, the
// rewrite must give the statement back with markers only where "t.." or "ty.." stood, never
// inside a quoted part or comment, which stay byte for byte. With the real replacements of each
// backend, rewriting the result again changes nothing.
#include "fuzz_input.h"
#include "login_storage.h"

#include <QList>

using KvorraLib::PrefixReplacements;
using KvorraLib::rewriteDatabasePrefixes;

namespace {

constexpr QChar ClientMarker = u'\x01';
constexpr QChar ClientYearMarker = u'\x02';

struct Statement
{
    QString text;
    QList<bool> quoted; // per character: inside a string, quoted identifier or comment
};

void append(Statement &statement, const QString &piece, bool quoted)
{
    statement.text += piece;
    statement.quoted.append(QList<bool>(piece.size(), quoted));
}

// A plain piece can open nothing, alone or beside another plain piece: no quote or bracket, no
// "--" or "/*", no marker, and no '-' or '*' at its start nor '-' or '/' at its end.
QString plainPiece(QString piece)
{
    static const QString openers = QStringLiteral("'\"[`");
    piece.removeIf(
        [](QChar c) { return openers.contains(c) || c == ClientMarker || c == ClientYearMarker; });
    while (piece.contains(QStringLiteral("--")) || piece.contains(QStringLiteral("/*")))
        piece.replace(QStringLiteral("--"), QStringLiteral("-"))
            .replace(QStringLiteral("/*"), QStringLiteral("/"));
    while (piece.startsWith(u'-') || piece.startsWith(u'*'))
        piece.remove(0, 1);
    while (piece.endsWith(u'-') || piece.endsWith(u'/'))
        piece.chop(1);
    return piece;
}

QString withoutCommentEnd(QString content)
{
    while (content.contains(QStringLiteral("*/")))
        content.remove(QStringLiteral("*/"));
    return content;
}

QString quotedPiece(QChar open, QChar close, QString content)
{
    return open + content.replace(close, QString(2, close)) + close;
}

// The piece closed or opened as its first character asks; the last piece may stay open.
void appendPiece(Statement &statement, const QString &field, bool last)
{
    const QChar kind = field.isEmpty() ? QChar() : field.front();
    QString content = field.mid(1);
    content.removeIf([](QChar c) { return c == ClientMarker || c == ClientYearMarker; });
    switch (kind.unicode()) {
    case '\'':
    case '"':
    case '`':
        append(statement, quotedPiece(kind, kind, content), true);
        break;
    case '[':
        append(statement, quotedPiece(kind, u']', content), true);
        break;
    case '-':
        append(statement, QStringLiteral("--") + content.remove(u'\n') + (last ? "" : "\n"), true);
        break;
    case '/':
        append(statement, QStringLiteral("/*") + withoutCommentEnd(content) + (last ? "" : "*/"),
               true);
        break;
    default:
        append(statement, plainPiece(field), false);
    }
}

// Walks the rewritten text beside the statement: equal characters, or a marker where the
// statement holds the matching prefix outside any quoted part.
bool alignsWithMarkers(const Statement &statement, const QString &rewritten)
{
    qsizetype from = 0;
    for (const QChar c : rewritten) {
        if (c == ClientMarker || c == ClientYearMarker) {
            const QString prefix =
                c == ClientMarker ? QStringLiteral("t..") : QStringLiteral("ty..");
            if (statement.quoted.value(from) || QStringView(statement.text)
                                                        .mid(from, prefix.size())
                                                        .compare(prefix, Qt::CaseInsensitive) != 0)
                return false;
            from += prefix.size();
        } else if (from < statement.text.size() && statement.text[from] == c) {
            ++from;
        } else {
            return false;
        }
    }
    return from == statement.text.size();
}

const QList<PrefixReplacements> &backendReplacements()
{
    static const QList<PrefixReplacements> replacements = {
        {QStringLiteral("client."), QStringLiteral("main.")},
        {QStringLiteral("\"client_1001\"."), QStringLiteral("\"client_1001_2026\".")},
        {QStringLiteral("[Lonn_1001].."), QStringLiteral("[Lonn_1001_2026]..")},
    };
    return replacements;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput input(data, size);
    const QStringList fields = input.texts();
    Statement statement;
    for (qsizetype i = 0; i < fields.size(); ++i)
        appendPiece(statement, fields[i], i + 1 == fields.size());

    const PrefixReplacements markers{ClientMarker, ClientYearMarker};
    const QString marked = rewriteDatabasePrefixes(statement.text, markers);
    FUZZ_CHECK(alignsWithMarkers(statement, marked),
               statement.text + QStringLiteral(" -> ") + marked);

    const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &source : {statement.text, raw}) {
        for (const PrefixReplacements &replacements : backendReplacements()) {
            const QString once = rewriteDatabasePrefixes(source, replacements);
            FUZZ_CHECK(rewriteDatabasePrefixes(once, replacements) == once,
                       source + QStringLiteral(" -> ") + once);
        }
    }
    return 0;
}
