#pragma once

#include <QFont>

// The dialog's font. The layout's twips were drawn for a narrow 8-point sans serif; wider fonts
// (such as the common desktop default) cut captions like "Status for overføring". So the dialog
// asks for a font of Arial's metrics at 8 points, with narrow fallbacks where none is installed.
QFont TransferDialogFont();
