// F1: the user guide, installed with the program.
#include "frm_transfer.h"
#include "user_guide_path.h"

#include "sub_mini.h"

#include <QCoreApplication>
#include <QDir>

void frmTransfer::ShowUserGuide()
{
    const QString guide = QDir(QCoreApplication::applicationDirPath())
                              .absoluteFilePath(QLatin1StringView(UserGuide::relativePath));
    Sub_mini::ShowHelpDocument(QDir::cleanPath(guide));
}
