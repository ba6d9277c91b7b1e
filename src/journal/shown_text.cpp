#include "shown_text.h"

namespace Journal {
namespace {

// The picture of a character that would not show as itself, or the character.
QChar Visible(QChar character)
{
    const char16_t code = character.unicode();
    if (code < 0x20)
        return QChar(char16_t(0x2400 + code)); // the Control Pictures block: ␀ ... ␟
    if (code == 0x7F)
        return QChar(char16_t(0x2421)); // ␡
    if (code == 0x85 || code == 0x2028 || code == 0x2029)
        return QChar(char16_t(0x2424)); // ␤
    return character;
}

} // namespace

QString ShownText(QStringView text)
{
    const QStringView shown = text.left(ShownCharacters);
    QString visible;
    visible.reserve(shown.size());
    for (const QChar character : shown)
        visible.append(Visible(character));
    if (shown.size() < text.size())
        visible += QStringLiteral("… (%1 tegn i alt)").arg(text.size());
    return visible;
}

} // namespace Journal
