/*
 * Gives the desktop's viewer, created once on first call.
 */
#include "system_help_viewer.h"

#include "desktop_help_viewer.h"

namespace Sub_mini {

HelpViewer &SystemHelpViewer()
{
    static DesktopHelpViewer viewer;
    return viewer;
}

} // namespace Sub_mini
