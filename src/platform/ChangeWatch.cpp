#include "platform/ChangeWatch.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace {
constexpr std::uint32_t NameEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::uint32_t WriteEvents = IN_MODIFY | IN_CLOSE_WRITE;

bool StartsWithPath(const std::string& path, const std::string& prefix, char next)
{
    return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           path[prefix.size()] == next;
}
} // namespace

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

cChangeWatch::cChangeWatch(QString nativeFolder, std::uint32_t filter, bool subTree, QStringList ignoredPaths)
    : Folder(std::move(nativeFolder)), Filter(filter), SubTree(subTree)
{
    while (Folder.size() > 1 && Folder.endsWith(QLatin1Char('/')))
        Folder.chop(1);
    for (QString p : ignoredPaths) {
        while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
            p.chop(1);
        if (!p.isEmpty())
            IgnoredPaths.push_back(QFile::encodeName(p).toStdString());
    }
}

cChangeWatch::~cChangeWatch()
{
    // Closing a descriptor with thousands of watches makes the kernel take each one down, which takes
    // a while; whoever waits for the watch to end need not wait for that too.
    if (Fd >= 0 && Paths.size() > 256)
        std::thread([fd = Fd] { ::close(fd); }).detach();
    else if (Fd >= 0)
        ::close(Fd);
}

void cChangeWatch::ReportFailure(const std::string& folder, int error)
{
    // One line per watch: a tree with many unreadable folders would flood the output otherwise.
    if (Reported)
        return;
    Reported = true;
    std::fprintf(stderr, "Nerolt 7: cannot watch \"%s\" for changes: %s\n", folder.c_str(),
                 std::strerror(error));
}

bool cChangeWatch::Open(int stopFd)
{
    Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const std::string root = QFile::encodeName(Folder).toStdString();
    if (Fd < 0) {
        ReportFailure(root, errno);
        return false;
    }
    if (!AddFolder(root)) {
        ::close(Fd);
        Fd = -1;
        return false;
    }
    RootWd = Paths.begin()->first;
    if (SubTree)
        AddTree(root, stopFd);
    return true;
}

bool cChangeWatch::AddFolder(const std::string& folder)
{
    std::uint32_t mask = InotifyMaskOf(Filter) | IN_ONLYDIR | IN_DONT_FOLLOW;
    // Folders made or moved in must be seen to be watched too.
    if (SubTree)
        mask |= IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM;
    const int wd = ::inotify_add_watch(Fd, folder.c_str(), mask);
    if (wd < 0) {
        ReportFailure(folder, errno);
        return false;
    }
    Paths[wd] = folder;
    return true;
}

void cChangeWatch::AddTree(const std::string& folder, int stopFd)
{
    std::vector<std::string> pending{folder};
    for (int walked = 0; !pending.empty(); ++walked) {
        // A watcher that is stopped while it walks a large tree must not keep its owner waiting.
        if (stopFd >= 0 && walked % 16 == 15) {
            pollfd stop{stopFd, POLLIN, 0};
            if (::poll(&stop, 1, 0) > 0)
                return;
        }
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
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            bool isDir = e->d_type == DT_DIR;
            if (e->d_type == DT_UNKNOWN) {
                struct stat st
                {
                };
                isDir = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
            }
            if (!isDir)
                continue;
            const std::string child = dir == "/" ? "/" + std::string(e->d_name) : dir + "/" + e->d_name;
            if (Ignored(child))
                continue;
            if (AddFolder(child))
                pending.push_back(child);
        }
        ::closedir(d);
    }
}

void cChangeWatch::RemoveTree(const std::string& folder)
{
    for (auto it = Paths.begin(); it != Paths.end();) {
        if (it->first != RootWd && (it->second == folder || StartsWithPath(it->second, folder, '/'))) {
            ::inotify_rm_watch(Fd, it->first);
            it = Paths.erase(it);
        } else {
            ++it;
        }
    }
}

bool cChangeWatch::Ignored(const std::string& path) const
{
    for (const std::string& p : IgnoredPaths)
        if (path == p || StartsWithPath(path, p, '/') || StartsWithPath(path, p, '.'))
            return true;
    return false;
}

cChangeWatch::cResult cChangeWatch::Wait(int stopFd, QString* changedPath)
{
    if (Fd < 0 || RootGone)
        return cResult::Failed;
    const std::uint32_t counted = InotifyMaskOf(Filter) | IN_Q_OVERFLOW;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        pollfd fds[2] = {{Fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return cResult::Failed;
        }
        if (fds[1].revents)
            return cResult::Stopped;
        if (!(fds[0].revents & POLLIN))
            return cResult::Failed;

        QString first;
        bool changed = false;
        for (;;) {
            const ssize_t n = ::read(Fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) {
                    if (!changed)
                        first = Folder;
                    changed = true;
                    continue;
                }
                const auto found = Paths.find(e->wd);
                if (found == Paths.end())
                    continue;
                const std::string dir = found->second;
                if (e->mask & IN_IGNORED) {
                    if (e->wd == RootWd)
                        RootGone = true;
                    Paths.erase(found);
                    continue;
                }
                const std::string path = e->len && e->name[0] ? dir + "/" + e->name : dir;
                if (SubTree && (e->mask & IN_ISDIR) && e->len) {
                    if (e->mask & IN_MOVED_FROM)
                        RemoveTree(path);
                    if ((e->mask & (IN_CREATE | IN_MOVED_TO)) && !Ignored(path) && AddFolder(path))
                        AddTree(path);
                }
                if (!(e->mask & counted) || Ignored(path))
                    continue;
                if (!changed)
                    first = QFile::decodeName(QByteArray::fromStdString(path));
                changed = true;
            }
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
