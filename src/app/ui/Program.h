#pragma once

// The program's main routine: start-up, the main window, the message loop and shutdown. An error that
// escapes any of them is shown in a box that closes itself after ten minutes, and ends the program
// without the remaining steps. Returns the exit code (see Startup.h).
int RunProgram(int& argc, char** argv);
