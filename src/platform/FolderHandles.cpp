#include "platform/FolderHandles.h"

#include "platform/NativeName.h"
#include "platform/WritableFolders.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// What a folder is: the same device and inode, and the same mount where the kernel tells it.
struct cIdentity
{
    quint32 Major = 0;
    quint32 Minor = 0;
    quint64 Inode = 0;
    quint64 Mount = 0;
    bool MountKnown = false;

    bool operator==(const cIdentity& o) const
    {
        return Major == o.Major && Minor == o.Minor && Inode == o.Inode &&
               (!MountKnown || !o.MountKnown || Mount == o.Mount);
    }
};

bool IdentityAt(int dir, const char* name, int flags, cIdentity& id)
{
    struct statx sx
    {
    };
    if (::statx(dir, name, flags, STATX_TYPE | STATX_INO | STATX_MNT_ID, &sx) != 0 || !S_ISDIR(sx.stx_mode))
        return false;
    id.Major = sx.stx_dev_major;
    id.Minor = sx.stx_dev_minor;
    id.Inode = sx.stx_ino;
    id.MountKnown = (sx.stx_mask & STATX_MNT_ID) != 0;
    id.Mount = sx.stx_mnt_id;
    return true;
}

// Whether Path is Base or lies below it.
bool IsAtOrBelow(const QString& path, const QString& base)
{
    if (!path.startsWith(base))
        return false;
    return path.size() == base.size() || base == QLatin1String("/") || path[base.size()] == QLatin1Char('/');
}

// An open folder, closed when the last one holding it lets go: the cache, and each cPathAt handed out.
struct cOpenFolder
{
    explicit cOpenFolder(int fd) : Fd(fd) {}
    ~cOpenFolder() { ::close(Fd); }
    cOpenFolder(const cOpenFolder&) = delete;
    cOpenFolder& operator=(const cOpenFolder&) = delete;
    const int Fd;
    // Set when the folder was found gone from its path (or was reached through one that was).
    mutable bool Left = false;
};
using cHeldFolder = std::shared_ptr<const cOpenFolder>;

class cFolderHandles
{
public:
    ~cFolderHandles() { Forget(); }

    void Forget()
    {
        Entries.clear();
        Roots.clear();
    }

    // Dir is looked up among the open folders as it is; a text of its own is made only for a folder
    // not open yet (a copy asks for the same few folders file after file).
    cErrorCode Folder(QStringView dir, cHeldFolder& held, cFolderUse use = cFolderUse::Change)
    {
        held.reset();
        for (std::size_t k = Entries.size(); k-- > 0;) {
            if (QStringView(Entries[k].Path) != dir)
                continue;
            if (use == cFolderUse::Read && Entries[k].Visit != Visit) {
                Entries[k].Used = ++Tick;
                held = Entries[k].Held;
                return ec::Success;
            }
            if (Entries[k].Visit == Visit || StillThere(Entries[k])) {
                Entries[k].Visit = Visit;
                Entries[k].Used = ++Tick;
                held = Entries[k].Held;
                return ec::Success;
            }
            DropFrom(dir.toString());
            break;
        }
        const QString path = dir.toString();
        const QString* root = RootOf(path);
        if (root && *root != path)
            return Walk(*root, path, held);
        return OpenByPath(path, root || IsAboveRoot(path), held);
    }

    // Whether Dir is a folder above one of the roots.
    bool IsAboveRoot(const QString& dir) const
    {
        for (const QString& r : Roots)
            if (r != dir && IsAtOrBelow(r, dir))
                return true;
        return false;
    }

    bool IsRoot(const QString& dir) const
    {
        for (const QString& r : Roots)
            if (r == dir)
                return true;
        return false;
    }

    int Scopes = 0;
    unsigned Generation = 0;
    unsigned Visit = 0;
    std::vector<QString> Roots;

private:
    // A copy goes back and forth between a source and a target folder, with a few more around them.
    static constexpr std::size_t Most = 16;
    struct cEntry
    {
        QString Path;
        QByteArray PathBytes; // Path as the system takes it, for the check at each visit
        cHeldFolder Held;
        cIdentity Id;
        bool Follows;
        unsigned Visit;
        quint64 Used;
    };
    std::vector<cEntry> Entries;
    // Each use takes the next tick: the folder used longest ago goes first. A folder dropped from the
    // cache while a call still holds it (see cPathAt) stays open until that call lets go.
    quint64 Tick = 0;

    const QString* RootOf(const QString& dir) const
    {
        const QString* best = nullptr;
        for (const QString& r : Roots)
            if (IsAtOrBelow(dir, r) && (!best || r.size() > best->size()))
                best = &r;
        return best;
    }

    bool StillThere(const cEntry& e) const
    {
        cIdentity now;
        return IdentityAt(AT_FDCWD, e.PathBytes.constData(), e.Follows ? 0 : AT_SYMLINK_NOFOLLOW, now) &&
               now == e.Id;
    }

    // Forgets the folder and every open folder below it: they were reached through it.
    void DropFrom(const QString& dir)
    {
        for (std::size_t k = Entries.size(); k-- > 0;)
            if (IsAtOrBelow(Entries[k].Path, dir)) {
                Entries[k].Held->Left = true;
                Entries.erase(Entries.begin() + std::ptrdiff_t(k));
            }
    }

    cErrorCode Keep(const QString& dir, int fd, bool follows, cHeldFolder& out)
    {
        cEntry e{dir, NativePathBytes(dir), std::make_shared<const cOpenFolder>(fd), {}, follows, Visit, ++Tick};
        if (!IdentityAt(fd, "", AT_EMPTY_PATH, e.Id)) {
            const int err = errno;
            return err ? ErrnoToErrorCode(err) : ec::Directory;
        }
        if (Entries.size() >= Most) {
            auto oldest = Entries.begin();
            for (auto i = Entries.begin(); i != Entries.end(); ++i)
                if (i->Used < oldest->Used)
                    oldest = i;
            Entries.erase(oldest);
        }
        out = e.Held;
        Entries.push_back(std::move(e));
        return ec::Success;
    }

    cErrorCode OpenByPath(const QString& dir, bool follow, cHeldFolder& out)
    {
        const int fd = ::open(NativePathBytes(dir).constData(),
                              O_PATH | O_DIRECTORY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW));
        if (fd < 0)
            return ErrnoToErrorCodeForPath(errno, dir);
        return Keep(dir, fd, follow, out);
    }

    // From the deepest open folder between Root and Dir (Root itself at least), one name at a time.
    cErrorCode Walk(const QString& root, const QString& dir, cHeldFolder& out)
    {
        QString base = dir;
        for (;;) {
            base.truncate(base.lastIndexOf(QLatin1Char('/')));
            if (base.isEmpty())
                base = QStringLiteral("/");
            if (base.size() <= root.size())
                break;
            if (Has(base))
                break;
        }
        if (base.size() < root.size())
            base = root;
        cHeldFolder baseHeld;
        if (const cErrorCode code = Folder(base, baseHeld))
            return code;
        const QStringList names =
            dir.mid(base == QLatin1String("/") ? 1 : base.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        int fd = -1;
        int at = baseHeld->Fd;
        for (const QString& name : names) {
            const QByteArray n = NativePathBytes(name);
            const int next = ::openat(at, n.constData(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int err = errno;
            cErrorCode code = ec::Success;
            if (next < 0) {
                // A link, or anything else that is not a folder, where a folder was expected.
                code = err == ENOENT ? ec::PathNotFound : ErrnoToErrorCode(err);
            }
            if (fd >= 0)
                ::close(fd);
            if (code != ec::Success)
                return code;
            fd = next;
            at = next;
        }
        return Keep(dir, fd, false, out);
    }

    bool Has(const QString& dir) const
    {
        for (const cEntry& e : Entries)
            if (e.Path == dir)
                return true;
        return false;
    }
};

thread_local cFolderHandles FolderHandles;

// Splits a native path into its folder and its name (views into it); false when it has no folder part.
bool SplitFolder(const QString& nativePath, QStringView& folder, QStringView& name)
{
    const qsizetype slash = nativePath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash + 1 == nativePath.size())
        return false;
    folder = slash == 0 ? QStringView(u"/") : QStringView(nativePath).left(slash);
    name = QStringView(nativePath).mid(slash + 1);
    return true;
}

} // namespace

cFolderHandleScope::cFolderHandleScope(const QStringList& roots)
{
    if (FolderHandles.Scopes++ == 0)
        ++FolderHandles.Generation;
    for (QString r : roots) {
        while (r.size() > 1 && r.endsWith(QLatin1Char('/')))
            r.chop(1);
        if (!r.isEmpty())
            FolderHandles.Roots.push_back(r);
    }
}

cFolderHandleScope::~cFolderHandleScope()
{
    if (--FolderHandles.Scopes == 0) {
        PutBackOpenedFolders();
        FolderHandles.Forget();
    }
}

void cFolderHandleScope::NewVisit()
{
    if (FolderHandles.Scopes > 0)
        ++FolderHandles.Visit;
}

unsigned cFolderHandleScope::Current()
{
    return FolderHandles.Scopes > 0 ? FolderHandles.Generation : 0;
}

cErrorCode ResolvePathAt(const QString& nativePath, cPathAt& at, cFolderUse use)
{
    QStringView folder, name;
    if (FolderHandles.Scopes == 0 || !SplitFolder(nativePath, folder, name)) {
        at.Dir = AT_FDCWD;
        at.Name = NativePathBytes(nativePath);
        at.Held.reset();
        return ec::Success;
    }
    cHeldFolder held;
    if (const cErrorCode code = FolderHandles.Folder(folder, held, use))
        return code;
    at.Dir = held->Fd;
    at.Name = NativePathBytes(name);
    at.Held = std::move(held);
    return ec::Success;
}

bool IsAtOrAboveRoot(const QString& nativePath)
{
    if (FolderHandles.Scopes == 0)
        return false;
    QString path = nativePath;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return FolderHandles.IsRoot(path) || FolderHandles.IsAboveRoot(path);
}

cErrorCode ResolvePathsAt(const QString& first, cPathAt& a, const QString& second, cPathAt& b)
{
    if (const cErrorCode code = ResolvePathAt(first, a))
        return code;
    if (const cErrorCode code = ResolvePathAt(second, b))
        return code;
    // The second folder was checked now, so resolving the first again cannot drop it.
    const auto* held = static_cast<const cOpenFolder*>(a.Held.get());
    if (held && held->Left)
        return ResolvePathAt(first, a);
    return ec::Success;
}
