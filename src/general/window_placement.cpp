/*
 * Saves and restores a window's outer frame (its left, top, width and height) as locale-formatted
 * twips text in ProgramSettings. Each edge is converted with the logical DPI of the window's
 * screen along that edge's axis. Saving skips a minimized window and writes, syncs and checks the
 * store one edge at a time, so a failing store throws after the earlier edges are already written.
 * Reading checks the store once and applies only the edges it holds, in placementEdges order; an
 * edge that is not stored keeps the window's current value.
 */
#include "locale_number.h"
#include "outer_size.h"
#include "program_settings.h"
#include "sub_mini_widgets.h"
#include "twips.h"

#include <QLocale>
#include <QScreen>
#include <QWidget>

#include <stdexcept>

// The placement is kept in twips (1/1440 inch) as 32-bit floats, in the program's own store.

namespace Sub_mini {

namespace {

using Edge = ProgramSettings::PlacementEdge;

void requireWindow(const QWidget *window)
{
    if (!window)
        throw std::invalid_argument("Window placement: no window given");
}

void checkStore(const ProgramSettings &store)
{
    if (store.status() != QSettings::NoError)
        throw std::runtime_error("Window placement: the settings store cannot be used");
}

bool isHorizontal(Edge edge)
{
    return edge == Edge::Left || edge == Edge::Width;
}

// Twips per pixel along the edge's axis, from the logical DPI of the window's screen.
double twipsPerPixel(const QWidget *window, Edge edge)
{
    const QScreen *screen = window->screen();
    if (!screen)
        throw std::runtime_error("Window placement: the window has no screen");
    const TwipsPerPixel factor = TwipsPerPixelOf(*screen);
    return isHorizontal(edge) ? factor.x : factor.y;
}

int outerPixels(const QWidget *window, Edge edge)
{
    const QRect frame = window->frameGeometry();
    switch (edge) {
    case Edge::Left:
        return frame.x();
    case Edge::Top:
        return frame.y();
    case Edge::Width:
        return frame.width();
    case Edge::Height:
        return frame.height();
    }
    return 0;
}

float outerTwips(const QWidget *window, Edge edge)
{
    // A frame left of 100 pixels at 96 logical DPI is 100 × (1440 / 96) = 100 × 15 = 1500 twips.
    return static_cast<float>(outerPixels(window, edge) * twipsPerPixel(window, edge));
}

// Left and top move the outer frame; width and height size it (see SetOuterExtent).
void applyTwips(QWidget *window, Edge edge, float twips)
{
    // TwipsToPixels throws std::overflow_error for a stored value whose pixel count leaves the
    // 32-bit range, and ReadWindowPlacement lets that exception through.
    const int pixels = TwipsToPixels(twips, twipsPerPixel(window, edge));
    const QRect frame = window->frameGeometry();
    switch (edge) {
    case Edge::Left:
        // Each move keeps the frame's other coordinate as it is now, so left and top can be
        // applied one after the other.
        window->move(pixels, frame.y());
        break;
    case Edge::Top:
        window->move(frame.x(), pixels);
        break;
    case Edge::Width:
        SetOuterExtent(window, Qt::Horizontal, pixels);
        break;
    case Edge::Height:
        SetOuterExtent(window, Qt::Vertical, pixels);
        break;
    }
}

// At most seven significant digits, no grouping, the locale's decimal separator and a plain '-'.
QString formatTwips(float twips)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The 'g' format with seven significant digits keeps 1500 as "1500" and turns 1234.5678 into
    // "1234.568".
    QString text = locale.toString(double(twips), 'g', 7);
    // The locale's own negative sign is replaced, so a negative position is stored with an ASCII
    // minus in every locale.
    if (text.startsWith(locale.negativeSign()))
        text.replace(0, locale.negativeSign().size(), QStringLiteral("-"));
    return text;
}

float parseTwips(const QString &text)
{
    return static_cast<float>(ParseLocaleNumber(text).toDouble());
}

} // namespace

void SaveWindowPlacement(QWidget *window, const QString &applicationName)
{
    requireWindow(window);
    // A minimized window writes nothing, so the placement saved before it stays in the store.
    if (window->isMinimized())
        return;
    ProgramSettings store(applicationName);
    for (const Edge edge : ProgramSettings::placementEdges) {
        store.setPlacement(edge, formatTwips(outerTwips(window, edge)));
        store.sync();
        checkStore(store);
    }
}

void ReadWindowPlacement(QWidget *window, const QString &applicationName)
{
    requireWindow(window);
    const ProgramSettings store(applicationName);
    checkStore(store);
    for (const Edge edge : ProgramSettings::placementEdges) {
        if (store.hasPlacement(edge))
            applyTwips(window, edge, parseTwips(store.placement(edge)));
    }
}

} // namespace Sub_mini
