/*
 * Tests the source and destination page helpers as pure functions on strings and lists, plus the
 * sortable file-list model. Directory entries are paths bounded by backslashes, where a trailing *
 * marks the subdirectories. The tests pin how that mark is added, toggled, stripped and compared
 * ignoring case. They also cover how masks are built from a name and an extension, how drive and
 * directory fields are normalised or rejected, and how header clicks change the file list's order.
 */
#include "config/Source.h"
#include "config/Destination.h"
#include "config/SourceFileList.h"

#include <gtest/gtest.h>

namespace {
// Wraps plain strings in the list type the helpers take.
TMyStringList ListOf(const QStringList& entries)
{
    TMyStringList list;
    list.AddStrings(entries);
    return list;
}

TEST(SourceLogic, OpeningTexts)
{
    const struct
    {
        // Traced: an empty list opens at the root. Otherwise the first entry is used with its
        // trailing subdirectory mark removed, while a * inside the path or in the name stays as
        // typed.
        QStringList Search;
        const char* Directory;
    } cases[] = {
        {{}, "\\"},
        {{"\\Data\\*", "\\Other\\"}, "\\Data\\"},
        {{"\\Da*ta\\"}, "\\Da*ta\\"},
        {{"\\Data*"}, "\\Data*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OpeningDirectoryText(ListOf(c.Search)), QLatin1String(c.Directory)) << c.Directory;
    // With no masks the file field offers *.*; otherwise it offers the first mask.
    EXPECT_EQ(OpeningFileText(ListOf({})), "*.*");
    EXPECT_EQ(OpeningFileText(ListOf({"*.doc", "*.txt"})), "*.doc");
}

TEST(SourceLogic, AddingDirectories)
{
    const struct
    {
        const char* Text;
        bool WithSubs;
        QStringList Entries;
        const char* Added; // empty: nothing added
    } cases[] = {
        {"data", false, {}, "\\data\\"},      {"\\Data\\", true, {}, "\\Data\\*"},
        {"\\Da?a\\", true, {}, "\\Da?a\\"},   {"\\Data\\", false, {"\\DATA\\*"}, ""},
        {"\\Data\\", true, {"\\data\\"}, ""}, {"\\Data\\", true, {"\\Data2\\"}, "\\Data\\*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectoryToAdd(QLatin1String(c.Text), c.WithSubs, c.Entries), QLatin1String(c.Added))
            << c.Text;
}

TEST(SourceLogic, TogglingSubdirectories)
{
    const struct
    {
        const char* Entry;
        const char* Toggled;
    } cases[] = {
        {"\\Data\\*", "\\Data\\"}, {"\\Data\\", "\\Data\\*"},
        {"\\Data*", "\\Data*"},    // a wildcard of the name stays
        {"\\Da?a\\", "\\Da?a\\"},  // wildcards get no mark
        {"%MYDOCS%*", "%MYDOCS%"}, // a variable's mark goes
        {"%MYDOCS%", "%MYDOCS%*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToggledDirectory(QLatin1String(c.Entry)), QLatin1String(c.Toggled)) << c.Entry;
}

TEST(SourceLogic, MovingBetweenLists)
{
    // A directory move adds only when the target lacks that directory under any case or mark.
    // Masks are compared as given, so *.txt is refused only where *.txt is already present.
    EXPECT_FALSE(DirectoryMoveAdds("\\Data\\*", {"\\data\\"}));
    EXPECT_FALSE(DirectoryMoveAdds("\\Data\\", {"\\Data\\*"}));
    EXPECT_FALSE(DirectoryMoveAdds("\\Data\\", {"\\DATA\\"}));
    EXPECT_TRUE(DirectoryMoveAdds("\\Data\\*", {"\\Data2\\"}));
    EXPECT_FALSE(MaskMoveAdds("*.txt", {"*.doc", "*.txt"}));
    EXPECT_TRUE(MaskMoveAdds("*.txt", {"*.doc"}));
}

TEST(SourceLogic, MasksFromRowsAndText)
{
    // The extension is lower-cased while the name keeps its case. With the all-files flag the name
    // becomes *. A name without an extension carries a lone dot, as README becomes README. or *.
    EXPECT_EQ(MaskOfRow("Report", ".DOC", false), "Report.doc");
    EXPECT_EQ(MaskOfRow("Report", ".doc", true), "*.doc");
    EXPECT_EQ(MaskOfRow("README", ".", true), "*.");
    EXPECT_EQ(MaskOfText("Report.TXT", false), "Report.txt");
    EXPECT_EQ(MaskOfText("Report.TXT", true), "*.txt");
    EXPECT_EQ(MaskOfText("README", false), "README.");
}

TEST(SourceLogic, SortedInsertionIgnoresCase)
{
    const QStringList entries{"\\alpha\\", "\\Beta\\", "\\gamma\\"};
    EXPECT_EQ(SortedInsertIndex(entries, "\\ALPHA2\\"), 1);
    EXPECT_EQ(SortedInsertIndex(entries, "\\delta\\"), 2);
    EXPECT_EQ(SortedInsertIndex(entries, "\\zeta\\"), 3);
    EXPECT_EQ(SortedInsertIndex({}, "\\a\\"), 0);
}

TEST(SourceLogic, EmptySearchListOffer)
{
    const struct
    {
        const char* Text;
        const char* Directory;
        bool Wildcards;
        // Traced: Directory drops a final subdirectory mark and adds missing backslashes.
        // HasWildcards is true for a ? or for any * not at the end. WithSubdirectories appends the
        // mark only for paths without wildcards.
        const char* WithSubs;
    } cases[] = {
        {"\\Data\\*", "\\Data\\", false, "\\Data\\*"},
        {"Data", "\\Data\\", false, "\\Data\\*"},
        {"\\Da*ta\\", "\\Da*ta\\", true, "\\Da*ta\\"},
        {"\\a\\*\\b\\*", "\\a\\*\\b\\*", true, "\\a\\*\\b\\*"}, // the first mark is not at the end
        {"\\Da?a\\", "\\Da?a\\", true, "\\Da?a\\"},
    };
    for (const auto& c : cases) {
        const cEmptyDirectoriesOffer offer = EmptyDirectoriesOffer(QLatin1String(c.Text));
        EXPECT_EQ(offer.Directory, QLatin1String(c.Directory)) << c.Text;
        EXPECT_EQ(offer.HasWildcards, c.Wildcards) << c.Text;
        EXPECT_EQ(offer.WithSubdirectories(), QLatin1String(c.WithSubs)) << c.Text;
    }
}

TEST(SourceLogic, FieldChecks)
{
    const struct
    {
        const char* Drive;
        const char* Stored;
        bool Failed;
    } drives[] = {
        {"d", "D:", false},
        {"%NEROLT_DRIVE%", "%NEROLT_DRIVE%", false},
        {"1:", "1:", true},
        {"", "", true},
    };
    for (const auto& c : drives) {
        // A drive letter is upper-cased with a colon added, and a variable is kept as typed. A
        // digit drive or an empty field fails.
        const cFieldCheck check = CheckDriveField(QLatin1String(c.Drive));
        EXPECT_EQ(check.Text, QLatin1String(c.Stored)) << c.Drive;
        EXPECT_EQ(check.Failed, c.Failed) << c.Drive;
    }
    // A destination passes when both fields check. The directory gains backslashes on both sides,
    // a text starting with a variable is kept as typed, and a | in it fails.
    const cDestinationCheck dest = CheckDestination("e", "Backup");
    EXPECT_TRUE(dest.Passed());
    EXPECT_EQ(dest.Drive.Text, "E:");
    EXPECT_EQ(dest.Directory.Text, "\\Backup\\");
    const cDestinationCheck variable = CheckDestination("E:", "%NETUSER%x");
    EXPECT_TRUE(variable.Passed());
    EXPECT_EQ(variable.Directory.Text, "%NETUSER%x");
    EXPECT_FALSE(CheckDestination("E:", "\\a|b\\").Passed());
    // The label is stored only when its check box is on.
    EXPECT_EQ(StoredCheckLabel(false, "BACKUP"), "");
    EXPECT_EQ(StoredCheckLabel(true, "BACKUP"), "BACKUP");
}

// Lists each row as name plus extension, in the model's current order.
QStringList Rows(const cSourceFileModel& model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.Item(row).Filen + model.Item(row).Ext;
    return rows;
}

TEST(SourceFileList, HeaderClicksSortByTypeThenNameAscendingThenDescending)
{
    bool nameSort = true;
    bool nameDescending = true;
    bool typeDescending = true;
    cSourceFileModel model;
    // Loading already sorts by name ascending and lower-cases each extension, so c.DOC shows as
    // c.doc and README gains a lone dot.
    model.Load(ListOf({"b.txt", "A.doc", "c.DOC", "README"}), nameSort, nameDescending, typeDescending);
    EXPECT_EQ(Rows(model), QStringList({"A.doc", "b.txt", "c.doc", "README."}));

    const QStringList byType{"README.", "A.doc", "c.doc", "b.txt"};
    const QStringList byName{"A.doc", "b.txt", "c.doc", "README."};
    const struct
    {
        // Each click updates the three flags, and Sort runs with them after every click. Type
        // first puts README., which has no type, ahead of .doc and .txt. A second name click
        // reverses the order, and returning to type gives the earlier type order.
        int Column;
        QStringList Expected;
    } clicks[] = {
        {fcType, byType},
        {fcName, byName},
        {fcName, {byName.rbegin(), byName.rend()}},
        {fcType, byType}, // the type key kept its direction
    };
    for (const auto& c : clicks) {
        FileListHeaderClick(c.Column, nameSort, nameDescending, typeDescending);
        model.Sort(nameSort, nameDescending, typeDescending);
        EXPECT_EQ(Rows(model), c.Expected) << c.Column;
    }
    // RowOf ignores case and uses the current type order, where README. sits first.
    EXPECT_EQ(model.RowOf("readme", "."), 0);
    EXPECT_EQ(model.RowOf("C", ".Doc"), 2);
    EXPECT_EQ(model.RowOf("d", ".doc"), -1);
}

TEST(SourceFileList, ADotFileShowsItsWholeNameAndNoType)
{
    cSourceFileModel model;
    // A name starting with a dot shows whole with an empty type unless a later dot splits it, as
    // in .config.json. The rows are sorted before comparing so the test doesn't depend on the
    // model's order.
    model.Load(ListOf({".dotfile", ".config.json", "README"}), true, true, true);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.data(model.index(row, fcName), Qt::DisplayRole).toString() + QLatin1Char('|') +
                     model.data(model.index(row, fcType), Qt::DisplayRole).toString();
    shown.sort();
    EXPECT_EQ(shown, QStringList({".config|.json", ".dotfile|", "README|"}));
}
} // namespace
