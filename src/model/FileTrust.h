#pragma once

#include "platform/ErrorCodes.h"
#include "platform/FileDescriptor.h"
#include "platform/SecureFile.h"

#include <QByteArray>
#include <QString>

// Files whose content the program obeys (profiles, batch files, the settings file) hold instructions:
// commands it starts, folders it deletes in. One that another user could have put where it is (their
// file in a folder that others may write, or reached through one) is not read unattended; the user is
// told whose it is.

// What to do with such a file.
enum class cForeignFiles
{
    Refuse, // never read it (batch entries, the settings file)
    Ask,    // ask first where someone can answer (a file opened by hand); refuse where nobody can
};

// Opens an instruction file to read it (native path; a regular file, else NotRegularFile). Another
// user's file as above gives ec::NotOwnFile, unless foreign is Ask and the user said Yes; owner is then
// that user's name (empty for every other outcome).
cErrorCode OpenInstructionFile(const QString& nativePath, cFd& file, cForeignFiles foreign, QString& owner);
// The same, and reads the whole file.
cErrorCode ReadInstructionFile(const QString& nativePath, QByteArray& data, cForeignFiles foreign,
                               QString& owner, qint64 maxSize = MaxSettingsFileSize);

// The text that tells whose a refused file is: "Error 12120 - The file belongs to another user
// (owner), who could have put it where it is: it is not used."
QString ForeignFileText(const QString& owner);

// The user who could have put the file at this path there (native), as OpenInstructionFile refuses it;
// empty when nobody else could have.
QString ForeignOwnerOf(const QString& nativePath);
