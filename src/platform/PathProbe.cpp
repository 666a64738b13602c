#include "platform/PathProbe.h"

#include "platform/HangingPaths.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

int RealStat(const char* path)
{
    struct stat st
    {
    };
    return ::stat(path, &st) == 0 ? 0 : errno;
}

std::atomic<cStatFunction> StatFunction{&RealStat};

// The result of one probe, shared by the caller and its worker (which may outlive the caller).
struct cProbe
{
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    int Errno = 0;
};

} // namespace

void SetProbeStatFunction(cStatFunction function)
{
    StatFunction = function ? function : &RealStat;
}

cErrorCode ProbePath(const QString& nativePath, int timeoutMs)
{
    cHangingPaths& hanging = HangingProbes();
    if (hanging.Contains(nativePath))
        return ec::Timeout;
    auto probe = std::make_shared<cProbe>();
    const QByteArray path = QFile::encodeName(nativePath);
    const cStatFunction stat = StatFunction;
    std::thread([probe, path, nativePath, stat, &hanging] {
        const int err = stat(path.constData());
        {
            const std::lock_guard guard(probe->Lock);
            probe->Finished = true;
            probe->Errno = err;
        }
        probe->Done.notify_all();
        hanging.Remove(nativePath);
    }).detach();

    std::unique_lock lock(probe->Lock);
    if (!probe->Done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return probe->Finished; })) {
        hanging.Insert(nativePath);
        return ec::Timeout;
    }
    return ErrnoToErrorCode(probe->Errno);
}
