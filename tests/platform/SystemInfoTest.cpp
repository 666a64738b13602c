/*
 * Checks that ReadSystemVersion reads an os-release style file: it undoes double quotes, single
 * quotes and backslash escapes, and passes its second argument through as the build.
 */
#include "platform/SystemInfo.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

TEST(SystemInfo, ReadsNameAndVersionWithTheirQuoting)
{
    TempTree tree;
    const QString file = tree.File("os-release", "# comment\n"
                                                 "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                                 "NAME=\"Debian \\\"GNU\\\"/Linux\"\n"
                                                 "VERSION_ID=\"12\"\n"
                                                 "VERSION='12 (bookworm)'\n"
                                                 "ID=debian\n");
    // The product comes from NAME rather than PRETTY_NAME, and the version from VERSION rather
    // than VERSION_ID.
    const cSystemVersion v = ReadSystemVersion(file, "Linux 6.1.0-18-amd64");
    EXPECT_EQ(v.Product, "Debian \"GNU\"/Linux");
    EXPECT_EQ(v.Version, "12 (bookworm)");
    EXPECT_EQ(v.Build, "Linux 6.1.0-18-amd64");
}

TEST(SystemInfo, MissingValuesFallBack)
{
    TempTree tree;
    // Without VERSION, VERSION_ID is used, and unquoted values are taken as they stand.
    const cSystemVersion rolling = ReadSystemVersion(tree.File("a", "NAME=Arch\nVERSION_ID=rolling\n"), "");
    EXPECT_EQ(rolling.Product, "Arch");
    EXPECT_EQ(rolling.Version, "rolling");
    // A missing file gives "Linux" as the product and an empty version.
    const cSystemVersion none = ReadSystemVersion(tree.Path("missing"), "Linux 6.1");
    EXPECT_EQ(none.Product, "Linux");
    EXPECT_EQ(none.Version, "");
}

// This runs on the real machine, so it only checks that a product is found and that the build
// names the kernel.
TEST(SystemInfo, TheRunningSystemHasAKernel)
{
    QString product, version, build;
    GetWindowsVersion(product, version, build);
    EXPECT_FALSE(product.isEmpty());
    EXPECT_TRUE(build.startsWith("Linux ")) << build.toStdString();
}
