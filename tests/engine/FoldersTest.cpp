/*
 * Tests BuildFolders, which groups a candidate list into folders, each covering a run of
 * consecutive candidate indices under a title. Helpers add candidates with only a source side and
 * flatten folders into comparable rows. Each test checks one grouping mode: path, name blocks,
 * type, size class, day or category. The expected rows show the titles, index ranges and directory
 * indices each mode produces.
 */
#include "engine/scan/Folders.h"

#include <gtest/gtest.h>

namespace {
// 1 January 2024, 10:00 and 2 January 2024, 23:59 as file times.
constexpr std::uint64_t Jan1 = 133'485'768'000'000'000ULL;
// 37 hours after 10:00 on the first day is 23:00 on the second; the added 59 minutes give 23:59.
constexpr std::uint64_t Jan2Late = Jan1 + (24 + 13) * 3600ULL * 10'000'000ULL + 59 * 60ULL * 10'000'000ULL;

// index is the candidate's directory index; only the source side gets a time and size, and the
// destination stays default.
void Add(cEraseList<cCandidate>& list, int index, const QString& filen, const QString& ext,
         std::uint16_t flags, std::int64_t size = 1, std::uint64_t time = Jan1)
{
    cFileInfo src;
    src.LastWriteTime = time;
    src.Size = size;
    list.Add(std::make_unique<cCandidate>(index, filen, ext, src, cFileInfo(), flags));
}

struct Row
{
    QString Title;
    int First;
    int Last;
    int DirectoryIndex;
};

std::vector<Row> Rows(const cEraseList<cFolder>& folders)
{
    std::vector<Row> rows;
    for (const auto& f : folders)
        rows.push_back({f->Title, f->First, f->Last, f->DirectoryIndex});
    return rows;
}

// Lets EXPECT_EQ compare vectors of rows; PrintTo gives gtest a readable form of each row in
// failure messages.
bool operator==(const Row& a, const Row& b)
{
    return a.Title == b.Title && a.First == b.First && a.Last == b.Last &&
           a.DirectoryIndex == b.DirectoryIndex;
}

void PrintTo(const Row& r, std::ostream* os)
{
    *os << r.Title.toStdString() << " [" << r.First << ".." << r.Last << "] dir " << r.DirectoryIndex;
}
} // namespace

TEST(Folders, ByPathCutsTheCommonDirectory)
{
    TMyStringList dirs;
    dirs.AddStrings(QStringList{R"(\Data\)", R"(\Data\Sub\)", R"(\DataOld\)"});
    cEraseList<cCandidate> candidates;
    Add(candidates, 0, "a", ".txt", cfForward);
    Add(candidates, 0, "b", ".txt", cfForward);
    Add(candidates, 1, "c", ".txt", cfSkip);
    Add(candidates, 2, "d", ".txt", cfDelete);
    cEraseList<cFolder> folders;
    BuildFolders(candidates, folders, {smPath, R"(\data)", &dirs, false});
    const std::vector<Row> expected{
        {R"(... \)", 0, 1, 0}, {R"(... \Sub\)", 2, 2, 1}, {R"(... \DataOld\)", 3, 3, 2}};
    EXPECT_EQ(Rows(folders), expected);
    EXPECT_FALSE(folders[0]->Open);
    EXPECT_EQ(folders[0]->ID, u'F');
}

TEST(Folders, ByNameInBlocks)
{
    // The block size grows with the list size and is capped at 100, as 10000 and 100000 both show.
    EXPECT_EQ(NameBlockSize(200), 20);
    EXPECT_EQ(NameBlockSize(2500), 50);
    EXPECT_EQ(NameBlockSize(10000), 100);
    EXPECT_EQ(NameBlockSize(100000), 100);

    // 45 candidates in blocks of 20 give two full blocks and a last block of five, 40 to 44. The
    // empty last name is titled "<without name>".
    cEraseList<cCandidate> candidates;
    for (int i = 0; i < 45; ++i)
        Add(candidates, 0, i == 44 ? QString() : QStringLiteral("n%1").arg(i, 2, 10, QChar(u'0')), ".",
            cfForward);
    cEraseList<cFolder> folders;
    BuildFolders(candidates, folders, {smName, {}, nullptr, true});
    const std::vector<Row> expected{
        {"n00 ... n19", 0, 19, -1}, {"n20 ... n39", 20, 39, -1}, {"n40 ... <without name>", 40, 44, -1}};
    EXPECT_EQ(Rows(folders), expected);
}

TEST(Folders, ByTypeIgnoringCase)
{
    cEraseList<cCandidate> candidates;
    // An extension of "." and an empty extension share the title "<without type>" but form two
    // folders. .TXT and .txt share one folder, titled in lower case.
    Add(candidates, 0, "README", ".", cfForward);
    Add(candidates, 0, "noext", "", cfForward);
    Add(candidates, 0, "a", ".TXT", cfForward);
    Add(candidates, 0, "b", ".txt", cfForward);
    cEraseList<cFolder> folders;
    BuildFolders(candidates, folders, {smType, {}, nullptr, true});
    const std::vector<Row> expected{
        {"<without type>", 0, 0, -1}, {"<without type>", 1, 1, -1}, {".txt", 2, 3, -1}};
    EXPECT_EQ(Rows(folders), expected);
}

TEST(Folders, BySizeClass)
{
    // The class counts the decimal digits of the size, with 0 for an empty file; class 12 and
    // above has the open title "or more".
    EXPECT_EQ(SizeClass(0), 0);
    EXPECT_EQ(SizeClass(5), 1);
    EXPECT_EQ(SizeClass(12), 2);
    EXPECT_EQ(SizeClass(123456), 6);
    EXPECT_EQ(SizeClassTitle(0), "0 Bytes");
    EXPECT_EQ(SizeClassTitle(1), "1 ... 9 Bytes");
    EXPECT_EQ(SizeClassTitle(2), "10 ... 99 Bytes");
    EXPECT_EQ(SizeClassTitle(6), "100,000 ... 999,999 Bytes");
    EXPECT_EQ(SizeClassTitle(11), "10,000,000,000 ... 99,999,999,999 Bytes");
    EXPECT_EQ(SizeClassTitle(12), "100,000,000,000 or more Bytes");

    cEraseList<cCandidate> candidates;
    Add(candidates, 0, "a", ".x", cfForward, 123456);
    Add(candidates, 0, "b", ".x", cfForward, 999999);
    Add(candidates, 0, "c", ".x", cfForward, 12);
    Add(candidates, 0, "d", ".x", cfForward, 0);
    cEraseList<cFolder> folders;
    BuildFolders(candidates, folders, {smSize, {}, nullptr, true});
    // The candidates are in descending size order and the folders keep that order, each covering
    // the consecutive indices of one class.
    const std::vector<Row> expected{
        {"100,000 ... 999,999 Bytes", 0, 1, -1}, {"10 ... 99 Bytes", 2, 2, -1}, {"0 Bytes", 3, 3, -1}};
    EXPECT_EQ(Rows(folders), expected);
}

TEST(Folders, ByDayAndByCategory)
{
    cEraseList<cCandidate> candidates;
    Add(candidates, 0, "a", ".x", cfForward, 1, Jan2Late);
    // Thirteen hours after 10:00 is 23:00 on the same day, so b and c share the first day's folder
    // while a, on the second day, gets its own.
    Add(candidates, 0, "b", ".x", cfSkip, 1, Jan1 + 13 * 3600ULL * 10'000'000ULL);
    Add(candidates, 0, "c", ".x", cfSkip, 1, Jan1);
    cEraseList<cFolder> folders;
    BuildFolders(candidates, folders, {smStamp, {}, nullptr, true});
    const std::vector<Row> byDay{{"Tuesday 1/2/24", 0, 0, -1}, {"Monday 1/1/24", 1, 2, -1}};
    EXPECT_EQ(Rows(folders), byDay);

    // Rebuilding into the same list yields exactly the new folders, so earlier contents are
    // replaced rather than appended to.
    BuildFolders(candidates, folders, {smCategory, {}, nullptr, true});
    const std::vector<Row> byCategory{{"Forward", 0, 0, -1}, {"Skip", 1, 2, -1}};
    EXPECT_EQ(Rows(folders), byCategory);

    cEraseList<cCandidate> none;
    BuildFolders(none, folders, {smPath, {}, nullptr, true});
    EXPECT_EQ(folders.Count(), 0);
}
