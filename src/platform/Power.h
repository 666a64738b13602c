#pragma once

#include "platform/DBus.h"

#include <QDBusUnixFileDescriptor>
#include <QString>

#include <optional>

// Ending the session and the system, and keeping them from ending while the program is busy, through
// logind (org.freedesktop.login1) and the desktop's session manager on D-Bus.

// Flags of ShutdownWindows, as the callers pass them: 0 log off, 1 shut down, 3 restart.
constexpr int EWX_LOGOFF = 0;
constexpr int EWX_SHUTDOWN = 1;
constexpr int EWX_REBOOT = 2;
constexpr int EWX_POWEROFF = 8;

class cPower
{
public:
    // Over DBus() as installed at each call.
    cPower() = default;
    // Over a given caller (tests).
    explicit cPower(cDBusCaller& bus) : FBus(&bus) {}
    // Closes a held logind block; the session manager drops its own when our connection ends.
    ~cPower() = default;
    cPower(const cPower&) = delete;
    cPower& operator=(const cPower&) = delete;

    // Restart when EWX_REBOOT is set, power off when EWX_SHUTDOWN or EWX_POWEROFF is, else log off.
    // True when the system accepted the request.
    bool Shutdown(int flags);
    // Holds a shutdown block with this reason (replacing an earlier one) until Unblock.
    void Block(const QString& reason);
    void Unblock();

    bool IsBlocked() const { return ShutdownLock.has_value() || LogoutCookie.has_value(); }
    const QString& BlockReason() const { return Reason; }

private:
    bool LogOff();
    bool PowerRequest(const QString& method);
    std::optional<QDBusUnixFileDescriptor> InhibitShutdown(const QString& reason);
    std::optional<uint> InhibitLogout(const QString& reason);
    void Release(std::optional<QDBusUnixFileDescriptor>& lock, std::optional<uint>& cookie);
    cDBusCaller& Bus() const { return FBus ? *FBus : DBus(); }

    cDBusCaller* FBus = nullptr;
    QString Reason;
    std::optional<QDBusUnixFileDescriptor> ShutdownLock; // logind inhibitor: blocks while open
    std::optional<uint> LogoutCookie;                    // session manager inhibitor
};

// The program's instance.
cPower& Power();

// Ends the session or the system; see cPower::Shutdown.
bool ShutdownWindows(int Flags);
// Tells the system why the program refuses to be shut down now, and refuses it.
void BlockShutdown(const QString& Reason);
// Withdraws BlockShutdown.
void UnblockShutdown();
