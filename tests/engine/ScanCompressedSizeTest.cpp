/*
 * Checks ReadZlHeader on small files. A full header with its marker is Read and yields its size. A
 * wrong marker, a short file or an empty file is NoMarker with size -1. A missing path or a FIFO
 * is Failed with a nonzero error code.
 */
#include "engine/streams/CompressedSize.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

TEST(CompressedSize, Header)
{
    TempTree tree;
    struct Case
    {
        QByteArray Bytes;
        cZlHeader Expected;
        std::int64_t Size;
    };
    const Case cases[] = {
        {QByteArray("ZL\x01\x00\x00\x00\x02\x01\x00\x00zlib...", 17), cZlHeader::Read, 0x100000102LL},
        {QByteArray("ZL\x00\x00\x00\x00\x00\x00\x00\x00", 10), cZlHeader::Read, 0},
        {QByteArray("ZX\x00\x00\x00\x00\x00\x00\x00\x00", 10), cZlHeader::NoMarker, -1},
        {QByteArray("ZL\x01\x00", 4), cZlHeader::NoMarker, -1},
        {QByteArray(), cZlHeader::NoMarker, -1},
    };
    for (const Case& c : cases) {
        const QString path = tree.File("f.txt", c.Bytes);
        // These start values are ones no case expects, so each call is seen to set both size and
        // code, even when no header is read.
        std::int64_t size = 7;
        cErrorCode code = 99;
        EXPECT_EQ(ReadZlHeader(path, size, code), c.Expected) << c.Bytes.toHex().toStdString();
        EXPECT_EQ(size, c.Size);
        EXPECT_EQ(code, 0u);
    }
    std::int64_t size = 0;
    cErrorCode code = 0;
    EXPECT_EQ(ReadZlHeader(tree.Path("missing.txt"), size, code), cZlHeader::Failed);
    EXPECT_EQ(code, ec::FileNotFound);
    // A FIFO is refused at once rather than waited on.
    EXPECT_EQ(ReadZlHeader(tree.Fifo("pipe"), size, code), cZlHeader::Failed);
    EXPECT_NE(code, 0u);
}
