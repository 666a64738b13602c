#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileTime.h"

#include <QByteArray>
#include <QFile>
#include <QString>

struct cParameters;

// Files a run keeps for itself between runs of one profile, apart from the snapshot: the journal of
// writes in progress, what the run knows of the volumes under its folders, the conflicts it left
// undecided and the time of its last successful run. They live in a private folder below the settings
// folder ("Run state", mode 0700), never beside the profile, where a folder others may write could hold
// a file planted by someone else.
//
// A profile's files share a stem made of the profile's file name and a digest of its full path, both
// taken from the path the file system knows the profile by (every link resolved): the same profile
// opened through a link to it or to its folder finds the same files and the same lock, and two profiles
// of one name in different folders, or in folders whose names differ only in case, keep apart. A hard
// link or a bind mount of a profile is the same file under a name no link leads to: it is known by the
// file's device and inode, which a run notes with its stem, and so finds the files of the name that ran
// first. Files an earlier version kept under the digest of the path in lower case, or under a name of
// the file apart from the others, are taken over (see the .cpp). A profile that was never saved uses
// "Unsaved profile".

// The folder in the program's path form, ending with "\"; empty when there is no settings folder.
QString RunStateDirectory();
// The stem of the profile's files in that folder (no folder, no extension).
QString RunStateStem(const cParameters& p);
// The same for a profile file by its name (the program's path form).
QString RunStateStemOf(const QString& profileName);
// The full name (program's path form) of the profile's file with the given extension (".journal",
// ".volumes", ".conflicts", ".states"); empty when there is no settings folder.
QString RunStateFileName(const cParameters& p, const QString& extension);
QString RunStateFileNameOf(const QString& profileName, const QString& extension);

// The start of the last successful run of a profile file, kept by its resolved path (see above); false
// when none is kept there.
bool ReadRunStateLastRun(const QString& profileName, FileTime& time);
// Keeps it; 0 or the failure's code.
cErrorCode WriteRunStateLastRun(const QString& profileName, FileTime time);

// Small files of the folder, by native path: read only when the user's own, with one name and writable
// by nobody else (FileNotFound when there is none); written whole and put in place in one step, 0600,
// never through a link, the folder made private when missing.
// A file may be up to maxSize bytes long (the record of every file of a job's trees is larger than
// the others).
cErrorCode ReadRunStateFile(const QString& nativePath, QByteArray& data, qint64 maxSize = 64 * 1024 * 1024);
cErrorCode WriteRunStateFile(const QString& nativePath, const QByteArray& data);

// Why the run-state folder must not be used: it, or a folder on the way to it, belongs to another user
// or may be written by others, who could plant a journal, a record of volumes or conflicts, or block
// the runs. The text says whose it is and what to do; empty when the folder can be used (or there is
// no settings folder).
QString RunStateFolderRefusal();

// A run that the run state stops (its folder must not be used, or another run of the profile holds its
// lock) tells why: on the standard error (for whoever started it unattended) and, where someone can see
// it and the profile shows its problem messages (group 3), in an error box of the run (Id names it).
void TellRunRefused(const QString& id, const QString& text, const QString& profileName, bool showMessage);

// The lock of a profile's runs, one for every name of its file: one run at a time, from before its
// Before commands and its log to its end. While it is held, the run's files are those of the stem it
// was taken for.
class cRunStateLock
{
public:
    cRunStateLock() = default;
    ~cRunStateLock();
    cRunStateLock(const cRunStateLock&) = delete;
    cRunStateLock& operator=(const cRunStateLock&) = delete;

    // Takes it for the profile in p, noting the name of its file with its job. 0 (also without a
    // settings folder, where there is nothing to lock); SharingViolation while a run of the same file
    // holds it; NotOwnFile when the folder must not be used (RunStateFolderRefusal); or why the lock
    // cannot be made.
    cErrorCode Take(const cParameters& p);
    void Release();
    bool Held() const { return FFile.isOpen(); }

private:
    QFile FFile;
};
