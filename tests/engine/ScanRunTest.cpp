/*
 * Drives the run-level scan through SearchFiles over temporary trees mapped to D:, E: and P:.
 * SearchFiles reads the global Parameters and fills the global Candidates, Folders and Snapshot.
 * Because these globals outlive each test, the fixture sets every field the scan reads in SetUp
 * and frees the lists in TearDown. The tests cover a shortened search, when the snapshot file is
 * written or withheld, what the run log records about left-out entries, and sizes read from
 * compressed destination files.
 */
#include "engine/scan/ScanRun.h"

#include "ScanTestSupport.h"
#include "engine/scan/Snapshot.h"
#include "model/Global.h"
#include "model/Log.h"
#include "platform/FaultInjection.h"
#include "platform/NativePath.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {

// A run's state on two temporary trees, without a log (entries are then not written).
class ScanRunFixture : public ::testing::Test
{
protected:
    TempTree Src;
    TempTree Dest;
    TempTree Profiles;
    TempDrives Drives{{{u'D', Src.Root()}, {u'E', Dest.Root()}, {u'P', Profiles.Root()}}};

    void SetUp() override
    {
        Canceled = false;
        RunCounters.Clear();
        // Parameters is global. InitProfile runs before the assignments below, so those
        // assignments sit on top of it.
        cParameters& p = Parameters;
        p.InitProfile();
        p.SrcDrive0 = "D:";
        p.DestDrive0 = "E:";
        p.SearchDirectories.Clear();
        p.SearchDirectories.Add(R"(\Data\*)");
        p.SearchDirectories0.Clear();
        p.SearchDirectories0.Add(R"(\Data\*)");
        // The lists are cleared so that nothing from an earlier test carries over, including the
        // rows and transfer directories a scan filled.
        for (TMyStringList* list :
             {&p.ExcludeDirectories0, &p.CompareFiles0, &p.EnforceFiles0, &p.DeleteFiles0, &p.ExcludeFiles0,
              &p.SrcDirectories, &p.DestDirectories, &p.TransferDirs})
            list->Clear();
        p.CompareFiles0.Add("*.*");
        p.ActualDestDirectory = R"(\Backup\)";
        p.ShortenPaths = 1;
        p.UseUTC = true;
        p.Attributes = 0;
        p.SizeMode = false;
        p.ThresholdDate = FileTime();
        p.InvertAge = false;
        p.ThisTouchSrc = true;
        p.ThisTouchDest = true;
        p.OrphanModeB = omLookup;
        p.ThisSortMode = smPath;
        // The scan writes into these globals. TearDown frees them, so that no test sees another
        // test's results.
        Candidates = std::make_unique<cEraseList<cCandidate>>();
        Folders = std::make_unique<cEraseList<cFolder>>();
        Snapshot = std::make_unique<cSnapshot>();
    }
    void TearDown() override
    {
        Snapshot.reset();
        Candidates.reset();
        Folders.reset();
        Canceled = false;
    }
    static void Put(TempTree& tree, const QString& path)
    {
        tree.File(path, "x");
        tree.SetTime(path, TestTime());
    }
    QStringList Describe() const
    {
        // Joins each candidate's source row, picked by its Index, with its name and its flags in
        // hex. The lines are sorted so the comparison does not depend on scan order.
        QStringList lines;
        for (const auto& c : *Candidates)
            lines << QStringLiteral("%1%2 %3")
                         .arg(Parameters.SrcDirectories[c->Index], c->Filen + c->Ext)
                         .arg(c->Flags, 0, 16);
        lines.sort();
        return lines;
    }
};

} // namespace

TEST_F(ScanRunFixture, SearchFilesOnTheRunsSettings)
{
    Put(Src, "Data/a.txt");
    Put(Src, "Data/Sub/b.txt");
    Put(Dest, "Backup/c.txt");
    SearchFiles();
    EXPECT_EQ(Parameters.CommonDirectory, R"(\Data)");
    EXPECT_EQ(Parameters.SrcDirectories.ToStringList(), (QStringList{R"(\Data\)", R"(\Data\Sub\)"}));
    EXPECT_EQ(Parameters.DestDirectories.ToStringList(), (QStringList{R"(\Backup\)", R"(\Backup\Sub\)"}));
    EXPECT_EQ(Describe(), (QStringList{R"(\Data\Sub\b.txt 11)", R"(\Data\a.txt 11)", R"(\Data\c.txt 18)"}));
    EXPECT_EQ(RunCounters.DirsSearched, 2);
    EXPECT_EQ(ScanListingFailures(), 0);

    BuildFolders();
    ASSERT_EQ(Folders->Count(), 2);
    EXPECT_EQ((*Folders)[0]->Title, R"(... \)");
}

TEST_F(ScanRunFixture, SnapshotWrittenAfterAScanAndNotAfterAListingFailure)
{
    Put(Src, "Data/a.txt");
    Put(Dest, "Backup/a.txt");
    Put(Dest, "Backup/b.txt");
    const QString name = R"(P:\Work.nrp.lst)";
    SearchFiles();
    RunCounters.DirsSearched = 7;
    ASSERT_EQ(Snapshot->Write(name), 0u);
    EXPECT_EQ(RunCounters.DirsSearched, 7); // the snapshot's scan leaves the counters as they were
    // The expected bytes are a UTF-8 byte order mark followed by CRLF lines. First comes the
    // source row with its file count and name, then the destination row with its two files.
    EXPECT_EQ(Profiles.Read("Work.nrp.lst"),
              QByteArray("\xEF\xBB\xBF"
                         "1\r\n\\Data\\\r\n1\r\na.txt\r\n\\Backup\\\r\n2\r\na.txt\r\nb.txt\r\n"));

    // A search directory that cannot be listed: nothing is written, the old file stays.
    Src.Folder("Locked");
    cScopedFaults faults;
    faults.Folder(cFolderFault::Unreachable, Src.Path("Locked"), ec::AccessDenied);
    Parameters.SearchDirectories0.Add(R"(\Locked\)");
    // Shortening is off and the destination is the root. This keeps the added \Locked\, which lies
    // outside \Data, from cancelling the run as a search directory outside the shortened part
    // would.
    Parameters.ShortenPaths = 0;
    Parameters.ActualDestDirectory = R"(\)";
    SearchFiles();
    EXPECT_EQ(ScanListingFailures(), 1);
    // Write refuses because the last scan had a listing failure. The file from the first write
    // stays in place.
    EXPECT_NE(Snapshot->Write(name), 0u);
    EXPECT_TRUE(Profiles.Read("Work.nrp.lst").contains("b.txt"));

    // A cancelled run writes nothing either.
    SearchFiles();
    // Canceled is set only after the scan, so only Write sees it. It returns RequestAborted
    // instead of writing.
    Canceled = true;
    EXPECT_EQ(Snapshot->Write(name), ec::RequestAborted);
}

TEST_F(ScanRunFixture, WhatTheScanLeavesOutIsLogged)
{
    Parameters.Log.SetDefaults();
    Parameters.Log.lActive = true;
    Parameters.Log.lAppend = false;
    // lSearch makes the scan's listing entries appear in the log. The log file lies on P:.
    Parameters.Log.lSearch = true;
    Parameters.Log.lFileName = FromNativePath(Profiles.Path("Run.log"));
    RunLog = std::make_unique<cLog>();
    RunLog->Open();
    ASSERT_TRUE(Parameters.Log.lAvailable);

    Put(Src, "Data/a.txt");
    // a.txt and A.TXT differ only in case. The scan reports this as an error and ignores a.txt.
    Put(Src, "Data/A.TXT");
    Src.Symlink("Data/link.txt", "a.txt");
    Src.Fifo("Data/pipe.txt");
    Src.Folder("Locked");
    cScopedFaults faults;
    faults.Folder(cFolderFault::Unreachable, Src.Path("Locked"), ec::AccessDenied);
    Parameters.SearchDirectories0.Add(R"(\Locked\)");
    Parameters.ShortenPaths = 0;
    Parameters.ActualDestDirectory = R"(\)";
    SearchFiles();
    // The log is closed and reset before reading. lAvailable is cleared because later tests share
    // Parameters.
    RunLog->Close();
    RunLog.reset();
    Parameters.Log.lAvailable = false;

    QByteArray bytes = Profiles.Read("Run.log");
    // The log is UTF-16 with a byte order mark, so the text is decoded from the bytes after the
    // mark.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString log =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(log.contains(R"(  Searching in D:\Data\ and E:\Data\)")) << log.toStdString();
    EXPECT_TRUE(
        log.contains(R"(ERROR: "D:\Data\a.txt" is ignored; its name differs from "A.TXT" only in case)"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Symbolic link ignored:").leftJustified(39) + R"( D:\Data\link.txt)"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Special file ignored:").leftJustified(39) + R"( D:\Data\pipe.txt)"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("ERROR listing directory:").leftJustified(39) + R"( D:\Locked\)"));
    // The two errors are the case twin and the unreadable folder. The link and the special file
    // are logged but not counted.
    EXPECT_EQ(RunCounters.Errors, 2);
}

TEST_F(ScanRunFixture, CompressedDestinationSizes)
{
    Parameters.ShortenPaths = 0;
    Parameters.ActualDestDirectory = R"(\)";
    Parameters.DirZlib = true;
    Parameters.ThisTouchSrc = false;
    Put(Src, "Data/a.txt");
    Put(Src, "Data/b.txt");
    // This destination file is in the compressed form that DirZlib reads. Its size is expected to
    // come out as 5, not its 10 bytes on disk.
    Dest.File("Data/a.txt", QByteArray("ZL\x00\x00\x00\x00\x05\x00\x00\x00", 10));
    // Both destination files are older than the source, so a.txt becomes a forward candidate that
    // carries the destination size.
    Dest.SetTime("Data/a.txt", TestTime(-10));
    Dest.File("Data/b.txt", "not compressed");
    Dest.SetTime("Data/b.txt", TestTime(-10));
    SearchFiles();
    ASSERT_EQ(Candidates->Count(), 1);
    EXPECT_EQ((*Candidates)[0]->Filen, "a");
    EXPECT_EQ((*Candidates)[0]->DestFileInfo.Size, 5);
    EXPECT_EQ(RunCounters.Errors, 1); // b.txt has no header: reported and left out
    EXPECT_FALSE(Canceled);
}
