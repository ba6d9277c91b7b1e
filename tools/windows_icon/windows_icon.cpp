// windows_icon: writes the program's icon as a Windows .ico file, painted by the same code as the
// window icon, for the program's resources and the installer.
#include "window_icon.h"

#include <QSaveFile>
#include <QtEndian>

#include <cstdio>

namespace {

constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};

void appendLittleEndian16(QByteArray &bytes, quint16 value)
{
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
}

void appendLittleEndian32(QByteArray &bytes, quint32 value)
{
    value = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&value), sizeof value);
}

// One image as Windows keeps it in an icon: a 32-bit bitmap, rows from the bottom up, of twice
// the height (the colour rows, then a transparency mask that the alpha channel makes unused).
QByteArray iconBitmap(int size)
{
    const QImage image = TransferIconImage(size).convertToFormat(QImage::Format_ARGB32);
    QByteArray bitmap;
    appendLittleEndian32(bitmap, 40); // the size of the header
    appendLittleEndian32(bitmap, quint32(size));
    appendLittleEndian32(bitmap, quint32(size * 2));
    appendLittleEndian16(bitmap, 1);  // planes
    appendLittleEndian16(bitmap, 32); // bits per pixel
    for (int field = 0; field < 6; ++field)
        appendLittleEndian32(bitmap, 0); // no compression; sizes and palette unused
    for (int y = size - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            appendLittleEndian32(bitmap, row[x]); // ARGB32 in little-endian order is BGRA
    }
    const int maskRowBytes = ((size + 31) / 32) * 4;
    bitmap.append(QByteArray(maskRowBytes * size, '\0'));
    return bitmap;
}

QByteArray iconFile()
{
    QByteArray header;
    QByteArray images;
    const quint16 count = quint16(std::size(IconSizes));
    appendLittleEndian16(header, 0);
    appendLittleEndian16(header, 1); // an icon, not a cursor
    appendLittleEndian16(header, count);
    quint32 offset = 6 + 16 * count;
    for (int size : IconSizes) {
        const QByteArray bitmap = iconBitmap(size);
        header.append(char(size == 256 ? 0 : size)); // 0 stands for 256
        header.append(char(size == 256 ? 0 : size));
        header.append(char(0)); // no palette
        header.append(char(0));
        appendLittleEndian16(header, 1);
        appendLittleEndian16(header, 32);
        appendLittleEndian32(header, quint32(bitmap.size()));
        appendLittleEndian32(header, offset);
        offset += quint32(bitmap.size());
        images.append(bitmap);
    }
    return header + images;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: windows_icon <file.ico>\n");
        return 2;
    }
    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(iconFile()) < 0 || !file.commit()) {
        std::fprintf(stderr, "Cannot write the icon %s\n", argv[1]);
        return 1;
    }
    return 0;
}
