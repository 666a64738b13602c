#pragma once

#include "platform/ErrorCodes.h"

#include <QString>
#include <QStringList>

// Starting other programs, and opening files, folders and web addresses with the user's applications.
// No shell is ever involved: a program always gets its arguments as a list, so a name holding blanks,
// quotes, ";" or "$(...)" reaches it as it is.

// The code for "no application is associated with this file" (the shell's own code for it).
constexpr cErrorCode LaunchNoAssociation = 31;

class cLauncher
{
public:
    virtual ~cLauncher() = default;

    // Starts a program without waiting for it: a native path, or a bare name looked up in PATH.
    // 0, or FileNotFound (2) when there is no such program, AccessDenied (5) when it cannot be run,
    // GenFailure (31) when it does not start.
    virtual cErrorCode StartDetached(const QString& program, const QStringList& arguments);

    // Opens a native file or folder, or an address with a scheme ("http://..."), with the user's default
    // application. 0, FileNotFound (2) for a missing file, LaunchNoAssociation (31) when no application
    // is set up for it.
    virtual cErrorCode OpenDefault(const QString& target);

    // The command of the application that opens a native file by default: the program, its fixed
    // arguments and "%f" where the file goes (DefaultApplication of its type). Empty when there is none.
    virtual QStringList DefaultApplicationCommand(const QString& nativeFile);

    // Plays a wave file with the system's sound player; when Wait, returns once it has ended. False
    // when no player could be started (see NoSoundPlayerText).
    virtual bool PlayWave(const QString& nativeFile, bool wait);
};

// Why PlayWave could start no player, in a phrase for the log: none of the players it tries is
// installed, or those installed did not start.
QString NoSoundPlayerText();

// What is missing when OpenDefault gives LaunchNoAssociation for a native file or folder or an address,
// and what was tried, in a sentence for the user.
QString NoApplicationText(const QString& target);

// The launcher in use. Never null; the real one unless a test installed another.
cLauncher& Launcher();
// Installs a launcher (not owned); nullptr restores the real one.
void SetLauncher(cLauncher* launcher);

// The command of a desktop entry's Exec value (as written in the file, see ParseDesktopExec) in the
// form DefaultApplicationCommand gives: "%f" where the first of %f, %F, %u and %U stands; further
// file codes and the codes inside longer arguments are left out.
QStringList DesktopExecCommand(const QString& exec);

// A command from DefaultApplicationCommand with Arguments put where "%f" stands (or at its end).
QStringList FillApplicationCommand(const QStringList& command, const QStringList& arguments);

// The command that opens a PDF manual at a named destination with the given viewer command (see
// DefaultApplicationCommand), in the form the viewer takes: evince and its forks "--named-dest=NAME",
// okular and browsers a "#" fragment of the file's address, xpdf "+NAME"; zathura and qpdfview are sent
// to the section's Heading with their search option. Other viewers (mupdf, unknown ones) just open the
// manual; AtDestination (when given) says whether the viewer was told where to open it.
QStringList PdfViewerCommand(const QStringList& viewer, const QString& manual, const QString& destination,
                             const QString& heading = QString(), bool* atDestination = nullptr);
