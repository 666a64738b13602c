#include "platform/PathProbe.h"

#include "platform/HangingPaths.h"
#include "platform/NativeName.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <functional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>

namespace {

int RealStat(const char* path)
{
    struct stat st
    {
    };
    return ::stat(path, &st) == 0 ? 0 : errno;
}

int RealFreeSpace(const char* path, qint64* bytes)
{
    struct statvfs vfs
    {
    };
    if (::statvfs(path, &vfs) != 0)
        return errno;
    *bytes = qint64(vfs.f_bavail) * qint64(vfs.f_frsize);
    return 0;
}

std::atomic<cStatFunction> StatFunction{&RealStat};
std::atomic<cFreeSpaceFunction> FreeSpaceFunction{&RealFreeSpace};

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

void SetProbeFreeSpaceFunction(cFreeSpaceFunction function)
{
    FreeSpaceFunction = function ? function : &RealFreeSpace;
}

namespace {

// Runs Work (which returns 0 or an errno) in a worker thread within the time limit; see ProbePath.
cErrorCode RunProbe(const QString& nativePath, const std::function<int()>& work, int timeoutMs)
{
    cHangingPaths& hanging = HangingProbes();
    if (hanging.Contains(nativePath))
        return ec::Timeout;
    auto probe = std::make_shared<cProbe>();
    std::thread([probe, work, nativePath, &hanging] {
        const int err = work();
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

} // namespace

cErrorCode ProbePath(const QString& nativePath, int timeoutMs)
{
    const QByteArray path = NativePathBytes(nativePath);
    const cStatFunction stat = StatFunction;
    return RunProbe(nativePath, [path, stat] { return stat(path.constData()); }, timeoutMs);
}

cErrorCode ProbeFolder(const QString& nativePath, int timeoutMs)
{
    const QByteArray path = NativePathBytes(nativePath);
    const cStatFunction stat = StatFunction;
    return RunProbe(
        nativePath,
        [path, stat] {
            if (const int err = stat(path.constData()))
                return err;
            struct stat st
            {
            };
            if (::stat(path.constData(), &st) != 0)
                return errno;
            return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        },
        timeoutMs);
}

cErrorCode ProbeFreeSpace(const QString& nativePath, qint64& bytes, bool& reached, int timeoutMs)
{
    // The worker may outlive this call: what it finds goes into an object it shares.
    struct cResult
    {
        std::atomic<bool> Reached{false};
        std::atomic<qint64> Bytes{-1};
    };
    auto result = std::make_shared<cResult>();
    const QByteArray path = NativePathBytes(nativePath);
    const cStatFunction stat = StatFunction;
    const cFreeSpaceFunction freeSpace = FreeSpaceFunction;
    const cErrorCode code = RunProbe(
        nativePath,
        [result, path, stat, freeSpace] {
            if (const int err = stat(path.constData()))
                return err;
            result->Reached = true;
            qint64 free = -1;
            const int err = freeSpace(path.constData(), &free);
            result->Bytes = free;
            return err;
        },
        timeoutMs);
    reached = code == ec::Success || (code != ec::Timeout && result->Reached);
    bytes = code == ec::Success ? result->Bytes.load() : -1;
    return code;
}
