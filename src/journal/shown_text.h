// Texts from a journal line as the window shows them: a line written by hand or left by a crash
// may hold control characters and any amount of text, and neither may break or slow the window.
#pragma once

#include <QString>

namespace Journal {

// How much of one text the window shows: more than any real value has, and little enough that
// laying it out stays quick.
constexpr qsizetype ShownCharacters = 2000;

// text with every control character and line or paragraph separator as a visible picture (a NUL
// as ␀, a CR as ␍), so that no text can hide its line breaks or start a line of its own; cut after
// ShownCharacters with "…" and the whole text's length.
QString ShownText(QStringView text);

} // namespace Journal
