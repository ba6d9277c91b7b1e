#pragma once

class QColor;
class QLabel;

// Sets the colour a label draws its text in.
void SetTextColour(QLabel *label, const QColor &colour);
