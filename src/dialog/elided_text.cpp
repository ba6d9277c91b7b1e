/*
 * Cuts text to the label's width and reuses the last cut until text, width or font change.
 */
#include "elided_text.h"

#include <QLabel>

QString ElidedText::shown(const QLabel &label, const QString &text)
{
    // Empty text returns at once and leaves the cache as it was.
    if (text.isEmpty())
        return text;
    const int width = label.contentsRect().width();
    if (text != m_text || width != m_width || label.font() != m_font) {
        m_shown = label.fontMetrics().elidedText(text, Qt::ElideRight, width);
        m_text = text;
        m_width = width;
        m_font = label.font();
    }
    return m_shown;
}
