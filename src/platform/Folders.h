#pragma once

#include "platform/ErrorCodes.h"

#include <QString>
#include <QStringList>

// The folders and the invocation the program learns from the system. Native paths, each folder with
// a trailing "/".

struct cStandardFolders
{
    QString UserConfig; // XDG config home: the user's application data
    QString UserData;   // XDG data home: the common application data of a single-user system
    QString Documents;  // the user's documents folder (common and own documents alike)
    QString Temp;       // the user's temporary folder
};

// The folders of the current user (XDG locations), unless a test set others.
cStandardFolders StandardFolders();
// Tests set the folders; nullptr restores the system's.
void SetStandardFolders(const cStandardFolders* folders);

// The program file's full path and the command-line arguments after it.
QString ProgramFilePath();
QStringList ProgramArguments();
// Tests (and start-up, when it knows better) set the invocation; an empty path restores the real one.
void SetProgramInvocation(const QString& programFilePath, const QStringList& arguments);
// Start-up, once the toolkit has taken its own arguments out of argv: the arguments as the system gave
// them, each decoded as a native path (NativePathFromBytes), so that a name that is not UTF-8 keeps its
// bytes. ProgramArguments gives these from then on.
void TakeProgramArguments(int argc, const char* const* argv);

// Whether a folder can keep the program's own files (its settings): 0 when it can, else why not:
// AccessDenied for a folder this user may not write (or one on a read-only medium), NotSupported for a
// folder of the installed system (under /usr), which a package owns and replaces.
cErrorCode CanKeepOwnFiles(const QString& folder);

// Creates a folder and its missing parents; true when it exists afterwards.
bool MakeFolders(const QString& path);
// Creates a folder and its missing parents, the last one private (mode 0700) when it is new; true
// when it exists afterwards.
bool MakePrivateFolders(const QString& path);
// True when the path is a folder (not a link) of this user that nobody else may write (OtherWriters.h).
bool IsOwnPrivateFolder(const QString& path);
// True when the path is a folder (not a link) of this user with mode 0700: nobody else may even look in.
bool IsOwnClosedFolder(const QString& path);
// Creates a new private folder (mode 0700) with the given name prefix inside root; returns its path
// with a trailing "/", or an empty text on failure.
QString MakePrivateTempFolder(const QString& root, const QString& prefix);
// Renames a file or folder; fails when the source is missing or the target exists (never replaces).
// Returns 0 or the error code (an existing target gives 80 or 183). Where the file system refuses the
// no-replace flag, a file is linked under the new name and its old name removed. A new name that differs
// only in case and that the file system takes for the same entry (vfat, a CIFS share) is reached through
// a unique temporary name in the same folder.
cErrorCode RenameNoReplace(const QString& from, const QString& to);
// Deletes a folder with everything in it, never following a link.
bool RemoveFolderTree(const QString& path);
