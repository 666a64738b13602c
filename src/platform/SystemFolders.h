#pragma once

#include <QString>

// The system's own folders and names that the variables give, where Qt has no portable call for
// them. Native paths.

// The folder that stands for the Windows folder: the root of the system.
QString SystemFolder();
// The folder that stands for the programs folder: where the system keeps its programs.
QString ProgramsFolder();
// The login name of the user running the program; empty when it cannot be found.
QString LoginUserName();
