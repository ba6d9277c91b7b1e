/*
 * Names each side the request lacks a description for, FRA before TIL, joined by " og "; it is
 * empty when both sides are described.
 */
#include "undescribed_settings.h"

QString UndescribedSettings(const TransferRequest &request)
{
    QStringList undescribed;
    if (!request.fromDescription)
        undescribed.append(QStringLiteral("FRA gridcol ") + QString::number(request.from.id));
    if (!request.toDescription)
        undescribed.append(QStringLiteral("TIL gridcol ") + QString::number(request.to.id));
    return undescribed.join(QStringLiteral(" og "));
}
