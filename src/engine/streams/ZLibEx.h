#pragma once

#include "engine/streams/Stream.h"
#include "model/ErrorText.h" // ecCompressionFailed, ecDecompressionFailed

#include <zlib.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>

// Streams of the zlib format (RFC 1950: deflate with a two-byte header and an Adler-32 trailer)
// between the copy routine and a file. A compressed destination file holds exactly one zlib stream
// after its 10-byte "ZL" header and nothing after it.
//
// Exceptions: every zlib failure raises the direction's class with zlib's text for the result;
// the copy routine reports EZCompressionError as ecCompressionFailed and EZDecompressionError as
// ecDecompressionFailed, keeping the message. Exceptions of the underlying stream pass unchanged: an
// EStreamError gives the code it carries (ecCopyingFailed when it carries none), anything else (a
// TAESException among them) ecCopyingFailed.

enum TZCompressionLevel
{
    zcNone,
    zcFastest,
    zcDefault,
    zcMax
};

class EZLibError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class EZCompressionError : public EZLibError
{
public:
    using EZLibError::EZLibError;
};

class EZDecompressionError : public EZLibError
{
public:
    using EZLibError::EZLibError;
};

// zlib's text for one of its result codes ("data error" for -3, empty for 0 and unknown codes).
std::string ZLibResultText(int result);

class TCustomZStream : public TStream
{
public:
    static constexpr std::int64_t BufferSize = 131072;

    // Called with the stream after every buffer that goes to or comes from the underlying stream.
    std::function<void(TCustomZStream&)> OnProgress;

protected:
    explicit TCustomZStream(TStream& Stream);
    void Progress();

    TStream& FStream;
    z_stream FZStream{};
    std::array<Bytef, BufferSize> FBuffer;
};

// Compresses what is written to it into Dest (not owned). Write-only.
// The object holds its 128 KiB buffer; make it on the heap.
class TZCompressionStream : public TCustomZStream
{
public:
    TZCompressionStream(TStream& Dest, TZCompressionLevel Level = zcDefault);
    // Finishes the stream unless Finish was called or a Write failed (errors are lost there, so the
    // copy routine calls Finish itself), then releases the zlib state.
    ~TZCompressionStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    // Returns Count. Dest gets the output in whole 128 KiB buffers.
    std::int64_t Write(void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

    // Writes all pending output and the zlib trailer to Dest and releases the zlib state (also when
    // it fails). Call once after the last Write.
    void Finish();

private:
    void FlushBuffer();
    void Release();

    bool FLive = false;
    bool FFinished = false;
    bool FFailed = false;
};

// Decompresses what is read from Source (not owned). Read-only.
//
// Read returns fewer bytes than asked only at the end of the data and 0 once it has ended. Data that
// ends before its zlib stream does raises EZDecompressionError "unexpected end of data" (a truncated
// file is never a short success); bytes after the end of the zlib stream raise
// "TZDecompressionStream.Read part 2 was called.".
class TZDecompressionStream : public TCustomZStream
{
public:
    explicit TZDecompressionStream(TStream& Source);
    ~TZDecompressionStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

private:
    void Inflate();
    void CheckNothingFollows();

    bool FEnded = false;
    bool FCheckedEnd = false;
};
