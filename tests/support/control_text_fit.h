// Where a control draws its text, measured the way its style lays it out, to tell whether the
// text it shows is cut.
#pragma once

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

// QLineEdit keeps this much room inside its contents on each side (horizontally, vertically).
constexpr int LineEditTextMarginX = 2;
constexpr int LineEditTextMarginY = 1;

inline QRect TextArea(QWidget *control)
{
    QStyle *style = control->style();
    if (auto *button = qobject_cast<QPushButton *>(control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        return style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    }
    if (auto *checkBox = qobject_cast<QCheckBox *>(control)) {
        QStyleOptionButton option;
        option.initFrom(checkBox);
        option.text = checkBox->text();
        return style->subElementRect(QStyle::SE_CheckBoxContents, &option, checkBox);
    }
    if (auto *textBox = qobject_cast<QLineEdit *>(control)) {
        QStyleOptionFrame option;
        option.initFrom(textBox);
        option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, textBox);
        option.state |= QStyle::State_Sunken;
        return style->subElementRect(QStyle::SE_LineEditContents, &option, textBox)
            .marginsRemoved(textBox->textMargins())
            .adjusted(LineEditTextMarginX, LineEditTextMarginY, -LineEditTextMarginX,
                      -LineEditTextMarginY);
    }
    auto *label = qobject_cast<QLabel *>(control);
    const int margin = label ? label->margin() : 0;
    return control->contentsRect().adjusted(margin, margin, -margin, -margin);
}

// The text as drawn: on a button, and on a label that names a buddy, a single "&" marks the
// mnemonic and is not drawn, and "&&" draws one "&".
inline QString ShownText(QWidget *control)
{
    const QString text = control->property("text").toString();
    auto *label = qobject_cast<QLabel *>(control);
    if (!qobject_cast<QAbstractButton *>(control) && !(label && label->buddy()))
        return text;
    QString shown;
    for (qsizetype index = 0; index < text.size(); ++index) {
        if (text[index] == u'&' && index + 1 < text.size())
            ++index;
        shown.append(text[index]);
    }
    return shown;
}

// Why the control's text does not fit its text area at its font, or an empty text when it fits.
// A word-wrapped label may use several lines; every other control has one.
inline QString TextCut(QWidget *control)
{
    const QRectF area = TextArea(control);
    const QFontMetricsF metrics(control->font(), control);
    const QString text = ShownText(control);
    auto *label = qobject_cast<QLabel *>(control);
    const QSizeF needed =
        label && label->wordWrap()
            ? metrics.boundingRect(QRectF(0, 0, area.width(), 1e6), Qt::TextWordWrap, text).size()
            : QSizeF(metrics.horizontalAdvance(text), metrics.height());
    if (needed.width() <= area.width() && needed.height() <= area.height())
        return QString();
    return QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
        .arg(control->objectName(), text)
        .arg(needed.width())
        .arg(needed.height())
        .arg(area.width())
        .arg(area.height());
}
