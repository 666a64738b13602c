/*
 * These tests run cPower against FakeDBus, which records each call's bus, path, method and
 * arguments and answers from registered replies, failures or handlers. Shutdown turns its flags
 * into a logind PowerOff or Reboot, or a logout through a session manager or logind. Block takes a
 * logind "shutdown" inhibitor and keeps the descriptor it gets back until Unblock or the next
 * Block. When the GNOME session manager is present, Block also takes a GNOME inhibit cookie.
 * InhibitorPipe makes it visible whether that descriptor is still held.
 */
#include "platform/Power.h"
#include "support/FakeDBus.h"

#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>

#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace {

// Interface names; the tests add ".Method" to them for FakeDBus.
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString Gnome = QStringLiteral("org.gnome.SessionManager");

// A pipe whose read end logind hands out as an inhibitor; its write end tells whether the program
// still holds that read end.
class InhibitorPipe
{
public:
    InhibitorPipe()
    {
        if (::pipe(Fds) != 0) {
            throw std::runtime_error("pipe");
        }
    }
    ~InhibitorPipe()
    {
        CloseRead();
        ::close(Fds[1]);
    }
    // The descriptor as a reply carries it (duplicated); our own copy of it is closed.
    QVariant Handout()
    {
        QVariant v = QVariant::fromValue(QDBusUnixFileDescriptor(Fds[0]));
        // Only the duplicate inside the variant keeps the read side open, so Held turns false once
        // cPower closes its copy.
        CloseRead();
        return v;
    }
    bool Held() const
    {
        // A zero-timeout poll of the write end reports POLLERR once no read end is open anywhere.
        pollfd p{Fds[1], POLLOUT, 0};
        ::poll(&p, 1, 0);
        return (p.revents & POLLERR) == 0;
    }

private:
    void CloseRead()
    {
        if (Fds[0] >= 0) {
            ::close(Fds[0]);
            Fds[0] = -1;
        }
    }
    // -1 marks the read end as already closed.
    int Fds[2] = {-1, -1};
};

// Answers Inhibit with the descriptors in turn, keeping no copy of one handed out.
void HandOut(FakeDBus& bus, std::vector<QVariant> descriptors)
{
    // The shared queue lets every copy of the handler take from the same list, front first.
    auto queue = std::make_shared<std::vector<QVariant>>(std::move(descriptors));
    bus.On(Manager + ".Inhibit", [queue](const cDBusCall&) {
        cDBusReply reply;
        reply.Ok = true;
        // exchange leaves an empty variant behind, so the queue keeps no duplicate that would hold
        // the pipe open.
        reply.Values = {std::exchange(queue->front(), QVariant())};
        queue->erase(queue->begin());
        return reply;
    });
}

} // namespace

TEST(Power, ShutdownFlagsChooseTheLogindRequest)
{
    struct Case
    {
        int Flags;
        const char* Method;
    };
    // Flags with the 2 bit set ask for Reboot; 1 and 8 give PowerOff.
    for (const Case& c : {Case{1, "PowerOff"}, Case{3, "Reboot"}, Case{2, "Reboot"}, Case{8, "PowerOff"}}) {
        FakeDBus bus;
        bus.Reply(Manager + ".PowerOff");
        bus.Reply(Manager + ".Reboot");
        cPower power(bus);
        EXPECT_TRUE(power.Shutdown(c.Flags)) << c.Flags;
        ASSERT_EQ(bus.Calls.size(), 1u);
        EXPECT_EQ(bus.Calls[0].Method, QLatin1String(c.Method));
        EXPECT_EQ(bus.Calls[0].Bus, cBus::System);
        // The one argument, false, is the interactive flag.
        EXPECT_EQ(bus.Calls[0].Args, QVariantList{false}); // never waits for a password prompt
    }
}

TEST(Power, RefusedShutdownReportsFailure)
{
    FakeDBus bus;
    bus.Fail(Manager + ".PowerOff");
    EXPECT_FALSE(cPower(bus).Shutdown(EWX_SHUTDOWN));
}

TEST(Power, LogOffPrefersTheGnomeSessionManagerWithoutConfirmation)
{
    FakeDBus bus;
    bus.AddService(cBus::Session, Gnome);
    bus.Reply(Gnome + ".Logout");
    EXPECT_TRUE(cPower(bus).Shutdown(EWX_LOGOFF));
    // With the GNOME service present, Logout is the only call, with the argument 1.
    ASSERT_EQ(bus.Methods(), QStringList{Gnome + ".Logout"});
    EXPECT_EQ(bus.Calls[0].Bus, cBus::Session);
    EXPECT_EQ(bus.Calls[0].Args.value(0).toUInt(), 1u);
}

TEST(Power, LogOffUsesKsmServerOnKde)
{
    FakeDBus bus;
    bus.AddService(cBus::Session, QStringLiteral("org.kde.ksmserver"));
    bus.Reply(QStringLiteral("org.kde.KSMServerInterface.logout"));
    EXPECT_TRUE(cPower(bus).Shutdown(EWX_LOGOFF));
    EXPECT_EQ(bus.Methods(), QStringList{QStringLiteral("org.kde.KSMServerInterface.logout")});
}

TEST(Power, LogOffWithoutSessionManagerTerminatesTheLogindSession)
{
    FakeDBus bus;
    const QString session = QStringLiteral("/org/freedesktop/login1/session/_32");
    bus.Reply(Manager + ".GetSessionByPID", {QVariant::fromValue(QDBusObjectPath(session))});
    bus.Reply(QStringLiteral("org.freedesktop.login1.Session.Terminate"));
    EXPECT_TRUE(cPower(bus).Shutdown(EWX_LOGOFF));
    // First the session of this process is looked up by pid, then Terminate is sent to the object
    // path that came back.
    ASSERT_EQ(bus.Calls.size(), 2u);
    EXPECT_EQ(bus.Calls[0].Args.value(0).toUInt(), uint(::getpid()));
    EXPECT_EQ(bus.Calls[1].Path, session);

    FakeDBus outside; // not in a login session at all
    outside.Fail(Manager + ".GetSessionByPID");
    // When the lookup fails, Shutdown reports false.
    EXPECT_FALSE(cPower(outside).Shutdown(EWX_LOGOFF));
}

TEST(Power, BlockHoldsTheInhibitorUntilUnblocked)
{
    FakeDBus bus;
    InhibitorPipe pipe;
    HandOut(bus, {pipe.Handout()});
    cPower power(bus);

    power.Block(QStringLiteral("A run is being executed."));
    ASSERT_EQ(bus.Calls.size(), 1u);
    // The arguments are what, who, why and mode; "block" holds off shutdown until the descriptor
    // is closed.
    EXPECT_EQ(bus.Calls[0].Args,
              (QVariantList{QStringLiteral("shutdown"), QStringLiteral("Nerolt 7"),
                            QStringLiteral("A run is being executed."), QStringLiteral("block")}));
    EXPECT_TRUE(power.IsBlocked());
    EXPECT_TRUE(pipe.Held());

    power.Unblock();
    EXPECT_FALSE(power.IsBlocked());
    EXPECT_FALSE(pipe.Held());
}

TEST(Power, NewReasonReplacesTheOldBlock)
{
    FakeDBus bus;
    InhibitorPipe first;
    InhibitorPipe second;
    HandOut(bus, {first.Handout(), second.Handout()});
    cPower power(bus);
    power.Block(QStringLiteral("A run is being executed."));
    power.Block(QStringLiteral("A configuration window is open."));
    // The second Block closes the first inhibitor and keeps the new reason.
    EXPECT_FALSE(first.Held());
    EXPECT_TRUE(second.Held());
    EXPECT_EQ(power.BlockReason(), QStringLiteral("A configuration window is open."));
}

TEST(Power, BlockAlsoInhibitsGnomeLogoutAndReleasesIt)
{
    FakeDBus bus;
    bus.AddService(cBus::Session, Gnome);
    // logind refuses the inhibitor, yet the GNOME cookie alone counts as blocked.
    bus.Fail(Manager + ".Inhibit");
    bus.Reply(Gnome + ".Inhibit", {QVariant::fromValue(uint(77))});
    bus.Reply(Gnome + ".Uninhibit");
    cPower power(bus);
    power.Block(QStringLiteral("A run is being executed."));
    EXPECT_TRUE(power.IsBlocked());
    power.Unblock();
    ASSERT_EQ(bus.Calls.back().Method, QStringLiteral("Uninhibit"));
    // Unblock hands back the cookie 77 that Inhibit returned.
    EXPECT_EQ(bus.Calls.back().Args.value(0).toUInt(), 77u);
}

TEST(Power, OwnBlockIsLiftedForOwnShutdownAndRestoredWhenRefused)
{
    FakeDBus bus;
    InhibitorPipe first;
    InhibitorPipe second;
    HandOut(bus, {first.Handout(), second.Handout()});
    bool heldAtRequest = true;
    bus.On(Manager + ".PowerOff", [&](const cDBusCall&) {
        // This records whether the first inhibitor was still held when PowerOff was asked for.
        heldAtRequest = first.Held();
        return cDBusReply{}; // refused
    });
    cPower power(bus);
    power.Block(QStringLiteral("A run is being executed."));
    EXPECT_FALSE(power.Shutdown(EWX_SHUTDOWN));
    EXPECT_FALSE(heldAtRequest);
    // After the refusal a fresh inhibitor is taken with the old reason.
    EXPECT_TRUE(second.Held());
    EXPECT_EQ(power.BlockReason(), QStringLiteral("A run is being executed."));
}

TEST(Power, ShutdownWindowsGoesThroughTheInstalledBus)
{
    FakeDBus bus;
    bus.Reply(Manager + ".Reboot");
    // ShutdownWindows takes no bus, yet its Reboot call is expected on the FakeDBus made here.
    EXPECT_TRUE(ShutdownWindows(3));
    EXPECT_EQ(bus.Methods(), QStringList{Manager + ".Reboot"});
}
