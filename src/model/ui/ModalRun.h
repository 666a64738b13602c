#pragma once

#include <functional>

class QDialog;

// Shows a small modal window that its caller creates and releases (the question windows of the source
// dialog, the file-type window) and returns its modal result. Tests answer instead of a user.
int RunModal(QDialog& dialog);
// An empty function restores exec().
void SetModalRunner(std::function<int(QDialog&)> runner);
