/*
 * Checks the zlib compression and decompression streams. The checks cover exact bytes for tiny
 * inputs and each level's header, and round trips over many sizes, read-request sizes and chunked
 * sources. They also cover how output reaches the underlying stream with progress calls, and which
 * exception message each kind of damaged, truncated, trailing or foreign data raises. Further
 * cases check the calls each direction forbids and how failures of the underlying stream pass
 * through. Compress and Decompress wrap the streams so most tests compare plain byte vectors, and
 * DecompressionError turns a failure into its message.
 */
#include "engine/streams/ZLibEx.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Empty input skips Write, so Finish alone has to produce a complete empty stream; the result is
// whatever reached the memory stream.
Bytes Compress(const Bytes& plain, TZCompressionLevel level = zcMax)
{
    TMemoryStream out;
    auto z = std::make_unique<TZCompressionStream>(out, level);
    Bytes copy = plain;
    if (!copy.empty()) {
        EXPECT_EQ(z->Write(copy.data(), static_cast<std::int64_t>(copy.size())),
                  static_cast<std::int64_t>(copy.size()));
    }
    z->Finish();
    return out.Bytes();
}

// Reads request-sized pieces until Read returns 0, the end of the data. A request of 1 drives the
// stream one byte at a time.
Bytes Decompress(TStream& source, std::size_t request = 1 << 20)
{
    auto z = std::make_unique<TZDecompressionStream>(source);
    Bytes out;
    Bytes buffer(request);
    for (;;) {
        const std::int64_t n = z->Read(buffer.data(), static_cast<std::int64_t>(request));
        if (n == 0)
            break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    }
    return out;
}

Bytes Decompress(const Bytes& stored, std::size_t request = 1 << 20)
{
    TMemoryStream source(stored);
    return Decompress(source, request);
}

// Returns the exception message, or "no error" when decompression succeeds, so tests can compare
// failures as strings.
std::string DecompressionError(const Bytes& stored)
{
    try {
        Decompress(stored);
    } catch (const EZDecompressionError& e) {
        return e.what();
    }
    return "no error";
}

// Written by hand from RFC 1950/1951: header 78 DA (level 9), a final fixed-Huffman block, Adler-32.
TEST(ZLibFraming, EmptyStream)
{
    const Bytes empty = FromHex("78da 0300 00000001");
    EXPECT_EQ(Compress({}), empty);

    // A stream destroyed without Write or Finish must still write the same complete empty stream.
    TMemoryStream out;
    {
        TZCompressionStream z(out, zcMax);
    } // destroyed without any Write
    EXPECT_EQ(out.Bytes(), empty);

    EXPECT_TRUE(Decompress(empty).empty());
}

TEST(ZLibFraming, OneByteAndAStoredBlock)
{
    EXPECT_EQ(Compress(FromText("a")), FromHex("78da 4b0400 00620062"));
    // A stored block "hello" with its Adler-32 062C0215: no compressor involved.
    EXPECT_EQ(Decompress(FromHex("7801 01 0500 faff 68656c6c6f 062c0215")), FromText("hello"));
}

TEST(ZLibFraming, LevelsGiveTheirHeader)
{
    struct Case
    {
        TZCompressionLevel Level;
        const char* Header;
    };
    // zcNone and zcFastest are expected to give the same two header bytes; every level must also
    // round-trip.
    for (const Case& c :
         {Case{zcNone, "7801"}, Case{zcFastest, "7801"}, Case{zcDefault, "789c"}, Case{zcMax, "78da"}}) {
        const Bytes stored = Compress(FromText("abc"), c.Level);
        EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 2), FromHex(c.Header)) << c.Header;
        EXPECT_EQ(Decompress(stored), FromText("abc"));
    }
}

TEST(ZLibRoundTrip, SizesAndRequestSizes)
{
    // Sizes around 16 and one just over 5 MiB. Each is read with the default request, a 32 MiB
    // request larger than everything, single bytes for the small sizes, and a source that hands
    // out at most 1000 bytes per read.
    for (std::size_t size : {0, 1, 15, 16, 17, 5 * 1024 * 1024 + 3}) {
        SCOPED_TRACE(size);
        const Bytes plain = MakeData(size);
        const Bytes stored = Compress(plain);
        EXPECT_EQ(Decompress(stored), plain);
        EXPECT_EQ(Decompress(stored, 32 * 1024 * 1024), plain);
        if (size < 100) {
            EXPECT_EQ(Decompress(stored, 1), plain);
        }
        TChunkedStream chunked(stored, 1000);
        EXPECT_EQ(Decompress(chunked, 4096), plain);
    }
}

// Output goes to the underlying stream in whole 128 KiB buffers, each reported to OnProgress.
TEST(ZLibRoundTrip, WholeBuffersToTheUnderlyingStream)
{
    const Bytes plain = MakeData(3 * 1024 * 1024);
    // TRecordingStream keeps each write's size. Every write but the last must be exactly 131072
    // bytes, and OnProgress fires once per write.
    TRecordingStream out;
    int notes = 0;
    {
        TZCompressionStream z(out, zcMax);
        z.OnProgress = [&](TCustomZStream&) { ++notes; };
        Bytes copy = plain;
        z.Write(copy.data(), static_cast<std::int64_t>(copy.size()));
        z.Finish();
    }
    ASSERT_GT(out.WriteSizes.size(), 2u);
    for (std::size_t i = 0; i + 1 < out.WriteSizes.size(); ++i)
        EXPECT_EQ(out.WriteSizes[i], 131072);
    EXPECT_EQ(notes, static_cast<int>(out.WriteSizes.size()));
}

TEST(ZLibDamage, TruncatedStreamIsAnErrorNeverAShortSuccess)
{
    const Bytes stored = Compress(MakeData(300000));
    // Cuts from nothing up to one byte short, including cuts inside the 4-byte trailer, all must
    // fail with "unexpected end of data".
    for (std::size_t keep : {std::size_t(0), std::size_t(1), std::size_t(2), stored.size() / 2,
                             stored.size() - 4, stored.size() - 1}) {
        SCOPED_TRACE(keep);
        EXPECT_EQ(
            DecompressionError(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(keep))),
            "unexpected end of data");
    }
}

TEST(ZLibDamage, DamagedOrForeignDataIsADataError)
{
    Bytes stored = Compress(MakeData(300000));
    // Flipping the low bit of a trailer byte makes the checksum fail; text that was never
    // compressed fails the same way.
    stored[stored.size() - 2] ^= 0x01; // the Adler-32 trailer
    EXPECT_EQ(DecompressionError(stored), "data error");
    EXPECT_EQ(DecompressionError(FromText("plain text, not compressed")), "data error");
    // A stream that asks for a preset dictionary (FDICT set, dictionary id 1).
    EXPECT_EQ(DecompressionError(FromHex("78bb 00000001 0300 00000001")), "need dictionary");
}

TEST(ZLibDamage, NothingMayFollowTheStream)
{
    Bytes stored = Compress(FromText("payload"));
    const std::size_t length = stored.size();
    // One byte after a complete stream is an error, not ignored input.
    stored.push_back('!');
    EXPECT_EQ(DecompressionError(stored), "TZDecompressionStream.Read part 2 was called.");

    // The extra byte arrives with a later read of the source than the end of the stream.
    TChunkedStream chunked(stored, static_cast<std::int64_t>(length));
    // The chunked source first delivers exactly the stream's length, so the trailing byte only
    // arrives with the next read.
    TZDecompressionStream z(chunked);
    Bytes buffer(100);
    try {
        z.Read(buffer.data(), 100);
        FAIL() << "trailing byte accepted";
    } catch (const EZDecompressionError& e) {
        EXPECT_STREQ(e.what(), "TZDecompressionStream.Read part 2 was called.");
    }
}

TEST(ZLibDamage, ReadingAfterTheEndReturnsZero)
{
    // After the 3 bytes, every further Read returns 0 rather than throwing.
    TMemoryStream source(Compress(FromText("abc")));
    TZDecompressionStream z(source);
    char buffer[10];
    EXPECT_EQ(z.Read(buffer, 10), 3);
    EXPECT_EQ(z.Read(buffer, 10), 0);
    EXPECT_EQ(z.Read(buffer, 10), 0);
}

TEST(ZLibCalls, ForbiddenCallsRaiseTheDirectionsClass)
{
    TMemoryStream file;
    auto c = std::make_unique<TZCompressionStream>(file, zcMax);
    auto d = std::make_unique<TZDecompressionStream>(file);
    char b[4] = {};
    try {
        c->Read(b, 4);
        FAIL();
    } catch (const EZCompressionError& e) {
        EXPECT_STREQ(e.what(), "TZCompressionStream.Read must not be called.");
    }
    try {
        c->Seek(0, TSeekOrigin::soCurrent);
        FAIL();
    } catch (const EZCompressionError& e) {
        EXPECT_STREQ(e.what(), "TZCompressionStream.Seek must not be called.");
    }
    try {
        d->Write(b, 4);
        FAIL();
    } catch (const EZDecompressionError& e) {
        EXPECT_STREQ(e.what(), "TZDecompressionStream.Write must not be called.");
    }
    try {
        // Size is refused with the Seek message, so it reaches the same refusal as Seek.
        d->Size();
        FAIL();
    } catch (const EZDecompressionError& e) {
        EXPECT_STREQ(e.what(), "TZDecompressionStream.Seek must not be called.");
    }
}

TEST(ZLibCalls, UnderlyingFailuresPassThroughAndStayDestroyable)
{
    Bytes data = MakeData(1024 * 1024, 3); // random half: more than one buffer of output
    {
        // A write larger than the internal buffer has to reach the failing stream, so DiskFull
        // surfaces from Write and again from the later Finish.
        TFailingStream failing(0, ec::DiskFull);
        auto z = std::make_unique<TZCompressionStream>(failing, zcMax);
        try {
            z->Write(data.data(), static_cast<std::int64_t>(data.size()));
            FAIL();
        } catch (const EStreamError& e) {
            EXPECT_EQ(e.Code(), ec::DiskFull);
        }
        EXPECT_THROW(z->Finish(), EStreamError); // finishing after a failed write fails again
    }
    {
        TFailingStream failing(0, ec::DiskFull);
        auto z = std::make_unique<TZCompressionStream>(failing, zcMax);
        Bytes small = FromText("small");
        // Five bytes stay in the buffer, so the failure only shows when Finish flushes it.
        z->Write(small.data(), 5); // all still inside the buffer
        EXPECT_THROW(z->Finish(), EStreamError);
    }
    {
        TFailingStream failing(0, ec::AccessDenied);
        // A read failure of the source arrives as EReadError carrying the source's code.
        TZDecompressionStream z(failing);
        try {
            z.Read(data.data(), 10);
            FAIL();
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Code(), ec::AccessDenied);
        }
    }
}

} // namespace
