#include "platform/PathProbe.h"
#include "support/TempTree.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::atomic<bool> Release{false};
std::atomic<int> Calls{0};

// A stat that hangs like one on a dead network mount, until the test lets it go.
int HangingStat(const char*)
{
    ++Calls;
    while (!Release) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

// A statvfs that hangs in the same way, after the stat of the path itself answered.
int HangingFreeSpace(const char*, qint64* bytes)
{
    ++Calls;
    while (!Release) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    *bytes = 4096;
    return 0;
}

} // namespace

TEST(PathProbe, ExistingAndMissingPaths)
{
    TempTree tree;
    EXPECT_EQ(ProbePath(tree.Root()), ec::Success);
    EXPECT_EQ(ProbePath(tree.Path("missing")), ec::FileNotFound);
}

TEST(PathProbe, HangingFileSystemTimesOutAndIsNotProbedAgainWhileItHangs)
{
    Release = false;
    Calls = 0;
    SetProbeStatFunction(&HangingStat);
    const QString path = QStringLiteral("/mnt/dead-share");

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(ProbePath(path, 100), ec::Timeout);
    EXPECT_LT(timer.elapsed(), 5000);

    timer.restart();
    EXPECT_EQ(ProbePath(path, 10'000), ec::Timeout); // at once: the first worker still hangs
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(Calls, 1);

    Release = true;
    // Once the hanging worker has come back, the path is probed again.
    cErrorCode code = ec::Timeout;
    for (int i = 0; i < 200 && code == ec::Timeout; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        code = ProbePath(path, 1000);
    }
    EXPECT_EQ(code, ec::Success);
    SetProbeStatFunction(nullptr);
}

TEST(PathProbe, FreeSpaceOfAReachablePathAndOfAMissingOne)
{
    TempTree tree;
    qint64 bytes = -5;
    bool reached = false;
    EXPECT_EQ(ProbeFreeSpace(tree.Root(), bytes, reached), ec::Success);
    EXPECT_GE(bytes, 0);
    EXPECT_TRUE(reached);
    EXPECT_EQ(ProbeFreeSpace(tree.Path("missing"), bytes, reached), ec::FileNotFound);
    EXPECT_EQ(bytes, -1);
    EXPECT_FALSE(reached);
}

// The mount answers stat from its cache, but the free-space query goes to the dead server.
TEST(PathProbe, HangingFreeSpaceQueryTimesOut)
{
    Release = false;
    Calls = 0;
    SetProbeFreeSpaceFunction(&HangingFreeSpace);
    TempTree tree;
    qint64 bytes = -5;
    bool reached = true;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(ProbeFreeSpace(tree.Root(), bytes, reached, 100), ec::Timeout);
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(bytes, -1);
    EXPECT_FALSE(reached) << "a drive that does not answer is unreachable";
    EXPECT_EQ(Calls, 1);
    Release = true;
    cErrorCode code = ec::Timeout;
    for (int i = 0; i < 200 && code == ec::Timeout; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        code = ProbeFreeSpace(tree.Root(), bytes, reached, 1000);
    }
    EXPECT_EQ(code, ec::Success);
    EXPECT_EQ(bytes, 4096);
    SetProbeFreeSpaceFunction(nullptr);
}
