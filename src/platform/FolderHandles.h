#pragma once

#include "platform/ErrorCodes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <memory>

// While one lives, the calls on names of this layer (open, create, rename, link, remove, look at,
// change the bits of, make a folder) work relative to open folders, each kept open until the last
// scope ends. The kernel then looks up one name per call instead of the whole path, and nothing is
// written through a link put where a folder was:
// - A folder below one of the scope's roots is reached from that root one name at a time, never
//   following a link (a link on the way is an error, 267).
// - A root, and a folder above one, is opened by its path, following links: the user named that path
//   (a search directory that is a link to another disk, a destination whose parent is a link to the
//   volume), and what lies above a root is the user's business.
// - A folder under no root and above none is opened by its path; only its last name must not be a
//   link.
// - An open folder is used only while it still is the folder at its path on the same mount: at the
//   first use in each visit (see NewVisit) it is compared with what the path shows now, and opened
//   afresh when they differ (a folder swapped, or its volume unmounted or mounted anew).
// For the span of one phase, in which the run does not replace folders itself (a phase that removes
// folders starts a visit before each removal). The umask is read once per scope as well (the copy's
// permission bits need it for every file). Folders opened to their owner for a change inside them
// (WritableFolders.h) get their bits back when the last scope ends.
class cFolderHandleScope
{
public:
    // Roots: native folders without a trailing slash.
    explicit cFolderHandleScope(const QStringList& roots = {});
    ~cFolderHandleScope();
    cFolderHandleScope(const cFolderHandleScope&) = delete;
    cFolderHandleScope& operator=(const cFolderHandleScope&) = delete;

    // Starts a visit (a file's copy, a batch of renames): every open folder is checked once more
    // before its next use. Nothing outside a scope.
    static void NewVisit();
    // A number for the outermost scope alive, 0 when none is.
    static unsigned Current();
};

// A native path as a call relative to a folder takes it: Dir is an open folder and Name the last name,
// or, outside a scope, AT_FDCWD and the whole path.
//
// Dir stays open, and stays the same folder, for as long as this cPathAt lives: also when resolving
// another path of the same call (the second name of a rename) finds the folder replaced and drops it
// from the scope, and also past the end of the scope. Its number is never given to another folder
// meanwhile. Keep the cPathAt until the call on Dir is made; Dir is not valid after it is gone.
struct cPathAt
{
    int Dir = AT_FDCWD;
    QByteArray Name;
    std::shared_ptr<const void> Held;
};

// What a call does in the folder it resolves.
enum class cFolderUse
{
    Change, // creates, writes, renames or removes there: the folder is checked once per visit
    Read,   // only reads a file: a folder this scope opened is used as it is, unchecked. It is the
            // folder the run listed (a folder put at its path since holds files the run never saw),
            // and a change that follows in the same visit still checks it.
};

// Resolves the folder part of a native path (see cFolderHandleScope). 0, or why the folder cannot be
// reached: 2 or 3 when something on the way is missing, 267 for a link where a folder was expected.
cErrorCode ResolvePathAt(const QString& nativePath, cPathAt& at, cFolderUse use = cFolderUse::Change);

// Resolves the two paths of one call (a rename, a link): when resolving the second finds that the
// first one's folder left its path (it was replaced, or a folder above it was), the first is resolved
// again, so that the call never acts on a folder that is no longer at its path.
cErrorCode ResolvePathsAt(const QString& first, cPathAt& a, const QString& second, cPathAt& b);

// Whether a native path is one of the roots of the scope alive, or a folder above one: a path the user
// named, whose links are followed (see cFolderHandleScope). False outside a scope.
bool IsAtOrAboveRoot(const QString& nativePath);
