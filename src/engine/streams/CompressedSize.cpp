/*
 * Reads the ten-byte "ZL" header at the start of a compressed destination file and joins its two
 * little-endian 32-bit halves into the stored uncompressed size. ReadZlHeader opens the file
 * itself and checks that it is a regular file. It reports through its return value and the code
 * out-parameter, never by exception.
 */
#include "engine/streams/CompressedSize.h"

#include "model/ErrorText.h"
#include "platform/GuardedPath.h"
#include "platform/NativeName.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

cZlHeader ReadZlHeader(const QString& nativePath, std::int64_t& size, cErrorCode& code)
{
    size = -1;
    code = 0;
    // O_NONBLOCK keeps the open from waiting on a FIFO or a device, and O_NOFOLLOW refuses a
    // symbolic link as the last path component.
    const int fd =
        ::open(NativePathBytes(nativePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        code = ErrnoToErrorCodeForPath(errno, nativePath);
        return cZlHeader::Failed;
    }
    unsigned char header[10];
    std::size_t got = 0;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        code = ErrnoToErrorCode(errno);
    } else if (!S_ISREG(st.st_mode)) {
        code = ec::NotRegularFile;
    } else {
        // read may deliver fewer bytes than asked. The loop stops at 10 bytes, at end of file (n
        // == 0, leaving got short and giving NoMarker), or at an error that sets code; EINTR is
        // retried.
        while (got < sizeof header) {
            const ssize_t n = ::read(fd, header + got, sizeof header - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                code = ErrnoToErrorCode(errno);
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
    }
    ::close(fd);
    if (code != 0)
        return cZlHeader::Failed;
    if (got < sizeof header || header[0] != 'Z' || header[1] != 'L')
        return cZlHeader::NoMarker;
    const auto half = [&header](int at) {
        return std::uint32_t(header[at]) | std::uint32_t(header[at + 1]) << 8 |
               std::uint32_t(header[at + 2]) << 16 | std::uint32_t(header[at + 3]) << 24;
    };
    // Example: bytes 2..5 = 01 00 00 00 and bytes 6..9 = 00 00 10 00 give high 1 and low
    // 0x00100000, so stored = 0x100100000.
    const std::uint64_t stored = (std::uint64_t(half(2)) << 32) | half(6);
    // No file is that large: the header is damaged, and its size must not pass for a failure (-1) or
    // be taken as a size.
    if (stored > std::uint64_t(INT64_MAX)) {
        code = ecInvalidFileFormat;
        return cZlHeader::Failed;
    }
    size = std::int64_t(stored);
    return cZlHeader::Read;
}
