#include "platform/NetworkLogin.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(NetworkLogin, ShareUriOfUncPaths)
{
    EXPECT_EQ(cGioNetworkLogin::ShareUri("\\\\nas\\photos"), "smb://nas/photos");
    // Folders below the share are dropped.
    EXPECT_EQ(cGioNetworkLogin::ShareUri("\\\\nas\\photos\\2024"), "smb://nas/photos");
    EXPECT_EQ(cGioNetworkLogin::ShareUri("\\\\nas\\my share"), "smb://nas/my%20share");
    // A drive path, a bare server and an extended-length path all have no share, so each gives an
    // empty URI.
    EXPECT_TRUE(cGioNetworkLogin::ShareUri("D:").isEmpty());
    EXPECT_TRUE(cGioNetworkLogin::ShareUri("\\\\nas").isEmpty());
    EXPECT_TRUE(cGioNetworkLogin::ShareUri("\\\\?\\C:\\x").isEmpty());
}

TEST(NetworkLogin, MessagesBecomeTheCodesTheDriveLoopExpects)
{
    EXPECT_EQ(cGioNetworkLogin::CodeOfMessage("gio: smb://nas/x: Permission denied"), ec::LogonFailure);
    // An already mounted share counts as success, 0.
    EXPECT_EQ(cGioNetworkLogin::CodeOfMessage("Location is already mounted"), 0u);
    EXPECT_EQ(cGioNetworkLogin::CodeOfMessage("Failed to mount Windows share: Connection timed out"),
              ec::BadNetPath);
}

// A stand-in for gio that writes its arguments and its standard input to files and answers like a
// share that refuses the password "wrong".
TEST(NetworkLogin, CredentialsGoOnStandardInputNeverOnTheCommandLine)
{
    TempTree t;
    const QString args = t.Path("args"), input = t.Path("input");
    // The script writes each argument on its own line to args and its standard input to input. It
    // fails with "Permission denied" when any input line is exactly "wrong".
    const QString script = t.File(
        "gio", QStringLiteral("#!/bin/sh\n"
                              "printf '%s\\n' \"$@\" > '%1'\n"
                              "cat > '%2'\n"
                              "if grep -q '^wrong$' '%2'; then echo 'Permission denied' >&2; exit 2; fi\n"
                              "exit 0\n")
                   .arg(args, input)
                   .toUtf8());
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    cGioNetworkLogin login(script, 10000);
    // "OFFICE\ann" is split into user and domain, written user first. The password's shell
    // characters show up only in the input file.
    EXPECT_EQ(login.Connect("\\\\nas\\photos\\2024", "OFFICE\\ann", "s3cret; rm -rf /"), 0u);
    EXPECT_EQ(t.Read("args"), "mount\nsmb://nas/photos\n");
    EXPECT_EQ(t.Read("input"), "ann\nOFFICE\ns3cret; rm -rf /\n");

    // The script's "Permission denied" becomes LogonFailure.
    EXPECT_EQ(login.Connect("\\\\nas\\photos", "ann", "wrong"), ec::LogonFailure);
    // A drive path, which has no share URI, gets BadNetName.
    EXPECT_EQ(login.Connect("E:", "ann", "pw"), ec::BadNetName);
}
