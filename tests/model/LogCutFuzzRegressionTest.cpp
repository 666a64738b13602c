#include "LogTestFixture.h"

// Inputs found by fuzzing the trimming of the run log (fuzz/LogFuzz.cpp).

namespace {

class LogCutFuzzRegressionTest : public LogTest
{
};

// A limit of runs read from a profile may be any 32-bit value; the number of runs to drop overflowed for
// the lowest ones. No limit at or below zero cuts anything.
TEST_F(LogCutFuzzRegressionTest, LowestRunLimitsCutNothing)
{
    QStringList lines;
    for (int i = 0; i < 3; ++i)
        lines << ""
              << "--- BEGIN --- " + QString::number(46000 + i) + " " + QString(129, u'-') << "run";
    Tree.File(QStringLiteral("logs/Run.log"), "\xFF\xFE" + Utf16Text(lines));
    const QByteArray before = LogBytes();
    Parameters.Log.lThisFileName = ModelPath(QStringLiteral("logs/Run.log"));
    Parameters.Log.lLimit = true;
    Parameters.Log.lLimitUnit = 0;
    for (const qint32 limit : {INT32_MIN, INT32_MIN + 1, -1}) {
        Parameters.Log.lLimitValue = limit;
        EXPECT_TRUE(cLog().Cut()) << limit;
        EXPECT_EQ(LogBytes(), before) << limit;
    }
}

} // namespace
