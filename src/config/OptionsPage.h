#pragma once

// A one-shot request to open the next profile or batch options dialog at a page. The destination
// dialog (page 16) and the shortcut dialog (8 for a profile, 2 for a batch file) set it just before
// they run the main window's Options command; the options dialog that honours it clears it.
extern bool OpenOptionsAtPage;
extern int OptionsPageToOpen;

// Sets the request.
void RequestOptionsPage(int page);
// The options dialog: the requested page, clearing the request, or Otherwise when there is none.
int TakeOptionsPage(int otherwise);
