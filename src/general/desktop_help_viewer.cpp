#include "desktop_help_viewer.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace Sub_mini {

namespace {

bool isHtml(const QMimeType &type)
{
    return type.name() == u"text/html" || type.name() == u"application/xhtml+xml";
}

// Only documents are handed to the desktop: opening anything else could run it.
bool isHelpDocument(const QFileInfo &file, const QMimeType &type)
{
    if (file.isExecutable() || file.isDir())
        return false;
    static const QStringList documentTypes = {
        QStringLiteral("text/html"),          QStringLiteral("application/xhtml+xml"),
        QStringLiteral("application/pdf"),    QStringLiteral("text/plain"),
        QStringLiteral("application/winhlp"), QStringLiteral("application/vnd.ms-htmlhelp"),
    };
    // Exact types only: a shell script, say, is a kind of plain text that a desktop may run.
    return documentTypes.contains(type.name());
}

} // namespace

void DesktopHelpViewer::showHelp(const QString &path, quint32 command, quint32 data)
{
    QString localPath = path;
    if (QDir::separator() != u'\\')
        localPath.replace(u'\\', u'/');
    const QFileInfo file(localPath);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    if (!isHelpDocument(file, type))
        return;
    QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
    if (command == HelpContext && isHtml(type))
        url.setFragment(QString::number(data));
    QDesktopServices::openUrl(url);
}

} // namespace Sub_mini
