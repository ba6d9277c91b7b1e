#include "system_help_viewer.h"

#include "desktop_help_viewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

#include <windows.h>

namespace Sub_mini {

namespace {

// The commands of HTML Help (htmlhelp.h): the file's default topic, a topic by its number.
constexpr UINT HtmlHelpDisplayTopic = 0x0000;
constexpr UINT HtmlHelpContextTopic = 0x000F;

using HtmlHelpFunction = HWND(WINAPI *)(HWND, LPCWSTR, UINT, DWORD_PTR);
using WinHelpFunction = BOOL(WINAPI *)(HWND, LPCWSTR, UINT, ULONG_PTR);

// The help window's owner: the active window, so that the help closes with the program.
HWND ownerWindow()
{
    const QWidget *active = QApplication::activeWindow();
    return active ? reinterpret_cast<HWND>(active->winId()) : nullptr;
}

// HTML Help lives in hhctrl.ocx, loaded on first use as Windows' own programs do.
bool showHtmlHelp(const std::wstring &file, quint32 command, quint32 data)
{
    static const auto htmlHelp = reinterpret_cast<HtmlHelpFunction>(
        reinterpret_cast<void *>(::GetProcAddress(::LoadLibraryW(L"hhctrl.ocx"), "HtmlHelpW")));
    if (!htmlHelp)
        return false;
    const bool context = command == HelpViewer::HelpContext;
    return htmlHelp(ownerWindow(), file.c_str(),
                    context ? HtmlHelpContextTopic : HtmlHelpDisplayTopic,
                    context ? DWORD_PTR(data) : 0) != nullptr;
}

// WinHelp's commands are the ones HelpViewer names. Windows since Vista ships WinHelp only as an
// optional download; without it the call fails and the desktop takes over.
bool showWinHelp(const std::wstring &file, quint32 command, quint32 data)
{
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const auto winHelp = reinterpret_cast<WinHelpFunction>(
        reinterpret_cast<void *>(::GetProcAddress(user32, "WinHelpW")));
    return winHelp && winHelp(ownerWindow(), file.c_str(), command, ULONG_PTR(data));
}

// HTML Help for .chm files and WinHelp for .hlp files, where the system has them; every other
// document goes to the desktop's viewer.
class WindowsHelpViewer final : public HelpViewer
{
public:
    void showHelp(const QString &path, quint32 command, quint32 data) override;

private:
    DesktopHelpViewer m_desktop;
};

void WindowsHelpViewer::showHelp(const QString &path, quint32 command, quint32 data)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix().toLower();
    const std::wstring native = path.toStdWString();
    if (file.isFile() && suffix == u"chm" && showHtmlHelp(native, command, data))
        return;
    if (file.isFile() && suffix == u"hlp" && showWinHelp(native, command, data))
        return;
    m_desktop.showHelp(path, command, data);
}

} // namespace

HelpViewer &SystemHelpViewer()
{
    static WindowsHelpViewer viewer;
    return viewer;
}

} // namespace Sub_mini
