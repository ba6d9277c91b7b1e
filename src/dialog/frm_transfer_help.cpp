// F1: the user guide, installed with the program.
#include "build_info.h"
#include "frm_transfer.h"

#include "sub_mini.h"

#include <QCoreApplication>
#include <QDir>

void frmTransfer::ShowUserGuide()
{
    const QString guide = QDir(QCoreApplication::applicationDirPath())
                              .absoluteFilePath(QLatin1StringView(BuildInfo::userGuide));
    Sub_mini::ShowHelpDocument(QDir::cleanPath(guide));
}
