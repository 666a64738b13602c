/*
 * Runs stat and statvfs calls on native paths in detached worker threads and waits for them no
 * longer than a time limit, mapping their errno to an error code. RunProbe does the common part:
 * it refuses paths recorded in HangingProbes(), starts the worker, and records the path there when
 * the wait times out; the worker removes the path again once its call returns. ProbePath,
 * ProbeFolder and the free-space probes differ only in the work they hand to RunProbe. The stat
 * and statvfs functions are held in atomics, so tests can swap them while workers run.
 */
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
    // Finished is the wait's predicate. It covers spurious wake-ups and a notify that comes before
    // the caller starts waiting.
    bool Finished = false;
    int Errno = 0;
};

} // namespace

void SetProbeStatFunction(cStatFunction function)
{
    // A null function restores the real one, so the stored pointer is never null.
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
    // A path whose earlier worker is still stuck fails at once with Timeout, instead of starting
    // another thread.
    if (hanging.Contains(nativePath))
        return ec::Timeout;
    auto probe = std::make_shared<cProbe>();
    // The worker owns copies of work and the path and a share of probe, because the caller may
    // return first; hanging is captured by reference and must outlive the worker.
    std::thread([probe, work, nativePath, &hanging] {
        const int err = work();
        {
            const std::lock_guard guard(probe->Lock);
            probe->Finished = true;
            probe->Errno = err;
        }
        probe->Done.notify_all();
        // The path is removed only after the call returns, so it becomes probeable again as soon
        // as the stuck file system answers.
        hanging.Remove(nativePath);
    }).detach();

    std::unique_lock lock(probe->Lock);
    // A timed-out wait leaves the worker running. It still writes into probe, which the shared
    // pointer keeps alive.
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
    // The function is read once and copied into the worker, so a swap during the probe does not
    // change which function runs.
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
            // This second stat reads the mode, which the replaceable function does not return. It
            // is reached only after that function reported success.
            if (::stat(path.constData(), &st) != 0)
                return errno;
            return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
        },
        timeoutMs);
}

namespace {

// The parent of a native path ("/a/b" -> "/a", "/a" -> "/").
QByteArray ParentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A path whose only slash comes first, such as "/a", gives "/". So does a path with no slash
    // at all.
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// See ProbeFreeSpace; climbs from Path to the nearest existing folder, never above Root.
cErrorCode ProbeFreeSpaceAt(const QString& nativePath, const QString& nativeRoot, qint64& bytes, bool& reached,
                            int timeoutMs)
{
    // The worker may outlive this call: what it finds goes into an object it shares.
    struct cResult
    {
        std::atomic<bool> Reached{false};
        std::atomic<qint64> Bytes{-1};
    };
    auto result = std::make_shared<cResult>();
    QByteArray path = NativePathBytes(nativePath);
    // Trailing slashes are cut so that ParentOf climbs by names: "/mnt/a/" becomes "/mnt/a".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    const QByteArray root = NativePathBytes(nativeRoot);
    const cStatFunction stat = StatFunction;
    const cFreeSpaceFunction freeSpace = FreeSpaceFunction;
    const cErrorCode code = RunProbe(
        nativePath,
        [result, path, root, stat, freeSpace] {
            QByteArray at = path;
            int err = stat(at.constData());
            // The climb continues only while the path is missing and still longer than root and
            // inside it. For example, with path "/mnt/a/b" and root "/mnt", "/mnt/a" and then
            // "/mnt" are tried; if "/mnt" fails too, its error is returned. ProbeFreeSpace passes
            // the path as root, so it never climbs.
            while ((err == ENOENT || err == ENOTDIR) && at.size() > root.size() && at.startsWith(root)) {
                at = ParentOf(at);
                err = stat(at.constData());
            }
            if (err)
                return err;
            // Reached is set before the statvfs, so a failure there still reports that the path
            // itself was reached.
            result->Reached = true;
            qint64 free = -1;
            err = freeSpace(at.constData(), &free);
            result->Bytes = free;
            return err;
        },
        timeoutMs);
    // After a timeout the worker may still set Reached later, so it is not read then.
    reached = code == ec::Success || (code != ec::Timeout && result->Reached);
    bytes = code == ec::Success ? result->Bytes.load() : -1;
    return code;
}

} // namespace

cErrorCode ProbeFreeSpace(const QString& nativePath, qint64& bytes, bool& reached, int timeoutMs)
{
    return ProbeFreeSpaceAt(nativePath, nativePath, bytes, reached, timeoutMs);
}

cErrorCode ProbeFolderFreeSpace(const QString& nativeFolder, const QString& nativeRoot, qint64& bytes,
                                bool& reached, int timeoutMs)
{
    QString root = nativeRoot;
    while (root.size() > 1 && root.endsWith(u'/'))
        root.chop(1);
    return ProbeFreeSpaceAt(nativeFolder, root, bytes, reached, timeoutMs);
}
