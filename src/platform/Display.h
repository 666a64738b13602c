#pragma once

#include <QByteArray>
#include <QString>

// Whether the session names a display that windows could go to (an X server or a Wayland compositor).
// Without one, the window system cannot even start, and the program runs on the offscreen platform.
bool SessionHasDisplay();

// Whether a display the session names can be opened now. A session inherited from a login that has
// ended (a schedule started from it, a detached terminal) still names its display, but the window system
// would refuse to start there. False when no display is named.
bool SessionDisplayOpens();

// The displays the session names, for a message: "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0" or both.
QString SessionDisplayNames();

// Whether an X server accepts a connection at the display (":0", "host:1.0").
bool X11DisplayOpens(const QByteArray& display);
// Whether a Wayland compositor listens at the display: an absolute socket path, or a name in
// XDG_RUNTIME_DIR, as the Wayland client library finds it.
bool WaylandDisplayOpens(const QByteArray& display);
