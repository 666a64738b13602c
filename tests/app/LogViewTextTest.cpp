/*
 * Checks ReadViewedText and WriteViewedText, which load a log as text for the viewer and write
 * edited text back. Each test builds files in a TempTree. Read wraps the call: FromNativePath
 * turns the tree's path into the form the function takes, and Read returns the text along with the
 * success flag and error message. The tests expect reading to handle byte order marks, UTF-8 and a
 * Windows-1252 fallback, and to turn every line end into \n. A last argument of true adds the run
 * log's checks against links.
 */
#include "app/LogViewText.h"

#include "platform/NativePath.h"
#include "support/TempTree.h"

#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>

namespace {
// ok and error are optional, so a test that only needs the text can leave them out.
QString Read(const TempTree& tree, const QString& name, bool* ok = nullptr, QString* error = nullptr)
{
    QString text;
    QString why;
    const bool done = ReadViewedText(FromNativePath(tree.Path(name)), text, why);
    if (ok)
        *ok = done;
    if (error)
        *error = why;
    return text;
}

TEST(LogViewText, EncodingsAndLineEnds)
{
    TempTree tree;
    const struct
    {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"le.log", QByteArray("\xFF\xFE" "a\0\xE4\0\r\0\n\0\x3A\x26\r\0\n\0", 16)},
        {"be.log", QByteArray("\xFE\xFF" "\0a\0\xE4\0\r\0\n\x26\x3A\0\r\0\n", 16)},
        {"utf8bom.log", QByteArray("\xEF\xBB\xBF" "a\xC3\xA4\r\n\xE2\x98\xBA\r\n")},
        {"utf8.log", QByteArray("a\xC3\xA4\n\xE2\x98\xBA\r")},
    };
    for (const auto& c : cases) {
        tree.File(QLatin1String(c.Name), c.Bytes);
        // Every encoding gives the same text. CR LF, LF and a lone CR all become \n, and a final
        // line end is kept.
        EXPECT_EQ(Read(tree, QLatin1String(c.Name)), QStringLiteral(u"a\u00E4\n\u263A\n")) << c.Name;
    }
    // Not UTF-8: Windows-1252, where 0x80 is the euro sign.
    tree.File(QStringLiteral("ansi.log"), QByteArray("a\xE4\r\n\x80"));
    EXPECT_EQ(Read(tree, QStringLiteral("ansi.log")), QStringLiteral(u"a\u00E4\n\u20AC"));
}

TEST(LogViewText, BinaryMissingAndTooLargeFiles)
{
    TempTree tree;
    QByteArray binary;
    // Since 7 and 256 share no factor, i*7 covers all 256 byte values, zero among them. The read
    // still succeeds with text, so binary content is shown rather than refused.
    for (int i = 0; i < 4096; ++i)
        binary.append(char(i * 7));
    tree.File(QStringLiteral("bin.dat"), binary);
    bool ok = false;
    QString error;
    EXPECT_FALSE(Read(tree, QStringLiteral("bin.dat"), &ok).isEmpty());
    EXPECT_TRUE(ok);

    // A missing file fails and sets a message.
    Read(tree, QStringLiteral("none.log"), &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());

    // A sparse file larger than the limit costs no disk space and is refused before it is read.
    QFile big(tree.File(QStringLiteral("big.log")));
    // One byte past MaxViewedFileSize is enough to be refused, and the message states the limit as
    // 512 MB.
    ASSERT_TRUE(big.resize(MaxViewedFileSize + 1));
    Read(tree, QStringLiteral("big.log"), &ok, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("The file is larger than 512 MB."));
}

TEST(LogViewText, WritesTheRunLogsOwnForm)
{
    TempTree tree;
    QString error;
    ASSERT_TRUE(WriteViewedText(FromNativePath(tree.Path(QStringLiteral("w.log"))),
                                QStringLiteral(u"a\n\u00E4\u2029b"), error));
    // The bytes are compared exactly, so any change to the written encoding or line ends shows up
    // here.
    EXPECT_EQ(tree.Read(QStringLiteral("w.log")),
              QByteArray("\xFF\xFE" "a\0\r\0\n\0\xE4\0\r\0\n\0b\0", 16));
}
// The viewer reads the run log only as the log writer would open it; a file the user picks is read
// as it is.
TEST(LogViewText, TheRunLogIsReadAsItsWriterWouldOpenIt)
{
    TempTree tree;
    tree.File(QStringLiteral("private/secret"), "the owner's data");
    tree.Symlink(QStringLiteral("link.log"), tree.Path(QStringLiteral("private/secret")));
    // ::link gives the same file a second name, so it has two names without being a symbolic link.
    ASSERT_EQ(::link(QFile::encodeName(tree.Path(QStringLiteral("private/secret"))).constData(),
                     QFile::encodeName(tree.Path(QStringLiteral("hard.log"))).constData()),
              0);
    for (const auto& [name, why] :
         {std::pair{"link.log", "symbolic link"}, std::pair{"hard.log", "more than one name"}}) {
        SCOPED_TRACE(name);
        QString text;
        QString error;
        // With true, both the symbolic link and the hard link are refused, with a message naming
        // the reason.
        EXPECT_FALSE(ReadViewedText(FromNativePath(tree.Path(QLatin1String(name))), text, error, true));
        EXPECT_TRUE(error.contains(QLatin1String(why))) << error.toStdString();
        // With false the same paths are followed and the target's content is read.
        EXPECT_TRUE(ReadViewedText(FromNativePath(tree.Path(QLatin1String(name))), text, error, false));
        EXPECT_EQ(text, QStringLiteral("the owner's data"));
    }
}
} // namespace
