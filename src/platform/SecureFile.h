#pragma once

#include "platform/ErrorCodes.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Reading and writing whole small files that may hold secrets (profiles, batch files, the settings
// file). All paths here are native paths.

// Largest file these routines read; a larger one is refused rather than loaded into memory.
constexpr qint64 MaxSettingsFileSize = 64 * 1024 * 1024;

// Reads a whole regular file (opened without blocking, never a FIFO or a device). A file larger than
// MaxSize is refused with FileTooLarge.
cErrorCode ReadWholeFile(const QString& path, QByteArray& data, qint64 maxSize = MaxSettingsFileSize);
// The same on a descriptor already opened.
cErrorCode ReadWholeDescriptor(int fd, QByteArray& data, qint64 maxSize);

// A file written by name and put in place in one step: the data goes to a new temporary file beside it
// (name + "." + six characters, created exclusively, mode 0600), which Commit renames over the name
// only when everything was written, so a failure leaves the old file as it was. A symbolic link at the
// name is never followed: it is refused with StoppedOnSymlink (681) and whatever it points to stays
// untouched. A new file gets mode 0600, an existing one of the user's own keeps its permission bits
// (another user's is replaced by a 0600 file). Unlike QSaveFile, which writes to the target of a link
// at the name.
class cSaveFile
{
public:
    explicit cSaveFile(const QString& path);
    // A file in a folder opened already (O_PATH is enough): the name is looked up in that folder only.
    cSaveFile(int folder, const QByteArray& name);
    // Removes the temporary file unless it was committed.
    ~cSaveFile();
    cSaveFile(const cSaveFile&) = delete;
    cSaveFile& operator=(const cSaveFile&) = delete;

    cErrorCode Open();
    // Bits the file never gets, whatever the old one had (a file that others must not write).
    void ClearModeBits(unsigned bits) { Cleared = bits; }
    cErrorCode Write(const QByteArray& data);
    // Writes the data to the medium, sets the mode and renames the temporary file over the name.
    cErrorCode Commit();
    // Drops what was written; the file at the name stays as it was.
    void Cancel();

private:
    static constexpr qsizetype BufferSize = 64 * 1024;
    cErrorCode Flush();

    QString Path;          // as given, for the test hook
    QByteArray FolderPath; // empty when the folder was given open
    QByteArray Name;
    QByteArray Buffer;
    QByteArray Temp;
    int Folder = -1;
    int Fd = -1;
    unsigned Mode = 0600;
    unsigned Cleared = 0;
    cErrorCode Failed = 0; // the first failure of Write; Commit then fails with it
};

// Replaces a file in one step through cSaveFile.
cErrorCode SaveFileAtomically(const QString& path, const QByteArray& data);

// Creates a file that must not exist yet (never through a link), mode 0600, and writes the data.
// Returns ec::FileExists when something is there already.
cErrorCode CreateNewFile(const QString& path, const QByteArray& data);

// True when the path is a regular file (not a link) that belongs to this user and that nobody else
// may write (OtherWriters.h): only such a file is trusted enough to be taken over as our settings.
bool IsOwnPrivateFile(const QString& path);

// Tests make saving fail: the hook is asked before a file is committed and a non-zero code stops the
// save with that code, as a folder that refuses the write would. An empty hook removes it.
using cSaveFaultHook = std::function<cErrorCode(const QString& path)>;
void SetSaveFaultHook(cSaveFaultHook hook);
