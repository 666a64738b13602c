/*
 * Feeds IsHarmlessToolkitNotice a table of message types and texts, and expects it to drop only
 * the rows marked true.
 */
#include "app/ToolkitNotices.h"

#include <gtest/gtest.h>

// Exactly the notices that say nothing about the program's work are dropped; every other message of the
// toolkit still shows.
TEST(ToolkitNotices, OnlyTheKnownHarmlessNoticesAreDropped)
{
    // Near misses stay false, such as the runtime-directory text sent as QtCriticalMsg, so a match
    // needs both the right type and the right text.
    const struct
    {
        QtMsgType Type;
        const char* Text;
        bool Dropped;
    } cases[] = {
        {QtWarningMsg, "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", true},
        {QtWarningMsg,
         "QObject::connect: No such signal QPlatformNativeInterface::systemTrayWindowChanged(QScreen*)", true},
        {QtWarningMsg, "This plugin does not support propagateSizeHints()", true},
        {QtWarningMsg, "QObject::connect: No such signal QTimer::fired()", false},
        {QtWarningMsg, "QStandardPaths: wrong permissions on runtime directory /run/user/0", false},
        {QtCriticalMsg, "QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-root'", false},
        {QtWarningMsg, "qt.qpa.xcb: could not connect to display :99", false},
    };
    for (const auto& c : cases) {
        // All rows share one EXPECT_EQ, so the trace names the text of the row that fails.
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(IsHarmlessToolkitNotice(c.Type, QString::fromLatin1(c.Text)), c.Dropped);
    }
}
