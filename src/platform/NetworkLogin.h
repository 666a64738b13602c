#pragma once

#include "platform/ErrorCodes.h"

#include <QString>
#include <QStringList>

// Logging in to a network share: the stand-in for connecting a remote disk path with a user name and
// a password. Here a share "\\server\share" is mounted through GIO, where the drive table finds it.
// The credentials go to GIO on its standard input, never on a command line, and are kept nowhere.
//
// The result is a Windows code: 0 when the share is mounted (or already was), InvalidPassword (86) or
// LogonFailure (1326) when it refused the login, BadNetPath (53) when the server cannot be reached,
// BadNetName (67) for a path that is not a share, NoNetwork (1222) when there is no way to mount.
class cNetworkLogin
{
public:
    virtual ~cNetworkLogin() = default;
    // Mounts the share of a UNC path (deeper levels are folders of the share and are ignored). A user
    // name may carry its domain as "DOMAIN\user".
    virtual cErrorCode Connect(const QString& remotePath, const QString& userName,
                               const QString& password) = 0;
};

// The GIO implementation: runs "gio mount smb://server/share" and answers its prompts.
class cGioNetworkLogin : public cNetworkLogin
{
public:
    // Program: the gio program (a test may give a stand-in); TimeoutMs: how long a mount may take.
    explicit cGioNetworkLogin(QString program = QStringLiteral("gio"), int timeoutMs = 60000);
    cErrorCode Connect(const QString& remotePath, const QString& userName, const QString& password) override;

    // The share's GIO location ("smb://server/share"); empty when the path is not "\\server\share...".
    static QString ShareUri(const QString& remotePath);
    // The Windows code for GIO's failure message.
    static cErrorCode CodeOfMessage(const QString& message);

private:
    QString Program;
    int TimeoutMs;
};

constexpr cErrorCode NoNetwork = 1222;

// The login in use. Never null; GIO unless a test installed another.
cNetworkLogin& NetworkLogin();
// Installs a login (not owned); nullptr restores GIO.
void SetNetworkLogin(cNetworkLogin* login);
