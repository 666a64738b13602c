#include "platform/Security.h"

#include "platform/FolderHandles.h"

#include <acl/libacl.h>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

// Owns one acl_t.
struct AclDeleter
{
    void operator()(void* acl) const { acl_free(acl); }
};
using AclPtr = std::unique_ptr<std::remove_pointer_t<acl_t>, AclDeleter>;

bool AclUnsupported(int err)
{
    return err == ENOTSUP || err == ENOSYS;
}

bool SameAcl(const AclPtr& a, const AclPtr& b)
{
    if (!a || !b) {
        return !a && !b;
    }
    return acl_cmp(a.get(), b.get()) == 0;
}

cErrorCode LastError()
{
    const cErrorCode code = ErrnoToErrorCode(errno);
    return code != 0 ? code : ec::AccessDenied;
}

// The entry at a native path, reached as every other call on a name reaches it (relative to its open
// folder, see cFolderHandleScope: nothing below a folder swapped for a link) and never a link itself.
// The ACL calls take a path, not a handle of this kind: they are given the handle's name in /proc,
// which names this very file whatever happens to the path meanwhile.
struct cEntry
{
    int Fd = -1;
    struct stat St
    {
    };
    cEntry() = default;
    cEntry(const cEntry&) = delete;
    cEntry& operator=(const cEntry&) = delete;
    ~cEntry()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    QByteArray Name() const { return "/proc/self/fd/" + QByteArray::number(Fd); }
};

cErrorCode OpenEntry(const QString& nativePath, cEntry& entry)
{
    cPathAt at;
    if (const cErrorCode code = ResolvePathAt(nativePath, at); code != 0) {
        return code;
    }
    entry.Fd = ::openat(at.Dir, at.Name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (entry.Fd < 0 || ::fstat(entry.Fd, &entry.St) != 0) {
        return LastError();
    }
    if (S_ISLNK(entry.St.st_mode)) {
        return ec::CantAccessFile;
    }
    return ec::Success;
}

} // namespace

struct cFileSecurity::Acls
{
    AclPtr Access;  // always set after a successful read
    AclPtr Default; // directories with a default ACL only
};

cFileSecurity::cFileSecurity() : FAcls(std::make_unique<Acls>())
{
}
cFileSecurity::~cFileSecurity() = default;
cFileSecurity::cFileSecurity(cFileSecurity&&) noexcept = default;
cFileSecurity& cFileSecurity::operator=(cFileSecurity&&) noexcept = default;

bool cFileSecurity::SameAs(const cFileSecurity& other) const
{
    return Owner == other.Owner && Group == other.Group && Mode == other.Mode &&
           IsDirectory == other.IsDirectory && SameAcl(FAcls->Access, other.FAcls->Access) &&
           SameAcl(FAcls->Default, other.FAcls->Default);
}

cErrorCode ReadFileSecurity(const QString& nativePath, cFileSecurity& security)
{
    cEntry entry;
    if (const cErrorCode code = OpenEntry(nativePath, entry); code != 0) {
        return code;
    }
    const QByteArray path = entry.Name();
    const struct stat& st = entry.St;
    security.Owner = st.st_uid;
    security.Group = st.st_gid;
    security.Mode = st.st_mode & 07777;
    security.IsDirectory = S_ISDIR(st.st_mode);

    AclPtr access(acl_get_file(path.constData(), ACL_TYPE_ACCESS));
    if (!access) {
        if (!AclUnsupported(errno)) {
            return LastError();
        }
        // Without ACL support the mode is the whole story.
        access.reset(acl_from_mode(st.st_mode));
        if (!access) {
            return LastError();
        }
    }
    AclPtr defaults;
    if (security.IsDirectory) {
        defaults.reset(acl_get_file(path.constData(), ACL_TYPE_DEFAULT));
        if (!defaults && !AclUnsupported(errno)) {
            return LastError();
        }
        if (defaults && acl_entries(defaults.get()) <= 0) {
            defaults.reset(); // an empty default ACL is no default ACL
        }
    }
    security.FAcls->Access = std::move(access);
    security.FAcls->Default = std::move(defaults);
    return ec::Success;
}

namespace {

cErrorCode WriteOwner(int fd, const cFileSecurity& security)
{
    if (::fchownat(fd, "", security.Owner, security.Group, AT_EMPTY_PATH) != 0) {
        return LastError();
    }
    return ec::Success;
}

cErrorCode WriteAccessAcl(const QByteArray& path, acl_t acl)
{
    if (acl_set_file(path.constData(), ACL_TYPE_ACCESS, acl) == 0) {
        return ec::Success;
    }
    if (!AclUnsupported(errno)) {
        return LastError();
    }
    // The target keeps no ACLs: fine when the source's ACL says no more than its mode.
    return acl_equiv_mode(acl, nullptr) == 0 ? ec::Success : ec::NotSupported;
}

cErrorCode WriteDefaultAcl(const QByteArray& path, acl_t acl)
{
    const int rc =
        acl ? acl_set_file(path.constData(), ACL_TYPE_DEFAULT, acl) : acl_delete_def_file(path.constData());
    if (rc == 0 || (!acl && AclUnsupported(errno))) {
        return ec::Success;
    }
    return AclUnsupported(errno) ? ec::NotSupported : LastError();
}

} // namespace

cErrorCode WriteFileSecurity(const QString& nativePath, const cFileSecurity& security, bool permissions,
                             bool owner)
{
    cEntry entry;
    if (const cErrorCode code = OpenEntry(nativePath, entry); code != 0) {
        return code;
    }
    const QByteArray path = entry.Name();
    const struct stat& st = entry.St;
    const cErrorCode ownerError = owner ? WriteOwner(entry.Fd, security) : ec::Success;
    cErrorCode permissionError = ec::Success;
    if (permissions) {
        permissionError = WriteAccessAcl(path, security.FAcls->Access.get());
        if (permissionError == 0 && S_ISDIR(st.st_mode)) {
            permissionError = WriteDefaultAcl(path, security.FAcls->Default.get());
        }
        // After the ACL, so that the set-id and sticky bits come along too.
        if (permissionError == 0 && ::chmod(path.constData(), security.Mode) != 0) {
            permissionError = LastError();
        }
    }
    return permissionError != 0 ? permissionError : ownerError;
}

QString UserNameOf(uid_t uid)
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        *found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}
