#include "platform/Security.h"

#include <QFile>

#include <acl/libacl.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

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

// lstat that refuses a symbolic link: the program never acts on a link's target.
cErrorCode StatNoLink(const QByteArray& path, struct stat& st)
{
    if (::lstat(path.constData(), &st) != 0) {
        return LastError();
    }
    if (S_ISLNK(st.st_mode)) {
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
    const QByteArray path = QFile::encodeName(nativePath);
    struct stat st
    {
    };
    if (const cErrorCode code = StatNoLink(path, st); code != 0) {
        return code;
    }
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

cErrorCode WriteOwner(const QByteArray& path, const cFileSecurity& security)
{
    if (::fchownat(AT_FDCWD, path.constData(), security.Owner, security.Group, AT_SYMLINK_NOFOLLOW) != 0) {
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
    const QByteArray path = QFile::encodeName(nativePath);
    struct stat st
    {
    };
    if (const cErrorCode code = StatNoLink(path, st); code != 0) {
        return code;
    }
    const cErrorCode ownerError = owner ? WriteOwner(path, security) : ec::Success;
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
