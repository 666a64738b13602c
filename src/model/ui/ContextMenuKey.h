#pragma once

class QApplication;

// Shift+F10 opens the context menu of the control with the focus, as the Menu key does (which many
// keyboards lack): the same menu, at the same place, wherever there is one.
void InstallContextMenuKey(QApplication& application);
