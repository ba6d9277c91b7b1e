#pragma once

#include <QIcon>

// The program's window icon: two payroll setting columns with an arrow from the first to the
// second, drawn at run time so the program ships no image files.
QIcon TransferWindowIcon();
