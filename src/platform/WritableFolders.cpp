#include "platform/WritableFolders.h"

#include "platform/FolderHandles.h"

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr mode_t OwnerNeeds = S_IWUSR | S_IXUSR;

// Sets the bits of the folder that a handle (O_PATH) stands for. fchmod needs a handle opened for
// reading, which a folder its owner may not read or search cannot give; its entry in /proc reaches the
// very same folder without looking up a name (the C library's fchmodat without following links goes
// the same way).
bool SetModeOf(int pathFd, mode_t mode)
{
    const int fd = ::openat(pathFd, ".", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        const bool done = ::fchmod(fd, mode) == 0;
        ::close(fd);
        return done;
    }
    char proc[48];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", pathFd);
    return ::chmod(proc, mode) == 0;
}

class cOpenedFolders
{
public:
    ~cOpenedFolders() { PutBackAll(); }

    bool Open(int dir)
    {
        if (dir < 0 || cFolderHandleScope::Current() == 0)
            return false;
        struct stat st
        {
        };
        if (::fstat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & OwnerNeeds) == OwnerNeeds)
            return false;
        // Opened before and closed again since (by the run itself): the bits it has now are the ones
        // to give back.
        if (const auto e = Find(st))
            Forget(*e);
        const mode_t previous = st.st_mode & 07777;
        const mode_t opened = previous | OwnerNeeds;
        // A handle of its own: the scope may close the one it lent before the bits go back.
        const int kept = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
        if (kept < 0)
            return false;
        struct stat now
        {
        };
        if (!SetModeOf(kept, opened) || ::fstat(kept, &now) != 0) {
            ::close(kept);
            return false;
        }
        if (Entries.size() >= Most)
            PutBackAt(0);
        // The bits as the kernel set them (it may drop a set-group-ID bit), to know them again.
        Entries.push_back({kept, st.st_dev, st.st_ino, previous, mode_t(now.st_mode & 07777)});
        return true;
    }

    void PutBack(int dir)
    {
        struct stat st
        {
        };
        if (::fstat(dir, &st) == 0)
            if (const auto e = Find(st))
                PutBackAt(*e);
    }

    void PutBackAll()
    {
        while (!Entries.empty())
            PutBackAt(Entries.size() - 1);
    }

    int Count() const { return int(Entries.size()); }

    int Previous(const struct stat& st) const
    {
        const auto e = Find(st);
        return e ? int(Entries[*e].Previous) : -1;
    }

private:
    // Many folders at once are put back in the order they were opened; one needed again is opened again.
    static constexpr std::size_t Most = 64;
    struct cEntry
    {
        int Fd;
        dev_t Device;
        ino_t Inode;
        mode_t Previous;
        mode_t Opened;
    };
    std::vector<cEntry> Entries;

    std::optional<std::size_t> Find(const struct stat& st) const
    {
        for (std::size_t k = 0; k < Entries.size(); ++k)
            if (Entries[k].Device == st.st_dev && Entries[k].Inode == st.st_ino)
                return k;
        return std::nullopt;
    }

    void Forget(std::size_t k)
    {
        ::close(Entries[k].Fd);
        Entries.erase(Entries.begin() + std::ptrdiff_t(k));
    }

    // Bits changed since the folder was opened were changed on purpose, and stay.
    void PutBackAt(std::size_t k)
    {
        const cEntry& e = Entries[k];
        struct stat st
        {
        };
        if (::fstat(e.Fd, &st) == 0 && (st.st_mode & 07777) == e.Opened)
            SetModeOf(e.Fd, e.Previous);
        Forget(k);
    }
};

thread_local cOpenedFolders OpenedFolders;

} // namespace

bool OpenFolderToOwner(int dir)
{
    return OpenedFolders.Open(dir);
}

void PutFolderBack(int dir)
{
    OpenedFolders.PutBack(dir);
}

void PutBackOpenedFolders()
{
    OpenedFolders.PutBackAll();
}

int OpenedFolderCount()
{
    return OpenedFolders.Count();
}

int BitsBeforeOpened(const QString& nativePath)
{
    if (OpenedFolders.Count() == 0)
        return -1;
    cPathAt at;
    if (ResolvePathAt(nativePath, at) != 0)
        return -1;
    struct stat st
    {
    };
    if (::fstatat(at.Dir, at.Name.isEmpty() ? "." : at.Name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(st.st_mode))
        return -1;
    return OpenedFolders.Previous(st);
}
