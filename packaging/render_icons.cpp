// render_icons: writes the program's icon into a hicolor icon theme folder, as PNG files of the
// usual sizes and as a scalable SVG, all painted by the same code as the window icon.
#include "window_icon.h"

#include <QDir>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// One PNG is written per size, each into its own "<size>x<size>/apps" folder, in this order; the
// first failure stops the rest.
constexpr int PngSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int SvgSize = 32;

// Creates the size's folder, then saves the icon painted at size pixels; for 48 that gives
// "48x48/apps/<iconName>.png". False when either step fails.
bool WritePng(const QDir &theme, const QString &iconName, int size)
{
    const QString folder = QStringLiteral("%1x%1/apps").arg(size);
    return theme.mkpath(folder) &&
           TransferIconImage(size).save(
               theme.filePath(folder + QLatin1Char('/') + iconName + QStringLiteral(".png")),
               "PNG");
}

bool WriteSvg(const QDir &theme, const QString &iconName)
{
    const QString folder = QStringLiteral("scalable/apps");
    if (!theme.mkpath(folder))
        return false;
    QSvgGenerator svg;
    svg.setFileName(theme.filePath(folder + QLatin1Char('/') + iconName + QStringLiteral(".svg")));
    svg.setSize(QSize(SvgSize, SvgSize));
    svg.setViewBox(QRect(0, 0, SvgSize, SvgSize));
    svg.setTitle(QStringLiteral("TivrakTransferGridCol"));
    svg.setDescription(QStringLiteral("Overføring av lønnsinnstilling"));
    QPainter painter;
    // A painter that cannot open the SVG file counts as a failed write.
    if (!painter.begin(&svg))
        return false;
    PaintTransferIcon(painter, SvgSize);
    // end() finishes the drawing, and its result reports whether the SVG was written.
    return painter.end();
}

} // namespace

int main(int argc, char *argv[])
{
    // Exit code 2 means wrong usage and 1 means a failed write.
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_icons <hicolor folder> <icon name>\n");
        return 2;
    }
    const QDir theme(QString::fromLocal8Bit(argv[1]));
    const QString iconName = QString::fromLocal8Bit(argv[2]);
    // The SVG comes first; once written is false, && skips every later PNG.
    bool written = WriteSvg(theme, iconName);
    for (int size : PngSizes)
        written = written && WritePng(theme, iconName, size);
    if (!written) {
        std::fprintf(stderr, "Cannot write the icons into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
