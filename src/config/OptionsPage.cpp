/*
 * Keeps a one-shot page request: RequestOptionsPage stores it, and TakeOptionsPage returns it
 * once, then clears the flag.
 */
#include "config/OptionsPage.h"

bool OpenOptionsAtPage = false;
int OptionsPageToOpen = 0;

void RequestOptionsPage(int page)
{
    OptionsPageToOpen = page;
    OpenOptionsAtPage = true;
}

int TakeOptionsPage(int otherwise)
{
    if (!OpenOptionsAtPage)
        return otherwise;
    OpenOptionsAtPage = false;
    return OptionsPageToOpen;
}
