#include "twips_geometry.h"

#include <QtMath>

namespace {
constexpr qreal TwipsPerInch = 1440.0;
}

int TwipsToPixels(int twips, qreal logicalDpi)
{
    return qRound(twips * logicalDpi / TwipsPerInch);
}

QRect TwipsToPixels(const TwipsBox &box, qreal logicalDpiX, qreal logicalDpiY)
{
    return QRect(TwipsToPixels(box.left, logicalDpiX), TwipsToPixels(box.top, logicalDpiY),
                 TwipsToPixels(box.width, logicalDpiX), TwipsToPixels(box.height, logicalDpiY));
}
