#include "platform/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int SignalPipe[2] = {-1, -1};
// SIGHUP comes when the terminal or the ssh session that started the program closes.
constexpr int HandledSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe calls here: one write of the signal number into the pipe.
extern "C" void OnQuitSignal(int number)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[1], &byte, 1);
    errno = saved;
}

void RestoreDefaults()
{
    for (const int number : HandledSignals)
        std::signal(number, SIG_DFL);
    std::signal(SIGPIPE, SIG_DFL);
}
} // namespace

cQuitSignals::cQuitSignals(QObject* parent) : QObject(parent)
{
    if (::pipe2(SignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : HandledSignals)
        if (::sigaction(number, &action, nullptr) != 0) {
            RestoreDefaults();
            return;
        }
    // After a hang-up the standard error may be a pipe that nobody reads any more: writing there must
    // fail, not end the program before its run has ended.
    std::signal(SIGPIPE, SIG_IGN);
    Notifier = std::make_unique<QSocketNotifier>(SignalPipe[0], QSocketNotifier::Read);
    connect(Notifier.get(), &QSocketNotifier::activated, this, &cQuitSignals::ReadSignal);
    Active = true;
}

cQuitSignals::~cQuitSignals()
{
    RestoreDefaults();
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
