#pragma once

#include "platform/ErrorCodes.h"

#include <QString>

#include <memory>
#include <sys/types.h>

// A file's owner and permissions, the counterpart of an owner and access-control list: owner, group,
// the mode bits (with set-id and sticky bits) and the POSIX access ACL, plus the default ACL that a
// directory hands to new entries. Symbolic links are never followed: asking about a link is refused.
class cFileSecurity
{
public:
    cFileSecurity();
    ~cFileSecurity();
    cFileSecurity(cFileSecurity&&) noexcept;
    cFileSecurity& operator=(cFileSecurity&&) noexcept;

    uid_t Owner = 0;
    gid_t Group = 0;
    mode_t Mode = 0; // permission, set-id and sticky bits only
    bool IsDirectory = false;

    // Equal owner, group, mode, access ACL and (for directories) default ACL.
    bool SameAs(const cFileSecurity& other) const;

private:
    friend cErrorCode ReadFileSecurity(const QString& nativePath, cFileSecurity& security);
    friend cErrorCode WriteFileSecurity(const QString& nativePath, const cFileSecurity& security,
                                        bool permissions, bool owner);
    struct Acls;
    std::unique_ptr<Acls> FAcls;
};

// Reads the security of a file or directory; 0 or the error (1920 for a symbolic link).
cErrorCode ReadFileSecurity(const QString& nativePath, cFileSecurity& security);

// Writes permissions (mode and ACLs) and/or owner and group. The owner goes first, because changing
// it clears set-id bits. The result is the permission write's error when that failed, else the owner
// write's error, else 0.
cErrorCode WriteFileSecurity(const QString& nativePath, const cFileSecurity& security, bool permissions,
                             bool owner);

// The login name of a user, or the number when the system knows no name for it; for telling whose a
// file is.
QString UserNameOf(uid_t uid);
