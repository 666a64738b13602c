/*
 * Tests three path helpers. RebaseDirectory moves a directory from one base onto another.
 * CollectDeepestDirectories appends to a list only the directories that have nothing listed below
 * them. SameDrive compares drive letters and share names without regard to case.
 */
#include "engine/paths/ScanPaths.h"

#include <gtest/gtest.h>

TEST(ScanPaths, RebaseDirectory)
{
    struct Case
    {
        const char* Dir;
        const char* From;
        const char* To;
        const char* Expected;
    };
    // Each row gives Dir, From, To and the result. From may lack its backslashes and match in any
    // case. An empty From puts To in front of the whole Dir. An empty Expected means Dir is not
    // under From.
    const Case cases[] = {
        {R"(\Data\Photos\)", R"(\Data\)", R"(\Backup\)", R"(\Backup\Photos\)"},
        {R"(\Data\Photos\)", "", R"(\Backup\)", R"(\Backup\Data\Photos\)"},
        {R"(\Data\Photos\)", R"(\Data\)", R"(\)", R"(\Photos\)"},
        {R"(\Data\Photos\)", R"(Data)", R"(Backup)", R"(\Backup\Photos\)"},
        {R"(\DATA\Photos\)", R"(\data)", R"(\B)", R"(\B\Photos\)"},
        {R"(\Data\)", R"(\Data)", R"(\B\)", R"(\B\)"},
        {R"(\Data\)", R"(\)", R"(\B\)", R"(\B\Data\)"},
        {R"(\Data\)", "", "", R"(\Data\)"},
        // Whole names only.
        {R"(\DataOld\x\)", R"(\Data)", R"(\B)", ""},
        {R"(\Other\)", R"(\Data)", R"(\B)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            RebaseDirectory(QString::fromUtf8(c.Dir), QString::fromUtf8(c.From), QString::fromUtf8(c.To)),
            QString::fromUtf8(c.Expected))
            << c.Dir << " from " << c.From << " to " << c.To;
}

TEST(ScanPaths, DeepestDirectories)
{
    TMyStringList dirs;
    dirs.AddStrings(
        QStringList{R"(\a\)", R"(\a\b\)", R"(\a b\)", R"(\A\B\c\)", R"(\ab\)", R"(\x\)", R"(\a\bc\)"});
    TMyStringList result;
    result.Add(R"(\kept\)");
    CollectDeepestDirectories(dirs, result);
    EXPECT_EQ(result.ToStringList(),
              (QStringList{R"(\kept\)", R"(\a b\)", R"(\A\B\c\)", R"(\a\bc\)", R"(\ab\)", R"(\x\)"}));
}

TEST(ScanPaths, SameDrive)
{
    EXPECT_TRUE(SameDrive("d:", "D:"));
    EXPECT_TRUE(SameDrive(R"(\\Server\Share)", R"(\\SERVER\share)"));
    EXPECT_FALSE(SameDrive("D:", "E:"));
}
