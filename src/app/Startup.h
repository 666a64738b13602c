#pragma once

#include <QString>

// Start-up and shutdown of the settings model, around the main window's life. The order of the reads
// and writes matters: the main window is made between StartUpSettings and ReadWindowPositions, and
// released between WriteWindowPositions and ShutDownSettings.

// The switch "/mute" was given: the main window is never shown and has no task-bar button, only the
// notification-area icon; its position is neither restored nor saved.
extern bool Mute;

// The program's title.
inline const QString ProgramTitle = QStringLiteral("Nerolt 7");

// Start-up before the main window exists: mute mode, the settings folder and file, the temporary
// folder, an untitled profile that compares all files, the run count, the program options, the recent
// files and the Top 12.
void StartUpSettings();
// Tells the user what start-up found wrong with the settings (a folder that cannot keep them, a file
// that cannot be read and is therefore never written) in one countdown box, which closes itself so
// that a start nobody watches goes on; where no box can be seen, on the standard error.
void ReportSettingsProblems();
// The remembered positions of all windows, after the main window exists.
void ReadWindowPositions();

// Shutdown: the remembered positions of all windows, while the main window still exists.
void WriteWindowPositions();
// Shutdown after the main window is gone: the program options, recent files, Top 12, the last file
// and the run count are written, the settings file is let go and the temporary folder is deleted.
void ShutDownSettings();

// The text of the box that reports an error of start-up, the message loop or shutdown.
inline const QString MainBlockErrorTitle = QStringLiteral("Error in main block:");
// How long that box waits for an answer before it closes itself, in seconds.
constexpr int MainBlockErrorSeconds = 600;

// The program's exit codes: after a run that ends the program, the run's result (0 success,
// 1 cancelled, 2 errors); 0 after any other end; 3 when an error ended start-up, the loop or shutdown.
constexpr int ExitCodeMainBlockError = 3;
