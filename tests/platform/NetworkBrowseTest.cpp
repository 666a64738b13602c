#include "platform/NetworkBrowse.h"

#include "support/TempTree.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

namespace {
// A stand-in for gio answering "gio list -u URI" per location; one server hangs.
const QByteArray GioScript = R"(#!/bin/sh
[ "$1" = list ] && [ "$2" = -u ] || exit 2
case "$3" in
"smb://") printf 'smb://WORKGROUP/\nsmb://OFFICE/\n' ;;
"smb://WORKGROUP/") printf 'smb://alpha/\nsmb://beta/\n' ;;
"smb://alpha/") printf 'smb://alpha/Music/\nsmb://alpha/My%%20Docs/\nsmb://alpha/x%%5Cy/\n' ;;
"smb://beta/") exec sleep 30 ;;
"smb://OFFICE/") printf 'smb://gamma/\nsmb://broken/\n' ;;
"smb://gamma/") printf 'smb://gamma/Data/\n' ;;
*) echo "gio: no such location" >&2; exit 1 ;;
esac
)";

class NetworkBrowseTest : public ::testing::Test
{
protected:
    NetworkBrowseTest()
    {
        Gio = Tree.File(QStringLiteral("gio"), GioScript);
        // Without the owner execute bit the script could not be started, and every listing would
        // fail like a missing program.
        QFile::setPermissions(Gio, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TempTree Tree;
    QString Gio;
};

TEST_F(NetworkBrowseTest, SharesDownToTheDrillDepthAndAHangingServerLosesNoOther)
{
    // 500 is the limit for each single listing, in milliseconds.
    cGioNetworkBrowser browser(Gio, 500);
    // Depth 0 lists nothing at all.
    EXPECT_TRUE(EnumerateNetworkShares(0, browser).isEmpty());
    // Two levels reach the servers, which are containers, not shares.
    EXPECT_TRUE(EnumerateNetworkShares(2, browser).isEmpty());
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(EnumerateNetworkShares(3, browser),
              QStringList({"\\\\alpha\\Music", "\\\\alpha\\My Docs", "\\\\gamma\\Data"}));
    // The hanging server costs its time limit, not more.
    EXPECT_LT(timer.elapsed(), 10'000);
}

TEST_F(NetworkBrowseTest, LocationsAndTheirKinds)
{
    // A trailing slash after the server makes a container, one more segment with a slash makes a
    // share, and anything deeper or not smb is Other.
    EXPECT_EQ(KindOfNetworkUri("smb://server/"), cNetworkKind::Container);
    EXPECT_EQ(KindOfNetworkUri("smb://server/share/"), cNetworkKind::Share);
    EXPECT_EQ(KindOfNetworkUri("smb://server/share/folder"), cNetworkKind::Other);
    EXPECT_EQ(KindOfNetworkUri("ftp://server/share"), cNetworkKind::Other);
    EXPECT_EQ(NetworkUriToUnc("smb://server/share"), "\\\\server\\share");
    // An encoded backslash gives no UNC path, since it would read as a separator there.
    EXPECT_EQ(NetworkUriToUnc("smb://server/a%5Cb"), QString());
    QStringList children;
    cGioNetworkBrowser missing(Tree.Path(QStringLiteral("no-gio")), 500);
    EXPECT_FALSE(missing.List(QStringLiteral("smb://"), children));
    cGioNetworkBrowser failing(Gio, 500);
    // The script exits 1 for an unknown location, so List fails and adds nothing to children.
    EXPECT_FALSE(failing.List(QStringLiteral("smb://nowhere/"), children));
    EXPECT_TRUE(children.isEmpty());
}
} // namespace
