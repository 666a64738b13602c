/*
 * Checks that TEncryptStream and TDecryptStream over a 256-bit key store and return exactly the
 * bytes ReferenceEncrypt gives for the same data, however the data is split across calls. Two
 * helpers drive the streams. EncryptInWrites writes through TEncryptStream into a TMemoryStream
 * and returns the stored bytes. DecryptInReads reads a source back through TDecryptStream. The
 * encrypting stream holds back a partial block until Finish or its destructor. Forbidden calls,
 * bad key sizes and failures of the underlying stream must surface as exceptions with fixed texts
 * and codes.
 */
#include "engine/streams/AES.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {

const Bytes Key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");

// Writes the data in pieces of the listed sizes, then one last write with whatever is left. For
// example, 40 bytes with cuts {5, 5, 1, 20} gives writes of 5, 5, 1, 20 and then 9.
Bytes EncryptInWrites(const Bytes& plain, const std::vector<std::size_t>& cuts)
{
    TMemoryStream file;
    TEncryptStream enc(file, ToQ(Key), 256);
    Bytes copy = plain;
    std::size_t at = 0;
    for (std::size_t cut : cuts) {
        // Each cut is clamped to the bytes still left, so cuts that run past the end write zero
        // bytes instead of reading beyond the buffer.
        const std::size_t n = std::min(cut, copy.size() - at);
        EXPECT_EQ(enc.Write(copy.data() + at, static_cast<std::int64_t>(n)), static_cast<std::int64_t>(n));
        at += n;
    }
    // With no cuts this writes everything in one call. If the cuts consumed the whole buffer, it
    // writes zero bytes.
    enc.Write(copy.data() + at, static_cast<std::int64_t>(copy.size() - at));
    // Finish is needed here because the last partial block is still held back inside the stream.
    enc.Finish();
    return file.Bytes();
}

// Asks for at most request bytes per call and stops only when Read returns 0. A short read that is
// not the end simply leads to another call.
Bytes DecryptInReads(TStream& source, std::size_t request)
{
    TDecryptStream dec(source, ToQ(Key), 256);
    Bytes out;
    Bytes buffer(request);
    for (;;) {
        const std::int64_t n = dec.Read(buffer.data(), static_cast<std::int64_t>(request));
        if (n == 0)
            break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    return out;
}

TEST(EncryptStream, SameLengthAsPlainAndTheFileMode)
{
    // The sizes are chosen around the 16-byte block: empty, one byte, one short of a block,
    // exactly one block, one over, and two blocks plus 8.
    for (std::size_t size : {0, 1, 15, 16, 17, 40}) {
        SCOPED_TRACE(size);
        const Bytes plain = MakeData(size);
        const Bytes stored = EncryptInWrites(plain, {});
        EXPECT_EQ(stored, ReferenceEncrypt(Key, plain));
        TMemoryStream source(stored);
        // A request of 1 << 20 exceeds every size used here, so the first read returns all the
        // data and the second returns 0.
        EXPECT_EQ(DecryptInReads(source, 1 << 20), plain);
    }
}

// However the data is cut into calls, the stored bytes are those of one call: partial blocks are held
// back on writing and decrypted ahead on reading.
TEST(EncryptStream, OutputDoesNotDependOnHowCallsCutTheData)
{
    const Bytes plain = MakeData(40);
    const Bytes reference = ReferenceEncrypt(Key, plain);
    EXPECT_EQ(EncryptInWrites(plain, {32}), reference); // 32 + 8
    EXPECT_EQ(EncryptInWrites(plain, {8}), reference);  // 8 + 32
    EXPECT_EQ(EncryptInWrites(plain, {5, 5, 1, 20}), reference);

    for (std::size_t request : {1, 5, 8, 16, 17, 32, 40, 64}) {
        SCOPED_TRACE(request);
        TMemoryStream source(reference);
        EXPECT_EQ(DecryptInReads(source, request), plain);
    }
    // A source that delivers less than asked in the middle of the data.
    TChunkedStream chunked(reference, 7);
    EXPECT_EQ(DecryptInReads(chunked, 32), plain);
}

TEST(EncryptStream, DestructionWritesTheTailWithoutFinish)
{
    const Bytes plain = MakeData(21);
    TMemoryStream file;
    {
        TEncryptStream enc(file, ToQ(Key), 256);
        Bytes copy = plain;
        enc.Write(copy.data(), 21);
        // Of the 21 bytes written, only the full first block has reached the file. The remaining 5
        // stay held back.
        EXPECT_EQ(file.Bytes().size(), 16u);
    }
    // The destructor has written the 5-byte tail, so the file now matches the reference even
    // though Finish was never called.
    EXPECT_EQ(file.Bytes(), ReferenceEncrypt(Key, plain));
}

TEST(EncryptStream, InvalidKeySizeFromTheConstructor)
{
    TMemoryStream file;
    try {
        TEncryptStream enc(file, QByteArray(), 0);
        FAIL() << "empty key accepted";
    } catch (const TAESException& e) {
        EXPECT_STREQ(e.what(), "Invalid key size");
    }
    // 264 bits is rejected in the decrypting stream's constructor as well.
    EXPECT_THROW(TDecryptStream(file, ToQ(Key), 264), TAESException);
}

TEST(EncryptStream, ForbiddenCalls)
{
    TMemoryStream file;
    TEncryptStream enc(file, ToQ(Key), 256);
    TDecryptStream dec(file, ToQ(Key), 256);
    char b[16] = {};
    // Turns a call into the text of the TAESException it throws, or "no exception", so a missing
    // throw still fails with a readable value.
    const auto message = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const TAESException& e) {
            return e.what();
        }
        return "no exception";
    };
    EXPECT_EQ(message([&] { enc.Read(b, 16); }), "TEncryptStream.Read must not be called.");
    EXPECT_EQ(message([&] { enc.Seek(0, TSeekOrigin::soBeginning); }),
              "TEncryptStream.Seek must not be called.");
    // Size reports the Seek message, so on this stream it goes through Seek.
    EXPECT_EQ(message([&] { enc.Size(); }), "TEncryptStream.Seek must not be called.");
    EXPECT_EQ(message([&] { dec.Write(b, 16); }), "TDecryptStream.Write must not be called.");
    EXPECT_EQ(message([&] { dec.Seek(0, TSeekOrigin::soEnd); }), "TDecryptStream.Seek must not be called.");
}

// The underlying stream's failures reach the caller as they were raised; a short write is a write
// error, never a quiet loss.
TEST(EncryptStream, UnderlyingFailuresPassThrough)
{
    Bytes data = MakeData(64);
    // The write reaches this stream, which raises "disk full". The test requires the caller to see
    // that same text and code.
    TFailingStream failing(0, ec::DiskFull);
    TEncryptStream enc(failing, ToQ(Key), 256);
    try {
        enc.Write(data.data(), 64);
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "disk full");
        EXPECT_EQ(e.Code(), ec::DiskFull);
    }

    TFailingStream shortWrites(0, 0, true);
    TEncryptStream enc2(shortWrites, ToQ(Key), 256);
    EXPECT_THROW(enc2.Write(data.data(), 64), EWriteError);

    // Reading from the same stream raises EReadError, yet it still carries the DiskFull code.
    TDecryptStream dec(failing, ToQ(Key), 256);
    try {
        dec.Read(data.data(), 64);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Code(), ec::DiskFull);
    }
}

TEST(EncryptStream, WrongKeyGivesOtherBytesWithoutError)
{
    const Bytes plain = MakeData(100);
    TMemoryStream source(EncryptInWrites(plain, {}));
    // Nothing checks the key or the data, so a wrong key reads all 100 bytes and only the content
    // differs.
    TDecryptStream dec(source, QByteArray(32, 'x'), 256);
    Bytes out(100);
    EXPECT_EQ(dec.Read(out.data(), 100), 100);
    EXPECT_NE(out, plain);
}

} // namespace
