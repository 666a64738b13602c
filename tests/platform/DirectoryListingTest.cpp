/*
 * Tests ListDirectory and ListNamedDirectory on real temporary trees. Each entry comes back as a
 * cDirEntry with a kind, Windows-style attribute bits, a size, a file time and a name in the
 * model's form. In that form, characters such as ':' and bytes that are not UTF-8 become
 * characters at MappedCharBase plus their value. NameRoundTrips tells whether ModelNameToNative
 * gives back the name on disk. Failures are compared with Windows error codes, and links inside
 * the listed folder are reported without being followed.
 */
#include "platform/DirectoryListing.h"

#include "platform/NativeName.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <map>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Keys the entries by name so tests can look them up; if a name repeated, only its last entry
// would be kept.
std::map<QString, cDirEntry> ByName(const std::vector<cDirEntry>& entries)
{
    std::map<QString, cDirEntry> map;
    for (const cDirEntry& e : entries)
        map[e.Name] = e;
    return map;
}

// Returns the model character that stands for c in a mapped name, MappedCharBase plus c; for
// example, M(':') is how a colon on disk appears.
QString M(char16_t c)
{
    return QString(QChar(char16_t(MappedCharBase + c)));
}

} // namespace

TEST(DirectoryListing, DescribesEveryKindWithoutFollowingOrOpeningAnything)
{
    TempTree tree;
    tree.File("d/a.txt", "hello");
    // The time carries 890 milliseconds, so the check below shows the file time keeps sub-second
    // precision.
    tree.SetTime("d/a.txt", QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890), Qt::UTC));
    tree.File("d/.hidden", "");
    tree.File("d/readonly.txt", "ro");
    // Mode 0444 removes every write bit, which must show as the ReadOnly attribute.
    chmod(QFile::encodeName(tree.Path("d/readonly.txt")).constData(), 0444);
    tree.Folder("d/sub");
    // This file sits one level down; the listing is not recursive, so it must not appear.
    tree.File("d/sub/deep.txt", "not listed");
    // These links point to themselves, to each other and to the parent; listing must not follow
    // any of them.
    tree.Symlink("d/loop", "loop");
    tree.Symlink("d/l1", "l2");
    tree.Symlink("d/l2", "l1");
    tree.Symlink("d/up", "..");
    // Opening a FIFO would block, so the listing has to describe it without opening it.
    tree.Fifo("d/pipe");
    // The colon and the trailing dot both come back as mapped characters.
    tree.File("d/odd:name.", "x");

    std::vector<cDirEntry> entries;
    ASSERT_EQ(ListDirectory(tree.Path("d"), entries), ec::Success);
    auto map = ByName(entries);
    // The ten entries are a.txt, .hidden, readonly.txt, sub, loop, l1, l2, up, pipe and the odd
    // name; deep.txt stays out.
    ASSERT_EQ(map.size(), 10u);

    const cDirEntry& a = map["a.txt"];
    EXPECT_EQ(a.Kind, cEntryKind::RegularFile);
    EXPECT_EQ(a.Attributes, fa::Archive);
    EXPECT_EQ(a.Size, 5);
    EXPECT_EQ(a.LastWriteTime,
              FileTimeFromQDateTime(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890), Qt::UTC)));
    EXPECT_TRUE(a.NameRoundTrips);

    // A leading dot adds Hidden on top of Archive.
    EXPECT_EQ(map[".hidden"].Attributes, fa::Archive | fa::Hidden);
    EXPECT_EQ(map["readonly.txt"].Attributes, fa::Archive | fa::ReadOnly);

    const cDirEntry& sub = map["sub"];
    EXPECT_EQ(sub.Kind, cEntryKind::Directory);
    // A folder carries Directory alone, without Archive.
    EXPECT_EQ(sub.Attributes, fa::Directory);
    EXPECT_EQ(sub.Size, 0);
    EXPECT_NE(sub.LastWriteTime.High(), 0u);

    // Each link reports ReparsePoint and size 0, whether or not its target exists.
    for (const char* link : {"loop", "l1", "l2", "up"}) {
        EXPECT_EQ(map[link].Kind, cEntryKind::SymbolicLink) << link;
        EXPECT_EQ(map[link].Attributes, fa::ReparsePoint) << link;
        EXPECT_EQ(map[link].Size, 0) << link;
    }
    EXPECT_EQ(map["pipe"].Kind, cEntryKind::Fifo);
    // A FIFO is neither a file nor a folder, so neither attribute is set.
    EXPECT_EQ(map["pipe"].Attributes & (fa::Archive | fa::Directory), 0u);

    const QString odd = "odd" + M(':') + "name" + M('.');
    ASSERT_EQ(map.count(odd), 1u);
    EXPECT_TRUE(map[odd].NameRoundTrips);
}

TEST(DirectoryListing, SocketsAndUnmappableNames)
{
    TempTree tree;
    const QByteArray socketPath = QFile::encodeName(tree.Path("sock"));
    // Binding a Unix socket leaves a socket file in the tree even after the descriptor is closed.
    const int s = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero, which the zeroed addr supplies.
    ASSERT_LT(size_t(socketPath.size()), sizeof addr.sun_path);
    memcpy(addr.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(s);
    // names that already hold a private character of the mapping: one of the nine characters, and the
    // carrier of a byte that is not UTF-8 (written as valid UTF-8)
    tree.File(QString("private" + M(':')));
    tree.File(QString("carrier" + M(0xA5)));
    // a name that is not UTF-8 maps, and comes back byte for byte
    const QByteArray bad = QFile::encodeName(tree.Root()) + "/bad\xff";
    // The path is built and created from raw bytes, so the 0xFF byte reaches the disk as it is.
    close(open(bad.constData(), O_CREAT | O_WRONLY, 0600));

    std::vector<cDirEntry> entries;
    ASSERT_EQ(ListDirectory(tree.Root(), entries), ec::Success);
    // The four entries are sock, the two private names and the bad one.
    ASSERT_EQ(entries.size(), 4u);
    QStringList unmappable;
    for (const cDirEntry& e : entries) {
        if (e.Name == "sock") {
            EXPECT_EQ(e.Kind, cEntryKind::Socket);
        }
        if (e.Name.startsWith("bad")) {
            // The stray byte 0xFF comes back as M(0xFF), and mapping the name back to native form
            // yields the original bytes.
            EXPECT_EQ(e.Name, QString("bad" + M(0xFF)));
            EXPECT_TRUE(e.NameRoundTrips);
            EXPECT_EQ(NativePathBytes(QString(tree.Root() + '/' + ModelNameToNative(e.Name))), bad);
        }
        // A name that already held a model character cannot round trip, because on the way back
        // that character would turn into what it stands for.
        if (!e.NameRoundTrips)
            unmappable << e.Name.left(7);
    }
    unmappable.sort();
    EXPECT_EQ(unmappable, QStringList({"carrier", "private"}));
    unlink(bad.constData()); // the temporary folder cannot remove a name that is not UTF-8
}

TEST(DirectoryListing, FailuresGiveWindowsCodes)
{
    TempTree tree;
    tree.File("file.txt", "x");
    tree.Folder("real");
    tree.Symlink("link", "real");
    std::vector<cDirEntry> entries;
    // Both a missing folder and a path beneath one give PathNotFound.
    EXPECT_EQ(ListDirectory(tree.Path("missing"), entries), ec::PathNotFound);
    EXPECT_EQ(ListDirectory(tree.Path("missing/deeper"), entries), ec::PathNotFound);
    // A file or a link given as the folder gives ec::Directory, and entries stays empty after each
    // failure.
    EXPECT_EQ(ListDirectory(tree.Path("file.txt"), entries), ec::Directory);
    EXPECT_EQ(ListDirectory(tree.Path("link"), entries), ec::Directory); // a link is not followed
    EXPECT_EQ(ListDirectory(tree.Path("link/"), entries), ec::Directory); // not even with a final "/"
    EXPECT_TRUE(entries.empty());
    EXPECT_EQ(ListDirectory(tree.Path("real"), entries), ec::Success);
    // An empty folder succeeds with no entries.
    EXPECT_TRUE(entries.empty());
}

// A folder the user named (a search directory) is listed through its link; what is in it is not.
TEST(DirectoryListing, ANamedFolderIsListedThroughItsLink)
{
    TempTree tree;
    tree.File("real/a.txt", "a");
    tree.Folder("real/sub");
    tree.Symlink("real/inner", "sub");
    tree.Symlink("link", "real");
    tree.Symlink("dangling", "gone");
    std::vector<cDirEntry> entries;
    // With the trailing slash, the named link is followed to real, yet the link inner inside it is
    // still reported as a link.
    ASSERT_EQ(ListNamedDirectory(tree.Path("link/"), entries), ec::Success);
    std::map<QString, cEntryKind> kinds;
    for (const cDirEntry& e : entries)
        kinds[e.Name] = e.Kind;
    EXPECT_EQ(kinds, (std::map<QString, cEntryKind>{{"a.txt", cEntryKind::RegularFile},
                                                    {"inner", cEntryKind::SymbolicLink},
                                                    {"sub", cEntryKind::Directory}}));
    entries.clear();
    // A link that leads nowhere is a folder that is not there, as the volume it led to may be away.
    EXPECT_EQ(ListNamedDirectory(tree.Path("dangling"), entries), ec::PathNotFound);
    // A named file is not a folder, so this gives ec::Directory just as ListDirectory does.
    EXPECT_EQ(ListNamedDirectory(tree.Path("real/a.txt"), entries), ec::Directory);
    EXPECT_TRUE(entries.empty());
}
