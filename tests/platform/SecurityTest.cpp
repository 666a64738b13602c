/*
 * Checks the file security that ReadFileSecurity reads: mode bits, access and default ACLs, and
 * owner. It checks that SameAs compares these and that WriteFileSecurity copies them, and it
 * checks that a privilege's attributes can be read, switched and restored. The file-scope helpers
 * set and print ACLs through libacl and read raw mode bits with lstat, so each result is checked
 * without going through the code under test. Copy writes to the target only when the read returned
 * zero, so a failed read's error code is what the test sees.
 */
#include "platform/Security.h"
#include "platform/Privileges.h"
#include "support/TempTree.h"

#include <QFile>

#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Parses the short text form, such as "u::rwx,g::r-x,o::---", and applies it; a failing ASSERT
// returns only from this helper, and the calling test goes on.
void SetAcl(const QString& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS)
{
    acl_t acl = acl_from_text(text);
    ASSERT_NE(acl, nullptr);
    ASSERT_EQ(acl_set_file(QFile::encodeName(path).constData(), type, acl), 0) << text;
    acl_free(acl);
}

// Prints with numeric ids and comma separators, so two ACLs can be compared as plain strings; the
// default-ACL test expects an empty string for a folder without a default ACL.
QString AclText(const QString& path, acl_type_t type = ACL_TYPE_ACCESS)
{
    acl_t acl = acl_get_file(QFile::encodeName(path).constData(), type);
    char* text = acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
    const QString result = QString::fromUtf8(text);
    acl_free(text);
    acl_free(acl);
    return result;
}

// Uses lstat, so these are a link's own bits and not its target's; the zeroed st makes a failed
// call yield 0, and the mask keeps the permission, set-id and sticky bits.
mode_t ModeOf(const QString& path)
{
    struct stat st
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// A failed read is recorded as a test failure, but the comparison still runs on whatever was read.
bool Same(const QString& a, const QString& b)
{
    cFileSecurity sa, sb;
    EXPECT_EQ(ReadFileSecurity(a, sa), 0u);
    EXPECT_EQ(ReadFileSecurity(b, sb), 0u);
    return sa.SameAs(sb);
}

cErrorCode Copy(const QString& from, const QString& to, bool permissions, bool owner)
{
    cFileSecurity s;
    const cErrorCode read = ReadFileSecurity(from, s);
    return read != 0 ? read : WriteFileSecurity(to, s, permissions, owner);
}

} // namespace

// Each step changes one thing on a, checks that Same sees the difference, copies permissions
// without the owner, and then checks both the raw result and that Same agrees.
TEST(Security, ModeAndAclDifferencesAreSeenAndCopied)
{
    TempTree tree;
    const QString a = tree.File("a.txt", "a");
    const QString b = tree.File("b.txt", "b");
    ::chmod(QFile::encodeName(a).constData(), 0640);
    ::chmod(QFile::encodeName(b).constData(), 0640);
    EXPECT_TRUE(Same(a, b));

    ::chmod(QFile::encodeName(a).constData(), 04750);
    // 04750 adds the set-user-id bit and drops the bits for others, so the two files must now
    // differ.
    EXPECT_FALSE(Same(a, b));
    ASSERT_EQ(Copy(a, b, true, false), 0u);
    EXPECT_EQ(ModeOf(b), mode_t(04750));
    EXPECT_TRUE(Same(a, b));

    // The base bits stay those of mode 0750; only a named-user entry and a mask are added.
    SetAcl(a, "u::rwx,u:65534:r--,g::r-x,m::r-x,o::---");
    EXPECT_FALSE(Same(a, b)); // same mode bits, one more ACL entry
    ASSERT_EQ(Copy(a, b, true, false), 0u);
    EXPECT_EQ(AclText(b), AclText(a));
    EXPECT_TRUE(Same(a, b));

    // Back to a plain mode: the extra entry goes from the copy too.
    const QString plain = tree.File("plain.txt", "p");
    ::chmod(QFile::encodeName(plain).constData(), 0600);
    ASSERT_EQ(Copy(plain, b, true, false), 0u);
    // Comparing the printed ACLs proves that no named-user entry or mask is left on b.
    EXPECT_EQ(AclText(b), AclText(plain));
    EXPECT_TRUE(Same(plain, b));
}

// Both folders have mode 0755 and the same access ACL; only a's default ACL differs, and Same must
// still report it.
TEST(Security, DirectoryDefaultAclIsPartOfItsSecurity)
{
    TempTree tree;
    const QString a = tree.Folder("a");
    const QString b = tree.Folder("b");
    ::chmod(QFile::encodeName(a).constData(), 0755);
    ::chmod(QFile::encodeName(b).constData(), 0755);
    SetAcl(a, "u::rwx,u:65534:rwx,g::r-x,m::rwx,o::r-x", ACL_TYPE_DEFAULT);
    EXPECT_FALSE(Same(a, b));
    ASSERT_EQ(Copy(a, b, true, false), 0u);
    EXPECT_EQ(AclText(b, ACL_TYPE_DEFAULT), AclText(a, ACL_TYPE_DEFAULT));
    EXPECT_TRUE(Same(a, b));

    // A fresh folder c has no default ACL, so copying its security onto b must remove b's default
    // ACL.
    ASSERT_EQ(Copy(tree.Folder("c"), b, true, false), 0u);
    EXPECT_EQ(AclText(b, ACL_TYPE_DEFAULT), "");
}

// Giving the file to another uid needs root. A change of owner can clear the set-id bits, so 06750
// survives only if the owner is set before the mode.
TEST(Security, OwnerIsComparedAndCopiedBeforeThePermissions)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a file away needs root";
    }
    TempTree tree;
    const QString a = tree.File("a.txt", "a");
    const QString b = tree.File("b.txt", "b");
    ::chown(QFile::encodeName(a).constData(), 65534, 65534);
    ::chmod(QFile::encodeName(a).constData(), 06750);
    EXPECT_FALSE(Same(a, b));

    ASSERT_EQ(Copy(a, b, true, true), 0u);
    struct stat st
    {
    };
    ::stat(QFile::encodeName(b).constData(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 06750u); // the change of owner did not take the set-id bits
    EXPECT_TRUE(Same(a, b));
}

// Reading a missing path gives FileNotFound, and reading a symbolic link gives CantAccessFile.
TEST(Security, MissingFileAndSymbolicLinkAreRefused)
{
    TempTree tree;
    const QString target = tree.File("target.txt", "t");
    ::chmod(QFile::encodeName(target).constData(), 0644);
    const QString link = tree.Symlink("link", target);
    cFileSecurity s;
    EXPECT_EQ(ReadFileSecurity(tree.Path("missing"), s), ec::FileNotFound);
    EXPECT_EQ(ReadFileSecurity(link, s), ec::CantAccessFile);

    const QString source = tree.File("source.txt", "s");
    ::chmod(QFile::encodeName(source).constData(), 0600);
    // Writing through a link is refused with the same error, and its target keeps mode 0644.
    EXPECT_EQ(Copy(source, link, true, false), ec::CantAccessFile);
    EXPECT_EQ(ModeOf(target), mode_t(0644)); // the link's target is left alone
}

// Skips when the attributes cannot be read. Otherwise it disables the privilege and expects 0,
// then enables it and expects exactly SE_PRIVILEGE_ENABLED, and finally writes the saved
// attributes back so later tests see the process as before.
TEST(Privileges, HeldPrivilegeCanBeDisabledAndRestored)
{
    std::uint32_t saved = 0;
    if (!GetPrivilegeAttributes("SeTakeOwnershipPrivilege", saved)) {
        GTEST_SKIP() << "the process may not change owners";
    }
    ASSERT_TRUE(EnablePrivilege("SeTakeOwnershipPrivilege", false));
    std::uint32_t now = 99;
    ASSERT_TRUE(GetPrivilegeAttributes("SeTakeOwnershipPrivilege", now));
    EXPECT_EQ(now, 0u);
    ASSERT_TRUE(EnablePrivilege("SeTakeOwnershipPrivilege", true));
    ASSERT_TRUE(GetPrivilegeAttributes("SeTakeOwnershipPrivilege", now));
    EXPECT_EQ(now, SE_PRIVILEGE_ENABLED);
    EXPECT_TRUE(SetPrivilegeAttributes("SeTakeOwnershipPrivilege", saved));
}

// The output is seeded with 7 to prove that a failed query leaves it unchanged.
TEST(Privileges, UnknownPrivilegeIsNotHeld)
{
    std::uint32_t attributes = 7;
    EXPECT_FALSE(GetPrivilegeAttributes("SeMadeUpPrivilege", attributes));
    EXPECT_FALSE(EnablePrivilege("SeMadeUpPrivilege", true));
    EXPECT_EQ(attributes, 7u);
}
