#include "platform/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <fcntl.h>
#include <unistd.h>

namespace {
int SignalPipe[2] = {-1, -1};
// SIGHUP comes when the terminal or the ssh session that started the program closes.
constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int HandledCount = int(std::size(HandledSignals));
// What each handler replaced, to be put back; Installed: the handler is in place.
struct sigaction Replaced[HandledCount] = {};
bool Installed[HandledCount] = {};

// Only async-signal-safe calls here: one write of the signal number into the pipe.
extern "C" void OnQuitSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

void RestoreReplaced()
{
    for (int i = 0; i < HandledCount; ++i)
        if (Installed[i]) {
            ::sigaction(HandledSignals[i], &Replaced[i], nullptr);
            Installed[i] = false;
        }
}
} // namespace

void IgnoreBrokenPipes()
{
    // Standard output and error may be a pipe whose reader has gone (a logger that ended, a closed ssh
    // session): a write there fails instead of ending the program, whatever it was doing.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

cQuitSignals::cQuitSignals(QObject* parent) : QObject(parent)
{
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < HandledCount; ++i) {
        struct sigaction before = {};
        if (::sigaction(HandledSignals[i], nullptr, &before) != 0) {
            RestoreReplaced();
            return;
        }
        // Ignored by whoever started the program (nohup, a background job of a script): the signal is
        // not meant for it, and the run goes on when it comes.
        if (before.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(HandledSignals[i], &action, &Replaced[i]) != 0) {
            RestoreReplaced();
            return;
        }
        Installed[i] = true;
    }
    Notifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    connect(Notifier.get(), &QSocketNotifier::activated, this, &cQuitSignals::ReadSignal);
    Active = true;
}

cQuitSignals::~cQuitSignals()
{
    RestoreReplaced();
    Notifier.reset();
    for (int& fd : SignalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void cQuitSignals::ReadSignal()
{
    unsigned char byte = 0;
    while (::read(SignalPipe[0], &byte, 1) == 1)
        emit QuitRequested(byte);
}
