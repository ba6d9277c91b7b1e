#include "locale_number.h"
#include "outer_size.h"
#include "sub_mini_widgets.h"
#include "twips.h"

#include <QCoreApplication>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <array>
#include <stdexcept>

// The placement is kept in twips (1/1440 inch) as 32-bit floats, one set of entries per
// application under the organisation name that earlier Windows builds of the payroll tools used
// for their per-user settings, so that those entries stay where they were.

namespace Sub_mini {

namespace {

const QString SettingsOrganisation = QStringLiteral("VB and VBA Program Settings");
const QString PlacementSection = QStringLiteral("wsize");

enum class Edge { Left, Top, Width, Height };

struct PlacementKey
{
    Edge edge;
    QString name;
};

// In the order in which they are written and applied.
const std::array<PlacementKey, 4> PlacementKeys = {{{Edge::Left, QStringLiteral("left")},
                                                    {Edge::Top, QStringLiteral("top")},
                                                    {Edge::Width, QStringLiteral("width")},
                                                    {Edge::Height, QStringLiteral("height")}}};

void requireWindow(const QWidget *window)
{
    if (!window)
        throw std::invalid_argument("Window placement: no window given");
}

QString storeName(const QString &applicationName)
{
    return applicationName.isEmpty() ? QCoreApplication::applicationName() : applicationName;
}

void checkStore(const QSettings &store)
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
    return static_cast<float>(outerPixels(window, edge) * twipsPerPixel(window, edge));
}

// Left and top move the outer frame; width and height size it (see SetOuterExtent).
void applyTwips(QWidget *window, Edge edge, float twips)
{
    const int pixels = TwipsToPixels(twips, twipsPerPixel(window, edge));
    const QRect frame = window->frameGeometry();
    switch (edge) {
    case Edge::Left:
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
    QString text = locale.toString(double(twips), 'g', 7);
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
    if (window->isMinimized())
        return;
    QSettings store(QSettings::UserScope, SettingsOrganisation, storeName(applicationName));
    store.beginGroup(PlacementSection);
    for (const PlacementKey &key : PlacementKeys) {
        store.setValue(key.name, formatTwips(outerTwips(window, key.edge)));
        store.sync();
        checkStore(store);
    }
}

void ReadWindowPlacement(QWidget *window, const QString &applicationName)
{
    requireWindow(window);
    QSettings store(QSettings::UserScope, SettingsOrganisation, storeName(applicationName));
    checkStore(store);
    store.beginGroup(PlacementSection);
    for (const PlacementKey &key : PlacementKeys) {
        if (store.contains(key.name))
            applyTwips(window, key.edge, parseTwips(store.value(key.name).toString()));
    }
}

} // namespace Sub_mini
