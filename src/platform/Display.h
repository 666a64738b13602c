#pragma once

#include <QByteArray>
#include <QString>

struct xcb_connection_t;

// Whether the session names a display that windows could go to (an X server or a Wayland compositor).
// Without one, the window system cannot even start, and the program runs on the offscreen platform.
bool SessionHasDisplay();

// The displays the session names, opened: a session inherited from a login that has ended (a schedule
// started from it, a detached terminal) still names its display, but the window system would refuse to
// start there. The connections are held until the object goes, so that the window system starts while
// the server still has a client: a server with none starts over, and a connection made meanwhile can
// fail.
class cSessionDisplay
{
public:
    cSessionDisplay();
    ~cSessionDisplay();
    cSessionDisplay(const cSessionDisplay&) = delete;
    cSessionDisplay& operator=(const cSessionDisplay&) = delete;

    // A display the session names could be opened; false when none is named.
    bool Opens() const { return X11 != nullptr || WaylandFd >= 0; }
    // The displays the session names, for a message: "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0" or both.
    static QString Names();

private:
    xcb_connection_t* X11 = nullptr;
    int WaylandFd = -1;
};

// Whether an X server accepts a connection at the display (":0", "host:1.0").
bool X11DisplayOpens(const QByteArray& display);
// Whether a Wayland compositor listens at the display: an absolute socket path, or a name in
// XDG_RUNTIME_DIR, as the Wayland client library finds it.
bool WaylandDisplayOpens(const QByteArray& display);
