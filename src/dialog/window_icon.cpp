/*
 * Draws the program's icon with QPainter on a 32-unit design grid scaled to the requested size.
 * TransferIconImage renders that drawing into a transparent image, and TransferWindowIcon gathers
 * the images at 16, 32 and 48 pixels into one QIcon, so every size comes from the same paint code.
 */
#include "window_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// The design's own grid: a square of 32 units.
constexpr qreal DesignSize = 32.0;

void drawColumn(QPainter &painter, const QRectF &column, const QColor &fill)
{
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(fill);
    painter.drawRect(column);
    const int cells = 4;
    for (int cell = 1; cell < cells; ++cell) {
        // For the 23-unit columns at top 4.5, the dividers fall at 10.25, 16 and 21.75.
        const qreal y = column.top() + column.height() * cell / cells;
        painter.drawLine(QPointF(column.left(), y), QPointF(column.right(), y));
    }
}

} // namespace

void PaintTransferIcon(QPainter &painter, qreal size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Pen widths scale too, so the outlines stay one design unit wide at every size.
    painter.scale(size / DesignSize, size / DesignSize);

    drawColumn(painter, QRectF(2.5, 4.5, 9, 23), QColor(255, 230, 150));
    drawColumn(painter, QRectF(20.5, 4.5, 9, 23), QColor(170, 200, 255));

    QPainterPath arrow;
    arrow.moveTo(9, 14);
    arrow.lineTo(17, 14);
    arrow.lineTo(17, 10);
    arrow.lineTo(24, 16);
    arrow.lineTo(17, 22);
    arrow.lineTo(17, 18);
    arrow.lineTo(9, 18);
    arrow.closeSubpath();
    painter.setPen(QPen(Qt::white, 1.0));
    painter.setBrush(QColor(0, 0, 255));
    painter.drawPath(arrow);
    painter.restore();
}

QImage TransferIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; the fill keeps the undrawn corners transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintTransferIcon(painter, size);
    return image;
}

QIcon TransferWindowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(QPixmap::fromImage(TransferIconImage(size)));
    return icon;
}
