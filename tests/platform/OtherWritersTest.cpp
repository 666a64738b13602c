#include "platform/OtherWriters.h"

#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <acl/libacl.h>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

// Who else may write to a file by its mode. The groups are found in /etc/group and /etc/passwd read as
// text, not through the calls the program uses; the cases that need a file of another group run as
// root only (an ordinary user may give a file only their own groups).
namespace {

struct cDatabase
{
    QList<QList<QByteArray>> Users;  // name, x, uid, gid, ...
    QList<QList<QByteArray>> Groups; // name, x, gid, members
};

cDatabase ReadDatabase()
{
    cDatabase db;
    for (const auto& [file, rows] :
         {std::pair{"/etc/passwd", &db.Users}, std::pair{"/etc/group", &db.Groups}}) {
        QFile f(QString::fromLatin1(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.count(':') >= 3)
                rows->append(line.split(':'));
    }
    return db;
}

// A group that nobody but root uses: no members, nobody else's primary group.
std::optional<gid_t> RootsOwnGroup(const cDatabase& db)
{
    for (const auto& user : db.Users)
        if (user[3] == "0" && user[2] != "0")
            return std::nullopt;
    for (const auto& group : db.Groups)
        if (group[2] == "0")
            return group[3].trimmed().isEmpty() ? std::optional<gid_t>(0) : std::nullopt;
    return std::nullopt;
}

// The primary group of a user other than root.
std::optional<gid_t> SomeonesPrimaryGroup(const cDatabase& db)
{
    for (const auto& user : db.Users)
        if (user[2] != "0" && user[3] != "0")
            return gid_t(user[3].toUInt());
    return std::nullopt;
}

// A group that lists a member other than root, and is nobody's primary group.
std::optional<gid_t> GroupWithAMember(const cDatabase& db)
{
    for (const auto& group : db.Groups) {
        const QByteArray members = group[3].trimmed();
        if (members.isEmpty() || members == "root")
            continue;
        bool primary = false;
        for (const auto& user : db.Users)
            primary = primary || user[3] == group[2];
        if (!primary)
            return gid_t(group[2].toUInt());
    }
    return std::nullopt;
}

// A gid that the group database does not know.
gid_t UnknownGroup(const cDatabase& db)
{
    gid_t gid = 4000000000u;
    for (bool taken = true; taken; ++gid) {
        taken = false;
        for (const auto& group : db.Groups)
            taken = taken || group[2].toUInt() == gid;
        if (!taken)
            return gid;
    }
    return gid;
}

bool Judge(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    EXPECT_EQ(::lstat(native.constData(), &st), 0);
    return OthersMayWriteAt(native, st);
}

} // namespace

TEST(OtherWritersTest, TheModeOfAFileOfTheUsersOwnGroup)
{
    TempTree tree;
    const QString file = tree.File("f", "x");
    const QString folder = tree.Folder("d");
    for (const auto& [mode, others] : {std::pair{0644, false}, std::pair{0600, false}, std::pair{0646, true},
                                       std::pair{0602, true}, std::pair{01777, true}}) {
        SCOPED_TRACE(mode);
        for (const QString& path : {file, folder}) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
            EXPECT_EQ(Judge(path), others);
        }
    }
}

// The group write bit: only a group that another user can use lets someone else write; a group of the
// user's own does not (user private groups with the umask 002), unless an ACL names others.
TEST(OtherWritersTest, TheGroupWriteBitCountsWhereAnotherUserHasTheGroup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file another group";
    const cDatabase db = ReadDatabase();
    struct cRow
    {
        const char* Name;
        std::optional<gid_t> Group;
        bool Others;
    };
    const cRow rows[] = {
        {"the user's own group", RootsOwnGroup(db), false},
        {"another user's primary group", SomeonesPrimaryGroup(db), true},
        {"a group that lists another user", GroupWithAMember(db), true},
        {"a group the system does not know", UnknownGroup(db), true},
    };
    TempTree tree;
    const QString file = tree.File("f", "x");
    const QString folder = tree.Folder("d");
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.Name);
        if (!row.Group) {
            std::printf("no such group here: %s\n", row.Name);
            continue;
        }
        EXPECT_EQ(GroupHasOtherUsers(*row.Group), row.Others);
        for (const QString& path : {file, folder}) {
            const QByteArray native = QFile::encodeName(path);
            ASSERT_EQ(::chown(native.constData(), 0, *row.Group), 0);
            ASSERT_EQ(::chmod(native.constData(), 0775), 0);
            EXPECT_EQ(Judge(path), row.Others);
            ASSERT_EQ(::chmod(native.constData(), 0755), 0);
            EXPECT_FALSE(Judge(path));
            // Through a handle as well, as the walk of a path asks.
            struct stat st;
            ASSERT_EQ(::chmod(native.constData(), 0775), 0);
            ASSERT_EQ(::lstat(native.constData(), &st), 0);
            const int fd = ::open(native.constData(), O_PATH | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            EXPECT_EQ(OthersMayWrite(st, fd), row.Others);
            EXPECT_TRUE(OthersMayWrite(st, -1)) << "without a handle the ACL is not known";
            ::close(fd);
        }
    }

    // An ACL that lets another user write: the group bits are its mask and say nothing of the group.
    const auto own = RootsOwnGroup(db);
    if (!own)
        return;
    const QByteArray native = QFile::encodeName(file);
    ASSERT_EQ(::chown(native.constData(), 0, *own), 0);
    acl_t acl = acl_from_text("u::rw-,u:65534:rw-,g::r--,m::rw-,o::r--");
    ASSERT_NE(acl, nullptr);
    const int set = acl_set_file(native.constData(), ACL_TYPE_ACCESS, acl);
    acl_free(acl);
    if (set != 0)
        GTEST_SKIP() << "the file system keeps no ACLs";
    EXPECT_TRUE(Judge(file));
}
