#include "RunTestFixture.h"

#include "model/ParametersFields.h"

namespace {

class RunHiddenFilesTest : public RunTest
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Src.File(QStringLiteral(".bashrc"), "alias ll='ls -l'\n");
        Src.File(QStringLiteral(".config/app/settings.conf"), "key=value\n");
        Src.File(QStringLiteral("docs/.hidden"), "secret notes\n");
        Src.File(QStringLiteral("docs/letter.txt"), "Dear ...\n");
    }
};

// A new profile's first backup of a home folder takes its dot files, and the next run has nothing to do.
TEST_F(RunHiddenFilesTest, ANewProfileBacksUpDotFilesAndDotFolders)
{
    cParameters fresh;
    fresh.InitProfile();
    Parameters.Attributes = fresh.Attributes;

    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    for (const char* name : {".bashrc", ".config/app/settings.conf", "docs/.hidden", "docs/letter.txt"})
        EXPECT_EQ(DestFile(QLatin1String(name)), SrcFile(QLatin1String(name))) << name;
    EXPECT_EQ(RunCounters.HiddenLeftOut, 0);
    EXPECT_FALSE(LogIds().contains(QStringLiteral("ATTRIBUTESLEFTOUT")));

    ASSERT_EQ(Run(), rsSuccess);
    EXPECT_EQ(RunCounters.FilesForward, 0);
}

// A profile that leaves hidden files out says how many, in the log and in the summary.
TEST_F(RunHiddenFilesTest, HiddenFilesLeftOutBySettingAreCountedAndLogged)
{
    Parameters.Attributes = 0;
    ASSERT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_TRUE(Dest.Exists(QStringLiteral("docs/letter.txt")));
    EXPECT_FALSE(Dest.Exists(QStringLiteral(".bashrc")));
    EXPECT_FALSE(Dest.Exists(QStringLiteral("docs/.hidden")));
    // The setting is about files: a dot folder is searched, and its plainly named files are taken.
    EXPECT_TRUE(Dest.Exists(QStringLiteral(".config/app/settings.conf")));
    EXPECT_EQ(RunCounters.HiddenLeftOut, 2);
    EXPECT_TRUE(LogText().contains(QStringLiteral("2 hidden or system files left out"))) << LogText().toStdString();

    TMyStringList summary;
    Parameters.WriteSummary(&summary);
    EXPECT_TRUE(summary.Text().contains(QStringLiteral("Hidden or system files left out"))) << summary.Text().toStdString();
}

} // namespace
