/*
 * Builds the dialog's font, registers the TrueType files shipped with the program for this process
 * only, and gives the application the dialog's families.
 */
#include "dialog_font.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>

namespace {
constexpr qreal DesignPointSize = 8.0;
}

QFont TransferDialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans Condensed")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(DesignPointSize);
    return font;
}

QStringList LoadBundledFonts(const QString &folder)
{
    QStringList families;
    const QDir fonts(folder);
    // Only *.ttf files directly in folder are taken, with no subfolders.
    const QStringList files = fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files);
    for (const QString &file : files) {
        const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            // A family added by several files is listed once.
            if (!families.contains(family))
                families.append(family);
        }
    }
    return families;
}

void UseDialogFaceEverywhere()
{
    QFont font = QApplication::font();
    // Only the families change; the application's platform size stays.
    font.setFamilies(TransferDialogFont().families());
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
}
