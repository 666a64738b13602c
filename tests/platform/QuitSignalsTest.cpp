#include "platform/QuitSignals.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

extern "C" void SomeoneElsesHandler(int) {}

using cHandler = void (*)(int);

cHandler HandlerOf(int number)
{
    struct sigaction current = {};
    ::sigaction(number, nullptr, &current);
    return current.sa_handler;
}

void SetHandler(int number, cHandler handler)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

// A signal ignored by whoever started the program stays ignored (nohup); a handler that was there
// before is back when the program lets the signals go.
TEST(QuitSignalsTest, IgnoredSignalsStayIgnoredAndHandlersAreRestored)
{
    SetHandler(SIGHUP, SIG_IGN);
    SetHandler(SIGTERM, SomeoneElsesHandler);
    SetHandler(SIGINT, SIG_DFL);
    {
        cQuitSignals quit;
        ASSERT_TRUE(quit.IsActive());
        EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(HandlerOf(SIGTERM), SomeoneElsesHandler);
        EXPECT_NE(HandlerOf(SIGINT), SIG_DFL);
    }
    EXPECT_EQ(HandlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(HandlerOf(SIGTERM), SomeoneElsesHandler);
    EXPECT_EQ(HandlerOf(SIGINT), SIG_DFL);
    for (const int number : {SIGHUP, SIGTERM, SIGINT})
        SetHandler(number, SIG_DFL);
}

} // namespace
