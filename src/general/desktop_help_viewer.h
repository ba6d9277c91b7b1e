// The help display used unless another is installed: the desktop's viewer for the file's type.
#pragma once

#include "sub_mini_widgets.h"

namespace Sub_mini {

class DesktopHelpViewer final : public HelpViewer
{
public:
    void showHelp(const QString &path, quint32 command, quint32 data) override;
};

} // namespace Sub_mini
