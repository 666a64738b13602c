#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"

#include <QString>

#include <cstdint>
#include <vector>

// The Windows file attribute bits the listing reports.
namespace fa {
constexpr std::uint32_t ReadOnly = 0x1; // the owner may not write
constexpr std::uint32_t Hidden = 0x2;   // the name begins with "."
constexpr std::uint32_t System = 0x4;   // never set here (kept for the attribute options)
constexpr std::uint32_t Directory = 0x10;
constexpr std::uint32_t Archive = 0x20;       // every regular file (there is no archive bit to read)
constexpr std::uint32_t Normal = 0x80;        // never set here
constexpr std::uint32_t ReparsePoint = 0x400; // a symbolic link
} // namespace fa

enum class cEntryKind : std::uint8_t
{
    RegularFile,
    Directory,
    SymbolicLink,
    Fifo,
    Socket,
    Device,
    Other
};

// One entry of a listed directory, as the directory-listing record of the model needs it.
struct cDirEntry
{
    QString Name;                 // the model's form (NativeNameToModel)
    std::uint32_t Attributes = 0; // fa:: bits
    FileTime LastWriteTime;       // UTC, never zero
    std::int64_t Size = 0;        // bytes for a regular file, 0 for everything else
    cEntryKind Kind = cEntryKind::Other;
    // The file system the entry lies on (st_dev). A folder on another device than the folder listed is
    // where a volume is mounted.
    std::uint64_t Device = 0;
    // False when the native name does not come back from Name: it holds the private characters of the
    // name mapping (NativeName.h; a name that is not UTF-8 comes back). Such an entry cannot be
    // handled by name; callers leave it out and report it.
    bool NameRoundTrips = true;
};

// Lists one directory (native path) into entries ("." and ".." left out), in the order the file
// system gives them. Entries are appended; the caller may clear and reuse the vector.
//
// Nothing is followed: the directory itself must not be a symbolic link (ec::Directory, 267), and
// every entry is described as what it is (a link as SymbolicLink with ReparsePoint, never its target).
// Nothing is opened but the directory, so FIFOs and devices cannot block the listing.
//
// The result is 0, or the Windows code of the failure (a missing folder is PathNotFound, 3); on failure the
// listing is incomplete and must be treated as failed as a whole (an entry missing from a listing reads as
// deleted). An entry that vanishes between reading the directory and looking at it is left out: it is gone.
cErrorCode ListDirectory(const QString& nativeDir, std::vector<cDirEntry>& entries);

// ListDirectory of a folder the user named (a search directory): when it is itself a symbolic link, the
// folder it leads to is listed, as what lies at and above such a folder is the user's business. Its
// entries are described as ListDirectory describes them; nothing in it is followed.
cErrorCode ListNamedDirectory(const QString& nativeDir, std::vector<cDirEntry>& entries);
