#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileDescriptor.h"
#include "platform/SecureFile.h"

#include <QByteArray>
#include <QString>

struct cFileOrigin;

// Files whose content the program obeys (profiles, batch files, the settings file) hold instructions:
// commands it starts, folders it deletes in. One that another user could have put where it is or
// changed is not read unattended; the user is told why:
// - another user's file in a folder that others may write, or reached through one (their link);
// - the user's own file that others may write to (OtherWriters.h);
// - the user's own file in, or reached through, a folder others may write to where nothing guards its
//   names (a sticky folder guards the names of this user and root).

// What to do with such a file.
enum class cForeignFiles
{
    Refuse, // never read it (batch entries, the settings file)
    Ask,    // ask first where someone can answer (a file opened by hand); refuse where nobody can
};

// Why a file is not taken as the user's own instruction.
struct cDistrust
{
    // ec::NotOwnFile, ec::OthersMayWriteFolder or ec::OthersMayWriteFile; 0 when the file is trusted.
    cErrorCode Code = 0;
    QString Owner;  // NotOwnFile: the user who could have put it there
    QString Folder; // OthersMayWriteFolder: that folder, in the program's form

    explicit operator bool() const { return Code != 0; }
    // Why, as a clause about the file: "it belongs to the user "x", who could have put it where it is".
    QString Clause() const;
    // The refusal: "Error 12120 - The file belongs to another user (x), who could have put it where it
    // is: it is not used." and the like.
    QString Text() const;
};

// The judgement of a file as OpenFileToRead found it.
cDistrust DistrustOf(const cFileOrigin& origin);
// The same for the file at a native path (nothing when it cannot be opened).
cDistrust DistrustOf(const QString& nativePath);

// Opens an instruction file to read it (native path; a regular file, else NotRegularFile). A file as
// above gives why.Code, unless foreign is Ask and the user said Yes; why says what was refused (empty
// for every other outcome).
cErrorCode OpenInstructionFile(const QString& nativePath, cFd& file, cForeignFiles foreign, cDistrust& why);
// The same, and reads the whole file.
cErrorCode ReadInstructionFile(const QString& nativePath, QByteArray& data, cForeignFiles foreign,
                               cDistrust& why, qint64 maxSize = MaxSettingsFileSize);

// The text that tells whose a refused file is: "Error 12120 - The file belongs to another user
// (owner), who could have put it where it is: it is not used."
QString ForeignFileText(const QString& owner);
