/*
 * Routes help requests to one viewer: the one given to SetHelpViewer, else a SystemHelpViewer.
 * ShowHelp joins the current directory and a file name into a path and opens either the contents
 * or a numbered context. ShowContextHelp reads the file name and context number from two objects'
 * properties and stops quietly on any std::exception.
 */
#include "sub_mini_widgets.h"

#include <QDir>
#include <QObject>

#include <exception>

#include "member_call.h"
#include "system_help_viewer.h"

namespace Sub_mini {

namespace {

HelpViewer *installedViewer = nullptr;

HelpViewer &currentViewer()
{
    return installedViewer ? *installedViewer : SystemHelpViewer();
}

} // namespace

void SetHelpViewer(HelpViewer *viewer)
{
    installedViewer = viewer;
}

void ShowHelp(const QString &helpFileName, qint32 contextNumber)
{
    // A backslash joins the parts on every platform, so directory /a and file x.chm give
    // "/a\x.chm" where separators are slashes.
    const QString path = QDir::toNativeSeparators(QDir::currentPath()) + u'\\' + helpFileName;
    if (contextNumber == 0)
        currentViewer().showHelp(path, HelpViewer::HelpContents, 0);
    else
        currentViewer().showHelp(path, HelpViewer::HelpContext, quint32(contextNumber));
}

void ShowHelpDocument(const QString &path)
{
    currentViewer().showHelp(QDir::toNativeSeparators(path), HelpViewer::HelpContents, 0);
}

void ShowContextHelp(QObject *helpSource, QObject *helpTarget)
{
    if (!helpTarget)
        return;
    QString helpFileName;
    qint32 contextNumber = 0;
    try {
        helpFileName = MemberCall::ReadProperty(helpSource, "LocaleString").toText();
        contextNumber = MemberCall::ToInt32(MemberCall::ReadProperty(helpTarget, "HelpContextID"));
    } catch (const std::exception &) {
        return;
    }
    // Nothing is shown when the file name is missing or the context is zero or below, so a target
    // without a HelpContextID never opens the contents page.
    if (helpFileName.isEmpty() || contextNumber <= 0)
        return;
    try {
        ShowHelp(helpFileName, contextNumber);
    } catch (const std::exception &) {
        // A help display that fails leaves the caller's work undisturbed.
    }
}

} // namespace Sub_mini
