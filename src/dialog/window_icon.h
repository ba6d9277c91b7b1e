#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

// The program's icon: two payroll setting columns with an arrow from the first to the second.
// It is drawn in code, the one design behind the window icon and the installed icon files.

// Paints the icon into the square from (0, 0) with sides of size units.
void PaintTransferIcon(QPainter &painter, qreal size);
// The icon as a transparent image of size by size pixels.
QImage TransferIconImage(int size);
QIcon TransferWindowIcon();
