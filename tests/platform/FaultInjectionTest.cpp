#include "platform/FaultInjection.h"

#include <gtest/gtest.h>

TEST(FaultInjection, FailsTheNthOperationOfAKindOnly)
{
    cScopedFaults faults;
    faults.Inject(cFaultOp::Write, 2, ec::DiskFull);
    EXPECT_EQ(CheckFault(cFaultOp::Read), 0u);
    EXPECT_EQ(CheckFault(cFaultOp::Write), 0u);
    EXPECT_EQ(CheckFault(cFaultOp::Write), ec::DiskFull);
    EXPECT_EQ(CheckFault(cFaultOp::Write), 0u);
}

TEST(FaultInjection, RepeatsFromTheNthOnAndClearsAtTheEnd)
{
    {
        cScopedFaults faults;
        faults.Inject(cFaultOp::Rename, 1, ec::AccessDenied, true);
        EXPECT_EQ(CheckFault(cFaultOp::Rename), ec::AccessDenied);
        EXPECT_EQ(CheckFault(cFaultOp::Rename), ec::AccessDenied);
    }
    EXPECT_EQ(CheckFault(cFaultOp::Rename), 0u);
}
