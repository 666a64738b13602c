#pragma once

#include "platform/ErrorCodes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// The byte stream under the copy routine's chain: file -> compression -> encryption -> file.
//
// Our own minimal stream rather than QIODevice, for three reasons:
// - Write takes a mutable buffer that the stream may use as scratch space. The encryption stream
//   encrypts the caller's block in place, so a 32 MiB copy block or the compressor's 128 KiB buffer
//   goes to the file without a single extra copy. A caller hands over buffers it no longer needs;
//   after Write their content is unspecified.
// - Failures are exceptions that carry the program's error code and pass unchanged through every
//   stream of a chain, so the copy routine learns the code of the step that failed without a
//   "last error" that another call may have overwritten.
// - No hidden buffering: each call goes straight to the stream below (QIODevice buffers reads of
//   sequential devices and copies on every call).
//
// Contract for implementations: Read returns the number of bytes read, fewer than asked only at the
// end of the data, 0 once the data has ended; Write returns the number of bytes taken. Neither
// returns a negative count: a failure raises an EStreamError (or the stream's own error class).
// Calls with large counts are expected: the copy routine moves blocks of up to 32 MiB per call.

enum class TSeekOrigin
{
    soBeginning,
    soCurrent,
    soEnd
};

// A failure of a stream, with the Windows error code of the cause (0 when there is none).
class EStreamError : public std::runtime_error
{
public:
    explicit EStreamError(const std::string& message, cErrorCode code = 0)
        : std::runtime_error(message), FCode(code)
    {
    }
    cErrorCode Code() const { return FCode; }

private:
    cErrorCode FCode;
};

// Raised by ReadBuffer when the data ends before the requested count.
class EReadError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

// Raised by WriteBuffer when a stream takes fewer bytes than given.
class EWriteError : public EStreamError
{
public:
    using EStreamError::EStreamError;
};

class TStream
{
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
    // May overwrite Buffer (see above).
    virtual std::int64_t Write(void* Buffer, std::int64_t Count) = 0;
    // Returns the new position.
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
    // The size through Seek, keeping the position; a stream that cannot seek raises here too.
    virtual std::int64_t Size();

    // Reads exactly Count bytes or raises EReadError "Stream read error".
    void ReadBuffer(void* Buffer, std::int64_t Count);
    // Writes exactly Count bytes or raises EWriteError "Stream write error".
    void WriteBuffer(void* Buffer, std::int64_t Count);
};

// A stream over bytes in memory; grows on writes past its end.
class TMemoryStream : public TStream
{
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(FBytes.size()); }

    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    std::vector<std::uint8_t>& Bytes() { return FBytes; }
    std::int64_t Position() const { return FPosition; }

private:
    std::vector<std::uint8_t> FBytes;
    std::int64_t FPosition = 0;
};
