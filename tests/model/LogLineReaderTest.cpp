#include "support/QtPrinters.h"
#include "support/TempTree.h"

#include "model/LogFiles.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

// The reader takes the log in pieces; lines and line ends that span two pieces read whole.

namespace {

QStringList ReadAll(const QString& path, qint64& consumed)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    cLogLineReader reader(file);
    QStringList lines;
    QString line;
    while (reader.ReadLine(line))
        lines << line;
    consumed = reader.Consumed();
    return lines;
}

TEST(LogLineReaderTest, LinesAcrossPiecesReadWhole)
{
    // Units per piece of the reader (16 KiB); the cases put a line end or a long line across it.
    constexpr int Piece = 8192;
    struct cCase
    {
        const char* Name;
        QStringList Lines;
    };
    const cCase cases[] = {
        {"CR at the end of a piece, LF at the start of the next", {QString(Piece - 1, u'a'), "b"}},
        {"line longer than two pieces", {QString(2 * Piece + 7, u'c'), "d", QString()}},
        {"many short lines", QStringList(5000, QStringLiteral("xy\u20AC"))},
    };
    for (const cCase& c : cases) {
        TempTree tree;
        QByteArray bytes;
        for (const QString& line : c.Lines)
            bytes += Utf16LeLine(line);
        const QString path = tree.File("Run.log", bytes);
        qint64 consumed = 0;
        EXPECT_EQ(ReadAll(path, consumed), c.Lines) << c.Name;
        EXPECT_EQ(consumed, bytes.size()) << c.Name;
    }
}

// A last odd byte is no unit; a last line without a line end still reads.
TEST(LogLineReaderTest, EndWithoutLineBreak)
{
    TempTree tree;
    const QByteArray bytes = Utf16LeLine("first") + QByteArray("l\0a\0s\0t\0!", 9);
    const QString path = tree.File("Run.log", bytes);
    qint64 consumed = 0;
    EXPECT_EQ(ReadAll(path, consumed), (QStringList{"first", "last"}));
    EXPECT_EQ(consumed, bytes.size() - 1);
}

} // namespace
