#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>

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

private:
    xcb_connection_t* X11 = nullptr;
    int WaylandFd = -1;
};

// Whether an open X connection (an xcb_connection_t) has broken: its server ended or went away.
bool X11ConnectionBroken(void* connection);

// Whether an X server accepts a connection at the display (":0", "host:1.0").
bool X11DisplayOpens(const QByteArray& display);
// Whether a Wayland compositor listens at the display: an absolute socket path, or a name in
// XDG_RUNTIME_DIR, as the Wayland client library finds it.
bool WaylandDisplayOpens(const QByteArray& display);

// Which platform the window system starts on. Requested is what chose it (the "-platform" argument or
// QT_QPA_PLATFORM, a list separated by ";"; empty: the toolkit's default, xcb, tried after Wayland in a
// Wayland session). A platform that needs a display whose server cannot be reached is dropped from the
// list: the window system would abort the program there, or warn before it tries the next one.
// A Wayland platform whose plugin is not installed is dropped as well: the toolkit would say so before it
// tries the next one.
struct cPlatformRequest
{
    QByteArray Requested;
    QByteArray SessionType;           // XDG_SESSION_TYPE
    bool DisplayNamed = false;        // DISPLAY or WAYLAND_DISPLAY is set
    std::function<bool()> X11Opens;     // asked only when an entry needs it
    std::function<bool()> WaylandOpens; // likewise
    std::function<bool()> WaylandInstalled; // likewise; empty: installed
};

struct cPlatformChoice
{
    // The platform list to start on; empty: leave the choice as it is.
    QByteArray Platform;
    // No display could be reached: the program runs on the offscreen platform.
    bool WithoutDisplay = false;
    // Something named a display or chose a platform that needs one: the user is told why it is not used.
    bool Tell = false;
    // What a dropped platform needed and did not find, for that message: the variables naming displays
    // that cannot be reached or are not set ("DISPLAY", "WAYLAND_DISPLAY"), and whether a Wayland
    // platform was dropped because it is not installed.
    QByteArrayList Unreached;
    bool WaylandMissing = false;
};

cPlatformChoice ChoosePlatform(const cPlatformRequest& request);
