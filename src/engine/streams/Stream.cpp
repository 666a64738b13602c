/*
 * Common helpers of TStream and a stream over a byte vector. Size works through three Seeks.
 * ReadBuffer and WriteBuffer turn short counts into EReadError and EWriteError. TMemoryStream
 * keeps a position that may lie past the end of its bytes.
 */
#include "engine/streams/Stream.h"

#include <algorithm>
#include <cstring>

std::int64_t TStream::Size()
{
    const std::int64_t position = Seek(0, TSeekOrigin::soCurrent);
    const std::int64_t size = Seek(0, TSeekOrigin::soEnd);
    // Seeking back to the position taken first lets Size be called in the middle of a transfer.
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

void TStream::ReadBuffer(void* Buffer, std::int64_t Count)
{
    auto* p = static_cast<std::uint8_t*>(Buffer);
    // Read may return fewer bytes than asked, so the loop continues. A return of 0 before Count is
    // reached means the data ended early.
    while (Count > 0) {
        const std::int64_t n = Read(p, Count);
        if (n <= 0)
            throw EReadError("Stream read error");
        p += n;
        Count -= n;
    }
}

void TStream::WriteBuffer(void* Buffer, std::int64_t Count)
{
    // A single Write call; by the contract a stream takes everything or reports fewer bytes, and
    // any shortfall raises.
    if (Count > 0 && Write(Buffer, Count) != Count)
        throw EWriteError("Stream write error");
}

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count)
{
    const auto size = static_cast<std::int64_t>(FBytes.size());
    // Reading at or past the end gives 0: with size 10 and position 12, the value -2 clamps to 0.
    // A negative Count reads nothing.
    const std::int64_t n = std::clamp<std::int64_t>(size - FPosition, 0, std::max<std::int64_t>(Count, 0));
    if (n > 0)
        std::memcpy(Buffer, FBytes.data() + FPosition, static_cast<std::size_t>(n));
    FPosition += n;
    return n;
}

std::int64_t TMemoryStream::Write(void* Buffer, std::int64_t Count)
{
    if (Count <= 0)
        return 0;
    const std::int64_t end = FPosition + Count;
    // Example: with size 10, position 12 and Count 3, the vector grows to 15, and bytes 10 and 11
    // become zero through resize.
    if (end > static_cast<std::int64_t>(FBytes.size()))
        FBytes.resize(static_cast<std::size_t>(end));
    std::memcpy(FBytes.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
    FPosition = end;
    return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    std::int64_t base = 0;
    if (Origin == TSeekOrigin::soCurrent)
        base = FPosition;
    else if (Origin == TSeekOrigin::soEnd)
        base = static_cast<std::int64_t>(FBytes.size());
    // Only negative positions raise; positions past the end are allowed.
    if (base + Offset < 0)
        throw EStreamError("Invalid stream position", ec::SeekError);
    FPosition = base + Offset;
    return FPosition;
}
