#include "dialog_font.h"

#include <QStringList>

namespace {
constexpr qreal DesignPointSize = 8.0;
}

QFont TransferDialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(DesignPointSize);
    return font;
}
