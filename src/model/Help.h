#pragma once

#include <QString>
#include <QStringList>

// Help: the manual "Nerolt7.pdf" beside the program, opened in the user's PDF viewer at the named
// destination of a topic. Every window's F1 and Help button, and every message box, call ShowHelpTopic.

// The viewer command found for the manual (program, fixed arguments, "%f" where the file goes); empty
// until the first help request, then kept for the rest of the program run.
extern QStringList PdfViewer;

// The manual: "Nerolt7.pdf" in the program's folder, or where an installed program keeps it (the data
// folder beside the program's folder, "../share/nerolt7"); the program's folder when neither has it.
QString ManualPath();
// The same for a program in ProgramDir.
QString ManualPathFor(const QString& programDir);
// A file the program ships (the manual, the default sounds), named relative to the program's folder:
// beside the program where it is, else in the installed tree's data folder; beside the program when
// neither exists.
QString ShippedFilePathFor(const QString& programDir, const QString& relative);
// A native path: itself when the file exists or lies outside the program's folder; else the installed
// copy of a file named as if beside the program ("%NEROLT_DIRECTORY%Sounds\...").
QString ShippedFilePath(const QString& nativePath);
// Puts the manual elsewhere (tests); an empty path restores the program's folder.
void SetManualPath(const QString& path);

// Fills PdfViewer; when no viewer is found, tells the user and opens the manual with its association.
void FindPdfViewer();

// Opens the manual at the named destination Topic.
void ShowHelpTopic(const QString& topic);
