// Module Sub_mini, the part that needs Qt Widgets: window placement, centring, the pointer, text
// selection, the client rectangle and help. Callers include sub_mini.h, which declares the whole
// module. Failures leave these routines as the C++ exceptions that sub_mini_core.h lists.
#pragma once

#include <QString>
#include <QtGlobal>

class QObject;
class QWidget;

namespace Sub_mini {

// ---------------------------------------------------------------------------------------------
// Window placement persistence

// Stores the window's outer left, top, width and height in twips as the application's placement
// in its ProgramSettings; an empty application name means the application's title. A minimised
// window writes nothing. Failures pass to the caller.
void SaveWindowPlacement(QWidget *window, const QString &applicationName);
// Applies the stored values key by key, each as soon as it is read; an absent key keeps the
// window's current value. A stored value that is no number throws std::invalid_argument with
// the keys before it already applied. Width and height are the outer size: a window not yet shown
// gets it when first exposed, once its frame is known, so that a cycle of read, show and save
// leaves the stored values as they were; a window of fixed size keeps its designed size.
void ReadWindowPlacement(QWidget *window, const QString &applicationName);

// ---------------------------------------------------------------------------------------------
// Screen, window and help routines

// A window's client area in twips. Height stands before width.
struct TwipsRect
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    qint32 height = 0;
    qint32 width = 0;
    friend constexpr bool operator==(const TwipsRect &, const TwipsRect &) = default;
};

// The help display that ShowHelp hands its requests to.
class HelpViewer
{
public:
    // Commands: open the file at the topic named by data, or at its contents (data 0).
    static constexpr quint32 HelpContext = 1;
    static constexpr quint32 HelpContents = 3;

    virtual ~HelpViewer() = default;
    virtual void showHelp(const QString &path, quint32 command, quint32 data) = 0;
};

// Installs the help display; nullptr restores the default one, which opens the file in the
// desktop's viewer for its type (an HTML file at the fragment named by the topic number) and
// opens nothing that is executable or is no help document (HTML, PDF, plain text, WinHelp, HTML
// Help). The viewer is not owned and must outlive its use.
void SetHelpViewer(HelpViewer *viewer);

// The application-wide pointer: each window's own again, or the busy pointer over every window.
// The pointer is one setting: one SetDefaultPointer undoes any number of SetHourglassPointer.
void SetDefaultPointer();
void SetHourglassPointer();
// Places the form's outer frame in the middle of the whole screen it stands on; a form larger than
// the screen gets a negative edge. A null form throws std::invalid_argument.
void CentreForm(QWidget *form);
// Opens the help file named by the source's text property "LocaleString" at the topic of the
// target's integer property "HelpContextID" (declared or dynamic properties). Opens nothing when
// the target is null, either property is missing or unusable, the name is empty or the topic is
// 0 or less; passes every failure over.
void ShowContextHelp(QObject *helpSource, QObject *helpTarget);
// Hands the current directory (native separators), "\" and the file name to the help display:
// HelpContents for context 0, otherwise HelpContext with the context number as data.
void ShowHelp(const QString &helpFileName, qint32 contextNumber);
// Hands the help document at path (native separators) to the help display at its contents: for a
// program's own help, which lies beside the program, wherever the current directory is.
void ShowHelpDocument(const QString &path);
// Selects the whole text of the focused QLineEdit of the active window; anything else is left.
void SelectAllText();
// The client area of the widget whose winId() is the handle, in twips of its screen; all zeros
// for a handle that names no widget.
TwipsRect ClientRectTwips(qint32 windowHandle);

} // namespace Sub_mini
