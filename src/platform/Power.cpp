/*
 * Asks logind over the system bus to reboot or power off, and asks the desktop's session manager
 * (or, failing that, logind) to log out. It also holds inhibitors that keep the system or the
 * session from ending. Every D-Bus call goes through Bus(), which is either the injected caller or
 * the installed DBus(). Block and Unblock keep ShutdownLock, LogoutCookie and Reason in step.
 * Shutdown lifts the block for its own request and puts it back when the request is refused.
 * Power() is the single instance that the free functions use.
 */
#include "platform/Power.h"

#include <QDBusObjectPath>

#include <unistd.h>

namespace {

const QString Login1 = QStringLiteral("org.freedesktop.login1");
const QString Login1Path = QStringLiteral("/org/freedesktop/login1");
const QString Login1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString GnomeSession = QStringLiteral("org.gnome.SessionManager");
const QString GnomeSessionPath = QStringLiteral("/org/gnome/SessionManager");
const QString KdeShutdown = QStringLiteral("org.kde.Shutdown");
const QString KdeSmServer = QStringLiteral("org.kde.ksmserver");
const QString Who = QStringLiteral("Nerolt 7");

cDBusCall Login1Call(const QString& method, const QVariantList& args)
{
    // Every logind manager call goes to the same service, path and interface on the system bus;
    // only the method and its arguments differ.
    return {cBus::System, Login1, Login1Path, Login1Manager, method, args};
}

} // namespace

bool cPower::Shutdown(int flags)
{
    // The program's own block must not stand in the way of its own request.
    const QString reason = Reason;
    const bool wasBlocked = IsBlocked();
    Unblock();
    bool accepted = false;
    // Reboot is tested first because the restart flag 3 has both EWX_REBOOT and EWX_SHUTDOWN set
    // and must restart. Flags 1 or 8 power off, and 0 logs off.
    if (flags & EWX_REBOOT) {
        accepted = PowerRequest(QStringLiteral("Reboot"));
    } else if (flags & (EWX_SHUTDOWN | EWX_POWEROFF)) {
        accepted = PowerRequest(QStringLiteral("PowerOff"));
    } else {
        accepted = LogOff();
    }
    // A block is restored only if one existed before, so a refused request with no earlier block
    // leaves none.
    if (!accepted && wasBlocked) {
        Block(reason);
    }
    return accepted;
}

bool cPower::PowerRequest(const QString& method)
{
    // Not interactive: an unattended run must not wait for a password prompt.
    return Bus().Call(Login1Call(method, {false})).Ok;
}

bool cPower::LogOff()
{
    cDBusCaller& bus = Bus();
    // The desktops' session managers, each asked to log out without a confirmation dialog.
    const cDBusCall sessionManagers[] = {
        {cBus::Session,
         GnomeSession,
         GnomeSessionPath,
         GnomeSession,
         QStringLiteral("Logout"),
         {QVariant::fromValue(uint(1))}},
        {cBus::Session, KdeShutdown, QStringLiteral("/Shutdown"), KdeShutdown, QStringLiteral("logout"), {}},
        // confirm 0 (no), type 0 (log out), mode 0 (when ready)
        {cBus::Session,
         KdeSmServer,
         QStringLiteral("/KSMServer"),
         QStringLiteral("org.kde.KSMServerInterface"),
         QStringLiteral("logout"),
         {0, 0, 0}},
    };
    for (const cDBusCall& call : sessionManagers) {
        // HasService keeps the loop from calling a session manager that is not running. The first
        // manager that accepts ends the search.
        if (bus.HasService(cBus::Session, call.Service) && bus.Call(call).Ok) {
            return true;
        }
    }
    // No session manager that answers: end the login session itself.
    const cDBusReply session =
        bus.Call(Login1Call(QStringLiteral("GetSessionByPID"), {QVariant::fromValue(uint(::getpid()))}));
    // GetSessionByPID returns the object path of this process's session. An empty reply or an
    // empty path means there is no session to end.
    if (!session.Ok || session.Values.isEmpty()) {
        return false;
    }
    const QString path = session.Values.first().value<QDBusObjectPath>().path();
    if (path.isEmpty()) {
        return false;
    }
    const cDBusCall terminate{cBus::System,
                              Login1,
                              path,
                              QStringLiteral("org.freedesktop.login1.Session"),
                              QStringLiteral("Terminate"),
                              {}};
    return bus.Call(terminate).Ok;
}

std::optional<QDBusUnixFileDescriptor> cPower::InhibitShutdown(const QString& reason)
{
    // logind's Inhibit takes what, who, why and mode. In "block" mode, shutdown waits for as long
    // as the returned descriptor stays open.
    const cDBusReply reply = Bus().Call(Login1Call(
        QStringLiteral("Inhibit"), {QStringLiteral("shutdown"), Who, reason, QStringLiteral("block")}));
    if (!reply.Ok || reply.Values.isEmpty()) {
        return std::nullopt;
    }
    const auto fd = reply.Values.first().value<QDBusUnixFileDescriptor>();
    // An invalid descriptor holds no inhibitor, so it counts as a failure.
    if (!fd.isValid()) {
        return std::nullopt;
    }
    return fd;
}

std::optional<uint> cPower::InhibitLogout(const QString& reason)
{
    cDBusCaller& bus = Bus();
    // Only the GNOME session manager is asked. Without it there is no logout cookie, and only the
    // logind block is held.
    if (!bus.HasService(cBus::Session, GnomeSession)) {
        return std::nullopt;
    }
    // Flags 1: inhibit logging out. No top-level window id: the platform layer knows no windows.
    const cDBusCall call{cBus::Session,
                         GnomeSession,
                         GnomeSessionPath,
                         GnomeSession,
                         QStringLiteral("Inhibit"),
                         {Who, QVariant::fromValue(uint(0)), reason, QVariant::fromValue(uint(1))}};
    const cDBusReply reply = bus.Call(call);
    if (!reply.Ok || reply.Values.isEmpty()) {
        return std::nullopt;
    }
    // The reply's cookie is what Uninhibit needs later.
    return reply.Values.first().toUInt();
}

void cPower::Block(const QString& reason)
{
    // Take the new block before releasing the old one, so that there is no gap.
    auto lock = InhibitShutdown(reason);
    auto cookie = InhibitLogout(reason);
    Release(ShutdownLock, LogoutCookie);
    ShutdownLock = std::move(lock);
    LogoutCookie = cookie;
    // When neither inhibitor could be taken, the reason is cleared, so BlockReason is empty
    // whenever IsBlocked is false.
    Reason = IsBlocked() ? reason : QString();
}

void cPower::Unblock()
{
    Release(ShutdownLock, LogoutCookie);
    Reason.clear();
}

void cPower::Release(std::optional<QDBusUnixFileDescriptor>& lock, std::optional<uint>& cookie)
{
    lock.reset(); // closing the descriptor ends the logind inhibitor
    if (cookie) {
        const cDBusCall call{cBus::Session,
                             GnomeSession,
                             GnomeSessionPath,
                             GnomeSession,
                             QStringLiteral("Uninhibit"),
                             {QVariant::fromValue(*cookie)}};
        // The reply is not checked; the cookie is dropped either way.
        Bus().Call(call);
        cookie.reset();
    }
}

cPower& Power()
{
    // This function-local static is built on first use and shared by the free functions below.
    static cPower power;
    return power;
}

bool ShutdownWindows(int Flags)
{
    return Power().Shutdown(Flags);
}

void BlockShutdown(const QString& Reason)
{
    Power().Block(Reason);
}

void UnblockShutdown()
{
    Power().Unblock();
}
