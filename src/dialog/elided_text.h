// A description label's text cut to the label's width with "…", as the label shows it.
#pragma once

#include <QFont>
#include <QString>

class QLabel;

class ElidedText
{
public:
    // text as it fits label. Cutting shapes the whole text, a few microseconds on every
    // keystroke, so the last cut is kept and reused while the text, width and font are the same:
    // an id typed again (a digit taken back and typed anew) costs no shaping.
    QString shown(const QLabel &label, const QString &text);

private:
    QString m_text;
    int m_width = -1;
    QFont m_font;
    QString m_shown;
};
