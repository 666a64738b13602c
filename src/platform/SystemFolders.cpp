/*
 * Gives fixed native paths for the system and programs folders, and the name of the user the
 * program runs as.
 */
#include "platform/SystemFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString SystemFolder()
{
    return QStringLiteral("/");
}

QString ProgramsFolder()
{
    return QStringLiteral("/usr/bin");
}

QString LoginUserName()
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // Looks up the effective user id; without an entry, or when the entry does not fit the buffer,
    // $USER is used instead.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return qEnvironmentVariable("USER");
}
