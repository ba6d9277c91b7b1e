#include "label_colour.h"

#include <QLabel>

void SetTextColour(QLabel *label, const QColor &colour)
{
    // Setting a palette resolves it and sends events even when nothing changes.
    QPalette palette = label->palette();
    if (palette.isBrushSet(QPalette::Active, QPalette::WindowText) &&
        palette.color(QPalette::WindowText) == colour)
        return;
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
