#pragma once

#include <QRect>
#include <QSize>

// Positions and sizes of the dialog's design, in twips (1/1440 inch), converted to pixels at the
// screen's logical resolution.
struct TwipsBox
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

int TwipsToPixels(int twips, qreal logicalDpi);
QRect TwipsToPixels(const TwipsBox &box, qreal logicalDpiX, qreal logicalDpiY);
