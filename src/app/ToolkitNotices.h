#pragma once

#include <QString>
#include <QtGlobal>

// The toolkit writes notices to the standard error that say nothing about the program's work: that the
// runtime folder is not set (a schedule has none), that the offscreen platform has no notification area
// to watch or no window manager to give a window's size limits to. A schedule mails whatever the program writes there, so these are dropped; every other
// warning of the toolkit still shows.

// Whether a message of the toolkit is one of those notices.
bool IsHarmlessToolkitNotice(QtMsgType type, const QString& text);
// Installs the message handler that drops them; the toolkit's own handler writes the rest.
void DropHarmlessToolkitNotices();
