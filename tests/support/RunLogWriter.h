#pragma once

#include <QString>

#include <functional>

// Writes a run log through the program's own log writer: one block per run, each with Copied "File
// copied forward" entries (two lines each) and, in the runs Errors picks (counted from 0), one
// "ERROR copying" entry after the first copied file. The log settings of Parameters are set for it
// and left so; the file (program's path form) is started anew.
void WriteRunLog(const QString& fileName, int runs, int copied, const std::function<bool(int run)>& errors = {});
