/*
 * Exercises the transfer routines of a run against a temporary tree mapped as drive D:. The
 * routines covered are copying with progress and cancellation, recycling an overwritten target,
 * deleting candidates with their checks, creating and removing folders with logging, reading a
 * compressed file's size header, retrieving decoded copies into the private temporary folder, and
 * getting the encryption key from the key dialog or a key file. The TransferRun fixture sets the
 * shared globals Parameters, TempDirectory and Interrupted before each test and restores them
 * afterwards. Tests read the log through Entries, which reopens it so that writing can go on
 * afterwards.
 */
#include "engine/transfer/KeyParameters.h"
#include "engine/transfer/Transfer.h"
#include "model/LogTestFixture.h"
#include "platform/DirectoryListing.h"
#include "platform/FaultInjection.h"
#include "platform/FileTime.h"
#include "support/TempDrives.h"
#include "support/XdgHome.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// A 32-character key text; at 8 bits a character it gives the 256-bit size the key dialog is asked
// for, just as the 20-byte key file later yields 160 bits.
const QString Key32 = QStringLiteral("0123456789abcdefghijklmnopqrstuv");

// The routines of a run on drive D: (a temporary folder), with the run log open and the program's
// temporary folder in the tree.
class TransferRun : public LogTest
{
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        OpenLog();
        // Both sides use D:, which Drives maps to the tree root, so all source and destination
        // paths resolve inside the same temporary tree.
        Parameters.SrcDrive0 = "D:";
        Parameters.DestDrive0 = "D:";
        Parameters.SrcDirectories.Clear();
        Parameters.DestDirectories.Clear();
        Parameters.SrcDirectories.Add("\\src\\");
        Parameters.DestDirectories.Add("\\dst\\");
        Parameters.Attributes = 0;
        Parameters.Recycle = false;
        Parameters.DirZlib = Parameters.DirAes = false;
        // TAK holds the key bytes once a run has them, and GetEncryptionKey asks no more while it
        // is set. Clearing it keeps a key from one test out of the next.
        Parameters.TAK.clear();
        // The candidates below hold their times as UTC.
        Parameters.UseUTC = true;
        // TempDirectory is global, so its value is saved here and put back in TearDown.
        SavedTemp = TempDirectory;
        // RetrieveFile builds its decoded copies under this folder; D:\dst\sub\s.txt becomes
        // D:\temp\Dir1\dst\sub\s.txt.
        TempDirectory = "D:\\temp\\Dir1\\";
        Interrupted = false;
    }

    // Clears the globals that tests switch on (Running, Interrupted, TAK) before the base fixture
    // tears down the tree.
    void TearDown() override
    {
        TempDirectory = SavedTemp;
        Parameters.TAK.clear();
        Running = false;
        Interrupted = false;
        LogTest::TearDown();
    }

    // The log's lines so far (the log is opened without a header); the log goes on afterwards.
    QStringList Entries()
    {
        // Closing flushes what was written so LogLines sees every line. The fresh cLog is opened
        // with lAppend set first, so later lines follow these instead of replacing them.
        RunLog->Close();
        const QStringList lines = LogLines();
        RunLog = std::make_unique<cLog>();
        Parameters.Log.lAppend = true;
        RunLog->Open();
        return lines;
    }

    // A member, so the D: mapping lives exactly as long as each test's fixture.
    TempDrives Drives{{{'D', Tree.Root()}}};
    QString SavedTemp;
};

// The modification time and size that Candidate claims the scan saw; AsSeen gives a real file the
// same values so it counts as unchanged.
constexpr std::uint64_t SeenTime = 133000000000000000ull;
// With the detail flag set, this size shows in the log formatted as 1,234,567.
constexpr std::int64_t SeenSize = 1234567;

// Both sides of the candidate get the same scan info and the action cfDelete. The name comes
// without its extension, so Candidate("f", …) stands for f.txt.
cCandidate Candidate(const QString& name, std::uint32_t attributes)
{
    cFileInfo info(attributes, SeenTime, SeenSize, true);
    return cCandidate(0, name, ".txt", info, info, cfDelete);
}

// Makes a file what Candidate says the scan saw.
void AsSeen(const QString& nativePath)
{
    // The time is set last because resizing the file changes its modification time.
    QFile file(nativePath);
    ASSERT_TRUE(file.resize(SeenSize));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(FileTimeToQDateTime(FileTime(SeenTime)), QFileDevice::FileModificationTime));
}

} // namespace

// --- TransferFile and CompareFilesContent on the program's paths ------------------------------------

TEST_F(TransferRun, TransferReportsBlocksAndStopsOnCancel)
{
    // The first copy must report progress: the UI sees all 5000 bytes and at least one
    // ProcessMessages call, and size comes back as the bytes copied.
    Tree.File("src/a.txt", QByteArray(5000, 'a'));
    Tree.Folder("dst");
    std::int64_t size = 0;
    ASSERT_EQ(
        TransferFile("D:\\src\\a.txt", "D:\\dst\\a.txt", size, ZlibNone, AesNone, {}, 0, false, true, true),
        0u);
    EXPECT_EQ(Ui.CopiedBytes, 5000);
    EXPECT_GE(Ui.Count("ProcessMessages"), 1);
    EXPECT_EQ(size, 5000);

    // With Canceled set, the copy is abandoned with RequestAborted and no partial b.txt is left.
    // The content comparison aborts the same way.
    Canceled = true;
    EXPECT_EQ(
        TransferFile("D:\\src\\a.txt", "D:\\dst\\b.txt", size, ZlibNone, AesNone, {}, 0, false, false, true),
        ec::RequestAborted);
    EXPECT_FALSE(Tree.Exists("dst/b.txt"));
    std::int64_t compared = 0;
    EXPECT_EQ(CompareFilesContent("D:\\src\\a.txt", "D:\\dst\\a.txt", compared, false), ec::RequestAborted);
    Canceled = false;
    // Interrupted alone also aborts the comparison; only with both flags clear do the identical
    // files compare as 0. Q: is not mapped, so that path gives PathNotFound.
    Interrupted = true;
    EXPECT_EQ(CompareFilesContent("D:\\src\\a.txt", "D:\\dst\\a.txt", compared, false), ec::RequestAborted);
    Interrupted = false;
    EXPECT_EQ(CompareFilesContent("D:\\src\\a.txt", "D:\\dst\\a.txt", compared, false), 0u);
    EXPECT_EQ(CompareFilesContent("D:\\src\\a.txt", "Q:\\nowhere.txt", compared, false), ec::PathNotFound);
}

TEST_F(TransferRun, SafeCopyRecyclesTheOldTarget)
{
    // XdgHome redirects the home folder into its own tree, so the recycled target is found under
    // data/Trash/files. The destination keeps only a.txt, with the new content.
    XdgHome home;
    Parameters.Recycle = true;
    Tree.File("src/a.txt", "new");
    Tree.File("dst/a.txt", "old");
    std::int64_t size = 0;
    ASSERT_EQ(
        TransferFile("D:\\src\\a.txt", "D:\\dst\\a.txt", size, ZlibNone, AesNone, {}, 0, true, false, true),
        0u);
    EXPECT_EQ(Tree.Read("dst/a.txt"), "new");
    EXPECT_EQ(QDir(Tree.Path("dst")).entryList(QDir::Files), QStringList{"a.txt"});
    QFile trashed(home.Tree.Path("data/Trash/files/a.txt"));
    ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
    EXPECT_EQ(trashed.readAll(), "old");
}

// --- Deleting, creating and removing ----------------------------------------------------------------

TEST_F(TransferRun, DeleteCandidateFile)
{
    // Each case gives the attributes the scan recorded, the profile's attributes option and the
    // expected code. Changed cases skip AsSeen, so the file's time and size no longer match the
    // candidate.
    struct
    {
        const char* Name;
        std::uint32_t Attributes;
        int AttributesOption;
        cErrorCode Expected;
        // Written after the scan: this one is no longer what the scan saw.
        bool Changed = false;
    } cases[] = {
        {"plain", 0, 0, 0},
        {"read-only, not allowed", fa::ReadOnly, 0, ecReadOnly},
        {"read-only, allowed", fa::ReadOnly, 1, 0},
        {"changed since the scan", 0, 1, ecChangedSinceScan, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The counters are reset and the file is rewritten in each pass, because successful cases
        // delete it and the counts are checked per case.
        RunCounters = {};
        Tree.File("dst/f.txt", "x");
        if (!c.Changed)
            AsSeen(Tree.Path("dst/f.txt"));
        Parameters.Attributes = c.AttributesOption;
        EXPECT_EQ(DeleteCandidateFile(Candidate("f", c.Attributes), true, false), c.Expected);
        // The file survives exactly when an error code comes back.
        EXPECT_EQ(Tree.Exists("dst/f.txt"), c.Expected != 0);
        EXPECT_EQ(RunCounters.FilesDeleted, c.Expected == 0 ? 1 : 0);
        EXPECT_EQ(RunCounters.Errors, c.Expected == 0 ? 0 : 1);
    }
    // Six lines for four cases: a success writes one line and an error writes two, a heading and a
    // detail. That gives 0 for plain, 1–2 for refused read-only, 3 for allowed read-only, and 4–5
    // for changed.
    const QStringList lines = Entries();
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].startsWith("  File deleted:")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("  ERROR deleting:")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("read-only")) << lines[2].toStdString();
    EXPECT_TRUE(lines[4].startsWith("  ERROR deleting:")) << lines[4].toStdString();
    EXPECT_EQ(lines[5].trimmed(), QStringLiteral("! ") + ErrorCodeToText(ecChangedSinceScan));
}

// The detail flag adds the size to the lines, and the failed delete writes a heading plus the
// error line, so three lines appear in all.
TEST_F(TransferRun, DeleteCandidateFileWithDetailsAndFailure)
{
    Tree.File("src/g.txt", "x");
    AsSeen(Tree.Path("src/g.txt"));
    {
        // The injection covers one delete and ends with this scope, so the retry below deletes the
        // untouched file.
        cScopedFaults faults;
        faults.Inject(cFaultOp::Delete, 1, ec::SharingViolation);
        EXPECT_EQ(DeleteCandidateFile(Candidate("g", 0), false, true), ec::SharingViolation);
    }
    EXPECT_TRUE(Tree.Exists("src/g.txt"));
    EXPECT_EQ(DeleteCandidateFile(Candidate("g", 0), false, true), 0u);
    const QStringList lines = Entries();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("1,234,567")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("Error 32")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("  File deleted:")) << lines[2].toStdString();
}

TEST_F(TransferRun, CreateDirectoriesLogged)
{
    Tree.Folder("dst/a");
    // Only dst\a exists, so b and c are created: the call returns 2, and the first log line is for
    // D:\dst\a\b\.
    EXPECT_EQ(CreateDirectoriesLogged("D:\\dst\\a\\b\\c\\"), 2);
    EXPECT_TRUE(QFileInfo(Tree.Path("dst/a/b/c")).isDir());
    EXPECT_EQ(RunCounters.DirsCreated, 2);

    // A file in the way: its level fails, and so does the one below.
    Tree.File("dst/file", "x");
    // A file named "file" blocks dst\file\. That level and the one below it both fail, so nothing
    // is created and two errors are counted. The log then holds six lines: two from the earlier
    // creations and two for each failure.
    EXPECT_EQ(CreateDirectoriesLogged("D:\\dst\\file\\x"), 0);
    EXPECT_EQ(RunCounters.Errors, 2);
    const QStringList lines = Entries();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith("  Directory created:") && lines[0].endsWith("D:\\dst\\a\\b\\"))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[2].startsWith("  ERROR creating directory:") && lines[2].endsWith("D:\\dst\\file\\"))
        << lines[2].toStdString();
}

TEST_F(TransferRun, DeleteEmptyDirectoryLogged)
{
    Tree.Folder("dst/empty");
    Tree.File("dst/full/f", "x");
    // An empty folder is removed. A folder with content and a missing folder both return false
    // without counting an error.
    EXPECT_TRUE(DeleteEmptyDirectoryLogged("D:\\dst\\empty\\"));
    EXPECT_FALSE(Tree.Exists("dst/empty"));
    EXPECT_FALSE(DeleteEmptyDirectoryLogged("D:\\dst\\full\\"));
    EXPECT_FALSE(DeleteEmptyDirectoryLogged("D:\\dst\\missing\\"));
    EXPECT_EQ(RunCounters.DirsDeleted, 1);
    EXPECT_EQ(RunCounters.Errors, 0);

    // Read-only: removed only when the profile allows changing read-only directories.
    Tree.Folder("dst/ro");
    // Mode 0555 makes the folder read-only. With option 0 its removal is refused and counted as an
    // error; option 1 allows it. The path is given without a trailing backslash.
    chmod(QFile::encodeName(Tree.Path("dst/ro")).constData(), 0555);
    EXPECT_FALSE(DeleteEmptyDirectoryLogged("D:\\dst\\ro"));
    EXPECT_TRUE(Tree.Exists("dst/ro"));
    EXPECT_EQ(RunCounters.Errors, 1);
    Parameters.Attributes = 1;
    Parameters.ShowExtra = true;
    EXPECT_TRUE(DeleteEmptyDirectoryLogged("D:\\dst\\ro"));
    // With ShowExtra on, the path shows in Info2Lbl while the folder is removed, and the line is
    // empty again afterwards.
    EXPECT_TRUE(Ui.Calls.contains("SetInfoText Info2Lbl D:\\dst\\ro")) << Ui.Calls.join('\n').toStdString();
    EXPECT_TRUE(Ui.Info[1].isEmpty());
    Parameters.ShowExtra = false;

    const QStringList lines = Entries();
    // Four lines: one for the deleted empty folder, a heading and detail for the refused read-only
    // one, and one for its later deletion.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("  Directory deleted:")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("  ERROR deleting directory:")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("Error 5 ")) << lines[2].toStdString();
}

// --- Compressed sizes -------------------------------------------------------------------------------

TEST_F(TransferRun, ReadCompressedSize)
{
    // A size above 32 bits checks that the whole 64-bit value from the header is read back.
    auto header = MakeZlHeader(0x100000003);
    Tree.File("dst/z.txt", QByteArray(reinterpret_cast<const char*>(header.data()), ZlHeaderSize) + "rest");
    EXPECT_EQ(ReadCompressedSize("D:\\dst\\z.txt"), 0x100000003);
    EXPECT_EQ(RunCounters.Errors, 0);

    Tree.File("dst/plain.txt", "not compressed");
    // A file without the marker brings up DIRNOZLIBMARKER. Yes goes on, and No sets Canceled. The
    // two-byte "ZL" file is too short for a header and is treated as unmarked.
    Ui.Answer("DIRNOZLIBMARKER", mrYes);
    EXPECT_EQ(ReadCompressedSize("D:\\dst\\plain.txt"), -1);
    EXPECT_FALSE(Canceled);
    Ui.Answer("DIRNOZLIBMARKER", mrNo);
    Tree.File("dst/short.txt", "ZL");
    EXPECT_EQ(ReadCompressedSize("D:\\dst\\short.txt"), -1);
    EXPECT_TRUE(Canceled);
    Canceled = false;
    EXPECT_EQ(ReadCompressedSize("D:\\dst\\missing.txt"), -1);
    // Each of the three unreadable files counts one error. The missing file gets DIRZLIBFAILED
    // instead of the marker box.
    EXPECT_EQ(RunCounters.Errors, 3);
    EXPECT_EQ(Ui.BoxIds(), QStringList({"DIRNOZLIBMARKER", "DIRNOZLIBMARKER", "DIRZLIBFAILED"}));
    EXPECT_TRUE(Ui.Info3Shown);
    const QStringList lines = Entries();
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[2].contains("cannot read its uncompressed size: Error 2")) << lines[2].toStdString();
}

// --- Decoded copies ---------------------------------------------------------------------------------

TEST_F(TransferRun, RetrieveFileLeavesPlainDestinationsAlone)
{
    // Without zlib or AES, the destination file is its own plain copy: its path comes back
    // unchanged and nothing is made under the temporary folder.
    std::int64_t size = 0;
    bool canceled = true;
    cErrorCode code = 99;
    QString path;
    RetrieveFile("D:", "\\dst\\", "a", ".txt", size, Parameters, true, canceled, code, path);
    EXPECT_EQ(path, "D:\\dst\\a.txt");
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(canceled);
    EXPECT_FALSE(Tree.Exists("temp"));
}

TEST_F(TransferRun, RetrieveFileDecodesIntoThePrivateTemporaryFolder)
{
    Parameters.DirZlib = Parameters.DirAes = true;
    Parameters.DirAesStorage = 0;
    Parameters.DirAesKey = Key32;
    Parameters.DirAesHash = KeyHash(Key32);
    const QByteArray plain = QByteArray("secret content ").repeated(1000);
    Tree.File("src/s.txt", plain);
    std::int64_t size = plain.size();
    // The first transfer fails with PathNotFound because dst\sub does not exist yet; TransferFile
    // does not create folders.
    ASSERT_EQ(TransferFile("D:\\src\\s.txt", "D:\\dst\\sub\\s.txt", size, ZlibCompress, AesEncrypt,
                           KeyTextToBytes(Key32), 256, false, false, true),
              ec::PathNotFound);
    Tree.Folder("dst/sub");
    ASSERT_EQ(TransferFile("D:\\src\\s.txt", "D:\\dst\\sub\\s.txt", size, ZlibCompress, AesEncrypt,
                           KeyTextToBytes(Key32), 256, false, false, true),
              0u);

    // The process's private folder, as start-up makes it.
    chmod(QFile::encodeName(Tree.Folder("temp/Dir1")).constData(), 0700);
    bool canceled = true;
    cErrorCode code = 99;
    QString path;
    size = 0;
    // The decoded copy mirrors the destination's path under TempDirectory. size is set to the
    // plain length, and TAK is filled from the key stored in the profile.
    RetrieveFile("D:", "\\dst\\sub\\", "s", ".txt", size, Parameters, true, canceled, code, path);
    ASSERT_EQ(code, 0u);
    EXPECT_FALSE(canceled);
    EXPECT_EQ(path, "D:\\temp\\Dir1\\dst\\sub\\s.txt");
    EXPECT_EQ(Tree.Read("temp/Dir1/dst/sub/s.txt"), plain);
    EXPECT_EQ(size, plain.size());
    EXPECT_EQ(Parameters.TAK, KeyTextToBytes(Key32));
    // The copy's folders are only for the owner.
    struct stat st
    {
    };
    ASSERT_EQ(stat(QFile::encodeName(Tree.Path("temp/Dir1/dst")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // A copy left from earlier is replaced, also when it is read-only.
    Tree.File("temp/Dir1/dst/sub/s.txt", "left from earlier");
    // Mode 0444 makes the leftover copy read-only.
    chmod(QFile::encodeName(Tree.Path("temp/Dir1/dst/sub/s.txt")).constData(), 0444);
    RetrieveFile("D:", "\\dst\\sub\\", "s", ".txt", size, Parameters, true, canceled, code, path);
    ASSERT_EQ(code, 0u);
    EXPECT_EQ(Tree.Read("temp/Dir1/dst/sub/s.txt"), plain);

    // A damaged file: the error is shown, no path comes back.
    Tree.File("dst/bad.txt", "ZL\0\0\0\0\0\0\0\x05garbage");
    // The header is followed by data that cannot be decompressed, so the code is
    // ecDecompressionFailed and the DIRNOTRETRIEVED box is the only box shown.
    RetrieveFile("D:", "\\dst\\", "bad", ".txt", size, Parameters, true, canceled, code, path);
    EXPECT_EQ(code, ecDecompressionFailed);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(Ui.BoxIds(), QStringList{"DIRNOTRETRIEVED"});

    // Nothing ever lands outside the temporary folder.
    RetrieveFile("D:", "\\..\\..\\", "s", ".txt", size, Parameters, false, canceled, code, path);
    EXPECT_NE(code, 0u);
    EXPECT_FALSE(Tree.Exists("s.txt"));
}

TEST_F(TransferRun, RetrieveFileWithAWrongStoredKeyIsCancelled)
{
    Parameters.DirAes = true;
    Parameters.DirAesStorage = 0;
    Parameters.DirAesKey = Key32;
    Parameters.DirAesHash = KeyHash("another key, also 32 characters.");
    Parameters.Problem3Message = false;
    Tree.File("dst/a.txt", "data");
    std::int64_t size = 0;
    bool canceled = false;
    cErrorCode code = 0;
    QString path;
    // The stored key's check value does not match, so the retrieval is cancelled with code 1 and
    // TAK stays empty.
    RetrieveFile("D:", "\\dst\\", "a", ".txt", size, Parameters, true, canceled, code, path);
    EXPECT_TRUE(canceled);
    EXPECT_EQ(code, 1u);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(Parameters.TAK.isEmpty());
    // A whole key that is not the destination's is not reported as a missing one.
    const QString log = Entries().join('\n');
    EXPECT_TRUE(log.contains("ERROR: The 256 bit key for encryption/decryption does not match the check value "
                             "stored for the destination"))
        << log.toStdString();
    EXPECT_FALSE(log.contains("key required")) << log.toStdString();
}

// --- The key through the key dialog -----------------------------------------------------------------

namespace {
// Records each key request's size and display text, and captures Info[0] and the tray cancel state
// as they are while the dialog is open. It answers with Typed.
class KeyUi : public ScriptedUi
{
public:
    std::optional<QString> AskForKey(cParameters&, int keySize, const QString& display, cKeyProblem) override
    {
        Asked << QString::number(keySize) + " " + display;
        Info1DuringDialog = Info[0];
        TrayDuringDialog = TrayCancelEnabled;
        return Typed;
    }
    QStringList Asked;
    QString Info1DuringDialog;
    bool TrayDuringDialog = true;
    std::optional<QString> Typed;
};
} // namespace

// With key storage 2 and Running set, GetEncryptionKey gets its key from AskForKey, and its return
// value means "stop the run".
TEST_F(TransferRun, TypedKeyGoesThroughTheKeyDialog)
{
    KeyUi ui;
    ui.Info[0] = "Copying";
    Running = true;
    Parameters.DirAes = true;
    Parameters.DirAesStorage = 2;
    Parameters.Problem3Message = true;
    Parameters.DirAesHash = KeyHash(Key32);

    // A typed key whose hash differs from DirAesHash stops the run and is not kept in TAK.
    ui.Typed = "a wrong key of thirty-two chars!";
    EXPECT_TRUE(GetEncryptionKey(Parameters)) << "a key that is not the profile's stops the run";
    EXPECT_TRUE(Parameters.TAK.isEmpty());

    // The second request gets the right key. Both requests asked for 256 bits with an empty
    // display text. During the dialog, Info 1 showed WaitingForKeyText and tray cancel was off;
    // both were restored afterwards.
    ui.Typed = Key32;
    EXPECT_FALSE(GetEncryptionKey(Parameters));
    EXPECT_EQ(Parameters.TAK, KeyTextToBytes(Key32));
    EXPECT_EQ(ui.Asked, QStringList({"256 ", "256 "}));
    EXPECT_EQ(ui.Info1DuringDialog, WaitingForKeyText);
    EXPECT_FALSE(ui.TrayDuringDialog);
    EXPECT_EQ(ui.Info[0], "Copying");
    EXPECT_TRUE(ui.TrayCancelEnabled);

    // Asked at most once a run: the key is there now.
    EXPECT_FALSE(GetEncryptionKey(Parameters));
    EXPECT_EQ(ui.Asked.size(), 2);
}

TEST_F(TransferRun, KeyFileOfTheProfile)
{
    // The trailing CR LF is not part of the key: display and key both equal the 32 characters.
    Tree.File("keys/key.txt", (Key32 + "\r\n").toLatin1());
    Tree.File("keys/short.bin", QByteArray(20, 'k'));
    Parameters.DirAesStorage = 1;
    Parameters.DirAesEject = false;
    Parameters.DirAesBinary = false;
    Parameters.DirAesFileName = "D:\\keys\\key.txt";
    QString display, key;
    ReadKeyFile(Parameters, display, key);
    EXPECT_EQ(display, Key32);
    EXPECT_EQ(key, Key32);

    Running = true;
    // A 20-byte binary file gives only 160 bits, so the key is refused. DIRKEYNOTREAD is shown,
    // answered No, and the key comes back empty.
    Parameters.DirAesBinary = true;
    Parameters.DirAesFileName = "D:\\keys\\short.bin";
    Ui.Answer("DIRKEYNOTREAD", mrNo);
    ReadKeyFile(Parameters, display, key);
    EXPECT_TRUE(key.isEmpty());
    EXPECT_EQ(Ui.BoxIds(), QStringList{"DIRKEYNOTREAD"});
    const QString log = Entries().join('\n');
    EXPECT_TRUE(log.contains("The file contains only 160 bits.")) << log.toStdString();
}
