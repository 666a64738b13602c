#pragma once

#include "platform/ErrorCodes.h"

#include <QString>

#include <cstdint>

// The uncompressed size at the head of a file stored compressed in a destination directory: the
// 10-byte header "ZL", then the high and the low 32-bit half of the size, each little-endian.

enum class cZlHeader : std::uint8_t
{
    Read,     // size holds the stored size
    NoMarker, // the file does not begin with "ZL" (or is shorter than the header)
    Failed,   // it could not be opened or read, or its size is beyond 2^63 - 1; code says why
};

// Reads the header of a file (native path). Opens nothing but a regular file, without blocking.
cZlHeader ReadZlHeader(const QString& nativePath, std::int64_t& size, cErrorCode& code);

// The stored size of a destination file (a path in the program's form), or -1 after reporting the
// failure: logged and shown ("DIRNOZLIBMARKER", "DIRZLIBFAILED"), counted as an error; No to the
// question cancels the run. (Defined with the run's scan, which reports through the same log and messages.)
std::int64_t ReadCompressedSize(const QString& fileName);
