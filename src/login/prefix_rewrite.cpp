#include "login_storage.h"

namespace KvorraLib {

namespace {

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@' || c == u'.';
}

bool startsName(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'"' || c == u'[' || c == u'`';
}

// Length of the quoted part that opens at `start` and ends with `close`; a doubled `close`
// inside stands for itself. An unterminated part runs to the end of the text.
qsizetype quotedLength(const QString &text, qsizetype start, QChar close)
{
    qsizetype at = start + 1;
    while (at < text.size()) {
        if (text[at] != close)
            ++at;
        else if (at + 1 < text.size() && text[at + 1] == close)
            at += 2;
        else
            return at + 1 - start;
    }
    return text.size() - start;
}

qsizetype commentLength(const QString &text, qsizetype start, QStringView end)
{
    const qsizetype found = text.indexOf(end, start + 2);
    return found < 0 ? text.size() - start : found + end.size() - start;
}

// Length of the string literal, quoted identifier or comment that opens at `start`; 0 when
// none does. Prefixes inside these are left alone, and a quote inside a comment must not be
// taken for the start of a string.
qsizetype untouchableLength(const QString &text, qsizetype start)
{
    const QChar c = text[start];
    const QChar next = start + 1 < text.size() ? text[start + 1] : QChar();
    if (c == u'\'' || c == u'"' || c == u'`')
        return quotedLength(text, start, c);
    if (c == u'[')
        return quotedLength(text, start, u']');
    if (c == u'-' && next == u'-')
        return commentLength(text, start, u"\n");
    if (c == u'/' && next == u'*')
        return commentLength(text, start, u"*/");
    return 0;
}

bool prefixStandsAt(const QString &text, qsizetype start, QStringView prefix)
{
    const qsizetype after = start + prefix.size();
    return QStringView(text).mid(start).startsWith(prefix, Qt::CaseInsensitive) &&
           (start == 0 || !isNameCharacter(text[start - 1])) && after < text.size() &&
           startsName(text[after]);
}

} // namespace

QString rewriteDatabasePrefixes(const QString &strSql, const PrefixReplacements &replacements)
{
    static constexpr QStringView clientPrefix = u"t..";
    static constexpr QStringView clientYearPrefix = u"ty..";

    QString rewritten;
    rewritten.reserve(strSql.size());
    qsizetype at = 0;
    while (at < strSql.size()) {
        if (const qsizetype length = untouchableLength(strSql, at); length > 0) {
            rewritten += QStringView(strSql).mid(at, length);
            at += length;
        } else if (prefixStandsAt(strSql, at, clientYearPrefix)) {
            rewritten += replacements.clientYear;
            at += clientYearPrefix.size();
        } else if (prefixStandsAt(strSql, at, clientPrefix)) {
            rewritten += replacements.client;
            at += clientPrefix.size();
        } else {
            rewritten += strSql[at];
            ++at;
        }
    }
    return rewritten;
}

} // namespace KvorraLib
