/*
 * Checks cSystemWindowList and X11TopLevelWindows on a private Xvfb display. There, WindowMaker
 * creates windows with titles, process ids, mapping states and transient parents, as other
 * programs would. Each X11 case runs twice, with and without a published _NET_CLIENT_LIST, so both
 * ways of finding top-level windows are covered. With DISPLAY emptied, OtherWindowTitles instead
 * returns the names of the user's processes.
 */
#include "platform/WindowList.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"
#include "support/XvfbServer.h"

#include <QFile>
#include <QProcess>

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {
// Makes top-level windows on a display, as other programs would.
class WindowMaker
{
public:
    // Opens its own xcb connection; the root window of the first screen is the parent of every
    // window made here.
    explicit WindowMaker(const QByteArray& display) : Connection(xcb_connect(display.constData(), nullptr))
    {
        Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    }
    ~WindowMaker() { xcb_disconnect(Connection); }

    // Creates a 50x50 window under the root, titled through _NET_WM_NAME as UTF-8 or, when netName
    // is false, through the older WM_NAME string, and sets _NET_WM_PID. Unmapped and transient
    // windows let the test check what only OtherWindowTitles(false) returns.
    xcb_window_t Make(const QByteArray& title, std::uint32_t pid, bool mapped = true,
                      xcb_window_t transientFor = 0, bool netName = true)
    {
        const xcb_window_t w = xcb_generate_id(Connection);
        xcb_create_window(Connection, XCB_COPY_FROM_PARENT, w, Root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (netName)
            Set(w, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), 8, title.constData(), title.size());
        else
            Set(w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, title.constData(), title.size());
        Set(w, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, &pid, 1);
        if (transientFor)
            Set(w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, &transientFor, 1);
        if (mapped)
            xcb_map_window(Connection, w);
        // Kept in creation order for PublishClientList.
        Windows.push_back(w);
        return w;
    }
    // Announces the windows as a window manager would.
    void PublishClientList()
    {
        // Replaces the property each time, so it lists every window made so far.
        Set(Root, Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32, Windows.data(), Windows.size());
    }
    // Waits until the server has done everything asked so far.
    void Sync()
    {
        // GetInputFocus is answered only after all earlier requests, so one round trip flushes
        // them; the reply is freed unread.
        std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
    }

private:
    // Interns the name and creates the atom if it does not exist yet, at the cost of one
    // synchronous round trip per call.
    xcb_atom_t Atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            Connection, xcb_intern_atom(Connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }
    // The format is bits per item, 8 for text and 32 for ids and numbers; count is in items, not
    // bytes.
    void Set(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, std::uint8_t format, const void* data,
             std::size_t count)
    {
        xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, w, property, type, format,
                            std::uint32_t(count), data);
    }

    xcb_connection_t* Connection;
    xcb_window_t Root;
    std::vector<xcb_window_t> Windows;
};

// The same windows with and without a window manager's client list.
class WindowListOnX11 : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        // If Xvfb is missing the test is skipped, but if an installed one fails to start the test
        // fails.
        if (!XvfbServer::Installed())
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(Server.Available());
    }
    XvfbServer Server;
};
} // namespace

TEST_P(WindowListOnX11, TitlesOfOtherProgramsWindows)
{
    const bool clientList = GetParam();
    WindowMaker maker(Server.Display);
    const xcb_window_t main = maker.Make("Daily backup - Editor", 4242);
    maker.Make("Daily backup - Editor", 4243);
    maker.Make("Save as", 4242, true, main);
    maker.Make("Minimised window", 4244, false);
    maker.Make("Line one\nLine\ttwo", 4245);
    maker.Make("Old style title", 4246, true, 0, false);
    // Uses this test process's own pid, so OtherWindowTitles must leave this window out as one of
    // the program's own.
    maker.Make("Daily.nrp - Nerolt 7", std::uint32_t(::getpid()));
    if (clientList)
        maker.PublishClientList();
    maker.Sync();

    // The environment is set only after the windows exist, and it forces the X11 path: there is no
    // Wayland display and the session type is x11.
    ScopedEnv display("DISPLAY", Server.Display);
    ScopedEnv wayland("WAYLAND_DISPLAY", QByteArray());
    ScopedEnv session("XDG_SESSION_TYPE", "x11");
    cSystemWindowList list;
    QStringList visible = list.OtherWindowTitles(true);
    visible.sort();
    // Unmapped, transient and own windows are dropped, duplicates are kept, line breaks and tabs
    // become spaces, and the WM_NAME-only title is read as well.
    EXPECT_EQ(visible, QStringList({"Daily backup - Editor", "Daily backup - Editor", "Line one Line two",
                                    "Old style title"}));
    const QStringList all = list.OtherWindowTitles(false);
    EXPECT_TRUE(all.contains("Save as"));
    EXPECT_TRUE(all.contains("Minimised window"));
    EXPECT_FALSE(all.contains("Daily.nrp - Nerolt 7"));

    // All seven windows count as top-level, including the one owned by this process.
    const auto windows = X11TopLevelWindows(Server.Display);
    ASSERT_TRUE(windows.has_value());
    EXPECT_EQ(windows->size(), 7u);
}

// Runs each X11 case once with the parameter false and once with it true.
INSTANTIATE_TEST_SUITE_P(ClientList, WindowListOnX11, ::testing::Bool());

TEST(WindowList, UnreachableDisplay)
{
    // With no server on that display, the result is empty rather than an empty list.
    EXPECT_FALSE(X11TopLevelWindows(":4711").has_value());
}

TEST(WindowList, TitlesAreCleaned)
{
    // Each of \r, \n, the control byte and the line separator becomes one space, so \r\n gives
    // two.
    EXPECT_EQ(CleanWindowTitle(QStringLiteral("a\r\nb\x01"
                                              "c\u2028d")),
              QStringLiteral("a  b c d"));
    // Longer titles are cut to 255 characters.
    EXPECT_EQ(CleanWindowTitle(QString(300, u'x')).size(), 255);
}

// Copies sleep under a name longer than 15 characters and runs it for 30 seconds, so it is there
// while the names are listed.
TEST(WindowList, ProcessNamesWithoutX11)
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    TempTree tree;
    const QString program = tree.Path("MyCalculatorProgram");
    ASSERT_TRUE(QFile::copy(sleep, program));
    QProcess child;
    child.start(program, {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());

    ScopedEnv display("DISPLAY", QByteArray());
    cSystemWindowList list;
    const QStringList names = list.OtherWindowTitles(true);
    // The command name is cut to 15 characters, the executable's name is whole.
    EXPECT_TRUE(names.contains("MyCalculatorPro"));
    EXPECT_TRUE(names.contains("MyCalculatorProgram"));
    // The child's process id is passed to UserProcessNames, which must leave that process out, so
    // the only process with that name is not listed.
    EXPECT_FALSE(UserProcessNames(::getuid(), child.processId()).contains("MyCalculatorProgram"));
    child.kill();
    child.waitForFinished();
}
