#include "sub_mini_widgets.h"

#include <QApplication>
#include <QLineEdit>

namespace Sub_mini {

// A text box is a QLineEdit; selecting from 0 over the whole length of its text is what setting
// its selection start and length does.
void SelectAllText()
{
    const QWidget *activeWindow = QApplication::activeWindow();
    if (!activeWindow)
        return;
    auto *textBox = qobject_cast<QLineEdit *>(activeWindow->focusWidget());
    if (!textBox)
        return;
    textBox->setSelection(0, int(textBox->text().size()));
}

} // namespace Sub_mini
