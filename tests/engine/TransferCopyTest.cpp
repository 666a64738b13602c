#include "engine/StreamTestSupport.h"
#include "engine/transfer/TransferCore.h"
#include "model/ErrorText.h"
#include "platform/FaultInjection.h"
#include "platform/FileStream.h"
#include "platform/FileTime.h"
#include "platform/GuardedPath.h"
#include "support/TempTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

const QByteArray Key(32, '\x5A');
const Bytes KeyBytes(32, 0x5A);

QByteArray Q(const Bytes& b)
{
    return ToQ(b);
}

Bytes B(const QByteArray& q)
{
    return Bytes(q.begin(), q.end());
}

// The bytes of one file: words and random bytes from MakeData up to 1 MiB; beyond, a pattern with a
// random byte every 4 KiB, which level 9 compresses quickly.
QByteArray Data(std::int64_t size, unsigned seed = 7)
{
    const std::int64_t head = std::min<std::int64_t>(size, 1024 * 1024);
    QByteArray data = Q(MakeData(static_cast<std::size_t>(head), seed));
    data.resize(size);
    std::mt19937 rng(seed);
    char* p = data.data();
    for (std::int64_t i = head; i < size; ++i)
        p[i] = (i & 4095) == 0 ? char(rng()) : char('a' + (i * 7 + i / 251) % 26);
    return data;
}

cErrorCode Transfer(const QString& source, const QString& target, std::int64_t& size, int zlib, int aes,
                    bool safeCopy = false, bool fixSize = true, const cTransferHooks& hooks = {},
                    const QByteArray& key = Key)
{
    return TransferNativeFile(source, target, size, zlib, aes, key, key.size() * 8, safeCopy, true, fixSize,
                              hooks);
}

QStringList Entries(const TempTree& tree, const QString& dir = {})
{
    return QDir(tree.Path(dir)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The empty zlib stream at level 9: header 78 DA, an empty final fixed block, Adler-32 of nothing.
const Bytes EmptyZlib = FromHex("78 DA 03 00 00 00 00 01");

} // namespace

// --- Byte layout of stored files --------------------------------------------------------------------

TEST(TransferFormat, HeaderOfASizeAboveFourGiBWithoutSizeFix)
{
    TempTree tree;
    const QString source = tree.File("empty");
    std::int64_t size = 0x123456789AB; // about 1.2 TiB: both halves in use
    ASSERT_EQ(Transfer(source, tree.Path("stored"), size, ZlibCompress, AesNone, false, false), 0u);
    const Bytes expected = FromHex("5A 4C 23 01 00 00 AB 89 67 45 78 DA 03 00 00 00 00 01");
    EXPECT_EQ(B(tree.Read("stored")), expected);
    EXPECT_EQ(size, 0);
}

TEST(TransferFormat, EmptySourceCompressedIsHeaderAndEmptyStream)
{
    TempTree tree;
    const QString source = tree.File("empty");
    std::int64_t size = 0;
    ASSERT_EQ(Transfer(source, tree.Path("stored"), size, ZlibCompress, AesNone), 0u);
    Bytes expected = FromHex("5A 4C 00 00 00 00 00 00 00 00");
    expected.insert(expected.end(), EmptyZlib.begin(), EmptyZlib.end());
    EXPECT_EQ(B(tree.Read("stored")), expected);
}

TEST(TransferFormat, CompressedAndEncryptedKeepsTheHeaderInClear)
{
    TempTree tree;
    const QString source = tree.File("empty");
    std::int64_t size = 5; // the scanned size; the empty file read corrects it
    ASSERT_EQ(Transfer(source, tree.Path("stored"), size, ZlibCompress, AesEncrypt), 0u);
    // The eight stream bytes are a short tail: xored with E(E(0)), the chain starting after the header.
    const Bytes tail = RawAes(KeyBytes, RawAes(KeyBytes, Bytes(16, 0)));
    Bytes expected = FromHex("5A 4C 00 00 00 00 00 00 00 00");
    for (int i = 0; i < 8; ++i)
        expected.push_back(EmptyZlib[i] ^ tail[i]);
    EXPECT_EQ(B(tree.Read("stored")), expected);
}

TEST(TransferFormat, EncryptedOnlyKeepsTheLengthAndStartsAtOffsetZero)
{
    TempTree tree;
    const Bytes plain = FromText("seventeen bytes!!");
    const QString source = tree.File("plain", Q(plain));
    std::int64_t size = 0;
    ASSERT_EQ(Transfer(source, tree.Path("stored"), size, ZlibNone, AesEncrypt), 0u);
    // First block: E(P xor E(0)); the 17th byte: xored with E(that block).
    Bytes block(16);
    const Bytes iv = RawAes(KeyBytes, Bytes(16, 0));
    for (int i = 0; i < 16; ++i)
        block[i] = plain[i] ^ iv[i];
    Bytes expected = RawAes(KeyBytes, block);
    expected.push_back(plain[16] ^ RawAes(KeyBytes, expected)[0]);
    EXPECT_EQ(B(tree.Read("stored")), expected);
    EXPECT_EQ(size, 17);
}

// --- Round trips ------------------------------------------------------------------------------------

struct cModePair
{
    int Zlib;
    int Aes;
};

class TransferRoundTrip : public ::testing::TestWithParam<cModePair>
{
};

TEST_P(TransferRoundTrip, EverySizeComesBackUnchanged)
{
    const auto [zlib, aes] = GetParam();
    const int backZlib = zlib == ZlibCompress ? ZlibDecompress : ZlibNone;
    const int backAes = aes == AesEncrypt ? AesDecrypt : AesNone;
    const std::int64_t sizes[] = {
        0, 1, 15, 16, 17, 5 * 1024 * 1024 + 3, CopyBlockSize - 1, CopyBlockSize + 1};
    TempTree tree;
    for (std::int64_t n : sizes) {
        SCOPED_TRACE(n);
        const QByteArray data = Data(n, static_cast<unsigned>(n));
        const QString source = tree.File("source", data);
        std::int64_t size = n;
        // Safe copies (written to the disk) for the small odd sizes only, to keep the test quick.
        ASSERT_EQ(Transfer(source, tree.Path("stored"), size, zlib, aes, n % 2 == 1 && n < 1024), 0u);
        EXPECT_EQ(size, n);
        std::int64_t back = -1;
        ASSERT_EQ(Transfer(tree.Path("stored"), tree.Path("back"), back, backZlib, backAes), 0u);
        EXPECT_EQ(back, n);
        EXPECT_TRUE(tree.Read("back") == data);
        if (zlib == ZlibNone) {
            EXPECT_EQ(QFile(tree.Path("stored")).size(), n);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TransferRoundTrip,
    ::testing::Values(cModePair{ZlibNone, AesNone}, cModePair{ZlibCompress, AesNone},
                      cModePair{ZlibNone, AesEncrypt}, cModePair{ZlibCompress, AesEncrypt}),
    [](const auto& info) {
        return QStringLiteral("Zlib%1Aes%2").arg(info.param.Zlib).arg(info.param.Aes).toStdString();
    });

TEST(TransferFile, MixedModesCopyTheBytesUnchanged)
{
    TempTree tree;
    const QByteArray data = Data(1000);
    const QString source = tree.File("source", data);
    for (const auto [zlib, aes] :
         {cModePair{ZlibCompress, AesDecrypt}, cModePair{ZlibDecompress, AesEncrypt}}) {
        std::int64_t size = 0; // differs from the bytes read: no header may be "corrected" here
        ASSERT_EQ(Transfer(source, tree.Path("target"), size, zlib, aes), 0u);
        EXPECT_TRUE(tree.Read("target") == data);
    }
}

TEST(TransferFile, PlainCopyBetweenFileSystemsReadsAndWrites)
{
    // The kernel does not copy from tmpfs to another file system; the loop falls back to reading and
    // writing in the middle of its first block.
    if (!QDir(QStringLiteral("/dev/shm")).exists())
        GTEST_SKIP() << "no /dev/shm";
    QTemporaryDir shm(QStringLiteral("/dev/shm/nerolt-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    TempTree tree;
    const QByteArray data = Data(3 * 1024 * 1024 + 5);
    QFile f(shm.path() + "/source");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
    f.close();
    std::int64_t size = 0;
    ASSERT_EQ(Transfer(f.fileName(), tree.Path("target"), size, ZlibNone, AesNone), 0u);
    EXPECT_EQ(size, data.size());
    EXPECT_TRUE(tree.Read("target") == data);
}

// --- Size correction --------------------------------------------------------------------------------

TEST(TransferFile, SizeFixWritesTheBytesActuallyRead)
{
    TempTree tree;
    const QString source = tree.File("source", Data(300));
    for (const bool fix : {true, false}) {
        std::int64_t size = 200; // the scan saw another size
        ASSERT_EQ(Transfer(source, tree.Path("stored"), size, ZlibCompress, AesEncrypt, false, fix), 0u);
        EXPECT_EQ(size, 300);
        const Bytes header = B(tree.Read("stored").left(ZlHeaderSize));
        const auto expected = MakeZlHeader(fix ? 300 : 200);
        EXPECT_EQ(header, Bytes(expected.begin(), expected.end())) << fix;
        std::int64_t back = 0;
        ASSERT_EQ(Transfer(tree.Path("stored"), tree.Path("back"), back, ZlibDecompress, AesDecrypt), 0u);
        EXPECT_EQ(back, 300);
    }
}

// --- Damaged and refused input ----------------------------------------------------------------------

TEST(TransferFile, DamagedCompressedFilesAreDecompressionErrors)
{
    TempTree tree;
    const QString source = tree.File("source", Data(200000));
    std::int64_t size = 0;
    ASSERT_EQ(Transfer(source, tree.Path("stored"), size, ZlibCompress, AesNone), 0u);
    ASSERT_EQ(Transfer(source, tree.Path("both"), size, ZlibCompress, AesEncrypt), 0u);
    const QByteArray stored = tree.Read("stored");
    struct
    {
        const char* Name;
        QByteArray Bytes;
        int Aes;
        QByteArray Key;
    } cases[] = {
        {"truncated", stored.left(stored.size() / 2), AesNone, Key},
        {"trailer missing", stored.left(stored.size() - 2), AesNone, Key},
        {"shorter than the header", stored.left(6), AesNone, Key},
        {"not zlib", QByteArray("ZL\0\0\0\0\0\0\0\x05hello", 15), AesNone, Key},
        {"wrong key", tree.Read("both"), AesDecrypt, QByteArray(32, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString damaged = tree.File("damaged", c.Bytes);
        std::int64_t back = 0;
        EXPECT_EQ(Transfer(damaged, tree.Path("back"), back, ZlibDecompress, c.Aes, false, true, {}, c.Key),
                  ecDecompressionFailed);
        EXPECT_FALSE(tree.Exists("back")) << "a failed copy leaves no partial file";
    }
}

TEST(TransferFile, EmptyKeyFailsWithTheCipherMessage)
{
    TempTree tree;
    const QString source = tree.File("source", "data");
    std::int64_t size = 0;
    EXPECT_EQ(
        Transfer(source, tree.Path("target"), size, ZlibNone, AesEncrypt, false, true, {}, QByteArray()),
        ecCopyingFailed);
    EXPECT_EQ(LastExceptionText, "Invalid key size");
    EXPECT_FALSE(tree.Exists("target"));
}

TEST(TransferFile, SourcesThatAreNoRegularFileAreRefusedWithoutBlocking)
{
    TempTree tree;
    const QString fifo = tree.Fifo("fifo");
    tree.File("real", "x");
    const QString link = tree.Symlink("link", tree.Path("real"));
    for (const QString& source : {fifo, link, tree.Folder("folder")}) {
        SCOPED_TRACE(source.toStdString());
        std::int64_t size = 0;
        EXPECT_NE(Transfer(source, tree.Path("target"), size, ZlibNone, AesNone), 0u);
        EXPECT_FALSE(tree.Exists("target"));
    }
    std::int64_t size = 0;
    EXPECT_EQ(Transfer(fifo, tree.Path("target"), size, ZlibNone, AesNone), ec::NotRegularFile);
    EXPECT_EQ(Transfer(tree.Path("folder"), tree.Path("target"), size, ZlibNone, AesNone), ec::NotRegularFile)
        << "a source replaced by a folder says so";
}

TEST(TransferFile, AMissingSourceLeavesAnExistingTargetAlone)
{
    TempTree tree;
    tree.File("target", "old");
    std::int64_t size = 0;
    EXPECT_EQ(Transfer(tree.Path("missing"), tree.Path("target"), size, ZlibNone, AesNone), ec::FileNotFound);
    EXPECT_EQ(tree.Read("target"), "old");
}

TEST(TransferFile, ATargetThatIsTheSourceUnderAnotherNameIsNotEmptied)
{
    TempTree tree;
    const QString source = tree.File("a/file", "precious");
    tree.Folder("b");
    ASSERT_EQ(
        ::link(QFile::encodeName(source).constData(), QFile::encodeName(tree.Path("b/file")).constData()), 0);
    std::int64_t size = 0;
    EXPECT_EQ(Transfer(source, tree.Path("b/file"), size, ZlibNone, AesNone), ec::SharingViolation);
    EXPECT_EQ(tree.Read("a/file"), "precious");
    EXPECT_EQ(tree.Read("b/file"), "precious");
    // A safe copy gives the target a file of its own.
    EXPECT_EQ(Transfer(source, tree.Path("b/file"), size, ZlibCompress, AesNone, true), 0u);
    EXPECT_EQ(tree.Read("a/file"), "precious");
    EXPECT_TRUE(tree.Read("b/file").startsWith("ZL"));
}

// --- Cancelling and progress ------------------------------------------------------------------------

TEST(TransferFile, ProgressAndCancelComeOncePerBlock)
{
    TempTree tree;
    const QString source = tree.FileOfSize("source", 2 * CopyBlockSize + 10);
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    int pumps = 0;
    cTransferHooks hooks;
    hooks.Progress = [&](std::int64_t block, std::int64_t total) { reports.emplace_back(block, total); };
    hooks.ProcessMessages = [&] { ++pumps; };
    hooks.Stopped = [&] { return reports.size() == 3; }; // the last block
    std::int64_t size = 0;
    EXPECT_EQ(Transfer(source, tree.Path("target"), size, ZlibNone, AesNone, false, true, hooks),
              ec::RequestAborted);
    EXPECT_EQ(pumps, 3);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0], std::make_pair(CopyBlockSize, CopyBlockSize));
    EXPECT_EQ(reports[2], std::make_pair(std::int64_t(10), 2 * CopyBlockSize + 10));
    EXPECT_FALSE(tree.Exists("target")) << "the partly written target is removed";
}

// A plain copy stops at the size the source had when it was opened: a source that grew or shrank while
// it was read is still an error, in place (the target stays, for the journal to list) and with safe copy
// (nothing reaches the target).
TEST(TransferFile, ASourceThatGrowsOrShrinksWhileItIsCopiedIsAnError)
{
    for (const std::int64_t change : {std::int64_t(5000), std::int64_t(-5000)}) {
        for (const bool safeCopy : {false, true}) {
            SCOPED_TRACE(testing::Message() << "change " << change << ", safe copy " << safeCopy);
            TempTree tree;
            const QString source = tree.FileOfSize("source", 20000);
            cTransferHooks hooks;
            hooks.Progress = [&](std::int64_t, std::int64_t) { ::truncate(QFile::encodeName(source), 20000 + change); };
            std::int64_t size = 0;
            EXPECT_EQ(Transfer(source, tree.Path("target"), size, ZlibNone, AesNone, safeCopy, true, hooks),
                      ecSourceChanged);
            EXPECT_EQ(tree.Exists("target"), !safeCopy);
            EXPECT_EQ(Entries(tree), safeCopy ? QStringList{"source"} : QStringList({"source", "target"}));
        }
    }
}

// --- Safe copy ----------------------------------------------------------------------------------------

TEST(TransferSafeCopy, ReplacesTheTargetAndLeavesNothingElse)
{
    TempTree tree;
    const QString source = tree.File("src/a", "new content");
    tree.File("dst/a", "old");
    std::int64_t size = 0;
    ASSERT_EQ(Transfer(source, tree.Path("dst/a"), size, ZlibNone, AesNone, true), 0u);
    EXPECT_EQ(tree.Read("dst/a"), "new content");
    EXPECT_EQ(Entries(tree, "dst"), QStringList{"a"});
}

TEST(TransferSafeCopy, MissingTargetFolderCreatesNothing)
{
    TempTree tree;
    const QString source = tree.File("a", "x");
    std::int64_t size = 0;
    EXPECT_EQ(Transfer(source, tree.Path("missing/a"), size, ZlibNone, AesNone, true), 16545u);
    EXPECT_FALSE(tree.Exists("missing"));
}

TEST(TransferSafeCopy, FailuresKeepTheOldTargetAndRemoveTheTemporaryFile)
{
    struct
    {
        const char* Name;
        cFaultOp Op;
        int Nth;
        cErrorCode Code;
        cErrorCode Expected;
    } cases[] = {
        {"second block not written", cFaultOp::Write, 2, ec::DiskFull, ec::DiskFull},
        {"first block not read", cFaultOp::Read, 1, ec::IoDevice, ec::IoDevice},
        {"rename refused", cFaultOp::Rename, 1, ec::AccessDenied, ecSafeCopyRename | ec::AccessDenied},
    };
    TempTree tree;
    const QByteArray data = Data(CopyBlockSize + 100);
    const QString source = tree.File("src/big", data);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        tree.File("dst/big", "old content");
        cScopedFaults faults;
        faults.Inject(c.Op, c.Nth, c.Code);
        std::int64_t size = 0;
        EXPECT_EQ(Transfer(source, tree.Path("dst/big"), size, ZlibNone, AesNone, true), c.Expected);
        EXPECT_EQ(tree.Read("dst/big"), "old content");
        EXPECT_EQ(Entries(tree, "dst"), QStringList{"big"});
    }
}

TEST(TransferSafeCopy, RecycledTarget)
{
    TempTree tree;
    const QString source = tree.File("src/a", "new");
    const QString target = tree.File("dst/a", "old");
    tree.Folder("trash");
    cTransferHooks hooks;
    cErrorCode recycleResult = 0;
    hooks.RecycleTarget = [&]() -> cErrorCode {
        if (recycleResult)
            return recycleResult;
        return QFile::rename(target, tree.Path("trash/a")) ? 0 : ec::AccessDenied;
    };
    std::int64_t size = 0;

    // The trash refuses: the old target stays, the temporary file goes.
    recycleResult = ecNotRecycled;
    EXPECT_EQ(Transfer(source, target, size, ZlibNone, AesNone, true, true, hooks),
              ecSafeCopyRename | ecNotRecycled);
    EXPECT_EQ(tree.Read("dst/a"), "old");
    EXPECT_EQ(Entries(tree, "dst"), QStringList{"a"});

    // The rename fails after the old target went to the trash: it is put back.
    recycleResult = 0;
    {
        cScopedFaults faults;
        faults.Inject(cFaultOp::Rename, 1, ec::AccessDenied);
        EXPECT_EQ(Transfer(source, target, size, ZlibNone, AesNone, true, true, hooks),
                  ecSafeCopyRename | ec::AccessDenied);
    }
    EXPECT_EQ(tree.Read("dst/a"), "old");
    EXPECT_EQ(Entries(tree, "dst"), QStringList{"a"});
    QFile::remove(tree.Path("trash/a"));

    // Success: the old one in the trash, the new one in place.
    EXPECT_EQ(Transfer(source, target, size, ZlibNone, AesNone, true, true, hooks), 0u);
    EXPECT_EQ(tree.Read("dst/a"), "new");
    EXPECT_EQ(tree.Read("trash/a"), "old");
    EXPECT_EQ(Entries(tree, "dst"), QStringList{"a"});
}

TEST(TransferSafeCopy, TemporaryNames)
{
    EXPECT_TRUE(IsSafeCopyTempName("Cpy0123ABCD.tmp"));
    EXPECT_TRUE(IsSafeCopyTempName("cpy0123abcd.TMP"));
    EXPECT_FALSE(IsSafeCopyTempName("Cpy0123ABC.tmp"));
    EXPECT_FALSE(IsSafeCopyTempName("Cpy0123ABCG.tmp"));
    EXPECT_FALSE(IsSafeCopyTempName("Copy0123ABC.tmp"));
    EXPECT_FALSE(IsSafeCopyTempName("Cpy0123ABCD.txt"));
    EXPECT_TRUE(IsSafeCopyTempName(NewSafeCopyTempName()));
}

// --- The target checked as it is replaced ---------------------------------------------------------------

namespace {
// An old file's time, far from any file written during the test.
void MakeOld(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 5, 1), QTime(12, 0), Qt::UTC),
                              QFileDevice::FileModificationTime));
}

// What a scan sees at a path now.
cSeenTarget SeenNow(const QString& path)
{
    cFileState state;
    EXPECT_EQ(FileStateOf(path, state), 0u);
    cSeenTarget seen;
    seen.Exists = state.Kind == cPathKind::File;
    seen.LastWrite = state.LastWrite;
    seen.Size = state.Size;
    return seen;
}

// An editor's save: a new file written beside the old one and renamed over it.
void EditorSave(const TempTree& tree, const QString& rel, const QByteArray& content)
{
    const QString side = tree.Path(rel + ".swp");
    QFile f(side);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    ASSERT_TRUE(
        ::rename(QFile::encodeName(side).constData(), QFile::encodeName(tree.Path(rel)).constData()) == 0);
}
} // namespace

// What happens to the target between the scan and its replacement, with safe copy (where the file
// system exchanges names, and where it cannot) and in place: a file someone else put there is never
// overwritten, and nothing of the copy is left beside it.
TEST(TransferReplaceCheck, ATargetIsReplacedOnlyWhileItIsAsTheScanSawIt)
{
    enum class cScene
    {
        Unchanged,
        SavedBefore, // an editor's save after the scan, before the copy began
        SavedDuring, // the same while the copy writes (after its first block)
        Appeared,    // a file where the scan saw none
        Gone,        // the scan's file removed meanwhile
    };
    struct
    {
        const char* Name;
        cScene Scene;
        cErrorCode Expected;
        const char* Left; // the target's content afterwards
    } scenes[] = {
        {"unchanged", cScene::Unchanged, 0, "new"},
        {"saved before", cScene::SavedBefore, ecChangedSinceScan, "user"},
        {"saved during", cScene::SavedDuring, ecChangedSinceScan, "user"},
        {"appeared", cScene::Appeared, ecChangedSinceScan, "user"},
        {"gone", cScene::Gone, 0, "new"},
    };
    struct
    {
        const char* Name;
        bool SafeCopy;
        bool Exchange;
    } modes[] = {
        {"safe copy", true, true}, {"safe copy without exchange", true, false}, {"in place", false, true}};
    TempTree tree;
    const QByteArray data = Data(CopyBlockSize + 100);
    const QString source = tree.File("src/big", data);
    for (const auto& m : modes) {
        for (const auto& s : scenes) {
            SCOPED_TRACE(std::string(m.Name) + ", " + s.Name);
            QFile::remove(tree.Path("dst/big"));
            tree.Folder("dst");
            if (s.Scene != cScene::Appeared) {
                tree.File("dst/big", "old");
                MakeOld(tree.Path("dst/big"));
            }
            const cSeenTarget seen = SeenNow(tree.Path("dst/big"));
            if (s.Scene == cScene::SavedBefore || s.Scene == cScene::Appeared)
                EditorSave(tree, "dst/big", "user");
            if (s.Scene == cScene::Gone)
                QFile::remove(tree.Path("dst/big"));
            cScopedFaults faults;
            if (!m.Exchange)
                faults.Inject(cFaultOp::Exchange, 1, ec::InvalidParameter, true);
            cTransferHooks hooks;
            hooks.Seen = &seen;
            int blocks = 0;
            hooks.Progress = [&](std::int64_t, std::int64_t) {
                if (++blocks == 1 && s.Scene == cScene::SavedDuring)
                    EditorSave(tree, "dst/big", "user");
            };
            std::int64_t size = 0;
            EXPECT_EQ(
                Transfer(source, tree.Path("dst/big"), size, ZlibNone, AesNone, m.SafeCopy, true, hooks),
                s.Expected);
            const QByteArray left = tree.Read("dst/big");
            EXPECT_EQ(left == data ? QByteArray("new") : left, QByteArray(s.Left));
            EXPECT_EQ(Entries(tree, "dst"), QStringList{"big"});
        }
    }
}

// With the Recycle Bin: the old target goes there only while it is as the scan saw it, and a file that
// takes the free name before the new content does is kept.
TEST(TransferReplaceCheck, ARecycledTargetIsCheckedBeforeItGoesToTheTrash)
{
    TempTree tree;
    const QString source = tree.File("src/a", "new");
    const QString target = tree.File("dst/a", "old");
    MakeOld(target);
    tree.Folder("trash");
    cTransferHooks hooks;
    bool saveAfterTrash = false;
    hooks.RecycleTarget = [&]() -> cErrorCode {
        if (!QFile::rename(target, tree.Path("trash/a")))
            return ec::AccessDenied;
        if (saveAfterTrash)
            EditorSave(tree, "dst/a", "user");
        return 0;
    };
    const cSeenTarget seen = SeenNow(target);
    hooks.Seen = &seen;
    std::int64_t size = 0;

    EditorSave(tree, "dst/a", "user");
    EXPECT_EQ(Transfer(source, target, size, ZlibNone, AesNone, true, true, hooks), ecChangedSinceScan);
    EXPECT_EQ(tree.Read("dst/a"), "user");
    EXPECT_FALSE(tree.Exists("trash/a"));
    EXPECT_EQ(Entries(tree, "dst"), QStringList{"a"});

    tree.File("dst/a", "old");
    MakeOld(target);
    saveAfterTrash = true;
    EXPECT_EQ(Transfer(source, target, size, ZlibNone, AesNone, true, true, hooks), ecChangedSinceScan);
    EXPECT_EQ(tree.Read("dst/a"), "user");
    EXPECT_EQ(tree.Read("trash/a"), "old");
    EXPECT_EQ(Entries(tree, "dst"), QStringList{"a"});
}
