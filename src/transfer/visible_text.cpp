#include "visible_text.h"

#include <QList>

#include <algorithm>

namespace {

constexpr char32_t FirstControlPicture = 0x2400;
constexpr char32_t DeletePicture = 0x2421;
constexpr char16_t FirstStrongIsolate = 0x2068;
constexpr char16_t PopDirectionalIsolate = 0x2069;

bool IsInvisible(char32_t character)
{
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool IsRightToLeft(char32_t character)
{
    const QChar::Direction direction = QChar::direction(character);
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN;
}

QString Placeholder(char32_t character)
{
    if (character < 0x20)
        return QString(QChar(FirstControlPicture + character));
    if (character == 0x7f)
        return QString(QChar(DeletePicture));
    return QStringLiteral("<U+%1>").arg(uint(character), 4, 16, QLatin1Char('0')).toUpper();
}

// Whether text is shown as it is: the usual text from the database, checked without building a
// copy. A surrogate is invisible by its category, so a text with a pair or a lone one is shown
// character by character.
bool ShownUnchanged(const QString &text)
{
    return std::none_of(text.begin(), text.end(), [](QChar unit) {
        return IsInvisible(unit.unicode()) || IsRightToLeft(unit.unicode());
    });
}

} // namespace

QString VisibleText(const QString &text)
{
    if (ShownUnchanged(text))
        return text;
    QString shown;
    bool rightToLeft = false;
    // Unpaired surrogates come out of toUcs4() as the replacement character.
    const QList<uint> characters = text.toUcs4();
    for (const char32_t character : characters) {
        if (IsInvisible(character)) {
            shown += Placeholder(character);
            continue;
        }
        rightToLeft = rightToLeft || IsRightToLeft(character);
        shown += QString::fromUcs4(&character, 1);
    }
    if (rightToLeft)
        return QChar(FirstStrongIsolate) + shown + QChar(PopDirectionalIsolate);
    return shown;
}
