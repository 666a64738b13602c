/*
 * Tests for CompareNativeFiles: the result code and size it reports for matching, differing and
 * unequal-length files, errors that must never come back as 0 (equal), and the progress it reports
 * per block. Each test builds its files in a fresh TempTree, and hooks carry cancellation and
 * progress callbacks into the compare.
 */
#include "engine/transfer/TransferCore.h"
#include "model/ErrorText.h"
#include "platform/FaultInjection.h"
#include "platform/GuardedPath.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

TEST(CompareFiles, Results)
{
    TempTree tree;
    // Three full blocks plus 7 bytes; the changed byte at 2 * CompareBlockSize + 1 falls in the
    // third block, and that case expects a size of 3 * CompareBlockSize.
    const QByteArray big(qsizetype(3 * CompareBlockSize + 7), 'q');
    QByteArray bigChanged = big;
    bigChanged[qsizetype(2 * CompareBlockSize + 1)] = 'r';
    struct
    {
        const char* Name;
        QByteArray A;
        QByteArray B;
        cErrorCode Expected;
        std::int64_t Size;
    } cases[] = {
        {"both empty", "", "", 0, 0},
        {"equal over several blocks", big, big, 0, big.size()},
        {"one byte differs in a later block", big, bigChanged, ecContentsDiffer, 3 * CompareBlockSize},
        {"same start, second longer", "abc", "abcd", ecSizesDiffer, 4},
        {"same start, first longer", big, big.left(CompareBlockSize + 3), ecSizesDiffer,
         CompareBlockSize + 3},
        {"same length, different", "abcd", "abce", ecContentsDiffer, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starting at -1 makes a case that never sets size fail.
        std::int64_t size = -1;
        EXPECT_EQ(CompareNativeFiles(tree.File("a", c.A), tree.File("b", c.B), size, false, {}), c.Expected);
        EXPECT_EQ(size, c.Size);
    }
}

TEST(CompareFiles, FailuresNeverReadAsEqual)
{
    TempTree tree;
    const QString a = tree.File("a", QByteArray(1000, 'x'));
    const QString b = tree.File("b", QByteArray(1000, 'x'));
    std::int64_t size = 0;
    EXPECT_EQ(CompareNativeFiles(a, tree.Path("missing"), size, false, {}), ec::FileNotFound);
    EXPECT_EQ(CompareNativeFiles(tree.Fifo("fifo"), b, size, false, {}), ec::NotRegularFile);
    {
        cScopedFaults faults;
        // The second read fails, so the error must come back instead of a match.
        faults.Inject(cFaultOp::Read, 2, ec::IoDevice);
        EXPECT_EQ(CompareNativeFiles(a, b, size, false, {}), ec::IoDevice);
    }
    cTransferHooks hooks;
    // Stopped answers true at once, so the compare ends with RequestAborted.
    hooks.Stopped = [] { return true; };
    EXPECT_EQ(CompareNativeFiles(a, b, size, false, hooks), ec::RequestAborted);
}

TEST(CompareFiles, ReportsEveryBlockOfTheSecondFile)
{
    TempTree tree;
    const QByteArray data(qsizetype(CompareBlockSize + 5), 'z');
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    cTransferHooks hooks;
    hooks.Progress = [&](std::int64_t block, std::int64_t total) { reports.emplace_back(block, total); };
    std::int64_t size = 0;
    EXPECT_EQ(CompareNativeFiles(tree.File("a", data), tree.File("b", data), size, true, hooks), 0u);
    // For CompareBlockSize + 5 bytes: a full block, then the 5-byte rest, then a closing report of
    // 0; the second value is the running total.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {CompareBlockSize, CompareBlockSize}, {5, CompareBlockSize + 5}, {0, CompareBlockSize + 5}};
    EXPECT_EQ(reports, expected);
}
