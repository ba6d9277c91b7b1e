/*
 * Turns one journal line into a JSON object or an EntryFields, with a reason text when it is
 * neither. Raw control bytes inside texts are looked for first. Qt then parses the line, and
 * parses it once more after invalid UTF-8 has been replaced.
 */
#include "entry_parse.h"

#include <QJsonDocument>

namespace Journal {
namespace {

// Where a byte below 0x20 stands inside a text of the line; -1 when none does.
qsizetype RawControlInText(QByteArrayView line)
{
    bool inText = false;
    for (qsizetype at = 0; at < line.size(); ++at) {
        const uchar byte = uchar(line[at]);
        // A backslash inside a text skips the next byte, so an escaped quote does not end the
        // text; bytes outside texts are left to the parser.
        if (byte == '"')
            inText = !inText;
        else if (inText && byte == '\\')
            ++at;
        else if (inText && byte < 0x20)
            return at;
    }
    return -1;
}

QJsonDocument Parsed(QByteArrayView line, QJsonParseError &error)
{
    // The parser copies what it keeps, so the line is read in place.
    return QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &error);
}

} // namespace

QJsonObject ParsedObject(QByteArrayView line, QString *problem)
{
    QString reason;
    QJsonDocument document;
    if (const qsizetype at = RawControlInText(line); at >= 0) {
        reason = QStringLiteral("ikke gyldig JSON (rått kontrolltegn 0x%1 i en tekst, byte %2)")
                     .arg(uchar(line[at]), 2, 16, QLatin1Char('0'))
                     .arg(at + 1);
    } else {
        QJsonParseError error;
        document = Parsed(line, error);
        if (error.error == QJsonParseError::IllegalUTF8String)
            document = QJsonDocument::fromJson(QString::fromUtf8(line).toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            reason = QStringLiteral("ikke gyldig JSON (%1)").arg(error.errorString());
        else if (!document.isObject())
            reason = QStringLiteral("ikke et JSON-objekt");
    }
    if (problem)
        *problem = reason;
    // A failed parse or a value that is not an object leaves an empty object.
    return document.object();
}

std::optional<EntryFields> ParsedEntry(QByteArrayView line, QString &problem)
{
    if (std::optional<EntryFields> scanned = ScanEntry(line))
        return scanned;
    const QJsonObject object = ParsedObject(line, &problem);
    if (!problem.isEmpty())
        return std::nullopt;
    return FieldsOf(object);
}

} // namespace Journal
