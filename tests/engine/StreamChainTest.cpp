/*
 * Tests the compression and encryption chains over a memory stream: round trips in each mode and
 * size, the exact byte layout against a reference encryption, and that a wrong key surfaces as a
 * decompression error. Store and Load build their chains in mirror order, and Header gives the
 * ten-byte size record both sides share.
 */
#include "engine/streams/AES.h"
#include "engine/streams/ZLibEx.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// The chains of the copy routine over a memory "file": the ZL header written to the file itself, then
// compression over encryption over the file; reading back decryption under decompression, the header
// read from the file itself. The data goes through in one block, as the copy routine's 32 MiB blocks.

namespace {

const Bytes Key = FromHex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe");

struct Mode
{
    bool Zlib;
    bool Aes;
};

// Ten bytes: the mark, then the high and the low 32-bit halves of the size, each least significant
// byte first; 200000 (0x30D40) gives ZL 00 00 00 00 40 0D 03 00.
Bytes Header(std::uint64_t size)
{
    Bytes h = {'Z', 'L'};
    for (std::uint32_t half : {static_cast<std::uint32_t>(size >> 32), static_cast<std::uint32_t>(size)})
        for (int i = 0; i < 4; ++i)
            h.push_back(static_cast<std::uint8_t>(half >> (8 * i)));
    return h;
}

Bytes Store(const Bytes& plain, Mode mode)
{
    TMemoryStream file;
    if (mode.Zlib) {
        Bytes header = Header(plain.size());
        file.WriteBuffer(header.data(), 10);
    }
    // Encryption wraps the file and compression wraps the encryption, so data is compressed first
    // and the header written above stays unencrypted.
    std::unique_ptr<TEncryptStream> enc;
    std::unique_ptr<TZCompressionStream> zip;
    TStream* writer = &file;
    if (mode.Aes) {
        enc = std::make_unique<TEncryptStream>(*writer, ToQ(Key), 256);
        writer = enc.get();
    }
    if (mode.Zlib) {
        zip = std::make_unique<TZCompressionStream>(*writer, zcMax);
        writer = zip.get();
    }
    Bytes block = plain;
    if (!block.empty()) {
        EXPECT_EQ(writer->Write(block.data(), static_cast<std::int64_t>(block.size())),
                  static_cast<std::int64_t>(block.size()));
    }
    // The compressor is finished first so its last bytes still pass through the encryption before
    // that is finished in turn.
    if (zip)
        zip->Finish();
    if (enc)
        enc->Finish();
    return file.Bytes();
}

Bytes Load(const Bytes& stored, Mode mode, const Bytes& key = Key, std::uint64_t* size = nullptr)
{
    TMemoryStream file(stored);
    if (mode.Zlib) {
        Bytes header(10);
        file.ReadBuffer(header.data(), 10);
        const auto half = [&](int at) {
            return std::uint64_t(header[at]) | std::uint64_t(header[at + 1]) << 8 |
                   std::uint64_t(header[at + 2]) << 16 | std::uint64_t(header[at + 3]) << 24;
        };
        // The mirror of Header: half(2) is the high half, half(6) the low.
        if (size) {
            *size = half(2) << 32 | half(6);
        }
    }
    std::unique_ptr<TDecryptStream> dec;
    std::unique_ptr<TZDecompressionStream> unzip;
    TStream* reader = &file;
    if (mode.Aes) {
        dec = std::make_unique<TDecryptStream>(*reader, ToQ(key), 256);
        reader = dec.get();
    }
    if (mode.Zlib) {
        unzip = std::make_unique<TZDecompressionStream>(*reader);
        reader = unzip.get();
    }
    Bytes out;
    Bytes block(8 * 1024 * 1024);
    // Reads until a read returns 0, keeping as many bytes as each read returned.
    for (;;) {
        const std::int64_t n = reader->Read(block.data(), static_cast<std::int64_t>(block.size()));
        if (n == 0)
            break;
        out.insert(out.end(), block.begin(), block.begin() + n);
    }
    return out;
}

TEST(StreamChain, RoundTripsInEveryMode)
{
    for (Mode mode : {Mode{true, false}, Mode{false, true}, Mode{true, true}}) {
        // 15, 16 and 17 lie around the 16-byte AES block, and 0 stores a file with no data.
        for (std::size_t size : {0, 1, 15, 16, 17, 6 * 1024 * 1024 + 7}) {
            SCOPED_TRACE(testing::Message()
                         << "zlib " << mode.Zlib << " aes " << mode.Aes << " size " << size);
            const Bytes plain = MakeData(size, static_cast<unsigned>(size));
            const Bytes stored = Store(plain, mode);
            std::uint64_t header = 0;
            EXPECT_EQ(Load(stored, mode, Key, &header), plain);
            if (mode.Zlib) {
                EXPECT_EQ(header, size);
            } else {
                EXPECT_EQ(stored.size(), size); // encryption alone keeps the length
            }
        }
    }
}

// The byte layout of a compressed and encrypted file: the header in clear, then the zlib stream
// encrypted with its chain starting at offset 10.
TEST(StreamChain, CompressedAndEncryptedLayout)
{
    const Bytes emptyStream = FromHex("78da 0300 00000001");
    Bytes expected = Header(0);
    const Bytes encrypted = ReferenceEncrypt(Key, emptyStream);
    expected.insert(expected.end(), encrypted.begin(), encrypted.end());
    EXPECT_EQ(Store({}, {true, true}), expected);

    const Bytes plain = MakeData(200000);
    const Bytes stored = Store(plain, {true, true});
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 10), Header(200000));
    const Bytes zlibOnly = Store(plain, {true, false});
    // The zlib stream without its header, which the combined file must hold encrypted from offset
    // 10 on.
    Bytes body(zlibOnly.begin() + 10, zlibOnly.end());
    EXPECT_EQ(Bytes(stored.begin() + 10, stored.end()), ReferenceEncrypt(Key, body));
}

TEST(StreamChain, WrongKeyFailsInTheDecompressor)
{
    const Bytes stored = Store(MakeData(100000), {true, true});
    Bytes wrong = Key;
    // One bit changed in the key: the test expects the failure to show as an error of the
    // decompressor on the garbled stream.
    wrong[0] ^= 1;
    EXPECT_THROW(Load(stored, {true, true}, wrong), EZDecompressionError);
}

} // namespace
