// Which side of a transfer has no description, named as the dialog names its boxes.
#pragma once

#include "transfer_command.h"

// "TIL gridcol 777", "FRA gridcol 100 og TIL gridcol 200", or empty when both are described.
QString UndescribedSettings(const TransferRequest &request);
