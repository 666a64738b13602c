/*
 * Mounts an SMB share by running the gio program with the share's smb URI and answering its
 * prompts on standard input, then turns the outcome into a Windows error code. ShareUri refuses
 * anything that is not "\\server\share". Connect does the run, and CodeOfMessage reads the failure
 * text when the run fails. NetworkLogin() hands out the process-wide login, which SetNetworkLogin
 * may replace.
 */
#include "platform/NetworkLogin.h"

#include <QProcess>
#include <QUrl>

cGioNetworkLogin::cGioNetworkLogin(QString program, int timeoutMs)
    : Program(std::move(program)), TimeoutMs(timeoutMs)
{
}

QString cGioNetworkLogin::ShareUri(const QString& remotePath)
{
    QString p = remotePath;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (!p.startsWith(QLatin1String("\\\\")))
        return {};
    const QStringList parts = p.mid(2).split(QLatin1Char('\\'));
    // The "\\?\" and "\\.\" forms are refused as servers.
    if (parts.size() < 2 || parts[0].isEmpty() || parts[1].isEmpty() || parts[0] == QLatin1String("?") ||
        parts[0] == QLatin1String("."))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("smb"));
    url.setHost(parts[0]);
    // QUrl leaves the host empty when it rejects the name as a host.
    if (url.host().isEmpty())
        return {};
    url.setPath(QLatin1Char('/') + parts[1]);
    return url.toString(QUrl::FullyEncoded);
}

cErrorCode cGioNetworkLogin::CodeOfMessage(const QString& message)
{
    const QString m = message.toLower();
    // The order of the checks settles mixed messages: "already mounted" wins over everything, and
    // "share not found: permission denied" gives LogonFailure rather than BadNetName.
    if (m.contains(QLatin1String("already mounted")))
        return 0;
    if (m.contains(QLatin1String("password")) || m.contains(QLatin1String("permission denied")) ||
        m.contains(QLatin1String("access denied")) || m.contains(QLatin1String("logon")) ||
        m.contains(QLatin1String("authentication")))
        return ec::LogonFailure;
    if (m.contains(QLatin1String("share")) &&
        (m.contains(QLatin1String("not found")) || m.contains(QLatin1String("no such"))))
        return ec::BadNetName;
    if (m.contains(QLatin1String("not supported")) || m.contains(QLatin1String("no such program")))
        return NoNetwork;
    return ec::BadNetPath;
}

cErrorCode cGioNetworkLogin::Connect(const QString& remotePath, const QString& userName,
                                     const QString& password)
{
    const QString uri = ShareUri(remotePath);
    if (uri.isEmpty())
        return ec::BadNetName;
    QString user = userName;
    QString domain;
    if (const int slash = user.indexOf(QLatin1Char('\\')); slash > 0) {
        domain = user.left(slash);
        user = user.mid(slash + 1);
    }
    QProcess gio;
    gio.setProcessChannelMode(QProcess::SeparateChannels);
    gio.start(Program, {QStringLiteral("mount"), uri});
    if (!gio.waitForStarted())
        return NoNetwork;
    // GIO asks for the user, the domain and the password, in this order, one line each; an empty line
    // keeps its default. Closing the input ends any further prompt.
    const QByteArray answers = user.toUtf8() + '\n' + domain.toUtf8() + '\n' + password.toUtf8() + '\n';
    gio.write(answers);
    gio.closeWriteChannel();
    // On timeout the process is killed and then waited for again, so it has ended before the
    // QProcess goes out of scope.
    if (!gio.waitForFinished(TimeoutMs)) {
        gio.kill();
        gio.waitForFinished();
        return ec::BadNetPath;
    }
    if (gio.exitStatus() == QProcess::NormalExit && gio.exitCode() == 0)
        return 0;
    // Both streams are read together, since the message may appear on either of them.
    return CodeOfMessage(QString::fromLocal8Bit(gio.readAllStandardError() + gio.readAllStandardOutput()));
}

namespace {
cGioNetworkLogin GioLogin;
cNetworkLogin* CurrentLogin = &GioLogin;
} // namespace

cNetworkLogin& NetworkLogin()
{
    return *CurrentLogin;
}

void SetNetworkLogin(cNetworkLogin* login)
{
    // A null pointer falls back to the built-in GIO login, so NetworkLogin() always has an object
    // to return.
    CurrentLogin = login ? login : &GioLogin;
}
