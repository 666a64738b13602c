/*
 * Builds a start-up shortcut for the program and a file. ShortcutFolder resolves the target
 * folder, creating the desktop or autostart folder when missing and checking that a "Here:" folder
 * exists. ShortcutArguments builds the argument list, and WriteShortcut joins both and hands them
 * to CreateShellLink. ShortcutCommand reads a written entry back and returns the command parsed
 * from its Exec value.
 */
#include "app/Shortcut.h"

#include "model/ShellServices.h"
#include "platform/DesktopFiles.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// A folder in the program's form: a drive letter or a network name first.
bool InProgramForm(const QString& path)
{
    // Example: "D:\Data" and "\\server\share" are in the program's form; "/home/me" and "data" are
    // not.
    return (path.size() >= 2 && path[1] == u':' && path[0].isLetter()) ||
           path.startsWith(QLatin1String("\\\\"));
}

QString MadeFolder(const QString& folder, cErrorCode* error)
{
    // mkpath also creates missing parent folders. An empty location, with no known desktop or
    // config folder, ends as PathNotFound, as does a folder that cannot be created.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        *error = ec::PathNotFound;
        return {};
    }
    return folder;
}
} // namespace

QStringList ShortcutArguments(const QString& fileName, const cShortcutChoice& choice)
{
    const QString native = ToNativePath(fileName);
    // When the native conversion gives nothing, the file name goes in as it was passed.
    QStringList arguments{native.isEmpty() ? fileName : native};
    if (choice.IniIndex > 0)
        arguments << QStringLiteral("/ini%1").arg(choice.IniIndex);
    if (choice.Override)
        arguments << choice.OverrideSwitch;
    if (choice.Mute)
        arguments << QStringLiteral("/mute");
    return arguments;
}

QString ShortcutFolder(const cShortcutChoice& choice, cErrorCode* error)
{
    *error = ec::Success;
    // The desktop and autostart cases return here; only spHere reaches the checks below.
    switch (choice.Place) {
    case spDesktop:
        return MadeFolder(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), error);
    case spStartup:
        return MadeFolder(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                              QStringLiteral("/autostart"),
                          error);
    case spHere:
        break;
    }
    QString folder = choice.Here;
    if (InProgramForm(folder)) {
        folder = ToNativePath(folder, error);
        // A program-form folder that cannot be converted ends here, with *error as the conversion
        // left it.
        if (folder.isEmpty())
            return {};
    } else if (!folder.startsWith(u'/')) {
        // Empty, or relative to nothing the user can see.
        *error = folder.isEmpty() ? ec::PathNotFound : ec::BadPathName;
        return {};
    }
    // Unlike the desktop and autostart folders, a "Here:" folder is never created; it must already
    // be a directory.
    if (!QFileInfo(folder).isDir()) {
        *error = ec::PathNotFound;
        return {};
    }
    return folder;
}

QString WriteShortcut(const QString& program, const QString& fileName, const cShortcutChoice& choice,
                      cErrorCode* error)
{
    const QString folder = ShortcutFolder(choice, error);
    if (folder.isEmpty())
        return {};
    const QStringList arguments = ShortcutArguments(fileName, choice);
    // "Daily.nrp" gives "Daily.nrp.lnk", written as "Daily.nrp.desktop"; the name as the file system has it.
    const QString name = QFileInfo(arguments.first()).fileName();
    const QString link = QDir(folder).filePath(name + QStringLiteral(".lnk"));
    QString workingDir = QFileInfo(program).absolutePath();
    // The working directory is passed with a trailing slash, for example "/opt/app/".
    if (!workingDir.endsWith(u'/'))
        workingDir += u'/';
    return CreateShellLink(program, workingDir, ShortcutArguments(fileName, choice), link, QString(), 0,
                           error);
}

QStringList ShortcutCommand(const QString& nativeEntry)
{
    bool ok = false;
    const QStringList command =
        ParseDesktopExec(ReadDesktopEntry(nativeEntry).value(QStringLiteral("Exec")), &ok);
    // A failed parse gives an empty list, never a partial command.
    return ok ? command : QStringList();
}
