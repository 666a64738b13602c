/*
 * Lets tests make file operations fail on demand. The Inject functions arm faults under one mutex,
 * and the Check functions, called from the operations, return the code to fail with, or 0.
 * AnyArmed lets every check return at once without taking the lock while nothing is armed;
 * ClearFaults disarms everything and resets it. Counted faults fail the nth call of an operation,
 * and the later calls too when repeating. Folder faults fail paths in or under a folder, and the
 * write and journal budgets shorten writes until they are used up, then fail them.
 */
#include "platform/FaultInjection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <vector>

namespace {
struct cFault
{
    bool Armed = false;
    int Nth = 0;
    // Calls counted since the fault was armed.
    int Seen = 0;
    bool Repeat = false;
    cErrorCode Code = 0;
};

struct cFolder
{
    cFolderFault Kind;
    QString Path;
    cErrorCode Code;
};

struct cSpace
{
    bool Armed = false;
    // Bytes still allowed; it may go below zero, which fails just as zero does.
    std::int64_t Left = 0;
    cErrorCode Code = 0;
};

// Set by every Inject function and cleared only by ClearFaults; a relaxed load serves as a quick
// test, and the fault state itself is read under Lock.
std::atomic<bool> AnyArmed{false};
std::mutex Lock;
std::array<cFault, std::size_t(cFaultOp::Count)> Faults;
std::vector<cFolder> Folders;
cSpace Space;
cSpace JournalSpace;

QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool IsInside(const QString& path, const QString& folder)
{
    // Compares whole path components: "/a/bc" is not inside "/a/b", and the folder "/" holds every
    // absolute path.
    return path == folder ||
           path.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/'));
}

QString ParentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path without a slash, or directly under the root, gives "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}
} // namespace

void InjectFault(cFaultOp op, int nth, cErrorCode code, bool repeat)
{
    std::lock_guard guard(Lock);
    // Arming again resets Seen to 0, so counting starts over.
    Faults[std::size_t(op)] = {true, nth, 0, repeat, code};
    AnyArmed.store(true);
}

void InjectDiskFull(std::int64_t bytes, cErrorCode code)
{
    std::lock_guard guard(Lock);
    Space = {true, bytes, code};
    AnyArmed.store(true);
}

void InjectJournalCut(std::int64_t bytes, cErrorCode code)
{
    std::lock_guard guard(Lock);
    JournalSpace = {true, bytes, code};
    AnyArmed.store(true);
}

void InjectFolderFault(cFolderFault kind, const QString& nativeFolder, cErrorCode code)
{
    std::lock_guard guard(Lock);
    Folders.push_back({kind, WithoutTrailingSlash(nativeFolder), code});
    AnyArmed.store(true);
}

void ClearFaults()
{
    std::lock_guard guard(Lock);
    Faults = {};
    Folders.clear();
    Space = {};
    JournalSpace = {};
    AnyArmed.store(false);
}

cErrorCode CheckFault(cFaultOp op)
{
    if (!AnyArmed.load(std::memory_order_relaxed))
        return 0;
    std::lock_guard guard(Lock);
    cFault& f = Faults[std::size_t(op)];
    if (!f.Armed)
        return 0;
    ++f.Seen;
    // Example with Nth 3: calls 1 and 2 pass, call 3 fails, and later calls pass unless Repeat is
    // set, in which case they all fail.
    if (f.Seen == f.Nth || (f.Repeat && f.Seen > f.Nth))
        return f.Code;
    return 0;
}

bool CountedFaultArmed()
{
    if (!AnyArmed.load(std::memory_order_relaxed))
        return false;
    std::lock_guard guard(Lock);
    // Only the write budget and the counted faults; folder faults and the journal budget are not
    // looked at.
    return Space.Armed || std::any_of(Faults.begin(), Faults.end(), [](const cFault& f) { return f.Armed; });
}

cErrorCode ArmedFault(cFaultOp op)
{
    if (!AnyArmed.load(std::memory_order_relaxed))
        return 0;
    std::lock_guard guard(Lock);
    const cFault& f = Faults[std::size_t(op)];
    // Reads the fault without counting a call, unlike CheckFault.
    return f.Armed ? f.Code : 0;
}

cErrorCode CheckRenameFault(const QString& from, const QString& to)
{
    // The counted rename fault comes first, then both names are checked as entries of their
    // folders.
    if (const cErrorCode fault = CheckFault(cFaultOp::Rename))
        return fault;
    if (const cErrorCode fault = CheckPathFault(cPathAccess::Entry, from))
        return fault;
    return CheckPathFault(cPathAccess::Entry, to);
}

cErrorCode CheckPathFault(cPathAccess access, const QString& nativePath)
{
    if (!AnyArmed.load(std::memory_order_relaxed))
        return 0;
    std::lock_guard guard(Lock);
    if (Folders.empty())
        return 0;
    const QString path = WithoutTrailingSlash(nativePath);
    for (const cFolder& f : Folders) {
        // Unreachable hits the folder itself and everything under it, for any access.
        if (f.Kind == cFolderFault::Unreachable && IsInside(path, f.Path))
            return f.Code;
        // Denied hits only entries directly in the folder and only for Entry access, so the folder
        // itself stays reachable; the first matching fault in insertion order wins.
        if (f.Kind == cFolderFault::Denied && access == cPathAccess::Entry && ParentOf(path) == f.Path)
            return f.Code;
    }
    return 0;
}

namespace {
cErrorCode CheckSpace(cSpace& space, std::int64_t& count)
{
    if (!AnyArmed.load(std::memory_order_relaxed))
        return 0;
    std::lock_guard guard(Lock);
    if (!space.Armed || count <= 0)
        return 0;
    if (space.Left <= 0)
        return space.Code;
    // Example: with 100 bytes left, a request for 4096 is cut to 100; after UseSpace(100) the next
    // request fails with the code.
    count = std::min(count, space.Left);
    return 0;
}

void UseSpace(cSpace& space, std::int64_t count)
{
    if (!AnyArmed.load(std::memory_order_relaxed))
        return;
    std::lock_guard guard(Lock);
    if (space.Armed)
        space.Left -= count;
}
} // namespace

cErrorCode CheckWriteSpace(std::int64_t& count)
{
    return CheckSpace(Space, count);
}

void UseWriteSpace(std::int64_t count)
{
    UseSpace(Space, count);
}

cErrorCode CheckJournalSpace(std::int64_t& count)
{
    return CheckSpace(JournalSpace, count);
}

void UseJournalSpace(std::int64_t count)
{
    UseSpace(JournalSpace, count);
}
