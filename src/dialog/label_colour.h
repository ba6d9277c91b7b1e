#pragma once

#include <QColor>

class QLabel;

// The colour of what the database describes, and of what failed.
inline const QColor DescriptionBlue(0, 0, 255);
inline const QColor FailureRed(255, 0, 0);

// Sets the colour a label draws its text in.
void SetTextColour(QLabel *label, const QColor &colour);
