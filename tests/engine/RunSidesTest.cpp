#include "engine/RunTestFixture.h"

// A copy never goes to a side the run may not change, whatever action the preview list was given.
class RunSides : public RunTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RunSides, ActionSetByHandTowardsAProtectedSideIsRefused)
{
    const bool backward = GetParam(); // the destination may be changed, the source not
    Parameters.TouchSrc = !backward;
    Parameters.TouchDest = backward;
    Src.File("a.txt", "source");
    Dest.File("a.txt", "destination");
    // The newer side is the one that may be changed: the scan's own action goes the allowed way.
    const QDateTime older(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    const QDateTime newer(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    Src.SetTime("a.txt", backward ? newer : older);
    Dest.SetTime("a.txt", backward ? older : newer);
    Parameters.ShowPreview = true;
    Ui.OnPreview = [backward] {
        for (int i = 0; i < Candidates->Count(); ++i) {
            Candidates->Items(i)->SetCategory(backward ? cfBackward : cfForward);
            Candidates->Items(i)->Flags |= cfContents;
        }
        return true;
    };

    EXPECT_EQ(Run(), rsErrors) << LogText().toStdString();

    EXPECT_EQ(Src.Read("a.txt"), "source");
    EXPECT_EQ(Dest.Read("a.txt"), "destination");
    EXPECT_EQ(RunCounters.FilesForward + RunCounters.FilesBackward, 0);
    EXPECT_TRUE(LogText().contains((backward ? "D:\\a.txt" : "E:\\a.txt") +
                                   QStringLiteral(" not written; this run may not change its side")))
        << LogText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Directions, RunSides, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OntoTheSource" : "OntoTheDestination");
                         });
