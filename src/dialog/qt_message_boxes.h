// MessageBoxes shown as QMessageBox.
#pragma once

#include "message_boxes.h"

class QtMessageBoxes : public MessageBoxes
{
public:
    Answer ask(const Request &request) override;
};
