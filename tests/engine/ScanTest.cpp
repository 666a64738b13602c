/*
 * Tests cScanner directly on two temporary trees mapped to D: and E:. RecordingScanHooks records
 * the events a scan reports, and ScanResult collects the candidates and directory rows. The
 * fixture sets a one-way baseline: search \Data\*, compare every file, touch the destination and
 * delete orphans. Each test adjusts this baseline, then calls Scan or builds another scanner on a
 * fresh ScanResult. Canceled and RunCounters are globals shared by every scan, so they are reset
 * before each test.
 */
#include "ScanTestSupport.h"

#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class ScanFixture : public ::testing::Test
{
protected:
    TempTree Src;
    TempTree Dest;
    TempDrives Drives{{{u'D', Src.Root()}, {u'E', Dest.Root()}}};
    RecordingScanHooks Hooks;
    NoDecisionServices Services;
    ScanResult Result;
    cScanSettings Settings;

    void SetUp() override
    {
        // Canceled and RunCounters are global. They are reset so that one test's cancel or counts
        // cannot leak into the next. TearDown clears Canceled again because several tests end with
        // it set.
        Canceled = false;
        RunCounters.Clear();
        Settings.SrcDrive = "D:";
        Settings.DestDrive = "E:";
        Settings.SearchDirectories = {R"(\Data\*)"};
        Settings.CompareFiles = {"*.*"};
        Settings.ActualDestDirectory = R"(\)";
        Settings.UseUTC = true;
        // The baseline is one way: only the destination is changed, and a file found only there is
        // given the delete decision.
        Settings.Decisions.TouchDest = true;
        Settings.Decisions.OrphanModeD2 = omDelete;
    }
    void TearDown() override { Canceled = false; }

    // seconds offsets the file time from TestTime's base. A file put with 10 is newer than one put
    // with the default 0.
    static void Put(TempTree& tree, const QString& path, int seconds = 0, const QByteArray& contents = "x")
    {
        tree.File(path, contents);
        tree.SetTime(path, TestTime(seconds));
    }

    // Returns the scanner after Run so that tests can read its listing-failure counters. Result
    // fills through Output() while the scan runs.
    cScanner Scan(bool snapshotMode = false)
    {
        cScanner scanner(Settings, Hooks, Services, Result.Output());
        scanner.Run(snapshotMode);
        return scanner;
    }

    QStringList Rows() const { return Result.SrcDirectories.ToStringList(); }
};

constexpr const char* F = "11"; // Forward with content

// Formats an expected Describe line as the path, a space, then the hex flags.
QString Line(const char* path, const char* flags)
{
    return QString::fromUtf8(path) + " " + flags;
}

} // namespace

TEST_F(ScanFixture, MaskCategoriesInOrder)
{
    Put(Src, "Data/a.txt", 10);
    Put(Src, "Data/b.tmp", 10);
    Put(Src, "Data/c.del");
    Put(Src, "Data/d.enf");
    Put(Src, "Data/README", 10);
    Put(Src, "Data/same.txt");
    // c.del and same.txt are alike on both sides. d.enf is newer on the destination by 100 s, and
    // e.enf exists only there.
    Put(Dest, "Data/c.del");
    Put(Dest, "Data/d.enf", 100);
    Put(Dest, "Data/e.enf");
    Put(Dest, "Data/same.txt");
    Settings.SearchDirectories = {R"(\Data\)"};
    Settings.EnforceFiles = {"*.enf"};
    Settings.DeleteFiles = {"*.del"};
    Settings.ExcludeFiles = {"*.tmp"};
    // Even so, d.enf is expected Forward, and e.enf, which is present only on the destination, is
    // expected with flags 4.
    Settings.Decisions.EnforceBackward = true;

    // One way: the delete category is ignored altogether, also the file present on both sides.
    Scan();
    // The exclude mask drops b.tmp, and same.txt, alike on both sides, gives no candidate.
    EXPECT_EQ(Result.Describe(), (QStringList{Line(R"(\Data\README.)", F), Line(R"(\Data\a.txt)", F),
                                              Line(R"(\Data\d.enf)", F), Line(R"(\Data\e.enf)", "4")}));
    EXPECT_EQ(RunCounters.DirsSearched, 1);
    EXPECT_EQ(RunCounters.FilesExamined, 5); // a, README, same; d.enf, e.enf
    const cCandidate* readme = nullptr;
    for (const auto& c : Result.Candidates) {
        if (c->Filen == "README")
            readme = c.get();
    }
    ASSERT_NE(readme, nullptr);
    // A name without an extension is stored with Ext "." and shown as README. in the lines above.
    EXPECT_EQ(readme->Ext, ".");

    // Two ways: the delete category counts.
    ScanResult twoWay;
    // Clears the first result. The two-way scan writes into its own ScanResult.
    Result.Candidates.Clear();
    // TouchSrc makes the scan two-way. c.del, alike on both sides, now gets flags 4.
    Settings.Decisions.TouchSrc = true;
    cScanner scanner(Settings, Hooks, Services, twoWay.Output());
    scanner.Run(false);
    EXPECT_EQ(twoWay.Describe(), (QStringList{Line(R"(\Data\README.)", F), Line(R"(\Data\a.txt)", F),
                                              Line(R"(\Data\c.del)", "4"), Line(R"(\Data\d.enf)", F),
                                              Line(R"(\Data\e.enf)", "4")}));
}

TEST_F(ScanFixture, SearchEntriesExclusionsAndRowOrder)
{
    for (const char* path :
         {"Data/f1.txt", "Data/Img1/f2.txt", "Data/Img1/deep/f3.txt", "Data/sub/Img2/f4.txt",
          "Data/sub/f5.txt", "Data/Skip/f6.txt", "Data/Skip/Deeper/f7.txt", "Data/x.cache/f8.txt",
          "Data/y/z.cache/f9.txt", "Data/y/z.cache/w/f10.txt"})
        Put(Src, path);
    Settings.ExcludeDirectories = {R"(\Data\Skip\)", R"(\Data\*.cache)"};
    // Below a directory excluded with its whole subtree nothing is listed.
    Hooks.FailListing[R"(D:\Data\x.cache\)"] = ec::AccessDenied;
    Hooks.FailListing[R"(D:\Data\y\z.cache\)"] = ec::AccessDenied;
    Scan();
    EXPECT_TRUE(Hooks.Only("NOTLISTED").isEmpty());
    EXPECT_EQ(Rows(),
              (QStringList{R"(\Data\)", R"(\Data\Img1\)", R"(\Data\Img1\deep\)", R"(\Data\Skip\Deeper\)",
                           R"(\Data\sub\)", R"(\Data\sub\Img2\)", R"(\Data\y\)"}));
    // With ActualDestDirectory at the root and no CommonDirectory, the destination rows equal the
    // source rows.
    EXPECT_EQ(Result.DestDirectories.ToStringList(), Rows());
    EXPECT_EQ(Result.Describe(),
              (QStringList{Line(R"(\Data\Img1\deep\f3.txt)", F), Line(R"(\Data\Img1\f2.txt)", F),
                           Line(R"(\Data\Skip\Deeper\f7.txt)", F), Line(R"(\Data\f1.txt)", F),
                           Line(R"(\Data\sub\Img2\f4.txt)", F), Line(R"(\Data\sub\f5.txt)", F)}));

    // The directory alone.
    ScanResult only;
    // Without the trailing wildcard, only the directory itself is searched and none of its
    // subfolders.
    Settings.SearchDirectories = {R"(\Data\)"};
    cScanner(Settings, Hooks, Services, only.Output()).Run(false);
    EXPECT_EQ(only.SrcDirectories.ToStringList(), QStringList{R"(\Data\)"});
    EXPECT_EQ(only.Describe(), QStringList{Line(R"(\Data\f1.txt)", F)});

    // Directories below \Data\ whose name begins with Img, at any depth, with their subtrees.
    ScanResult img;
    Settings.SearchDirectories = {R"(\Data\Img*)"};
    cScanner(Settings, Hooks, Services, img.Output()).Run(false);
    EXPECT_EQ(img.SrcDirectories.ToStringList(),
              (QStringList{R"(\Data\Img1\)", R"(\Data\Img1\deep\)", R"(\Data\sub\Img2\)"}));
    EXPECT_EQ(img.Describe(),
              (QStringList{Line(R"(\Data\Img1\deep\f3.txt)", F), Line(R"(\Data\Img1\f2.txt)", F),
                           Line(R"(\Data\sub\Img2\f4.txt)", F)}));
}

TEST_F(ScanFixture, DestinationOnlyFoldersAndPathShortening)
{
    Put(Src, "Data/a.txt");
    Put(Dest, "Backup/b.txt");
    Put(Dest, "Backup/Old/z.txt");
    Put(Dest, "Backup/Old/Older/y.txt");
    Settings.CommonDirectory = R"(\Data)";
    Settings.ActualDestDirectory = R"(\Backup\)";
    Scan();
    EXPECT_EQ(Rows(), (QStringList{R"(\Data\)", R"(\Data\Old\)", R"(\Data\Old\Older\)"}));
    EXPECT_EQ(Result.DestDirectories.ToStringList(),
              (QStringList{R"(\Backup\)", R"(\Backup\Old\)", R"(\Backup\Old\Older\)"}));
    EXPECT_EQ(Result.Describe(),
              (QStringList{Line(R"(\Data\Old\Older\y.txt)", "14"), Line(R"(\Data\Old\z.txt)", "14"),
                           Line(R"(\Data\a.txt)", F), Line(R"(\Data\b.txt)", "14")}));
    EXPECT_EQ(Hooks.Only("SEARCHING").first(), R"(SEARCHING D:\Data\ E:\Backup\)");

    // A search directory outside the shortened part cancels the run.
    ScanResult wrong;
    Settings.SearchDirectories = {R"(\Other\)"};
    cScanner(Settings, Hooks, Services, wrong.Output()).Run(false);
    EXPECT_EQ(Hooks.Only("SHORTENPATHSWRONG"), QStringList{R"(SHORTENPATHSWRONG \Other\ \Data)"});
    EXPECT_TRUE(Canceled);
    EXPECT_EQ(RunCounters.Errors, 1);
    EXPECT_EQ(wrong.Candidates.Count(), 0);
}

TEST_F(ScanFixture, FolderThatCannotBeListedGetsNoActionsOnItsOtherSide)
{
    Put(Src, "Data/a.txt");
    Put(Src, "Data/Locked/l.txt");
    Put(Dest, "Data/Locked/m.txt");
    Put(Dest, "Data/Locked/Inner/n.txt");
    Put(Dest, "Data/Gone/g.txt");
    // A failure is keyed by the folder's full drive path with a trailing backslash.
    Hooks.FailListing[R"(D:\Data\Locked\)"] = ec::AccessDenied;
    cScanner scanner = Scan();
    EXPECT_EQ(Hooks.Only("NOTLISTED"), QStringList{R"(NOTLISTED D:\Data\Locked\ 5)"});
    EXPECT_EQ(RunCounters.Errors, 1);
    EXPECT_EQ(scanner.ListingFailures(), 1);
    EXPECT_EQ(scanner.FirstListingFailure(), ec::AccessDenied);
    // The folder keeps its row; the destination's files there are not taken for orphans.
    EXPECT_EQ(Rows(), (QStringList{R"(\Data\)", R"(\Data\Locked\)", R"(\Data\Gone\)"}));
    // l.txt, m.txt and Inner\n.txt give no candidates, and Inner gets no row, because nothing
    // below the failed folder is walked. Gone\g.txt, present only on the readable destination,
    // still gets the orphan flags.
    EXPECT_EQ(Result.Describe(), (QStringList{Line(R"(\Data\Gone\g.txt)", "14"), Line(R"(\Data\a.txt)", F)}));

    // The same on the destination side: nothing is copied into the folder that could not be read.
    RunCounters.Clear();
    Hooks.FailListing.clear();
    // Now the destination side fails. Source-only l.txt would otherwise be a forward copy into
    // that folder, and the expected list shows that it is not.
    Hooks.FailListing[R"(E:\Data\Locked\)"] = ec::AccessDenied;
    ScanResult destFailed;
    cScanner(Settings, Hooks, Services, destFailed.Output()).Run(false);
    EXPECT_EQ(destFailed.Describe(),
              (QStringList{Line(R"(\Data\Gone\g.txt)", "14"), Line(R"(\Data\a.txt)", F)}));
    EXPECT_EQ(RunCounters.Errors, 1);
}

TEST_F(ScanFixture, CaseTwinsAreNeverPairedWithAnotherSpelling)
{
    Put(Src, "Data/Twin.txt", 10);
    Put(Src, "Data/twin.txt", 10);
    Put(Src, "Data/Same.TXT", 10);
    Put(Src, "Data/Other.txt", 10);
    // Source has the twins Twin.txt and twin.txt. Destination has the twins Same.TXT and same.txt,
    // plus twin.txt matching one source twin.
    Put(Dest, "Data/twin.txt");
    Put(Dest, "Data/Same.TXT");
    Put(Dest, "Data/same.txt");
    Put(Dest, "Data/OTHER.txt");
    Settings.SearchDirectories = {R"(\Data\)"};
    Scan();
    // Both source twins are reported and left out. On the destination, same.txt is reported
    // against Same.TXT, and twin.txt is reported against the source's Twin.txt, so no twin.txt is
    // paired.
    EXPECT_EQ(Hooks.Only("TWIN"),
              (QStringList{R"(TWIN D:\Data\twin.txt Twin.txt)", R"(TWIN E:\Data\same.txt Same.TXT)",
                           R"(TWIN D:\Data\Twin.txt twin.txt)", R"(TWIN E:\Data\twin.txt Twin.txt)"}));
    EXPECT_EQ(RunCounters.Errors, 4);
    // The kept Same.TXT pairs with the same spelling; Other.txt pairs across the case as ever.
    EXPECT_EQ(Result.Describe(), (QStringList{Line(R"(\Data\Other.txt)", F), Line(R"(\Data\Same.TXT)", F)}));
    // Every remaining candidate found its destination file. Dropping a twin never turned a pair
    // into a one-sided copy.
    for (const auto& c : Result.Candidates)
        EXPECT_TRUE(c->DestFileInfo.Exists()) << c->Filen.toStdString();
}

TEST_F(ScanFixture, CaseOfFolderNamesKeptPerSide)
{
    Put(Src, "Data/Photos/a.txt", 10);
    Put(Dest, "Data/photos/a.txt");
    Put(Src, "Data/Dup/b.txt");
    Put(Src, "Data/dup/c.txt");
    Scan();
    // Each side keeps its own spelling of a folder's name, Photos on the source and photos on the
    // destination. Of the source twins Dup and dup, only Dup keeps a row. dup is reported, and its
    // c.txt is left out.
    EXPECT_EQ(Rows(), (QStringList{R"(\Data\)", R"(\Data\Dup\)", R"(\Data\Photos\)"}));
    EXPECT_EQ(Result.DestDirectories.ToStringList(),
              (QStringList{R"(\Data\)", R"(\Data\Dup\)", R"(\Data\photos\)"}));
    EXPECT_EQ(Hooks.Only("TWIN"), QStringList{R"(TWIN D:\Data\dup Dup)"});
    EXPECT_EQ(Result.Describe(),
              (QStringList{Line(R"(\Data\Dup\b.txt)", F), Line(R"(\Data\Photos\a.txt)", F)}));
}

TEST_F(ScanFixture, LinksSpecialFilesAndUnmappableNamesAreLeftOut)
{
    Put(Src, "Data/a.txt");
    // These are a link to the parent, a link to itself, a file link, and a FIFO. None is followed
    // or taken as a file.
    Src.Symlink("Data/loop", "..");
    Src.Symlink("Data/self", "self");
    Src.Symlink("Data/f.txt", "a.txt");
    Src.Fifo("Data/pipe");
    // A name whose UTF-8 holds the character that carries a byte that is not UTF-8 cannot come back.
    const QByteArray bad = QFile::encodeName(Src.Path("Data/")) + "bad\xef\x83\xbf.txt";
    // The file is created with open() on the raw byte path, without going through Qt's name
    // conversion.
    const int fd = ::open(bad.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    Scan();
    QStringList leftOut = Hooks.Only("LINK") + Hooks.Only("SPECIAL");
    leftOut.sort();
    EXPECT_EQ(leftOut, (QStringList{R"(LINK D:\Data\f.txt)", R"(LINK D:\Data\loop)", R"(LINK D:\Data\self)",
                                    R"(SPECIAL D:\Data\pipe)"}));
    ASSERT_EQ(Hooks.Only("BADNAME").size(), 1);
    EXPECT_TRUE(Hooks.Only("BADNAME")[0].startsWith(R"(BADNAME D:\Data\bad)"));
    EXPECT_EQ(Rows(), QStringList{R"(\Data\)"});
    EXPECT_EQ(Result.Describe(), QStringList{Line(R"(\Data\a.txt)", F)});
    EXPECT_EQ(RunCounters.Errors, 1); // its file is not backed up

    // Left out of excluded names, nothing is said.
    Hooks.Events.clear();
    // Names without an extension are matched with a trailing dot, as pipe. matches pipe. Once
    // excluded, the links and the pipe are dropped without a report.
    Settings.ExcludeFiles = {"*.txt", "pipe.", "loop.", "self."};
    ScanResult quiet;
    cScanner(Settings, Hooks, Services, quiet.Output()).Run(false);
    EXPECT_TRUE(Hooks.Only("LINK").isEmpty());
    EXPECT_TRUE(Hooks.Only("SPECIAL").isEmpty());
}

// A search directory that is a link (to another disk) is the user's: it is listed through, on both
// sides; a link below it is not.
TEST_F(ScanFixture, SearchDirectoryThatIsALinkIsListedThrough)
{
    TempTree disk, backup;
    Put(disk, "a.txt");
    Put(disk, "sub/b.txt");
    // inner is a link below the search directory. It is expected to be reported and skipped, not
    // listed through.
    disk.Symlink("inner", disk.Path("sub"));
    // Both sides reach their data through a link named Linked. On the source it leads to disk, on
    // the destination to the empty backup tree.
    Src.Symlink("Linked", disk.Root());
    Dest.Symlink("Linked", backup.Root());
    Settings.SearchDirectories = {R"(\Linked\*)"};
    // The same tree is scanned in both listing modes, and the expected results are identical.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "listed ahead" : "listed in turn");
        Settings.ListAhead = ahead;
        Hooks.Events.clear();
        ScanResult result;
        cScanner scanner(Settings, Hooks, Services, result.Output());
        scanner.Run(false);
        EXPECT_EQ(scanner.ListingFailures(), 0);
        EXPECT_TRUE(Hooks.Only("NOTLISTED").isEmpty());
        EXPECT_TRUE(Hooks.Only("ROOTMISSING").isEmpty());
        EXPECT_EQ(Hooks.Only("LINK"), QStringList{R"(LINK D:\Linked\inner)"});
        // sub\b.txt is found once, through the real folder sub. The link inner adds nothing.
        EXPECT_EQ(result.Describe(),
                  (QStringList{Line(R"(\Linked\a.txt)", F), Line(R"(\Linked\sub\b.txt)", F)}));
    }
}

TEST_F(ScanFixture, FiltersStampsAndCompressedSizes)
{
    Put(Src, "Data/.hidden.txt", 10);
    Put(Src, "Data/big.txt", 10, QByteArray(100, 'b'));
    Put(Src, "Data/old.txt");
    // The 1975 time is reported as an INVALIDSTAMP event, and old.txt gives no candidate in either
    // run.
    Src.SetTime("Data/old.txt", QDateTime(QDate(1975, 1, 1), QTime(0, 0), Qt::UTC));
    Put(Src, "Data/c.txt", 10);
    Put(Dest, "Data/c.txt");
    Put(Src, "Data/broken.txt", 10);
    Put(Dest, "Data/broken.txt");
    Settings.SearchDirectories = {R"(\Data\)"};
    // With DirZlib, each destination file's size is asked of the hook, and each gets a ZLIB event.
    // broken.txt, answered -1, gives no candidate. c.txt takes 1234 as its destination size.
    Settings.DirZlib = true;
    // MonitorPulse produces the single ALIVE event checked below.
    Settings.MonitorPulse = true;
    Settings.Filters.SizeMode = true;
    // With size mode on, MaxSize 50 leaves out the 100-byte big.txt.
    Settings.Filters.MaxSize = 50;
    Hooks.CompressedSize = [](const QString& path) { return path.endsWith("c.txt") ? 1234 : -1; };
    Scan();
    EXPECT_EQ(Result.Describe(), QStringList{Line(R"(\Data\c.txt)", F)});
    EXPECT_EQ(Result.Candidates[0]->DestFileInfo.Size, 1234);
    EXPECT_EQ(Hooks.Only("ZLIB"), (QStringList{R"(ZLIB E:\Data\broken.txt)", R"(ZLIB E:\Data\c.txt)"}));
    ASSERT_EQ(Hooks.Only("INVALIDSTAMP").size(), 1);
    EXPECT_TRUE(Hooks.Only("INVALIDSTAMP")[0].startsWith(R"(INVALIDSTAMP D:\Data\ old.txt )"));
    EXPECT_EQ(Hooks.Only("ALIVE").size(), 1);

    // Hidden files with the attribute option, big files without the size limit.
    ScanResult all;
    Settings.Filters.Attributes = 0x2;
    Settings.Filters.SizeMode = false;
    Settings.DirZlib = false;
    cScanner(Settings, Hooks, Services, all.Output()).Run(false);
    // .hidden.txt appears only once Attributes is 0x2. broken.txt is listed once DirZlib is off,
    // and old.txt is still left out.
    EXPECT_EQ(all.Describe(), (QStringList{Line(R"(\Data\.hidden.txt)", F), Line(R"(\Data\big.txt)", F),
                                           Line(R"(\Data\broken.txt)", F), Line(R"(\Data\c.txt)", F)}));
}

TEST_F(ScanFixture, SnapshotModeListsIdenticalPairsOfTheCompareCategoryOnly)
{
    Put(Src, "Data/same.txt");
    Put(Dest, "Data/same.txt");
    Put(Src, "Data/e.enf");
    Settings.SearchDirectories = {R"(\Data\)"};
    Settings.EnforceFiles = {"*.enf"};
    // In snapshot mode, the identical pair same.txt is the only candidate. e.enf, which is
    // source-only and in the enforce category, is not listed.
    Scan(true);
    EXPECT_EQ(Result.Describe(), QStringList{Line(R"(\Data\same.txt)", F)});
}

TEST_F(ScanFixture, CancelStopsBetweenDirectories)
{
    Put(Src, "Data/a/x.txt");
    Put(Src, "Data/b/y.txt");
    struct CancellingHooks : RecordingScanHooks
    {
        void Searching(const QString& srcPath, const QString& destPath) override
        {
            RecordingScanHooks::Searching(srcPath, destPath);
            if (srcPath.endsWith(R"(\a\)"))
                Canceled = true;
        }
    } hooks;
    cScanner(Settings, hooks, Services, Result.Output()).Run(false);
    EXPECT_EQ(Rows(), (QStringList{R"(\Data\)", R"(\Data\a\)"}));
    // Progress stops after the first step and then ends.
    EXPECT_EQ(hooks.Only("PROGRESS"), (QStringList{"PROGRESS 0/1", "PROGRESS 1", "PROGRESS END"}));
}

// A file of the temporary files' form of name is a user's file like any other; one that the journal
// still lists as a temporary file is left out on either side.
TEST_F(ScanFixture, OnlyTheJournalMakesATemporaryFile)
{
    Put(Src, "Data/a.txt", 10);
    Put(Src, "Data/Cpy0A1B2C3D.tmp", 10);
    Put(Dest, "Data/CpyFFFF0000.tmp");
    Put(Dest, "Data/Cpy00000001.tmp");
    // Only destination Cpy00000001.tmp is registered as a temporary. It is left out, while the
    // other two Cpy names are treated as user files.
    cJournalIndex temporaries;
    temporaries.Add(Dest.Path("Data/Cpy00000001.tmp"));
    Settings.TemporaryFiles = &temporaries;
    Scan();
    EXPECT_EQ(Result.Describe(),
              (QStringList{Line(R"(\Data\Cpy0A1B2C3D.tmp)", F), Line(R"(\Data\CpyFFFF0000.tmp)", "14"),
                           Line(R"(\Data\a.txt)", F)}));
}

// A file the journal lists as left half written: copied again from the other side whatever its time
// and size, without the marks that ask; never copied from; deleted only as any file would be.
TEST_F(ScanFixture, AnIncompleteFileIsCopiedAgainAndNeverCopiedFrom)
{
    struct cCase
    {
        const char* Name;
        bool TwoWay;
        bool SrcThere;
        bool DestThere;
        bool SrcIncomplete;
        std::uint16_t Flags; // 0: not listed
    };
    // dest and src name the flags that mark which side the journal lists as left half written.
    const std::uint16_t dest = cfDestIncomplete, src = cfSrcIncomplete;
    const cCase cases[] = {
        {"destination newer and a tenth of the size", false, true, true, false,
         std::uint16_t(cfForward | cfContents | dest)},
        {"two-way: never copied back", true, true, true, false, std::uint16_t(cfForward | cfContents | dest)},
        {"two-way: the source side left half written", true, true, true, true,
         std::uint16_t(cfBackward | cfContents | src)},
        {"one-way: a half-written source is not backed up", false, true, true, true, 0},
        {"two-way orphan: not copied to the other side", true, false, true, false, 0},
        {"one-way orphan: deleted as orphans are", false, false, true, false,
         std::uint16_t(cfDelete | cfContents | dest)},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TempTree src1, dest1;
        TempDrives drives{{{u'D', src1.Root()}, {u'E', dest1.Root()}}};
        ScanResult result;
        Settings.Decisions.TouchSrc = c.TwoWay;
        Settings.Decisions.OrphanModeB = omForwardBackward;
        Settings.Decisions.SizeDifferencesCompare = true;
        // The sizes 100 and 1000 differ by a factor of 10, well above 3. The expected flags show
        // the size check adds no marks here.
        Settings.Decisions.SizeDifferencesFactor = 3;
        // LastRun lies 1000 s before every file time used in these cases.
        Settings.Decisions.LastRun = FileTimeFromQDateTime(TestTime(-1000)).Ticks();
        // A file alike on both sides: neither side is an empty folder.
        src1.File("Data/keep.txt", "k");
        dest1.File("Data/keep.txt", "k");
        src1.SetTime("Data/keep.txt", TestTime());
        dest1.SetTime("Data/keep.txt", TestTime());
        if (c.SrcThere) {
            // The incomplete side is always the smaller and newer file: 100 bytes at +50 s against
            // 1000 bytes at 0 s.
            src1.FileOfSize("Data/f.bin", c.SrcIncomplete ? 100 : 1000);
            src1.SetTime("Data/f.bin", TestTime(c.SrcIncomplete ? 50 : 0));
        }
        if (c.DestThere) {
            dest1.FileOfSize("Data/f.bin", c.SrcIncomplete ? 1000 : 100);
            dest1.SetTime("Data/f.bin", TestTime(c.SrcIncomplete ? 0 : 50));
        }
        cJournalIndex incomplete;
        // The journal entry names the full path of the incomplete side's f.bin.
        incomplete.Add((c.SrcIncomplete ? src1 : dest1).Path("Data/f.bin"));
        Settings.IncompleteFiles = &incomplete;
        cScanner(Settings, Hooks, Services, result.Output()).Run(false);
        // Flags 0 means the case expects no candidate at all, not even for f.bin.
        if (c.Flags == 0) {
            EXPECT_TRUE(result.Describe().isEmpty()) << result.Describe().join(' ').toStdString();
        } else {
            EXPECT_EQ(result.Describe(), QStringList{QStringLiteral("\\Data\\f.bin %1").arg(c.Flags, 0, 16)});
        }
    }
}
