/*
 * Opens the displays a session names: an X display through xcb, and a Wayland display as a plain
 * Unix socket to the compositor, with nothing sent on it. cSessionDisplay holds both connections
 * for its own lifetime, while X11DisplayOpens and WaylandDisplayOpens open one and let it go at
 * once. ChoosePlatform takes the requested platform list, or the session's default when none was
 * requested, and drops the entries whose display cannot be reached or whose Wayland plugin is
 * missing. It asks for each probe through a callback, at most once, and falls back to offscreen
 * when no entry is left.
 */
#include "platform/Display.h"

#include "platform/FileDescriptor.h"

#include <QStringList>
#include <QtGlobal>

#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {
// An open X connection, or null.
xcb_connection_t* ConnectX11(const QByteArray& display)
{
    // An unset DISPLAY is not handed to xcb, which would then pick a display of its own.
    if (display.isEmpty())
        return nullptr;
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    if (c && !xcb_connection_has_error(c))
        return c;
    // A connection that failed is an error object that still has to be let go.
    if (c)
        xcb_disconnect(c);
    return nullptr;
}

// A socket connected to the compositor, or -1.
int ConnectWayland(const QByteArray& display)
{
    if (display.isEmpty())
        return -1;
    // A relative name lies in the runtime folder: "wayland-0" with XDG_RUNTIME_DIR "/run/user/5"
    // becomes "/run/user/5/wayland-0"; an absolute name is used as it stands.
    QByteArray path = display;
    if (!display.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return -1;
        path = runtime + '/' + display;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for a terminating zero, which the zero-initialised address already
    // holds; a longer path fails instead of being cut short.
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    // SOCK_CLOEXEC keeps the socket out of any child process the program starts.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A successful connect only shows that something listens at the path; no Wayland message is
    // exchanged.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return fd;
    ::close(fd);
    return -1;
}
} // namespace

bool SessionHasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Each connection is tried on its own, so Opens is true when either display answers.
cSessionDisplay::cSessionDisplay()
    : X11(ConnectX11(qgetenv("DISPLAY"))), WaylandFd(ConnectWayland(qgetenv("WAYLAND_DISPLAY")))
{
}

cSessionDisplay::~cSessionDisplay()
{
    if (X11)
        xcb_disconnect(X11);
    if (WaylandFd >= 0)
        ::close(WaylandFd);
}

bool X11ConnectionBroken(void* connection)
{
    // A null connection counts as unbroken.
    return connection && xcb_connection_has_error(static_cast<xcb_connection_t*>(connection));
}

bool X11DisplayOpens(const QByteArray& display)
{
    xcb_connection_t* c = ConnectX11(display);
    if (c)
        xcb_disconnect(c);
    return c != nullptr;
}

bool WaylandDisplayOpens(const QByteArray& display)
{
    // Only the outcome of connect matters; the descriptor itself is not used.
    const cFd fd(ConnectWayland(display));
    return fd.Get() >= 0;
}

cPlatformChoice ChoosePlatform(const cPlatformRequest& request)
{
    cPlatformChoice choice;
    QByteArrayList wanted;
    // An explicit request always wins. Without one, a session with no display goes offscreen
    // without Tell, since nothing asked for a display.
    if (!request.Requested.trimmed().isEmpty()) {
        wanted = request.Requested.split(';');
    } else {
        if (!request.DisplayNamed) {
            choice.Platform = "offscreen";
            choice.WithoutDisplay = true;
            return choice;
        }
        if (request.SessionType == "wayland")
            wanted << "wayland";
        wanted << "xcb";
    }
    std::optional<bool> x11, wayland, waylandInstalled;
    // Memoises one probe, so that several Wayland entries probe the compositor once. A missing
    // callback stands for absent: installed for WaylandInstalled, unreachable for the two Opens
    // callbacks.
    const auto known = [](std::optional<bool>& value, const std::function<bool()>& probe, bool absent) {
        if (!value)
            value = probe ? probe() : absent;
        return *value;
    };
    const auto unreached = [&choice](const QByteArray& variable) {
        if (!choice.Unreached.contains(variable))
            choice.Unreached << variable;
    };
    QByteArrayList kept;
    for (const QByteArray& entry : wanted) {
        const QByteArray trimmed = entry.trimmed();
        if (trimmed.isEmpty())
            continue;
        // An entry may carry options after a colon ("wayland:opts" has the name "wayland"). Every
        // name starting with "wayland" is checked, and names that are neither xcb nor Wayland are
        // kept unchecked.
        const qsizetype colon = trimmed.indexOf(':');
        const QByteArray name = colon < 0 ? trimmed : trimmed.left(colon);
        if (name == "xcb" && !known(x11, request.X11Opens, false)) {
            unreached("DISPLAY");
            continue;
        }
        if (name.startsWith("wayland")) {
            // The plugin is checked first, so a Wayland entry that is not installed never probes
            // the compositor.
            if (!known(waylandInstalled, request.WaylandInstalled, true)) {
                choice.WaylandMissing = true;
                continue;
            }
            if (!known(wayland, request.WaylandOpens, false)) {
                unreached("WAYLAND_DISPLAY");
                continue;
            }
        }
        kept << trimmed;
    }
    if (kept.isEmpty()) {
        choice.Platform = "offscreen";
        choice.WithoutDisplay = true;
        choice.Tell = true;
        return choice;
    }
    // Platform is set only when the list shrank. Requested "wayland;xcb" with Wayland unreachable
    // gives "xcb"; "xcb;" gives "xcb", because its empty entry was skipped. When nothing was
    // dropped, Platform stays empty and the toolkit chooses as it would have.
    if (kept.size() != wanted.size())
        choice.Platform = kept.join(';');
    return choice;
}
