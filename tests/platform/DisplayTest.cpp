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
        EXPECT_EQ(cSessionDisplay::Names(), QStringLiteral("DISPLAY=") + QString::fromLatin1(unused));
    }
    XvfbServer server;
    if (!server.Available())
        GTEST_SKIP() << "Xvfb is not installed";
    EXPECT_TRUE(X11DisplayOpens(server.Display));
    ScopedEnv display("DISPLAY", server.Display);
    ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-nowhere");
    EXPECT_TRUE(cSessionDisplay().Opens());
}
