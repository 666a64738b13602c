#include "platform/OtherWriters.h"

#include <cerrno>
#include <cstdio>
#include <grp.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

bool IsSomeoneElse(uid_t uid)
{
    return uid != ::geteuid() && uid != 0;
}

// The uid of a login name; false when the system knows no such user.
bool UidOf(const char* name, uid_t& uid)
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    while (::getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
    if (!found)
        return false;
    uid = found->pw_uid;
    return true;
}

// A member named in the group's entry; false with known = false when the group is not in the database.
bool HasOtherMember(gid_t group, bool& known)
{
    ::group entry{};
    ::group* found = nullptr;
    std::vector<char> buffer(16384);
    int rc;
    while ((rc = ::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 24))
        buffer.resize(buffer.size() * 2);
    known = rc == 0 && found;
    if (!known)
        return false;
    for (char** member = found->gr_mem; member && *member; ++member) {
        uid_t uid = 0;
        // A name that no user has is somebody all the same, for all this process can tell.
        if (!UidOf(*member, uid) || IsSomeoneElse(uid))
            return true;
    }
    return false;
}

// Another user whose primary group it is.
bool HasOtherPrimaryUser(gid_t group)
{
    bool other = false;
    ::setpwent();
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    for (;;) {
        const int rc = ::getpwent_r(&entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 24)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found)
            break;
        if (found->pw_gid == group && IsSomeoneElse(found->pw_uid)) {
            other = true;
            break;
        }
    }
    ::endpwent();
    return other;
}

bool HasAccessAcl(const char* path, bool followLink)
{
    const ssize_t n = followLink ? ::getxattr(path, "system.posix_acl_access", nullptr, 0)
                                 : ::lgetxattr(path, "system.posix_acl_access", nullptr, 0);
    if (n >= 0)
        return true;
    // No ACL, or a file system without them; anything else is not known, and counts as one.
    return errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP;
}

bool ByMode(const struct stat& st, const auto& hasAcl)
{
    if (st.st_mode & S_IWOTH)
        return true;
    if (!(st.st_mode & S_IWGRP))
        return false;
    return GroupHasOtherUsers(st.st_gid) || hasAcl();
}

} // namespace

bool GroupHasOtherUsers(gid_t group)
{
    static std::mutex guard;
    static std::map<gid_t, bool> known;
    const std::lock_guard lock(guard);
    if (const auto it = known.find(group); it != known.end())
        return it->second;
    bool inDatabase = false;
    const bool others = HasOtherMember(group, inDatabase) || !inDatabase || HasOtherPrimaryUser(group);
    known.emplace(group, others);
    return others;
}

bool OthersMayWrite(const struct stat& st, int fd)
{
    return ByMode(st, [fd] {
        if (fd < 0)
            return true;
        // The handle's entry in /proc reaches the file itself, also from a handle opened with O_PATH.
        char proc[48];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
        return HasAccessAcl(proc, true);
    });
}

bool OthersMayWriteAt(const QByteArray& nativePath, const struct stat& st)
{
    return ByMode(st, [&nativePath] { return HasAccessAcl(nativePath.constData(), false); });
}
