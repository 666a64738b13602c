#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Other programs' top-level windows, the stand-in for walking the system's window list: X11 over its
// own connection (libxcb), or, in a Wayland session and without a display, the names of the user's
// processes, which is what a window's title would be matched with there.

// One top-level window of an X11 display.
struct cTopWindow
{
    // The window's title (UTF-8 _NET_WM_NAME, else WM_NAME), at most 255 characters, with line breaks
    // and other control characters turned into blanks.
    QString Title;
    // The process that made it (_NET_WM_PID); 0 when it does not say.
    qint64 Pid = 0;
    // Mapped (shown), and not a transient (a dialog of another window).
    bool Mapped = false;
    bool Transient = false;
};

// The top-level windows of a display (the window manager's client list, or without a window manager
// the root window's children), in the order the display gives; nothing when the display cannot be
// reached. Windows without a title are left out.
std::optional<std::vector<cTopWindow>> X11TopLevelWindows(const QByteArray& displayName);

// The names of the given user's processes (each one's command name and the base name of its
// executable), leaving out one process.
QStringList UserProcessNames(unsigned uid, qint64 exceptPid);

// A title with line breaks and other control characters turned into blanks, cut to 255 characters.
QString CleanWindowTitle(const QString& title);

class cWindowList
{
public:
    virtual ~cWindowList() = default;
    // The titles of other programs' top-level windows, this process's own left out; with VisibleOnly
    // only the shown windows that are not transient (the choice the application picker offers), else
    // hidden ones too (what the application trigger looks at). Without X11 the names of the user's
    // other processes.
    virtual QStringList OtherWindowTitles(bool visibleOnly) = 0;
};

// The list of the session: X11 on $DISPLAY unless the session is Wayland's, else /proc.
class cSystemWindowList : public cWindowList
{
public:
    QStringList OtherWindowTitles(bool visibleOnly) override;
};

// The list in use. Never null; the session's unless a test installed another.
cWindowList& WindowList();
// Installs a list (not owned); nullptr restores the session's.
void SetWindowList(cWindowList* list);
