#include "platform/KeyState.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {
cCapsLockFunction Override = nullptr;

// The Lock modifier of the X server's keyboard state, as the pointer query reports it.
std::optional<bool> CapsLockFromX11()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return std::nullopt;
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.constData(), &screenNumber);
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(c, &xcb_disconnect);
    if (!c || xcb_connection_has_error(c))
        return std::nullopt;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return std::nullopt;
    const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(c, xcb_query_pointer(c, it.data->root), nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    return (reply->mask & XCB_MOD_MASK_LOCK) != 0;
}

// The Caps Lock lights of the keyboards (on when any is lit); empty without such a light.
std::optional<bool> CapsLockFromLights()
{
    const QDir leds(QStringLiteral("/sys/class/leds"));
    const QStringList names = leds.entryList({QStringLiteral("*::capslock")}, QDir::Dirs | QDir::System);
    if (names.isEmpty())
        return std::nullopt;
    for (const QString& name : names) {
        QFile brightness(leds.filePath(name + QStringLiteral("/brightness")));
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}
} // namespace

std::optional<bool> CapsLockState()
{
    if (Override)
        return Override();
    // Under Wayland the X server sees the keyboard only while one of its own windows has the focus.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        if (const auto lights = CapsLockFromLights())
            return lights;
    if (const auto x11 = CapsLockFromX11())
        return x11;
    return CapsLockFromLights();
}

void SetCapsLockFunction(cCapsLockFunction function)
{
    Override = function;
}
