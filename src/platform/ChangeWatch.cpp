/*
 * Watches a folder, and optionally its whole tree, for changes chosen by a filter. It uses inotify
 * watches through Sink and maps each watch descriptor in Paths back to its folder. Folders that
 * cannot get a watch are kept in Unwatched and compared at intervals by hashing their listings
 * against Baseline. Open must succeed first: it watches the root, walks the tree and takes the
 * baseline. Wait then blocks on the sink and a stop descriptor until a change or a poll is due,
 * while HandleEvents keeps watches in step with folders created, moved or removed. Ignored paths
 * and pseudo file systems are skipped throughout.
 */
#include "platform/ChangeWatch.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Atomic, so SetChangePollMs can change it while a watching thread reads it in TakeBaseline or
// Wait.
std::atomic<int> LeastPollMs{cChangeWatch::PollMs};

// DELETE_SELF and MOVE_SELF report the watched folder itself going away.
constexpr std::uint32_t NameEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t WriteEvents = IN_MODIFY | IN_CLOSE_WRITE;

// True only for a strictly longer path. With prefix /a/b and next '/', /a/b/c matches, while /a/bc
// and /a/b do not.
bool StartsWithPath(const std::string& path, const std::string& prefix, char next)
{
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           path[prefix.size()] == next;
}

bool SameOrBelow(const std::string& path, const std::string& folder)
{
    return path == folder || StartsWithPath(path, folder, '/');
}

std::string Encoded(QString path)
{
    // Trailing slashes are removed but "/" itself is kept; /tmp// becomes /tmp. Encoding uses Qt's
    // local 8-bit file-name encoding.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return QFile::encodeName(path).toStdString();
}

std::string ChildOf(const std::string& dir, const char* name)
{
    std::string child = dir;
    // Avoids "//name" for entries of the root.
    if (child != "/")
        child += '/';
    child += name;
    return child;
}

// The system's views of processes, devices and run-time state: never walked, whatever the source.
bool PseudoFileSystem(const std::string& path)
{
    return path == "/proc" || path == "/sys" || path == "/dev" || path == "/run";
}

// Failures that leave nothing to watch: the folder went away, or it is no folder.
bool Gone(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP;
}

// Failures where the folder cannot be read at all, by the watch or by a run.
bool Unreadable(int error)
{
    return error == EACCES || error == EPERM;
}

std::uint64_t Mixed(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Folds each byte into a value started from seed and then mixes the result. Different seeds give
// different hashes of the same string, which separates an unreadable folder (seed 1) from an
// entry.
std::uint64_t Hashed(const std::string& s, std::uint64_t seed)
{
    std::uint64_t h = 0xCBF29CE484222325ull ^ seed;
    for (const unsigned char c : s)
        h = (h ^ c) * 0x100000001B3ull;
    return Mixed(h);
}

// What of an entry, besides its name and file number, the poll compares: what the filter counts in a
// watched folder. A file written in place keeps both, so its size and last write time tell; a change
// of permissions, owner or attributes shows in the change time (and, should that come within the
// clock's step, in the bits and the owner). A folder's own times change whenever its entries do,
// which the walk sees by their names, and as the program's own files come and go: not compared.
constexpr std::uint32_t LookedUp = cn::LastWrite | cn::Attributes | cn::Security;

std::uint64_t EntryState(const struct stat& st, std::uint32_t filter)
{
    std::uint64_t state = 0;
    auto add = [&state](std::uint64_t value) { state = Mixed(state ^ value); };
    // Folders contribute no size or write time, matching the LookedUp note.
    if ((filter & cn::LastWrite) && !S_ISDIR(st.st_mode)) {
        add(std::uint64_t(st.st_size));
        add(std::uint64_t(st.st_mtim.tv_sec));
        add(std::uint64_t(st.st_mtim.tv_nsec));
    }
    if (filter & (cn::Attributes | cn::Security)) {
        add(std::uint64_t(st.st_mode));
        // Owner in the high 32 bits, group in the low.
        add(std::uint64_t(st.st_uid) << 32 | st.st_gid);
        if (!S_ISDIR(st.st_mode)) {
            add(std::uint64_t(st.st_ctim.tv_sec));
            add(std::uint64_t(st.st_ctim.tv_nsec));
        }
    }
    return state;
}

bool StopAsked(int stopFd)
{
    // -1 means no stop descriptor; TakeBaseline passes it. A zero-timeout poll only checks whether
    // a stop byte is readable.
    if (stopFd < 0)
        return false;
    pollfd stop{stopFd, POLLIN, 0};
    return ::poll(&stop, 1, 0) > 0;
}

// Whether an entry of a listing is a folder (not a link to one).
bool IsFolder(int dirFd, const dirent* e)
{
    // Some file systems report DT_UNKNOWN; then fstatat decides without following a link.
    if (e->d_type != DT_UNKNOWN)
        return e->d_type == DT_DIR;
    struct stat st
    {
    };
    return ::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

void SetChangePollMs(int ms)
{
    LeastPollMs.store(ms);
}

// Example: FileName | LastWrite gives the name and write events but not IN_ATTRIB.
std::uint32_t InotifyMaskOf(std::uint32_t filter)
{
    std::uint32_t mask = 0;
    if (filter & (cn::FileName | cn::DirName))
        mask |= NameEvents;
    if (filter & cn::LastWrite)
        mask |= WriteEvents;
    if (filter & (cn::Attributes | cn::Security))
        mask |= IN_ATTRIB;
    return mask;
}

// --- Ignored paths -------------------------------------------------------------------------------------

cIgnoredPaths::cIgnoredPaths(std::initializer_list<QString> paths)
{
    for (const QString& p : paths)
        Add(p);
}

cIgnoredPaths::cIgnoredPaths(const QStringList& paths)
{
    for (const QString& p : paths)
        Add(p);
}

void cIgnoredPaths::Add(const QString& nativePath)
{
    // Empty paths are dropped.
    if (!nativePath.isEmpty())
        Paths.push_back(Encoded(nativePath));
}

void cIgnoredPaths::AddPattern(const QString& nativePrefix, const QString& suffix)
{
    if (!nativePrefix.isEmpty())
        Patterns.emplace_back(QFile::encodeName(nativePrefix).toStdString(), QFile::encodeName(suffix).toStdString());
}

bool cIgnoredPaths::Covers(const std::string& path) const
{
    // An ignored path covers itself, anything below it, and names continuing with a dot. Ignoring
    // /x/log covers /x/log/a and /x/log.1, but not /x/logs.
    for (const std::string& p : Paths)
        if (SameOrBelow(path, p) || StartsWithPath(path, p, '.'))
            return true;
    for (const auto& [prefix, suffix] : Patterns) {
        // Patterns match only direct names longer than the suffix after the prefix. With prefix
        // /x/tmp and suffix .lock, /x/tmp1.lock and /x/tmp1.lock.old are covered, while
        // /x/tmp.lock and /x/tmp/a.lock are not. An empty suffix covers every such name.
        if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string rest = path.substr(prefix.size());
        if (rest.find('/') != std::string::npos)
            continue;
        const bool named = rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0;
        if (named || (!suffix.empty() && rest.find(suffix + '.') != std::string::npos))
            return true;
    }
    return false;
}

bool cIgnoredPaths::Covers(const QString& nativePath) const
{
    return Covers(Encoded(nativePath));
}

// --- Watch ---------------------------------------------------------------------------------------------

cChangeWatch::cChangeWatch(QString nativeFolder, std::uint32_t filter, bool subTree, cIgnoredPaths ignored)
    : Folder(std::move(nativeFolder)), Filter(filter), SubTree(subTree), Ignored(std::move(ignored))
{
    // The root "/" keeps its slash.
    while (Folder.size() > 1 && Folder.endsWith(QLatin1Char('/')))
        Folder.chop(1);
    Root = QFile::encodeName(Folder).toStdString();
}

// The sink gives up every watch when it goes.
cChangeWatch::~cChangeWatch() = default;

void cChangeWatch::ReportFailure(const std::string& folder, int error)
{
    // One line per watch: a tree with many unreadable folders would flood the output otherwise.
    if (Reported)
        return;
    // Only the first failure of a watch is printed to standard error.
    Reported = true;
    std::fprintf(stderr, "Nerolt 7: cannot watch \"%s\" for changes: %s\n", folder.c_str(), std::strerror(error));
}

QStringList cChangeWatch::UnwatchedFolders() const
{
    QStringList folders;
    for (const std::string& f : Unwatched)
        folders << QFile::decodeName(QByteArray::fromStdString(f));
    return folders;
}

bool cChangeWatch::Open(int stopFd)
{
    // A negative result is the negated error number. With SubTree, the root also asks for folder
    // creations and moves so new subfolders get watched.
    const int wd = Sink.AddWatch(Root, InotifyMaskOf(Filter) | IN_ONLYDIR | IN_DONT_FOLLOW |
                                           (SubTree ? IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM : 0));
    if (wd >= 0) {
        RootWd = wd;
        Paths[wd] = Root;
    } else {
        // Out of watches: the folder is compared at each poll, if it can be looked at.
        struct stat st
        {
        };
        const bool folder = ::stat(Root.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        // When the root gets no watch, it is polled instead if stat shows a folder and the error
        // is neither "gone" nor "unreadable". Only then does Open fail.
        if (!folder || Gone(-wd) || Unreadable(-wd)) {
            ReportFailure(Root, -wd);
            return false;
        }
        Unwatched.push_back(Root);
        FirstUnwatchedError = -wd;
    }
    Opened = true;
    // The tree is walked only under a watched root; an unwatched root is polled with its whole
    // subtree.
    if (SubTree && wd >= 0)
        AddTree(Root, stopFd);
    // Taken after the walk, so folders that fell back to polling during it are in the first
    // signature.
    TakeBaseline();
    return true;
}

// Returns true only when the folder got a watch. Callers descend only then, because a polled
// folder's sum already covers everything below it.
bool cChangeWatch::AddFolder(const std::string& folder)
{
    std::uint32_t mask = InotifyMaskOf(Filter) | IN_ONLYDIR | IN_DONT_FOLLOW;
    // Folders made or moved in must be seen to be watched too.
    if (SubTree)
        mask |= IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM;
    const int wd = Sink.AddWatch(folder, mask);
    if (wd >= 0) {
        Paths[wd] = folder;
        return true;
    }
    const int error = -wd;
    if (Gone(error))
        return false;
    if (Unreadable(error)) {
        ReportFailure(folder, error);
        return false;
    }
    // The system's limit of watches, or its memory: the folder and all below it are polled.
    if (Unwatched.empty())
        FirstUnwatchedError = error;
    Unwatched.push_back(folder);
    return false;
}

bool cChangeWatch::Walked(const std::string& folder) const
{
    return !PseudoFileSystem(folder) && !Ignored.Covers(folder);
}

// Depth-first walk. Folders open with O_NOFOLLOW, so links are not followed, and one that cannot
// be opened is skipped. A stop is checked after every 16 folders (walked 15, 31, ...).
void cChangeWatch::AddTree(const std::string& folder, int stopFd)
{
    std::vector<std::string> pending{folder};
    for (int walked = 0; !pending.empty(); ++walked) {
        // A watcher that is stopped while it walks a large tree must not keep its owner waiting.
        if (walked % 16 == 15 && StopAsked(stopFd))
            return;
        const std::string dir = std::move(pending.back());
        pending.pop_back();
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        DIR* d = ::fdopendir(fd);
        if (!d) {
            ::close(fd);
            continue;
        }
        while (const dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0 || !IsFolder(fd, e))
                continue;
            const std::string child = ChildOf(dir, e->d_name);
            if (Walked(child) && AddFolder(child))
                pending.push_back(child);
        }
        ::closedir(d);
    }
}

void cChangeWatch::RemoveTree(const std::string& folder)
{
    for (auto it = Paths.begin(); it != Paths.end();) {
        // The root's own watch stays even when folder is the root.
        if (it->first != RootWd && SameOrBelow(it->second, folder)) {
            Sink.RemoveWatch(it->first);
            it = Paths.erase(it);
        } else {
            ++it;
        }
    }
    // Keeps Unwatched in step. HandleEvents then retakes Baseline because the count changed, so
    // indexes line up again.
    std::erase_if(Unwatched, [&](const std::string& f) { return f != Root && SameOrBelow(f, folder); });
}

// Gives one sum per entry of Unwatched, in the same order. Sums are additions, so listing order
// does not matter. Returns false, with signature partly filled, when a stop comes; a stop is
// checked every 64 folders.
bool cChangeWatch::PollSignature(int stopFd, std::vector<std::uint64_t>& signature) const
{
    signature.clear();
    int walked = 0;
    for (const std::string& top : Unwatched) {
        std::uint64_t sum = 0;
        std::vector<std::string> pending{top};
        while (!pending.empty()) {
            if (++walked % 64 == 0 && StopAsked(stopFd))
                return false;
            const std::string dir = std::move(pending.back());
            pending.pop_back();
            const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            DIR* d = fd >= 0 ? ::fdopendir(fd) : nullptr;
            if (!d) {
                if (fd >= 0)
                    ::close(fd);
                // A folder that went away (or came back) changes the sum too.
                sum += Hashed(dir, 1);
                continue;
            }
            while (const dirent* e = ::readdir(d)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                    continue;
                const std::string child = ChildOf(dir, e->d_name);
                if (Ignored.Covers(child))
                    continue;
                // The file number changes when a file is replaced by another under its name.
                struct stat st
                {
                };
                // An entry is looked up only when the filter compares something; otherwise only
                // its name and file number count.
                const bool looked = (Filter & LookedUp) != 0 && ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
                sum += Hashed(child, Mixed(std::uint64_t(e->d_ino) ^ (looked ? EntryState(st, Filter) : 0)));
                const bool folder = looked ? S_ISDIR(st.st_mode) : IsFolder(fd, e);
                // Polled subfolders go into the sum of the top folder they lie under.
                if (SubTree && folder && Walked(child))
                    pending.push_back(child);
            }
            ::closedir(d);
        }
        signature.push_back(sum);
    }
    return true;
}

void cChangeWatch::TakeBaseline()
{
    if (Unwatched.empty())
        return;
    const cClock::time_point start = cClock::now();
    PollSignature(-1, Baseline);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(cClock::now() - start).count();
    // The interval is ten times the walk's duration, but never below the least. Example: least
    // 1000 ms and a 250 ms walk give 2500 ms.
    PollIntervalMs = int(std::max<std::int64_t>(LeastPollMs.load(), took * 10));
    NextPoll = cClock::now() + std::chrono::milliseconds(PollIntervalMs);
}

void cChangeWatch::HandleEvents(bool& changed, QString& first)
{
    const std::uint32_t counted = InotifyMaskOf(Filter) | IN_Q_OVERFLOW;
    const std::size_t gaps = Unwatched.size();
    for (const cInotifySink::cEvent& e : Sink.Take()) {
        // A lost queue reports the watched folder itself, since any event may be missing.
        if (e.Mask & IN_Q_OVERFLOW) {
            if (!changed)
                first = Folder;
            changed = true;
            continue;
        }
        const auto found = Paths.find(e.Wd);
        if (found == Paths.end())
            continue;
        const std::string dir = found->second;
        if (e.Mask & IN_IGNORED) {
            // Losing the root's watch ends the watch; Wait still reports a change found in the
            // same round before failing.
            if (e.Wd == RootWd)
                RootGone = true;
            Paths.erase(found);
            continue;
        }
        const std::string path = e.Name.empty() ? dir : ChildOf(dir, e.Name.c_str());
        // Watches follow folder moves. A tree moved out is dropped, and one created or moved in is
        // watched and walked. This happens even when the filter would not count the event.
        if (SubTree && (e.Mask & IN_ISDIR) && !e.Name.empty()) {
            if (e.Mask & IN_MOVED_FROM)
                RemoveTree(path);
            if ((e.Mask & (IN_CREATE | IN_MOVED_TO)) && Walked(path) && AddFolder(path))
                AddTree(path);
        }
        // Only the first counted path is kept for the caller.
        if (!(e.Mask & counted) || Ignored.Covers(path))
            continue;
        if (!changed)
            first = QFile::decodeName(QByteArray::fromStdString(path));
        changed = true;
    }
    // New folders that could not be watched, or folders left out that went: compared from now on.
    if (Unwatched.size() != gaps)
        TakeBaseline();
}

// Returns Failed before a successful Open. The timeout is -1, meaning no limit, while no folder is
// polled.
cChangeWatch::cResult cChangeWatch::Wait(int stopFd, QString* changedPath)
{
    if (!Opened || RootGone || Sink.Fd() < 0)
        return cResult::Failed;
    for (;;) {
        int timeout = -1;
        if (!Unwatched.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(NextPoll - cClock::now());
            timeout = int(std::max<std::int64_t>(0, left.count()));
        }
        pollfd fds[2] = {{Sink.Fd(), POLLIN, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0) {
            // A signal interrupting poll is not a failure; waiting resumes.
            if (errno == EINTR)
                continue;
            return cResult::Failed;
        }
        // A stop wins over events that arrived in the same round.
        if (fds[1].revents)
            return cResult::Stopped;

        bool changed = false;
        QString first;
        if (fds[0].revents & POLLIN)
            HandleEvents(changed, first);
        else if (fds[0].revents)
            return cResult::Failed;

        if (!Unwatched.empty() && cClock::now() >= NextPoll) {
            const cClock::time_point start = cClock::now();
            std::vector<std::uint64_t> signature;
            if (!PollSignature(stopFd, signature))
                return cResult::Stopped;
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(cClock::now() - start);
            PollIntervalMs = int(std::max<std::int64_t>(LeastPollMs.load(), took.count() * 10));
            NextPoll = cClock::now() + std::chrono::milliseconds(PollIntervalMs);
            // Only indexes both vectors hold are compared; the new signature then becomes the
            // baseline either way.
            for (std::size_t i = 0; i < signature.size() && i < Baseline.size(); ++i) {
                if (signature[i] != Baseline[i] && !changed) {
                    first = QFile::decodeName(QByteArray::fromStdString(Unwatched[i]));
                    changed = true;
                }
            }
            Baseline = std::move(signature);
        }
        if (changed) {
            if (changedPath)
                *changedPath = first;
            return cResult::Changed;
        }
        if (RootGone)
            return cResult::Failed;
    }
}
