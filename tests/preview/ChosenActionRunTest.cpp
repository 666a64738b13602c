#include "PreviewFilesFixture.h"

#include "engine/RunTestFixture.h"
#include "preview/ListEdit.h"
#include "support/KeepListUi.h"

#include <functional>

// Whole runs in which the user gives a file another action in the preview: a file set to Forward or
// Backward there is copied with its content, whatever action it arrived with.
namespace {

const QDateTime Older(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
const QDateTime Newer(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// The row of the file with this name, -1 when none.
int RowOf(const cPreviewList& rows, const QString& name)
{
    for (int i = 0; i < rows.Count(); ++i)
        if (const cCandidate* c = rows.CandidateAt(i); c && c->SrcFileName() == name)
            return i;
    return -1;
}

struct cChosenCase
{
    const char* what;
    std::function<void(TempTree& src, TempTree& dest)> files; // the trees and the profile
    // What the user does in the preview.
    std::function<void()> preview;
    const char* side; // where the file must end up with the other side's content
    const char* file;
    QByteArray content;
    qint64 transfer; // the preview's transfer total afterwards
};

void PrintTo(const cChosenCase& k, std::ostream* os)
{
    *os << k.what;
}

// Sets one file's category as the buttons, keys and menu items do.
std::function<void()> Choose(const char* file, std::uint16_t category)
{
    return [file, category] {
        cPreviewList rows;
        rows.FillList(false);
        const int row = RowOf(rows, QLatin1String(file));
        ASSERT_GE(row, 0);
        rows.SetCategoryOfSelection({row}, category);
    };
}

// Adds the file's type to the files to be compared, which sets its files by their times (the answer to
// the question is Yes).
std::function<void()> CompareByTime(const char* file)
{
    return [file] {
        cPreviewList rows;
        rows.FillList(false);
        KeepListUi dialogs;
        RunListCommand(*FindListCommand(QStringLiteral("ExpandCompareFilesTypeItm")), rows,
                       {RowOf(rows, QLatin1String(file))}, Parameters, dialogs);
    };
}

class ChosenActionRun : public RunTest, public testing::WithParamInterface<cChosenCase>
{
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        Parameters.ShowPreview = true;
    }
};

const cChosenCase Cases[] = {
    {"pair proposed for deletion, set to Forward",
     [](TempTree&, TempTree&) {},
     Choose("x.old", cfForward), "dest", "x.old", "new source", 10},
    {"pair proposed for deletion, set to Backward",
     [](TempTree&, TempTree&) {},
     Choose("x.old", cfBackward), "src", "x.old", "old dest", 8},
    {"source-only file proposed for deletion, set to Forward",
     [](TempTree& src, TempTree&) { src.File(QStringLiteral("lone.old"), "lone source"); },
     Choose("lone.old", cfForward), "dest", "lone.old", "lone source", 11},
    {"destination-only file proposed for deletion, set to Backward",
     [](TempTree&, TempTree& dest) { dest.File(QStringLiteral("lone.old"), "lone dest"); },
     Choose("lone.old", cfBackward), "src", "lone.old", "lone dest", 9},
    {"pair proposed for deletion, compared by time again (source newer)",
     [](TempTree&, TempTree&) {},
     CompareByTime("x.old"),
     "dest", "x.old", "new source", 10},
    {"pair proposed for deletion, compared by time again (destination newer)",
     [](TempTree& src, TempTree& dest) {
         src.SetTime(QStringLiteral("x.old"), Older);
         dest.SetTime(QStringLiteral("x.old"), Newer);
     },
     CompareByTime("x.old"),
     "src", "x.old", "old dest", 8},
    {"Skip row of a rename clash, set to Forward",
     [](TempTree& src, TempTree& dest) {
         Parameters.ExcludeFiles.Add(QStringLiteral("*.bak"));
         src.File(QStringLiteral("a.txt"), "aaa");
         src.File(QStringLiteral("b.bak"), "new source");
         dest.File(QStringLiteral("b.bak"), "old dest");
         src.SetTime(QStringLiteral("b.bak"), Newer);
         dest.SetTime(QStringLiteral("b.bak"), Older);
     },
     [] {
         previewtest::FakeHost host;
         previewtest::FakeDialogs dialogs;
         host.FillList(false);
         host.SelectRows({RowOf(host.List, QStringLiteral("a.txt"))});
         dialogs.NewName = QStringLiteral("b.bak");
         Rename1ItmClick(host, dialogs);
         const int row = RowOf(host.List, QStringLiteral("b.bak"));
         ASSERT_GE(row, 0);
         EXPECT_EQ(host.List.CandidateAt(row)->Category(), cfSkip);
         host.List.SetCategoryOfSelection({row}, cfForward);
     },
     // With the 3 bytes of a.txt, which goes forward as the scan planned.
     "dest", "b.bak", "new source", 13},
    // Same size and stamp, only the properties may differ: nothing but the properties goes across.
    {"pair of equal size and stamp proposed for deletion, set to Forward",
     [](TempTree& src, TempTree& dest) {
         src.File(QStringLiteral("same.old"), "abc");
         dest.File(QStringLiteral("same.old"), "xyz");
         src.SetTime(QStringLiteral("same.old"), Older);
         dest.SetTime(QStringLiteral("same.old"), Older);
     },
     Choose("same.old", cfForward), "dest", "same.old", "xyz", 0},
};

TEST_P(ChosenActionRun, CopiesTheContent)
{
    const cChosenCase& k = GetParam();
    // Two-way, and every "*.old" file is proposed for deletion.
    Parameters.TouchSrc = true;
    Parameters.DeleteFiles.Add(QStringLiteral("*.old"));
    Src.File(QStringLiteral("x.old"), "new source");
    Dest.File(QStringLiteral("x.old"), "old dest");
    Src.SetTime(QStringLiteral("x.old"), Newer);
    Dest.SetTime(QStringLiteral("x.old"), Older);
    k.files(Src, Dest);
    Ui.Answer(QStringLiteral("LISTEDIT"), mrYes);
    qint64 transfer = -1;
    Ui.OnPreview = [&] {
        k.preview();
        Parameters.Calculate();
        transfer = Parameters.TransferSize;
        // Everything else is skipped: the run touches only the chosen file.
        for (int i = 0; i < Candidates->Count(); ++i) {
            cCandidate& c = *Candidates->Items(i);
            if (c.SrcFileName() != QLatin1String(k.file))
                c.SetCategory(cfSkip);
        }
        return true;
    };

    EXPECT_EQ(Run(), rsSuccess) << LogText().toStdString();
    EXPECT_EQ(RunCounters.Errors, 0);
    EXPECT_EQ(transfer, k.transfer);
    const TempTree& side = QByteArray(k.side) == "dest" ? Dest : Src;
    EXPECT_EQ(side.Read(QLatin1String(k.file)), k.content);
}

INSTANTIATE_TEST_SUITE_P(Preview, ChosenActionRun, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<cChosenCase>& info) {
                             return std::to_string(info.index);
                         });

} // namespace
