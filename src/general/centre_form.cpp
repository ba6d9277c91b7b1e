#include "sub_mini_widgets.h"

#include <QScreen>
#include <QWidget>

#include <stdexcept>

#include "twips.h"

namespace Sub_mini {

namespace {

// Half of what the screen leaves beside the form, in twips; negative when the form is larger.
double CentredEdgeTwips(int screenPixels, int formPixels, double twipsPerPixel)
{
    return (screenPixels * twipsPerPixel - formPixels * twipsPerPixel) / 2.0;
}

} // namespace

// Centres on the whole screen the form stands on (task bars included), its outer frame counted.
void CentreForm(QWidget *form)
{
    if (!form)
        throw std::invalid_argument("Object variable not set: no form to centre");
    const QScreen *screen = form->screen();
    const TwipsPerPixel factor = TwipsPerPixelOf(*screen);
    const QRect screenArea = screen->geometry();
    const QRect frame = form->frameGeometry();
    const double left = CentredEdgeTwips(screenArea.width(), frame.width(), factor.x);
    const double top = CentredEdgeTwips(screenArea.height(), frame.height(), factor.y);
    form->move(screenArea.left() + TwipsToPixels(left, factor.x),
               screenArea.top() + TwipsToPixels(top, factor.y));
}

} // namespace Sub_mini
