/*
 * Puts zlib into the TStream chain. TZCompressionStream deflates what is written into its own
 * output buffer and hands each full buffer to the destination; Finish must follow the last Write
 * to end the zlib stream. TZDecompressionStream reads compressed input from its source into a
 * buffer and inflates it straight into the caller's buffer. It raises when anything follows the
 * end of the zlib data. Both cut counts into 1 GiB pieces for zlib's uInt, and OnProgress fires
 * each time a buffer of compressed data passes.
 */
#include "engine/streams/ZLibEx.h"

#include <algorithm>

namespace {

// zlib counts in uInt; pieces of 1 GiB keep every count in range.
constexpr std::int64_t MaxPiece = std::int64_t(1) << 30;

int ZLibLevel(TZCompressionLevel level)
{
    switch (level) {
    case zcNone:
        return 0;
    case zcFastest:
        return 1;
    case zcMax:
        return 9;
    case zcDefault:
        break;
    }
    // zcDefault and any other value use zlib's own default level.
    return Z_DEFAULT_COMPRESSION;
}

} // namespace

std::string ZLibResultText(int result)
{
    switch (result) {
    case Z_NEED_DICT:
        return "need dictionary";
    case Z_STREAM_END:
        return "stream end";
    case Z_ERRNO:
        return "file error";
    case Z_STREAM_ERROR:
        return "stream error";
    case Z_DATA_ERROR:
        return "data error";
    case Z_MEM_ERROR:
        return "insufficient memory";
    case Z_BUF_ERROR:
        return "buffer error";
    case Z_VERSION_ERROR:
        return "incompatible version";
    default:
        // Z_OK and unknown codes give an empty text.
        return "";
    }
}

TCustomZStream::TCustomZStream(TStream& Stream) : FStream(Stream)
{
}

void TCustomZStream::Progress()
{
    if (OnProgress)
        OnProgress(*this);
}

// --- Compression ------------------------------------------------------------------------------------

TZCompressionStream::TZCompressionStream(TStream& Dest, TZCompressionLevel Level) : TCustomZStream(Dest)
{
    const int rc = deflateInit(&FZStream, ZLibLevel(Level));
    if (rc != Z_OK)
        throw EZCompressionError(ZLibResultText(rc));
    // FLive marks a z_stream that Release must end with deflateEnd, once only.
    FLive = true;
    FZStream.next_out = FBuffer.data();
    FZStream.avail_out = BufferSize;
}

TZCompressionStream::~TZCompressionStream()
{
    // After a failed Write the zlib state is unknown, so the destructor does not try to finish.
    if (!FFinished && !FFailed) {
        try {
            Finish();
        } catch (...) {
            // A destructor cannot report; callers that need the outcome call Finish.
        }
    }
    Release();
}

void TZCompressionStream::Release()
{
    if (FLive) {
        deflateEnd(&FZStream);
        FLive = false;
    }
}

std::int64_t TZCompressionStream::Read(void*, std::int64_t)
{
    throw EZCompressionError("TZCompressionStream.Read must not be called.");
}

std::int64_t TZCompressionStream::Seek(std::int64_t, TSeekOrigin)
{
    throw EZCompressionError("TZCompressionStream.Seek must not be called.");
}

void TZCompressionStream::FlushBuffer()
{
    // This is the number of bytes deflate has placed in the buffer since it was last emptied.
    const std::int64_t filled = BufferSize - FZStream.avail_out;
    if (filled > 0) {
        FStream.WriteBuffer(FBuffer.data(), filled);
        FZStream.next_out = FBuffer.data();
        FZStream.avail_out = BufferSize;
        // Progress is reported only after compressed bytes have reached the destination.
        Progress();
    }
}

std::int64_t TZCompressionStream::Write(void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return 0;
    try {
        auto* p = static_cast<Bytef*>(Buffer);
        std::int64_t left = Count;
        while (left > 0) {
            const std::int64_t piece = std::min(left, MaxPiece);
            FZStream.next_in = p;
            // Example: a Count of 3 GiB runs as three pieces of 1 GiB, each within uInt.
            FZStream.avail_in = static_cast<uInt>(piece);
            // deflate stops taking input when the output buffer fills. Emptying the buffer lets
            // the loop go on until the piece is consumed. Output left in the buffer stays there
            // for later Writes or Finish.
            while (FZStream.avail_in > 0) {
                const int rc = deflate(&FZStream, Z_NO_FLUSH);
                if (rc < 0)
                    throw EZCompressionError(ZLibResultText(rc));
                if (FZStream.avail_out == 0)
                    FlushBuffer();
            }
            p += piece;
            left -= piece;
        }
        return Count;
    } catch (...) {
        // Marking the failure keeps the destructor from finishing a broken stream.
        FFailed = true;
        throw;
    }
}

void TZCompressionStream::Finish()
{
    if (FFinished)
        return;
    // The flag is set before the work, so a second call after a failure returns at once.
    FFinished = true;
    try {
        FZStream.next_in = nullptr;
        FZStream.avail_in = 0;
        // A full buffer left by a Write whose output could not be written goes first.
        if (FZStream.avail_out == 0)
            FlushBuffer();
        // With Z_FINISH, deflate returns a non-negative code without Z_STREAM_END while output
        // space runs short. Each round empties the buffer and calls deflate again.
        for (;;) {
            const int rc = deflate(&FZStream, Z_FINISH);
            if (rc < 0)
                throw EZCompressionError(ZLibResultText(rc));
            if (rc == Z_STREAM_END)
                break;
            FlushBuffer();
        }
        // The output produced with Z_STREAM_END is still in the buffer.
        FlushBuffer();
    } catch (...) {
        // The stream is released on failure too, so the destructor's Release finds nothing left to
        // end.
        Release();
        throw;
    }
    Release();
}

// --- Decompression ----------------------------------------------------------------------------------

TZDecompressionStream::TZDecompressionStream(TStream& Source) : TCustomZStream(Source)
{
    // Empty input before inflateInit makes the first Inflate read from the source.
    FZStream.next_in = FBuffer.data();
    FZStream.avail_in = 0;
    const int rc = inflateInit(&FZStream);
    if (rc != Z_OK)
        throw EZDecompressionError(ZLibResultText(rc));
}

TZDecompressionStream::~TZDecompressionStream()
{
    inflateEnd(&FZStream);
}

std::int64_t TZDecompressionStream::Write(void*, std::int64_t)
{
    throw EZDecompressionError("TZDecompressionStream.Write must not be called.");
}

std::int64_t TZDecompressionStream::Seek(std::int64_t, TSeekOrigin)
{
    throw EZDecompressionError("TZDecompressionStream.Seek must not be called.");
}

// One round of inflate, taking more input first when all of it is used.
void TZDecompressionStream::Inflate()
{
    if (FZStream.avail_in == 0) {
        const std::int64_t n = FStream.Read(FBuffer.data(), BufferSize);
        if (n < 0)
            throw EReadError("Stream read error");
        // The source ending before the zlib stream ends means truncated compressed data.
        if (n == 0)
            throw EZDecompressionError("unexpected end of data");
        FZStream.next_in = FBuffer.data();
        FZStream.avail_in = static_cast<uInt>(n);
        Progress();
    }
    const int rc = inflate(&FZStream, Z_NO_FLUSH);
    // No dictionary is ever supplied, so Z_NEED_DICT is a failure as well.
    if (rc < 0 || rc == Z_NEED_DICT)
        throw EZDecompressionError(ZLibResultText(rc));
    if (rc == Z_STREAM_END)
        FEnded = true;
}

// Nothing may follow the zlib stream: neither in the buffer nor in the source.
void TZDecompressionStream::CheckNothingFollows()
{
    // After the end, leftover bytes in the input buffer are checked first. Only when it is empty
    // is one byte read from the source, and FCheckedEnd limits that to once.
    if (FZStream.avail_in == 0 && !FCheckedEnd) {
        FCheckedEnd = true;
        const std::int64_t n = FStream.Read(FBuffer.data(), 1);
        FZStream.next_in = FBuffer.data();
        FZStream.avail_in = n > 0 ? static_cast<uInt>(n) : 0;
    }
    if (FZStream.avail_in > 0)
        throw EZDecompressionError("TZDecompressionStream.Read part 2 was called.");
}

std::int64_t TZDecompressionStream::Read(void* Buffer, std::int64_t Count)
{
    auto* p = static_cast<Bytef*>(Buffer);
    std::int64_t done = 0;
    // The loop stops at Count or at the end of the zlib stream. Later calls then return 0.
    while (done < Count && !FEnded) {
        const std::int64_t piece = std::min(Count - done, MaxPiece);
        FZStream.next_out = p + done;
        FZStream.avail_out = static_cast<uInt>(piece);
        while (FZStream.avail_out > 0 && !FEnded)
            Inflate();
        // Example: a piece of 100 with avail_out 40 at the end adds 60 bytes, and FEnded stops the
        // loop.
        done += piece - FZStream.avail_out;
    }
    // The check runs on the very call that reaches the end, so trailing data raises before that
    // call's count is returned.
    if (FEnded)
        CheckNothingFollows();
    return done;
}
