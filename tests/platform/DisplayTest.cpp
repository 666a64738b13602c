#include "platform/Display.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"
#include "support/XvfbServer.h"

#include <QFile>

#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
// A Unix socket that listens, as a Wayland compositor's does.
class ListeningSocket
{
public:
    explicit ListeningSocket(const QString& path) : Fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(path);
        std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
        Ok = ::bind(Fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
             ::listen(Fd, 1) == 0;
    }
    ~ListeningSocket() { ::close(Fd); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    int Fd;
    bool Ok = false;
};

} // namespace

// The compositor's socket is found as the client library finds it: a name in XDG_RUNTIME_DIR or an
// absolute path; a name whose socket is gone, or that nobody listens at, does not open.
TEST(Display, WaylandDisplayOpensOnlyWhereACompositorListens)
{
    TempTree tree;
    ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(tree.Root()));
    const ListeningSocket live(tree.Path(QStringLiteral("wayland-1")));
    ASSERT_TRUE(live.Ok);
    {
        // A socket file left behind by a compositor that ended.
        const ListeningSocket dead(tree.Path(QStringLiteral("wayland-2")));
        ASSERT_TRUE(dead.Ok);
    }
    tree.File(QStringLiteral("plain-file"), "x");
    const struct
    {
        QByteArray Display;
        bool Opens;
    } cases[] = {
        {"wayland-1", true},   {QFile::encodeName(tree.Path(QStringLiteral("wayland-1"))), true},
        {"wayland-2", false},  {"wayland-9", false},
        {"plain-file", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaylandDisplayOpens(c.Display), c.Opens) << c.Display.constData();

    ScopedEnv noRuntime("XDG_RUNTIME_DIR", {});
    EXPECT_FALSE(WaylandDisplayOpens("wayland-1"));
}

// A display whose server is gone does not open; a running server does. The session's display is one
// that opens, whichever of the two variables names it.
TEST(Display, X11DisplayOpensOnlyWhileItsServerRuns)
{
    const QByteArray unused = XvfbServer::UnusedDisplay();
    ASSERT_FALSE(unused.isEmpty());
    EXPECT_FALSE(X11DisplayOpens(unused));
    {
        ScopedEnv display("DISPLAY", unused);
        ScopedEnv wayland("WAYLAND_DISPLAY", {});
        EXPECT_TRUE(SessionHasDisplay());
        EXPECT_FALSE(cSessionDisplay().Opens());
    }
    XvfbServer server;
    if (!server.Available())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_TRUE(X11DisplayOpens(server.Display));
    ScopedEnv display("DISPLAY", server.Display);
    ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-nowhere");
    EXPECT_TRUE(cSessionDisplay().Opens());
}

// Whatever chose the platform, a display whose server cannot be reached is not tried: the window
// system would abort the program there, or warn before it tries the next platform.
TEST(Display, PlatformWhoseDisplayIsGoneIsNotTried)
{
    const struct
    {
        const char* Name;
        QByteArray Requested;
        QByteArray SessionType;
        bool Named;
        bool X11;
        bool Wayland;
        QByteArray Platform; // empty: the choice is left as it is
        bool WithoutDisplay;
        bool Tell;
        // The displays that a dropped platform needed (for the message); a Wayland platform not installed.
        QByteArrayList Unreached = {};
        bool WaylandInstalled = true;
    } cases[] = {
        {"no display named", "", "", false, false, false, "offscreen", true, false},
        {"a live X display", "", "x11", true, true, false, "", false, false},
        {"a stale X display", "", "", true, false, false, "offscreen", true, true, {"DISPLAY"}},
        {"inherited xcb, stale display", "xcb", "x11", true, false, false, "offscreen", true, true, {"DISPLAY"}},
        {"inherited xcb, no display", "xcb", "", false, false, false, "offscreen", true, true, {"DISPLAY"}},
        {"inherited wayland;xcb, both gone", "wayland;xcb", "wayland", true, false, false, "offscreen", true,
         true, {"WAYLAND_DISPLAY", "DISPLAY"}},
        {"inherited wayland;xcb, a bogus Wayland display", "wayland;xcb", "wayland", true, true, false, "xcb",
         false, false, {"WAYLAND_DISPLAY"}},
        // The X display works: only the Wayland display is to blame.
        {"inherited wayland, X live", "wayland", "", true, true, false, "offscreen", true, true,
         {"WAYLAND_DISPLAY"}},
        {"Wayland session, a bogus Wayland display", "", "wayland", true, true, false, "xcb", false, false,
         {"WAYLAND_DISPLAY"}},
        {"Wayland session, both live", "", "wayland", true, true, true, "", false, false},
        // Without its plugin the toolkit would name it before it takes the next platform.
        {"Wayland session, no Wayland platform installed", "", "wayland", true, true, true, "xcb", false, false, {},
         false},
        {"a platform with options", "xcb:nograb", "", true, false, false, "offscreen", true, true, {"DISPLAY"}},
        {"offscreen chosen", "offscreen", "", true, false, false, "", false, false},
        {"minimal chosen, display live", "minimal", "", true, true, false, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        cPlatformRequest request;
        request.Requested = c.Requested;
        request.SessionType = c.SessionType;
        request.DisplayNamed = c.Named;
        request.X11Opens = [&] { return c.X11; };
        request.WaylandOpens = [&] { return c.Wayland; };
        request.WaylandInstalled = [&] { return c.WaylandInstalled; };
        const cPlatformChoice choice = ChoosePlatform(request);
        EXPECT_EQ(choice.Platform, c.Platform);
        EXPECT_EQ(choice.WithoutDisplay, c.WithoutDisplay);
        EXPECT_EQ(choice.Tell, c.Tell);
        EXPECT_EQ(choice.Unreached, c.Unreached);
        EXPECT_EQ(choice.WaylandMissing, !c.WaylandInstalled);
    }
}
