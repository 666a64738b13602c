#include "platform/Display.h"

#include "platform/FileDescriptor.h"

#include <QStringList>
#include <QtGlobal>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/xcb.h>

bool SessionHasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool SessionDisplayOpens()
{
    const QByteArray x11 = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    return (!wayland.isEmpty() && WaylandDisplayOpens(wayland)) || (!x11.isEmpty() && X11DisplayOpens(x11));
}

QString SessionDisplayNames()
{
    QStringList names;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (!qEnvironmentVariableIsEmpty(name))
            names << QLatin1String(name) + u'=' + qEnvironmentVariable(name);
    return names.join(QStringLiteral(", "));
}

bool X11DisplayOpens(const QByteArray& display)
{
    if (display.isEmpty())
        return false;
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    // A connection that failed is an error object that still has to be let go.
    const bool opens = c && !xcb_connection_has_error(c);
    if (c)
        xcb_disconnect(c);
    return opens;
}

bool WaylandDisplayOpens(const QByteArray& display)
{
    if (display.isEmpty())
        return false;
    QByteArray path = display;
    if (!display.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + display;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const cFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.Get() < 0)
        return false;
    return ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}
