#pragma once

#include <QFont>
#include <QStringList>

// The dialog's font. The layout's twips were drawn for a narrow 8-point sans serif; wider fonts
// (such as the common desktop default) cut captions like "Status for overføring". So the dialog
// asks for a font of Arial's metrics at 8 points, with narrow fallbacks where none is installed.
QFont TransferDialogFont();

// Registers, for this process only, every TrueType font in folder, and gives the families they
// add. The Windows package carries the dialog's font in the folder "fonts" beside the program:
// Windows has no Liberation Sans of its own, and the faces it falls back to lack the metrics the
// layout was drawn for (under Wine even letters).
QStringList LoadBundledFonts(const QString &folder);

// Makes the dialog's face the application's, at the platform's size, so that message boxes draw
// in the same face as the dialog.
void UseDialogFaceEverywhere();
