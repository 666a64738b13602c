#pragma once

#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

// An X server of its own for a test: Xvfb on a display it picks itself (-displayfd), ended with the
// object. Available() is false only when Xvfb is not installed or does not start.
class XvfbServer
{
public:
    XvfbServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        const QByteArray path = program.toLocal8Bit();
        const QByteArray fd = QByteArray::number(fds[1]);
        Pid = ::fork();
        if (Pid == 0) {
            ::fcntl(fds[1], F_SETFD, 0);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            ::dup2(null, 1);
            // Without -noreset the server starts over whenever its last client leaves, and refuses
            // connections meanwhile: a test that connects twice in a row would race it.
            const char* argv[] = {
                path.constData(), "-displayfd", fd.constData(), "-nolisten", "tcp", "-noreset",
                "-screen",        "0",          "640x480x24",   nullptr};
            ::execv(path.constData(), const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes its display number once it accepts connections.
        QByteArray number;
        pollfd p{fds[0], POLLIN, 0};
        while (Pid > 0 && ::poll(&p, 1, 10'000) > 0) {
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.isEmpty())
            Display = ':' + number;
    }
    ~XvfbServer()
    {
        if (Pid > 0) {
            ::kill(Pid, SIGTERM);
            ::waitpid(Pid, nullptr, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    static bool Installed() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }
    // A display (":N") that no X server serves: neither its socket nor a server's lock file exists.
    static QByteArray UnusedDisplay()
    {
        for (int n = 170; n < 400; ++n)
            if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
                !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                return ':' + QByteArray::number(n);
        return {};
    }
    bool Available() const { return !Display.isEmpty(); }
    // ":N".
    QByteArray Display;

private:
    pid_t Pid = -1;
};
