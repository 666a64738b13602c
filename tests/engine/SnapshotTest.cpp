#include "engine/scan/Snapshot.h"
#include "platform/SecureFile.h"

#include "ScanTestSupport.h"
#include "support/TempDrives.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

namespace {

cFileInfo Side()
{
    cFileInfo info;
    info.LastWriteTime = TestTime().toMSecsSinceEpoch() * 10'000ULL + 116'444'736'000'000'000ULL;
    info.Size = 1;
    return info;
}

void Add(cEraseList<cCandidate>& list, int row, const QString& filen, const QString& ext, bool src, bool dest)
{
    list.Add(std::make_unique<cCandidate>(row, filen, ext, src ? Side() : cFileInfo(),
                                          dest ? Side() : cFileInfo(), cfForward));
}

TMyStringList Rows(const QStringList& rows)
{
    TMyStringList list;
    list.AddStrings(rows);
    return list;
}

// The lookups of a run's decisions, answered by a snapshot.
class SnapshotServices : public NoDecisionServices
{
public:
    explicit SnapshotServices(const cSnapshot& snapshot) : Snap(snapshot) {}
    bool FwExistedBefore(const QString& destDir, const QString& name) override
    {
        return Snap.FwExistedBefore(destDir, name);
    }
    bool BwExistedBefore(const QString& srcDir, const QString& name) override
    {
        return Snap.BwExistedBefore(srcDir, name);
    }
    const cSnapshot& Snap;
};

class SnapshotFixture : public ::testing::Test
{
protected:
    TempTree Files;
    TempDrives Drives{{{u'P', Files.Root()}}};
    const QString Name = QStringLiteral(R"(P:\Work.nrp.lst)");

    void SetUp() override { Canceled = false; }
};

} // namespace

TEST_F(SnapshotFixture, FileBytes)
{
    cEraseList<cCandidate> candidates;
    Add(candidates, 0, "a", ".txt", true, true);
    Add(candidates, 0, "README", ".", true, false);
    Add(candidates, 2, QString::fromUtf8("\xC3\xBC"), ".txt", true, false);
    Add(candidates, 0, "z", ".bin", false, true);
    ASSERT_EQ(
        cSnapshot::SaveFile(Name, cSnapshot::BuildFile(candidates, Rows({R"(\A\)", R"(\A\B\)", R"(\A\C\)"}),
                                                       Rows({R"(\X\)", R"(\X\B\)", R"(\X\C\)"}))),
        0u);
    const QByteArray expected = "\xEF\xBB\xBF"
                                "2\r\n"
                                "\\A\\\r\n2\r\na.txt\r\nREADME.\r\n"
                                "\\X\\\r\n2\r\na.txt\r\nz.bin\r\n"
                                "\\A\\C\\\r\n1\r\n\xC3\xBC.txt\r\n"
                                "\\X\\C\\\r\n0\r\n";
    EXPECT_EQ(Files.Read("Work.nrp.lst"), expected);

    // And back.
    cSnapshot snapshot;
    ASSERT_EQ(snapshot.Read(Name), 0u);
    ASSERT_EQ(snapshot.Src.Count(), 2);
    ASSERT_EQ(snapshot.Dest.Count(), 2);
    EXPECT_EQ(snapshot.Src[0]->Directory, R"(\A\)");
    EXPECT_EQ(snapshot.Src[0]->FileExt.ToStringList(), (QStringList{"a.txt", "README."}));
    EXPECT_EQ(snapshot.Src[1]->FileExt.ToStringList(), QStringList{QString::fromUtf8("\xC3\xBC.txt")});
    EXPECT_EQ(snapshot.Dest[1]->Directory, R"(\X\C\)");
    EXPECT_EQ(snapshot.Dest[1]->FileExt.Count(), 0);
    EXPECT_TRUE(snapshot.FwExistedBefore(R"(\x\)", "Z.BIN"));
    EXPECT_FALSE(snapshot.FwExistedBefore(R"(\X\)", "README."));
    EXPECT_FALSE(snapshot.FwExistedBefore(R"(\A\)", "a.txt"));
    EXPECT_TRUE(snapshot.BwExistedBefore(R"(\A\C\)", QString::fromUtf8("\xC3\x9C.TXT")));
    EXPECT_FALSE(snapshot.BwExistedBefore(R"(\A\B\)", "a.txt"));

    snapshot.Clear();
    EXPECT_EQ(snapshot.Src.Count(), 0);
    EXPECT_FALSE(snapshot.FwExistedBefore(R"(\X\)", "z.bin"));
}

// A line feed, another control character or a lone surrogate in a name or a folder's name would break
// its line or be lost in UTF-8: it is written as "|" and four hex digits, which a name never holds, so a
// file of an older version (names as they were) reads as it always did.
TEST_F(SnapshotFixture, NamesWithControlCharactersReadBackAsWritten)
{
    const QString feed = QStringLiteral("line\nfeed");
    const QString bell = QStringLiteral("tab\tbell\x07|");
    const QString surrogate = QString(QChar(0xD800)) + QStringLiteral("x");
    cEraseList<cCandidate> candidates;
    Add(candidates, 0, feed, ".txt", true, true);
    Add(candidates, 0, bell, ".", true, false);
    Add(candidates, 0, surrogate, ".txt", false, true);
    const QString row = QStringLiteral("\\A\rB\\");
    ASSERT_EQ(cSnapshot::SaveFile(Name, cSnapshot::BuildFile(candidates, Rows({row}), Rows({R"(\X\)"}))), 0u);
    EXPECT_EQ(Files.Read("Work.nrp.lst"),
              QByteArray("\xEF\xBB\xBF"
                         "1\r\n"
                         "\\A|000DB\\\r\n2\r\nline|000Afeed.txt\r\ntab|0009bell|0007|007C.\r\n"
                         "\\X\\\r\n2\r\nline|000Afeed.txt\r\n|D800x.txt\r\n"));

    cSnapshot snapshot;
    ASSERT_EQ(snapshot.Read(Name), 0u);
    ASSERT_EQ(snapshot.Src.Count(), 1);
    EXPECT_EQ(snapshot.Src[0]->Directory, row);
    EXPECT_EQ(snapshot.Src[0]->FileExt.ToStringList(), (QStringList{feed + ".txt", bell + "."}));
    EXPECT_EQ(snapshot.Dest[0]->FileExt.ToStringList(), (QStringList{feed + ".txt", surrogate + ".txt"}));
    EXPECT_TRUE(snapshot.FwExistedBefore(R"(\X\)", feed + ".txt"));

    // What is not a mark and four hex digits stays as it is.
    Files.File("Work.nrp.lst", "1\r\n\\A\\\r\n2\r\na|zz.txt\r\nb|12\r\n\\X\\\r\n0\r\n");
    ASSERT_EQ(snapshot.Read(Name), 0u);
    EXPECT_EQ(snapshot.Src[0]->FileExt.ToStringList(), (QStringList{"a|zz.txt", "b|12"}));
}

// Names taken out of a snapshot file, on their own side only, ignoring case; the rest stays in order.
TEST_F(SnapshotFixture, RemoveNames)
{
    Files.File("Work.nrp.lst", "2\r\n\\A\\\r\n2\r\na.txt\r\nb.txt\r\n\\X\\\r\n2\r\na.txt\r\nb.txt\r\n"
                               "\\A\\S\\\r\n0\r\n\\X\\S\\\r\n1\r\nc.txt\r\n");
    int removed = -1;
    ASSERT_EQ(cSnapshot::RemoveNames(
                  Name,
                  {{true, R"(\x\)", "A.TXT"}, {true, R"(\X\S\)", "c.txt"}, {false, R"(\A\)", "missing.txt"}},
                  removed),
              0u);
    EXPECT_EQ(removed, 2);
    EXPECT_EQ(Files.Read("Work.nrp.lst"),
              QByteArray("\xEF\xBB\xBF"
                         "1\r\n\\A\\\r\n2\r\na.txt\r\nb.txt\r\n\\X\\\r\n1\r\nb.txt\r\n"));
    // No file: nothing to take out.
    EXPECT_EQ(cSnapshot::RemoveNames(R"(P:\none.lst)", {{true, R"(\X\)", "b.txt"}}, removed), 0u);
    EXPECT_EQ(removed, 0);
}

TEST_F(SnapshotFixture, ShortAndDamagedFiles)
{
    cSnapshot snapshot;
    // Ends in the middle of the first record's names; a count that is no number reads as 0.
    Files.File("Work.nrp.lst", "3\r\n\\A\\\r\n5\r\na.txt\r\n\r\nb.txt");
    ASSERT_EQ(snapshot.Read(Name), 0u);
    ASSERT_EQ(snapshot.Src.Count(), 1);
    EXPECT_EQ(snapshot.Src[0]->FileExt.ToStringList(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(snapshot.Dest.Count(), 0);

    Files.File("Work.nrp.lst", "1\n\\A\\\nmany\nx.txt\n\\X\\\n1\ny.txt\n");
    ASSERT_EQ(snapshot.Read(Name), 0u);
    ASSERT_EQ(snapshot.Src.Count(), 1);
    EXPECT_EQ(snapshot.Src[0]->FileExt.Count(), 0);
    // Without a count, the next line is taken for the destination row.
    EXPECT_EQ(snapshot.Dest[0]->Directory, "x.txt");

    // A count far beyond the lines that follow takes the names there are.
    Files.File("Work.nrp.lst", "1\r\n\\A\\\r\n2000000000\r\na.txt\r\nb.txt\r\n");
    ASSERT_EQ(snapshot.Read(Name), 0u);
    ASSERT_EQ(snapshot.Src.Count(), 1);
    EXPECT_EQ(snapshot.Src[0]->FileExt.ToStringList(), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(snapshot.Dest.Count(), 0);

    Files.File("Work.nrp.lst", "nonsense\r\n\\A\\\r\n1\r\nx\r\n");
    ASSERT_EQ(snapshot.Read(Name), 0u);
    EXPECT_EQ(snapshot.Src.Count(), 0);

    // A file in the old single-byte code page, and one written as UTF-16.
    Files.File("Work.nrp.lst", "1\r\n\\A\\\r\n1\r\n\xE4.txt\r\n\\X\\\r\n0\r\n");
    ASSERT_EQ(snapshot.Read(Name), 0u);
    EXPECT_EQ(snapshot.Src[0]->FileExt[0], QString::fromUtf8("\xC3\xA4.txt"));
    Files.File("Work.nrp.lst", QByteArray("\xFF\xFE", 2) +
                                   QByteArray(reinterpret_cast<const char*>(u"1\r\n\\A\\\r\n0\r\n"), 22));
    ASSERT_EQ(snapshot.Read(Name), 0u);
    EXPECT_EQ(snapshot.Src[0]->Directory, R"(\A\)");

    EXPECT_EQ(snapshot.Read(R"(P:\missing.lst)"), ec::FileNotFound);
    EXPECT_EQ(snapshot.Read(R"(P:\   \x.lst)"), ecSnapshotUntitled);
}

// Two two-way runs that look up orphans: the first has no snapshot and copies; after it, a file deleted
// on one side is deleted on the other in the second run, and only then.
TEST_F(SnapshotFixture, TwoRunsWithLookup)
{
    TempTree src;
    TempTree dest;
    TempDrives drives{{{u'P', Files.Root()}, {u'D', src.Root()}, {u'E', dest.Root()}}};
    const auto put = [](TempTree& tree, const QString& path) {
        tree.File(path, "x");
        tree.SetTime(path, TestTime());
    };
    put(src, "Data/a.txt");
    put(src, "Data/b.txt");
    put(dest, "Data/b.txt");
    put(dest, "Data/c.txt");

    cScanSettings settings;
    settings.SrcDrive = "D:";
    settings.DestDrive = "E:";
    settings.SearchDirectories = {R"(\Data\*)"};
    settings.CompareFiles = {"*.*"};
    settings.ActualDestDirectory = R"(\)";
    settings.UseUTC = true;
    settings.Decisions.TouchSrc = true;
    settings.Decisions.TouchDest = true;
    settings.Decisions.OrphanModeB = omLookup;
    RecordingScanHooks hooks;
    cSnapshot snapshot;
    SnapshotServices services(snapshot);

    const auto run = [&]() {
        ScanResult result;
        cScanner(settings, hooks, services, result.Output()).Run(false);
        return result.Describe();
    };
    const auto writeSnapshot = [&]() {
        ScanResult result;
        cScanner(settings, hooks, services, result.Output()).Run(true);
        ASSERT_EQ(cSnapshot::SaveFile(Name, cSnapshot::BuildFile(result.Candidates, result.SrcDirectories,
                                                                 result.DestDirectories)),
                  0u);
    };

    // First run: no snapshot yet, so every one-sided file is copied.
    EXPECT_EQ(snapshot.Read(Name), ec::FileNotFound);
    EXPECT_EQ(run(), (QStringList{R"(\Data\a.txt 11)", R"(\Data\c.txt 18)"}));
    put(dest, "Data/a.txt"); // what the run copied
    put(src, "Data/c.txt");
    writeSnapshot();

    // b.txt goes from the destination; a new file appears in the source.
    ASSERT_TRUE(QFile::remove(dest.Path("Data/b.txt")));
    put(src, "Data/new.txt");
    ASSERT_EQ(snapshot.Read(Name), 0u);
    EXPECT_EQ(run(), (QStringList{R"(\Data\b.txt 14)", R"(\Data\new.txt 11)"}));
    snapshot.Clear();
}

TEST_F(SnapshotFixture, FailedWriteKeepsTheOldFile)
{
    ASSERT_EQ(cSnapshot::Save(Name, {"0"}), 0u);
    SetSaveFaultHook([](const QString&) { return ec::DiskFull; });
    EXPECT_EQ(cSnapshot::Save(Name, {"1", R"(\A\)", "0", R"(\X\)", "0"}), ec::DiskFull);
    SetSaveFaultHook({});
    EXPECT_EQ(Files.Read("Work.nrp.lst"), QByteArray("\xEF\xBB\xBF"
                                                     "0\r\n"));
}

// Lines written byte for byte as their UTF-8, escaped where needed, and read back from files with each
// kind of line end.
TEST_F(SnapshotFixture, LinesOfEveryKindReadBackAsWritten)
{
    const struct
    {
        QString Line;
        QByteArray Bytes;
    } cases[] = {
        {"plain ~name.txt", "plain ~name.txt"},
        {QStringLiteral("caf\u00E9 \u00A0\u4E2D.txt"), "caf\xC3\xA9 \xC2\xA0\xE4\xB8\xAD.txt"},
        {QString::fromUtf8("\xF0\x9F\x98\x80.txt"), "\xF0\x9F\x98\x80.txt"},
        {QStringLiteral("del\x7F|x"), "del|007F|007Cx"},
        {QStringLiteral("c1\u0085\u00E9"), "c1|0085\xC3\xA9"},
        {QString(QChar(0xDC00)) + "lone", "|DC00lone"},
    };
    QStringList lines{"1", R"(\A\)", QString::number(std::size(cases))};
    QByteArray expected = "\xEF\xBB\xBF"
                          "1\r\n\\A\\\r\n" +
                          QByteArray::number(qsizetype(std::size(cases))) + "\r\n";
    for (const auto& c : cases) {
        lines << c.Line;
        expected += c.Bytes + "\r\n";
    }
    lines << R"(\X\)"
          << "0";
    expected += "\\X\\\r\n0\r\n";
    ASSERT_EQ(cSnapshot::Save(Name, lines), 0u);
    ASSERT_EQ(Files.Read("Work.nrp.lst"), expected);

    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(end);
        for (const bool mark : {true, false}) {
            QByteArray file = expected.mid(3).replace("\r\n", end);
            if (mark)
                file.prepend("\xEF\xBB\xBF");
            Files.File("Work.nrp.lst", file);
            cSnapshot snapshot;
            ASSERT_EQ(snapshot.Read(Name), 0u);
            ASSERT_EQ(snapshot.Src.Count(), 1);
            EXPECT_EQ(snapshot.Src[0]->FileExt.ToStringList(), lines.mid(3, qsizetype(std::size(cases))));
            EXPECT_EQ(snapshot.Dest[0]->Directory, R"(\X\)");
        }
    }
}
