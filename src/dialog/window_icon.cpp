#include "window_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

void drawColumn(QPainter &painter, const QRectF &column, const QColor &fill)
{
    painter.setPen(QPen(Qt::black, 1.0));
    painter.setBrush(fill);
    painter.drawRect(column);
    const int cells = 4;
    for (int cell = 1; cell < cells; ++cell) {
        const qreal y = column.top() + column.height() * cell / cells;
        painter.drawLine(QPointF(column.left(), y), QPointF(column.right(), y));
    }
}

QPixmap drawIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);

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
    return pixmap;
}

} // namespace

QIcon TransferWindowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addPixmap(drawIcon(size));
    return icon;
}
